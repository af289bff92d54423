#!/bin/sh
# zant-match playing one match in lock step between processes, each check
# in network namespaces of its own, every process ended by its id.
#   netmatch.sh ZANT_MATCH NETLAB CHECK
#   CHECK: loopback, veth, onecore, nullmodem, modem, star, relay, leave, sync, alone
# Exit 77 (skipped) when no namespace can be made here, saying why.
ZM=$1
NETLAB=$2
CHECK=$3
if [ -z "$INSIDE_NAMESPACE" ]; then
    why=$(unshare -n true 2>&1) || { echo "skipped: no network namespace: $why"; exit 77; }
    INSIDE_NAMESPACE=1 exec unshare -n sh "$0" "$@"
fi

set -u
WORK=$(mktemp -d /tmp/zant-netmatch-XXXXXX)
PIDS=""
NAMESPACES=""
cleanup() {
    for pid in $PIDS; do kill -KILL "$pid" 2>/dev/null; done
    for pid in $PIDS; do wait "$pid" 2>/dev/null; done
    for ns in $NAMESPACES; do ip netns del "$ns" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$WORK"/*.out; do [ -f "$f" ] && { echo "== $f"; tail -n 40 "$f"; }; done; exit 1; }
ip link set lo up || fail "no loopback"

MATCH="--seed 5 --ticks 1500 --hash-every 100 --print-net --net-timeout 60"
# start NAME COMMAND...: in the background, output in NAME.out.
start() {
    name=$1; shift
    "$@" > "$WORK/$name.out" 2>&1 &
    PIDS="$PIDS $!"
    eval "PID_$name=$!"
}
finish() { eval "pid=\$PID_$1"; wait "$pid"; eval "RC_$1=$?"; }
waitline() {
    i=0
    while ! grep -q -- "$2" "$WORK/$1.out" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt $(($3 * 20)) ] && fail "$1 never printed '$2'"
        sleep 0.05
    done
}
# The match as the two machines printed it: everything but the network's
# own counts, which follow each machine's clock.
played() { grep -v '^net ' "$WORK/$1.out" | grep -v '^zant-match: the network'; }
alike() { # NAME NAME...: the same match, ended well, never out of step
    first=$1
    for name in "$@"; do
        eval "rc=\$RC_$name"
        [ "$rc" = 0 ] || fail "$name ended with $rc"
        grep -q "^tick 1500 hash " "$WORK/$name.out" || fail "$name did not reach tick 1500"
        grep -q "errors 2$" "$WORK/$name.out" && fail "$name found the machines out of step"
        # A frame may step over a multiple of the hash interval on one machine
        # and not on the other (a loaded machine runs several ticks a frame),
        # so hashes are compared at the ticks both printed.
        played "$first" | grep -v '^tick [0-9]* hash ' > "$WORK/a.txt"
        played "$name" | grep -v '^tick [0-9]* hash ' > "$WORK/b.txt"
        cmp -s "$WORK/a.txt" "$WORK/b.txt" || { diff "$WORK/a.txt" "$WORK/b.txt" | head -20; fail "$first and $name differ"; }
        grep '^tick [0-9]* hash ' "$WORK/$first.out" > "$WORK/a.txt"
        grep '^tick [0-9]* hash ' "$WORK/$name.out" > "$WORK/b.txt"
        awk 'NR == FNR { h[$2] = $4; next }
             $2 in h { both++; if (h[$2] != $4) { print "tick " $2 ": " h[$2] " against " $4; bad = 1 } }
             END { if (both < 10) { print both + 0 " ticks hashed on both"; bad = 1 }; exit bad }' \
            "$WORK/a.txt" "$WORK/b.txt" || fail "$first and $name differ"
    done
}
registry() { # FOLDER NAME=VALUE ...
    folder=$1; shift
    mkdir -p "$folder"
    { echo '[Software\TRIVANE\ZANT 2001 Demo]'; for v in "$@"; do echo "$v"; done; } > "$folder/registry.ini"
}
SCRIPT=$WORK/input.txt
printf '0+400 0.0 U b0\n400+600 0.0 L\n0+1500 1.0 D R\n700+50 1.0 b1\n' > "$SCRIPT"
USERS="--input $SCRIPT --user 0:0.0 --user 1:1.0"

pair() { # HOSTPREFIX JOINPREFIX TARGET EXTRA...
    hp=$1; jp=$2; target=$3; shift 3
    start host $hp "$ZM" --host $MATCH "$@"
    waitline host "net hosting" 20
    start join $jp "$ZM" --join "$target" --net-port 2049 $MATCH "$@"
    finish host
    finish join
    alike host join
}

loopback() {
    export ZANT_USER_DIR=$WORK
    A="--net-address 127.0.0.1"
    pair "" "" 127.0.0.1:2048 $A --hash
    grep -q "^hash " "$WORK/host.out" || fail "no hash line"
    pair "" "" 127.0.0.1:2048 $A $USERS
}

