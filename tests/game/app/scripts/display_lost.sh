#!/usr/bin/env bash
# The display server ends under the running game: the game must end too,
# non-zero, within two seconds, and say why.
#   display_lost.sh ZANT2001 ZANTDATA INSTALL_TREE WORKDIR
set -u
game=$1 zantdata=$2 tree=$3 work=$4
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work/home"
export HOME=$work/home
"$zantdata" install "$tree" >/dev/null || { echo "cannot install $tree"; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(head -1 "$work/display")
[ -n "$display" ] || { echo "Xvfb gave no display"; kill $xvfb; exit 1; }

DISPLAY=:$display SDL_AUDIODRIVER=dummy "$game" >"$work/game.log" 2>&1 &
game_pid=$!
# Long enough for the window to be open and the front end running.
sleep 4
if ! kill -0 $game_pid 2>/dev/null; then
  echo "the game ended before the display did:"; cat "$work/game.log"; kill $xvfb; exit 1
fi
kill $xvfb
wait $xvfb 2>/dev/null
for _ in $(seq 20); do kill -0 $game_pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $game_pid 2>/dev/null; then
  echo "the game still runs 2 s after its display ended"
  kill -9 $game_pid
  exit 1
fi
wait $game_pid
status=$?
cat "$work/game.log"
[ $status -ne 0 ] || { echo "the game ended with status 0"; exit 1; }
grep -q "connection to the display was lost" "$work/game.log" || { echo "no message"; exit 1; }
echo "ended with status $status"
