#!/bin/sh
# netlab lobby between processes, each check in a network namespace of its
# own (so parallel checks never share a port), ended by its process ids.
#   lobby.sh NETLAB CHECK     CHECK: loopback, lossy, network, ipx, tcp
# Exit 77 (skipped) when no namespace can be made here, saying why.
NETLAB=$1
CHECK=$2
if [ -z "$INSIDE_NAMESPACE" ]; then
    why=$(unshare -n true 2>&1) || { echo "skipped: no network namespace: $why"; exit 77; }
    INSIDE_NAMESPACE=1 exec unshare -n sh "$0" "$@"
fi

set -u
WORK=$(mktemp -d /tmp/zant-lobby-XXXXXX)
PIDS=""
NAMESPACES=""
# Every process the check started ends with it, passed or failed: each by
# its id, and whatever still runs in a machine's namespace, which outlives
# the namespace's name. One left running fails the check.
cleanup() {
    status=$?
    for pid in $PIDS; do kill -KILL "$pid" 2>/dev/null; done
    for pid in $PIDS; do wait "$pid" 2>/dev/null; done
    for ns in $NAMESPACES; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null; done
    done
    left=""
    for pid in $PIDS; do kill -0 "$pid" 2>/dev/null && left="$left $pid"; done
    for ns in $NAMESPACES; do
        i=0
        while [ -n "$(ip netns pids "$ns" 2>/dev/null)" ] && [ $i -lt 40 ]; do i=$((i + 1)); sleep 0.05; done
        left="$left $(ip netns pids "$ns" 2>/dev/null | tr '\n' ' ')"
        ip netns del "$ns" 2>/dev/null
    done
    rm -rf "$WORK"
    if [ -n "$(echo $left)" ]; then
        echo "FAIL: processes left running:$left"
        status=1
    fi
    exit $status
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
fail() { echo "FAIL: $*"; for f in "$WORK"/*.out; do [ -f "$f" ] && { echo "== $f"; cat "$f"; }; done; exit 1; }

ip link set lo up || fail "no loopback"
export ZANT_USER_DIR=$WORK
registry() { # NAME=VALUE ...
    { echo '[Software\TRIVANE\ZANT 2001 Demo]'; for v in "$@"; do echo "$v"; done; } > "$WORK/registry.ini"
}

# start NAME COMMAND...: runs in the background, output in NAME.out.
start() {
    name=$1; shift
    "$@" > "$WORK/$name.out" 2>&1 &
    PIDS="$PIDS $!"
    eval "PID_$name=$!"
}
# waitline NAME PATTERN SECONDS: until the output has the line.
waitline() {
    i=0
    while ! grep -q -- "$2" "$WORK/$1.out" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt $(($3 * 20)) ] && fail "$1 never printed '$2'"
        sleep 0.05
    done
}
# waitlast NAME LINE SECONDS: until the output's last line is that.
waitlast() {
    i=0
    while [ "$(tail -n 1 "$WORK/$1.out" 2>/dev/null)" != "$2" ]; do
        i=$((i + 1))
        [ $i -gt $(($3 * 20)) ] && fail "$1 never ended on '$2'"
        sleep 0.05
    done
}
# expect OUTPUT-FILE PATTERN
expect() { grep -q -- "$2" "$WORK/$1.out" || fail "$1 lacks '$2'"; }
stop() { eval "pid=\$PID_$1"; kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }

loopback() {
    registry "Net Address=127.0.0.1" "Net Broadcast=127.255.255.255:2100"
    start host "$NETLAB" lobby host --name LOOP --max 3 --password VEXMOR --port 2100
    waitline host "hosting LOOP port 2100" 5
    for b in 1 2 3; do start browse$b "$NETLAB" lobby browse; done
    for b in 1 2 3; do
        eval "wait \$PID_browse$b"
        expect browse$b "^game 0 LOOP players 1 address 127.0.0.1:2100$"
        expect browse$b "^games 1$"
    done
    start wrong "$NETLAB" lobby join 127.0.0.1:2100 --password NOPE
    waitline wrong "^join -1$" 5
    start first "$NETLAB" lobby join 0 --password VEXMOR
    waitline first "^join 1$" 5
    start second "$NETLAB" lobby join 127.0.0.1:2100 --password VEXMOR
    waitline second "^join 1$" 5
    start full "$NETLAB" lobby join 0 --password VEXMOR
    waitline full "^join -2$" 5
    start count "$NETLAB" lobby browse
    waitline count "^game 0 LOOP players 3 " 5
    # A joiner that dies silently loses its slot after 450 ticks.
    waitlast host "players 3" 5
    started=$(date +%s%N)
    kill -KILL "$PID_second"
    waitlast host "players 2" 10
    [ $((($(date +%s%N) - started) / 1000000)) -ge 4000 ] || fail "the slot went before its 450 ticks"
    stop host
    start gone "$NETLAB" lobby browse
    waitline gone "^games 0$" 5
    stop first
    linkdata 1000 "--port 2100" 127.0.0.1:2100
}

# Link data: COUNT packets each way through the link layer.
linkdata() { # COUNT HOSTARGS JOINTARGET
    start linkhost "$NETLAB" lobby host --name LINK --link $1 $2
    waitline linkhost "hosting LINK" 5
    start linkjoin "$NETLAB" lobby join "$3" --link $1 --seconds 30
    waitline linkjoin "^link sent $1 received $1 in order$" 60
    waitline linkhost "^link sent $1 received $1 in order$" 60
    stop linkjoin
    stop linkhost
}

lossy() {
    registry "Net Address=127.0.0.1" "Net Broadcast=127.255.255.255:2200"
    # Requests are resent until answered, and the link layer repairs the rest.
    start relay "$NETLAB" relay --listen 2300 --to 127.0.0.1:2200 --seed 7 --loss 20 --dup 20 --reorder 3
    waitline relay "relaying" 5
    start host "$NETLAB" lobby host --name LOSSY --port 2200
    waitline host "hosting LOSSY" 5
    start joined "$NETLAB" lobby players 127.0.0.1:2300
    waitline joined "^players listed$" 20
    expect joined "^player 0 LOSSY host"
    stop host
    # Under 20 % loss the link layer backs its resends off: a short run.
    linkdata 40 "--port 2200" 127.0.0.1:2300
    stop relay
    # The kernel's own loss and delay, where it has the qdisc.
    if answer=$(tc qdisc add dev lo root netem loss 10% delay 5ms 2>&1); then
        linkdata 200 "--port 2200" 127.0.0.1:2200
        tc qdisc del dev lo root
    else
        echo "netem not available, skipped: $answer"
    fi
}

# Four machines on a bridge, every one on port 2048 broadcasting to
# 255.255.255.255: the lobby as it runs on a real network.
network() {
    ip link add br0 type bridge && ip link set br0 up || fail "no bridge"
    for n in 1 2 3 4; do
        ns=zant$$m$n
        ip netns add "$ns" || fail "no namespace $ns"
        NAMESPACES="$NAMESPACES $ns"
        ip link add v$n type veth peer name e$n netns "$ns" || fail "no veth"
        ip link set v$n master br0 up
        ip -n "$ns" link set lo up
        ip -n "$ns" addr add 10.9.0.$n/24 dev e$n
        ip -n "$ns" link set e$n up
        ip -n "$ns" route add default dev e$n
    done
    # Each machine its own user folder; the address is given, so that no
    # reverse lookup waits on a name server the namespaces cannot reach.
    # Started in the background only: the job becomes the machine's process,
    # so its id is the one that is ended.
    on() { n=$1; shift; mkdir -p "$WORK/m$n"; printf '[Software\\TRIVANE\\ZANT 2001 Demo]\nNet Address=10.9.0.%s\n' $n > "$WORK/m$n/registry.ini"; ZANT_USER_DIR=$WORK/m$n exec ip netns exec zant$$m$n "$@"; }
    start host on 1 "$NETLAB" lobby host --name NET --port 2048
    waitline host "hosting NET port 2048" 5
    start browse on 2 "$NETLAB" lobby browse --port 2048
    waitline browse "^games 1$" 5
    expect browse "^game 0 NET players 1 address 10.9.0.1:2048$"
    start j3 on 3 "$NETLAB" lobby join 0 --port 2048
    waitline j3 "^join 1$" 5
    start j4 on 4 "$NETLAB" lobby join 10.9.0.1 --port 2048
    waitline j4 "^join 1$" 5
    start count on 2 "$NETLAB" lobby browse --port 2048
    waitline count "^game 0 NET players 3 address 10.9.0.1:2048$" 5
    stop j3
    stop j4
    stop host
    start linkhost on 1 "$NETLAB" lobby host --name LINK --port 2048 --link 1000
    waitline linkhost "hosting LINK" 5
    start linkjoin on 2 "$NETLAB" lobby join 10.9.0.1 --port 2048 --link 1000 --seconds 30
    waitline linkjoin "^link sent 1000 received 1000 in order$" 60
    waitline linkhost "^link sent 1000 received 1000 in order$" 60
}

# IPX carried over UDP: found through service advertising on the loopback.
ipx() {
    registry "Net Address=127.0.0.1" "Net Broadcast=127.255.255.255"
    start host "$NETLAB" lobby host --name IPXGAME --protocol ipx --port 77
    waitline host "hosting IPXGAME port 77" 5
    start browse "$NETLAB" lobby browse --protocol ipx
    waitline browse "^games 1$" 5
    expect browse "^game 0 IPXGAME players 1 address 0x00 0x00 0x00 0x00 0x7f 0x00 0x00 0x01 0x00 0x00 :77$"
    start joined "$NETLAB" lobby players 0 --protocol ipx
    waitline joined "^players listed$" 5
    expect joined "^join 1$"
    expect joined "^player 0 IPXGAME host"
    stop host
    start gone "$NETLAB" lobby browse --protocol ipx
    waitline gone "^games 0$" 5
}

# TCP/IP: no lobby, a link through the TCP layer to a listening host.
tcp() {
    registry "Net Address=127.0.0.1"
    start host "$NETLAB" lobby host --protocol tcp --port 2400 --link 1000
    waitline host "listening port 2400" 5
    start join "$NETLAB" lobby join 127.0.0.1:2400 --protocol tcp --link 1000
    waitline join "^link sent 1000 received 1000 in order$" 30
    waitline host "^link sent 1000 received 1000 in order$" 30
    start browse "$NETLAB" lobby browse --protocol tcp
    waitline browse "^games 0$" 5
}

case "$CHECK" in
loopback) loopback ;;
lossy) lossy ;;
network) network ;;
ipx) ipx ;;
tcp) tcp ;;
*) fail "no check $CHECK" ;;
esac
echo "passed: $CHECK"