# Two machines across a veth pair, each in a namespace of its own.
twons() {
    for n in 1 2; do
        ns=zantnm$$n$n
        ip netns add "$ns" || fail "no namespace $ns"
        NAMESPACES="$NAMESPACES $ns"
        ip -n "$ns" link set lo up
    done
    ip link add v1 netns zantnm$$n1 type veth peer name v2 netns zantnm$$n2 || fail "no veth"
    for n in 1 2; do
        ip -n zantnm$$n$n addr add 10.7.0.$n/24 dev v$n
        ip -n zantnm$$n$n link set v$n up
    done
}
on() { n=$1; shift; registry "$WORK/m$n" "Net Address=10.7.0.$n"; ZANT_USER_DIR=$WORK/m$n ip netns exec zantnm$$n$n "$@"; }

veth() {
    twons
    start host on 1 "$ZM" --host $MATCH
    waitline host "net hosting" 20
    start join on 2 "$ZM" --join 10.7.0.1 $MATCH
    finish host
    finish join
    alike host join
    start host on 1 "$ZM" --host $MATCH $USERS
    waitline host "net hosting" 20
    start join on 2 "$ZM" --join 10.7.0.1 $MATCH $USERS
    finish host
    finish join
    alike host join
}

# Pinned to one core, the pair takes at most half again its wall time.
onecore() {
    export ZANT_USER_DIR=$WORK
    A="--net-address 127.0.0.1"
    t0=$(date +%s%N)
    pair "" "" 127.0.0.1:2048 $A
    t1=$(date +%s%N)
    pair "taskset -c 0" "taskset -c 0" 127.0.0.1:2048 $A
    t2=$(date +%s%N)
    free=$(((t1 - t0) / 1000000)); pinned=$(((t2 - t1) / 1000000))
    echo "unpinned $free ms, one core $pinned ms"
    [ $((pinned * 2)) -le $((free * 3)) ] || fail "one core took $pinned ms against $free ms"
}

nullmodem() {
    export ZANT_USER_DIR=$WORK
    start cable "$NETLAB" nullmodem --seconds 200
    waitline cable "/" 5
    a=$(sed -n 1p "$WORK/cable.out"); b=$(sed -n 2p "$WORK/cable.out")
    start host "$ZM" --serial "$a" $MATCH
    # The machine whose clock reads higher originates; two ends started in
    # the same tick read the same count, and then neither does.
    sleep 1
    start join "$ZM" --serial "$b" $MATCH
    finish host
    finish join
    alike host join
}

# Two modems on the stand-in telephone lines: line 2 dials line 1, which
# answers. Each machine names its modem in a registry of its own.
modem() {
    start lines "$NETLAB" modem --lines 2 --seconds 200
    waitline lines "^LINE2 " 5
    a=$(sed -n 's/^LINE1 //p' "$WORK/lines.out"); b=$(sed -n 's/^LINE2 //p' "$WORK/lines.out")
    mkdir -p "$WORK/m1" "$WORK/m2"
    start join env ZANT_USER_DIR="$WORK/m1" "$ZM" --modem "$a" $MATCH
    start host env ZANT_USER_DIR="$WORK/m2" "$ZM" --modem "$b" --dial 1 $MATCH
    finish host
    finish join
    alike host join
    grep -q "^net machine 0 of 2 (host)" "$WORK/host.out" || fail "the caller did not host"
}

# Eight machines on a bridge: the host's star, joined by browsing.
star() {
    ip link add br0 type bridge && ip link set br0 up || fail "no bridge"
    for n in 1 2 3 4 5 6 7 8; do
        ns=zantnm$$n$n
        ip netns add "$ns" || fail "no namespace $ns"
        NAMESPACES="$NAMESPACES $ns"
        ip link add s$n type veth peer name e$n netns "$ns" || fail "no veth"
        ip link set s$n master br0 up
        ip -n "$ns" link set lo up
        ip -n "$ns" addr add 10.8.0.$n/24 dev e$n
        ip -n "$ns" link set e$n up
        ip -n "$ns" route add default dev e$n
    done
    ston() { n=$1; shift; registry "$WORK/m$n" "Net Address=10.8.0.$n"; ZANT_USER_DIR=$WORK/m$n ip netns exec zantnm$$n$n "$@"; }
    start m1 ston 1 "$ZM" --host --machines 8 $MATCH
    waitline m1 "net hosting" 20
    for n in 2 3 4 5 6 7 8; do start m$n ston $n "$ZM" --join any --machines 8 $MATCH; sleep 0.3; done
    for n in 1 2 3 4 5 6 7 8; do finish m$n; done
    alike m1 m2 m3 m4 m5 m6 m7 m8
}

