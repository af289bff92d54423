#!/bin/sh
# zant-match started by an outside launcher: each machine a network and
# mount namespace of its own with a private /dev/shm, a zant-match --launch
# and a netlab launcher in each; every process ended by its id.
#   launchmatch.sh ZANT_MATCH NETLAB CHECK
#   CHECK: pair (host and join by the file's addresses, both launchers see
#   19), quit (command 2 gives 35), nohost (no reachable host: no session,
#   the block stays in state 2), nojoiner (a host nobody joins: the same)
# Exit 77 (skipped) when no namespace can be made here, saying why.
ZM=$1
NETLAB=$2
CHECK=$3
set -u
command -v ip >/dev/null || { echo "skipped: no ip"; exit 77; }
why=$(ip netns add zantlm$$probe 2>&1) || { echo "skipped: no network namespace: $why"; exit 77; }
ip netns del zantlm$$probe
WORK=$(mktemp -d /tmp/zant-launch-XXXXXX)
PIDS=""
NAMESPACES=""
cleanup() {
    for pid in $PIDS; do kill -KILL "$pid" 2>/dev/null; done
    for pid in $PIDS; do wait "$pid" 2>/dev/null; done
    for ns in $NAMESPACES; do ip netns del "$ns" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$WORK"/*.out; do [ -f "$f" ] && { echo "== $f"; tail -n 30 "$f"; }; done; exit 1; }
start() {
    name=$1; shift
    "$@" > "$WORK/$name.out" 2>&1 &
    PIDS="$PIDS $!"
    eval "PID_$name=$!"
}
finish() { eval "pid=\$PID_$1"; wait "$pid"; eval "RC_$1=$?"; }
for n in 1 2; do
    ns=zantlm$$n$n
    ip netns add "$ns" || fail "no namespace $ns"
    NAMESPACES="$NAMESPACES $ns"
    ip -n "$ns" link set lo up
done
ip link add w1 netns zantlm$$n1 type veth peer name w2 netns zantlm$$n2 || fail "no veth"
for n in 1 2; do
    ip -n zantlm$$n$n addr add 10.9.0.$n/24 dev w$n
    ip -n zantlm$$n$n link set w$n up
    mkdir -p "$WORK/m$n"
    { echo '[Software\TRIVANE\ZANT 2001 Demo]'; echo "Net Address=10.9.0.$n"; } > "$WORK/m$n/registry.ini"
done
# launchfile N HOSTFLAG CLIENTFLAG HOSTADDRESS: machine N's launch file.
launchfile() {
    cat > "$WORK/launch$1.xml" <<XML
<?xml version="1.0"?>
<MMLAUNCH>
  <HOST>$2<NAME>Ana</NAME><IPADDRESS>$4</IPADDRESS></HOST>
  <CLIENT>$3<NAME>Bo</NAME><IPADDRESS>10.9.0.2</IPADDRESS></CLIENT>
  <GAME_SETTING><GAME_SETTING_ID>8</GAME_SETTING_ID><GAME_SETTING_VALUE>0</GAME_SETTING_VALUE></GAME_SETTING>
  <GAME_SETTING><GAME_SETTING_ID>7</GAME_SETTING_ID><GAME_SETTING_VALUE>1</GAME_SETTING_VALUE></GAME_SETTING>
  <GAME_SETTING><GAME_SETTING_ID>12</GAME_SETTING_ID><GAME_SETTING_VALUE>0</GAME_SETTING_VALUE></GAME_SETTING>
</MMLAUNCH>
XML
}
# game N EXTRA...: the launched game and its launcher on machine N, in one
# shell so that both share its /dev/shm. The game's connect deadline is
# NETTIMEOUT seconds.
NETTIMEOUT=30
game() {
    n=$1; shift
    ZANT_USER_DIR=$WORK/m$n ip netns exec zantlm$$n$n sh -c '
        mount -t tmpfs zantshm /dev/shm || exit 3
        "$1" --launch --ticks 600 --hash-every 100 --net-timeout '$NETTIMEOUT' --net-address 10.9.0.'$n' > "$2/game'$n'.out" 2>&1 &
        game=$!
        "$3" launcher --user-dir "$4" --file "$2/launch'$n'.xml" --timeout 60 $5
        code=$?
        wait $game
        exit $code' sh "$ZM" "$WORK" "$NETLAB" "$WORK/m$n" "$*"
}

pair() {
    launchfile 1 LOCAL REMOTE 10.9.0.1
    launchfile 2 REMOTE LOCAL 10.9.0.1
    start l1 game 1
    sleep 1
    start l2 game 2
    finish l1
    finish l2
    for n in 1 2; do
        eval "rc=\$RC_l$n"
        [ "$rc" = 0 ] || fail "launcher $n ended with $rc"
        grep -q "^result 19$" "$WORK/l$n.out" || fail "launcher $n saw no 19"
        grep -q "^tick 600 hash " "$WORK/game$n.out" || fail "game $n did not reach tick 600"
    done
    grep -q "(host) (launched)" "$WORK/game1.out" || fail "machine 1 did not host"
    grep "hash" "$WORK/game1.out" > "$WORK/a.txt"
    grep "hash" "$WORK/game2.out" > "$WORK/b.txt"
    cmp -s "$WORK/a.txt" "$WORK/b.txt" || fail "the two games differ"
    # The file's half length (option 0: two minutes) and weather.
    grep -q "first half, 120 s" "$WORK/game1.out" || fail "not the file's half length"
}

quit() {
    launchfile 1 LOCAL REMOTE 10.9.0.1
    start l1 game 1 --command 2
    finish l1
    [ "$RC_l1" = 0 ] || fail "the launcher ended with $RC_l1"
    grep -q "^result 35$" "$WORK/l1.out" || fail "no 35"
    grep -q "asked the game to quit" "$WORK/game1.out" || fail "the game did not quit"
}

# No session: the game gives up at its connect deadline, leaves the mode at
# 0 and posts nothing; the launcher, looking on past that deadline, still
# finds the block in state 2.
alone() { # N: machine N's launch, whose peer never comes
    NETTIMEOUT=8
    start l$1 game $1 --timeout 25
    finish l$1
    eval "rc=\$RC_l$1"
    [ "$rc" = 2 ] || fail "the launcher ended with $rc"
    grep -q "the launch made no session" "$WORK/game$1.out" || fail "the game made a session"
    grep -q "state is 2" "$WORK/l$1.out" || fail "the block did not stay in state 2"
}

nohost() {
    launchfile 2 REMOTE LOCAL 10.9.0.77
    alone 2
}

nojoiner() {
    launchfile 1 LOCAL REMOTE 10.9.0.1
    alone 1
}

case "$CHECK" in
pair) pair ;;
quit) quit ;;
nohost) nohost ;;
nojoiner) nojoiner ;;
*) echo "no check $CHECK"; exit 2 ;;
esac
echo "ok $CHECK"
