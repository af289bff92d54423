#!/usr/bin/env bash
# balance.sh [--match ZANT_MATCH] [--pairings FILE] [--seeds "1 2 3 4 5"]
#            [--halves 45] [--jobs 6] [--keep DIR]
# Plays every pairing of FILE (lines "home away"; # comments) over every
# seed at the game's default rules, six matches at a time, and prints one
# row per measure: mean, median, min and max per match beside the goal a
# league match sets. Exits 1 when a row lies outside its goal, 2 when a
# match could not be played. --keep leaves each match's JSON and events in
# DIR (named home-away-seed) for a closer look.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
match=$here/../../build/tools/zant-match/zant-match
pairings=$here/pairings.txt
seeds="1 2 3 4 5"
halves=45
jobs=6
keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --match) match=$2; shift 2 ;;
    --pairings) pairings=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --halves) halves=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "balance.sh: unknown argument \"$1\"" >&2; exit 2 ;;
  esac
done
[ -x "$match" ] || { echo "balance.sh: no runner at $match" >&2; exit 2; }
[ -r "$pairings" ] || { echo "balance.sh: cannot read $pairings" >&2; exit 2; }

work=${keep:-$(mktemp -d)}
mkdir -p "$work"
[ -n "$keep" ] || trap 'rm -rf "$work"' EXIT

# One line per match: home away seed.
list=$work/list
: >"$list"
while read -r home away _; do
  case $home in ''|\#*) continue ;; esac
  for seed in $seeds; do
    echo "$home $away $seed" >>"$list"
  done
done <"$pairings"
[ -s "$list" ] || { echo "balance.sh: no pairings in $pairings" >&2; exit 2; }

# Each match leaves its events and, on the last line, its JSON summary.
export match halves work
play_one() {
  set -- $1
  local out=$work/$1-$2-$3
  if ! "$match" --seed "$3" --halves "$halves" --home "$1" --away "$2" --json --print-events >"$out" 2>"$out.err"; then
    echo "balance.sh: home $1 away $2 seed $3 failed: $(tail -1 "$out.err")" >&2
    return 1
  fi
}
export -f play_one
if ! tr '\n' '\0' <"$list" | xargs -0 -P "$jobs" -I{} bash -c 'play_one "$@"' _ {}; then
  exit 2
fi

