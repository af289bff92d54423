#!/usr/bin/env bash
# The balance table over one short pairing: every row printed beside its
# goal, 1 for rows outside (two-minute halves are no league match); a
# missing pairings file and a pairing that cannot be played give 2.
set -uo pipefail
balance=$1
match=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '# home away\n11 1\n' >"$work/pairings"
out=$("$balance" --match "$match" --pairings "$work/pairings" --seeds "1 2" --halves 2 --jobs 2 2>&1)
rc=$?
if [ "$rc" != 1 ]; then
  echo "two-minute halves gave $rc:" >&2; echo "$out" >&2; exit 1
fi
for row in "2 matches" "goals " "goalless draws, %" "shots " "shots on target" "passes tried" \
           "passes completed, %" "corners" "goal kicks" "throw-ins" "fouls called" \
           "incidents the table can whistle" "advantages played" "cards" "offsides" "penalties" "OUTSIDE"; do
  if ! grep -q "$row" <<<"$out"; then
    echo "no \"$row\" in:" >&2; echo "$out" >&2; exit 1
  fi
done
"$balance" --match "$match" --pairings "$work/none" >/dev/null 2>&1
[ $? = 2 ] || { echo "a missing pairings file did not give 2" >&2; exit 1; }
printf '11 65000\n' >"$work/bad"
"$balance" --match "$match" --pairings "$work/bad" --seeds 1 --halves 2 >/dev/null 2>&1
[ $? = 2 ] || { echo "an unplayable pairing did not give 2" >&2; exit 1; }
echo "balance table ok"