# The pair through a relay that loses a tenth of the datagrams, and under
# the kernel's own loss where it has the qdisc.
relay() {
    export ZANT_USER_DIR=$WORK
    A="--net-address 127.0.0.1"
    start lossy "$NETLAB" relay --listen 2300 --to 127.0.0.1:2048 --seed 7 --loss 10
    waitline lossy "relaying" 5
    pair "" "" 127.0.0.1:2300 $A
    if answer=$(tc qdisc add dev lo root netem loss 10% 2>&1); then
        pair "" "" 127.0.0.1:2048 $A
        tc qdisc del dev lo root
    else
        echo "netem not available, skipped: $answer"
    fi
}

# A joiner's orderly stop ends the host's session at once; a killed one's
# link ends after its 1500 silent ticks. Nobody is left waiting.
leave() {
    export ZANT_USER_DIR=$WORK
    A="--net-address 127.0.0.1"
    LONG="--seed 5 --ticks 100000 --hash-every 100 --print-net --net-timeout 60 $A"
    start host "$ZM" --host $LONG
    waitline host "net hosting" 20
    start join "$ZM" --join 127.0.0.1:2048 --net-port 2049 $LONG
    waitline join "^tick " 60
    eval "kill -TERM \$PID_join"
    t0=$(date +%s)
    finish join
    finish host
    [ $(($(date +%s) - t0)) -le 10 ] || fail "the host took too long to see the joiner go"
    grep -q "^net the session ended .*error flags 8" "$WORK/host.out" || fail "the host's session did not end"
    start host "$ZM" --host $LONG
    waitline host "net hosting" 20
    start join "$ZM" --join 127.0.0.1:2048 --net-port 2049 $LONG
    waitline join "^tick " 60
    eval "kill -KILL \$PID_join"
    t0=$(date +%s)
    finish host
    took=$(($(date +%s) - t0))
    echo "the killed joiner's link ended after $took s"
    [ $took -ge 10 ] && [ $took -le 40 ] || fail "the link ended after $took s"
    grep -q "^net the session ended" "$WORK/host.out" || fail "the host's session did not end"
}

# A joiner given another seed, other teams and other settings plays the
# host's match; one of another build is told so, as is the host.
sync() {
    export ZANT_USER_DIR=$WORK
    A="--net-address 127.0.0.1"
    start host "$ZM" --host $MATCH $A --home 11 --away 1 --halves 4
    waitline host "net hosting" 20
    start join "$ZM" --join 127.0.0.1:2048 --net-port 2049 $A --ticks 1500 --hash-every 100 --print-net \
        --net-timeout 60 --seed 77 --home 3 --away 4 --halves 45 --offside 0
    finish host
    finish join
    alike host join
    grep -q "^net build match 1" "$WORK/join.out" || fail "the builds did not match"
    # Each machine keeps its own text, the host every machine's.
    own=$(sed -n 's/^net vers0.dat //p' "$WORK/host.out")
    [ -n "$own" ] || fail "the host kept no vers0.dat"
    grep -qxF "net vers1.dat $own" "$WORK/host.out" || fail "the host's vers1.dat is not the joiner's text"
    grep -qxF "net vers1.dat $own" "$WORK/join.out" || fail "the joiner's vers1.dat is not its text"
    start host "$ZM" --host $MATCH $A
    waitline host "net hosting" 20
    start join "$ZM" --join 127.0.0.1:2048 --net-port 2049 $MATCH $A --version-text '$ZANTVER$FEV9.9.9'
    finish host
    finish join
    for name in host join; do
        grep -q "^net build match 0" "$WORK/$name.out" || fail "$name was not told of the other build"
        grep -qxF 'net vers1.dat $ZANTVER$FEV9.9.9' "$WORK/$name.out" || fail "$name's vers1.dat is not the other build's"
    done
    grep -qxF "net vers0.dat $own" "$WORK/host.out" || fail "the host's vers0.dat changed"
}

# A join with no host to find and a host nobody joins give up at the
# connect deadline (--net-timeout) with error bit 0, each by itself.
alone() {
    export ZANT_USER_DIR=$WORK
    A="--net-address 127.0.0.1"
    start join "$ZM" --join 127.0.0.1:2048 --net-port 2049 $MATCH $A --net-timeout 5
    start host "$ZM" --host $MATCH $A --net-port 2050 --net-timeout 5
    for name in join host; do
        finish $name
        eval "rc=\$RC_$name"
        [ "$rc" = 2 ] || fail "$name ended with $rc"
    done
    grep -q "no game was joined at 127.0.0.1:2048 (error flags 1)" "$WORK/join.out" || fail "the join did not give up"
    grep -q "nobody joined the hosted game (error flags 1)" "$WORK/host.out" || fail "the host did not give up"
    grep -q "without progress" "$WORK/join.out" "$WORK/host.out" && fail "the watch ended a wait the deadline ends"
    return 0
}

case "$CHECK" in
loopback) loopback ;;
veth) veth ;;
onecore) onecore ;;
nullmodem) nullmodem ;;
modem) modem ;;
star) star ;;
relay) relay ;;
leave) leave ;;
sync) sync ;;
alone) alone ;;
*) echo "no check $CHECK"; exit 2 ;;
esac
echo "ok $CHECK"