# The per-match measures, then the table. A JSON field is read as the number
# after its name; the two sides' objects follow "stats".
while read -r home away seed; do
  out=$work/$home-$away-$seed
  json=$(tail -1 "$out")
  offsides=$(grep -c "decision offside" "$out" || true)
  fouls=$(grep -c "decision foul" "$out" || true)
  penalties=$(grep -c "restart penalty for" "$out" || true)
  incidents=$(grep -c "foul on player" "$out" || true)
  goalKicks=$(grep -c "decision goal kick" "$out" || true)
  throwIns=$(grep -c "decision throw-in" "$out" || true)
  advantages=$(grep -c "event 92$" "$out" || true)
  # The card table never whistles a standing tackle from the side or in
  # front: count the incidents it can whistle (the challenge's kind and the
  # from-behind event come at the foul's tick; a keeper's has no challenge).
  whistlable=$(awk '
    function close_one() { if (open && (kind != "0" || behind)) n++; open = 0 }
    { tick = $2; sub(/:$/, "", tick) }
    /foul on player/ { close_one(); at = tick; kind = "?"; behind = 0; open = 1; next }
    open && tick != at { close_one() }
    open && /challenge by/ { for (i = 1; i < NF; i++) if ($i == "kind") { kind = $(i + 1); sub(/,/, "", kind) } }
    open && /event 98/ { behind = 1 }
    END { close_one(); print n + 0 }' "$out")
  echo "$home $away $seed $offsides $fouls $penalties $incidents $goalKicks $throwIns $whistlable $advantages $json"
done <"$list" | awk '
function field(text, name,    at, rest) {
  at = index(text, "\"" name "\":")
  if (at == 0) return 0
  rest = substr(text, at + length(name) + 3)
  return rest + 0
}
function add(row, v) { n[row]++; vals[row, n[row]] = v; sum[row] += v }
function median(row,    i, j, t, a, m) {
  m = n[row]
  for (i = 1; i <= m; i++) a[i] = vals[row, i]
  for (i = 2; i <= m; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
  return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
}
function extreme(row, most,    i, e) {
  e = vals[row, 1]
  for (i = 2; i <= n[row]; i++) if ((most && vals[row, i] > e) || (!most && vals[row, i] < e)) e = vals[row, i]
  return e
}
{
  offsides = $4; fouls = $5; penalties = $6; incidents = $7
  goalKicks = $8; throwIns = $9; whistlable = $10; advantages = $11
  json = $0; sub(/^[^{]*/, "", json)
  score = substr(json, index(json, "\"score\":[") + 9)
  g0 = score + 0; g1 = substr(score, index(score, ",") + 1) + 0
  stats = substr(json, index(json, "\"stats\":["))
  split(stats, side, "},{")
  shots = 0; onTarget = 0; tried = 0; done = 0; received = 0; corners = 0; cards = 0
  for (s = 1; s <= 2; s++) {
    shots += field(side[s], "shots"); onTarget += field(side[s], "onTarget")
    tried += field(side[s], "passesTried"); done += field(side[s], "passesCompleted")
    received += field(side[s], "passesReceived")
    corners += field(side[s], "corners"); cards += field(side[s], "cards")
    rating[s] = field(side[s], "rating")
  }
  matches++
  add("goals", g0 + g1)
  add("goalless", g0 + g1 == 0 ? 100 : 0)
  add("shots", shots); add("onTarget", onTarget)
  add("passes", tried); add("completed", tried ? 100 * done / tried : 0)
  add("received", tried ? 100 * received / tried : 0)
  add("corners", corners); add("fouls", fouls); add("incidents", incidents); add("cards", cards)
  add("offsides", offsides); add("penalties", penalties)
  add("goalKicks", goalKicks); add("throwIns", throwIns)
  add("whistlable", whistlable); add("advantages", advantages)
  diff = rating[1] - rating[2]
  if (diff < 6 && diff > -6) add("closeGoals", g0 + g1)
  if (diff >= 4 || diff <= -4) {
    strong = diff > 0 ? g0 - g1 : g1 - g0
    add("strongerWins", strong > 0 ? 100 : 0)
  }
}
END {
  # row name, label, goal low, goal high, what is held to the goal (mean or max)
  rows = "goals|goals|2.2|3.4|mean;goalless|goalless draws, %|2|12|mean;" \
         "closeGoals|goals, ratings within 5|0|9|max;shots|shots|20|30|mean;" \
         "onTarget|shots on target|7|10|mean;" \
         "passes|passes tried|700|1100|mean;completed|passes completed, %|75|88|mean;" \
         "received|passes to the meant receiver, %|-|-|-;" \
         "corners|corners|7|13|mean;goalKicks|goal kicks|-|-|-;throwIns|throw-ins|-|-|-;" \
         "fouls|fouls called|15|26|mean;incidents|foul on player incidents|-|-|-;" \
         "whistlable|incidents the table can whistle|-|-|-;advantages|advantages played|-|-|-;" \
         "cards|cards|2|5|mean;offsides|offsides|2|5|mean;penalties|penalties|0.05|-|mean;" \
         "strongerWins|stronger side (4+) wins, %|55|-|mean"
  count = split(rows, list, ";")
  printf "%d matches\n", matches
  printf "%-32s %8s %8s %8s %8s   %-12s %s\n", "per match", "mean", "median", "min", "max", "goal", ""
  bad = 0
  for (i = 1; i <= count; i++) {
    split(list[i], r, "|")
    row = r[1]
    if (!n[row]) { printf "%-32s %8s\n", r[2], "-"; continue }
    mean = sum[row] / n[row]
    held = r[5] == "max" ? extreme(row, 1) : mean
    goal = r[3] == "-" ? "" : r[4] == "-" ? "at least " r[3] : r[3] "-" r[4]
    verdict = ""
    if (r[5] != "-") {
      if ((r[3] != "-" && held < r[3]) || (r[4] != "-" && held > r[4])) { verdict = "OUTSIDE"; bad = 1 }
      else verdict = "ok"
    }
    printf "%-32s %8.2f %8.2f %8.2f %8.2f   %-12s %s\n", r[2], mean, median(row), extreme(row, 0), extreme(row, 1), goal, verdict
  }
  exit bad
}'
