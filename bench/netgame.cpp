// The network game layer: its per-tick service with eight machines and
// full queues, and, between this process and a peer it forks, the barrier
// and a ping of the host over UDP on the loopback.
#include "game/comm/netgame.h"
#include "game/comm/netstate.h"

#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "platform/registry/registry.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int INPUT = 9;

int32_t accept(Connection *, const void *, uint32_t)
{
    return 1;
}
const LayerMethods ACCEPTING = {nullptr, nullptr, accept, nullptr, nullptr, nullptr};

MachineRecord *connect(NetLockHold &)
{
    NetGameState &g = NETSTATE();
    MachineRecord *m = NETGAME_lowestOn(NETLIST_FREE);
    NETGAME_resetConnection(m);
    m->connection.layer = &ACCEPTING;
    m->connection.openword.store(1);
    m->list = NETLIST_CONNECTED;
    g.peermask = (uint8_t)(g.peermask | 1u << m->index);
    return m;
}

// A star host with seven machines: every input queue holds a record, so
// each tick checks the step, assembles a frame and routes one record.
void BM_NetgameTickEightMachines(benchmark::State &state)
{
    NETGAME_control(0, nullptr, 0);
    NETGAME_control(2, nullptr, 3);
    NetGameState &g = NETSTATE();
    MachineRecord *peers[7];
    {
        NetLockHold hold;
        for (MachineRecord *&m : peers)
            m = connect(hold);
        NETGAME_recomputeMask();
        g.insession.store(1);
        g.started = 1;
    }
    uint8_t pad[INPUT] = {1, 2, 3};
    auto fill = [&] {
        NetLockHold hold;
        while (g.local->input.count < 16)
            g.local->input.push((uint16_t)NETREC_build(NETKIND_INPUT, 0, pad, INPUT));
        for (MachineRecord *m : peers)
            while (m->input.count < 16)
                m->input.push((uint16_t)NETREC_build(NETKIND_INPUT, 0, pad, INPUT));
        NETREC_freeall(g.outqueue);
        NETREC_freeall(g.incoming);
    };
    fill();
    int turns = 0;
    for (auto _ : state) {
        TIMER_simulatetick();
        if (++turns == 8) {
            state.PauseTiming();
            fill();
            turns = 0;
            state.ResumeTiming();
        }
    }
    g.insession.store(0);
    NETGAME_control(7, nullptr, 0);
    NETGAME_control(1, nullptr, 0);
}
BENCHMARK(BM_NetgameTickEightMachines);

// The peer: hosts on the loopback and meets every barrier until the
// session ends.
[[noreturn]] void peer()
{
    NETGAME_control(2, nullptr, 4);
    NETGAME_control(6, nullptr, 0);
    NETGAME_host();
    // Names go out once the joiner is connected.
    for (int turns = 0; turns < 3000; turns++) {
        if (NETGAME_control(15, nullptr, 0) > 0 && NETGAME_exchangeNames(nullptr, nullptr))
            break;
        NETGAME_exchangeNames(nullptr, nullptr);
        POLL_forticks(1);
    }
    while (NETGAME_control(13, nullptr, 0))
        NETGAME_control(23, nullptr, 0);
    std::_Exit(0);
}

struct Pair {
    pid_t child = -1;
    bool joined = false;
};
Pair g_pair;

// Each process its own registry (its port) and its own engine: the fork
// comes first, as the timer's threads do not cross it.
bool startEngine(const char *port)
{
    char folder[] = "/tmp/zant-bench-net-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    setenv("ZANT_USER_DIR", folder, 1);
    REGFILE_set("Net Address", "127.0.0.1");
    REGFILE_set("Net Port", port);
    PRINT_init();
    THREAD_init(0);
    MEM_defaultflags = 0;
    if (MEM_init(16 << 20) <= 0 || !TIMER_init(100))
        return false;
    NETGAME_control(0, nullptr, 0);
    return true;
}

bool startPair()
{
    if (g_pair.joined)
        return true;
    if (g_pair.child != -1)
        return false;
    g_pair.child = fork();
    if (g_pair.child == 0) {
        if (!startEngine("2148"))
            std::_Exit(1);
        peer();
    }
    if (!startEngine("2149"))
        return false;
    NETGAME_control(2, nullptr, 4);
    char target[64] = "127.0.0.1:2148";
    NETGAME_control(43, target, 0);
    NETGAME_control(6, nullptr, 0);
    for (int turns = 0; NETGAME_refreshGames() < 1 && turns < 100; turns++)
        POLL_forticks(10);
    if (!NETGAME_join(0))
        return false;
    uint8_t infos[8 * 70];
    int32_t count = 0;
    for (int turns = 0; !NETGAME_exchangeNames(infos, &count) && turns < 1000; turns++)
        POLL_forticks(1);
    g_pair.joined = count == 2;
    return g_pair.joined;
}

// The last benchmark of the pair ends it: the session stops, the peer
// leaves with it (or is ended by its id), and the layer shuts down before
// the links' exit handlers run.
void endPair()
{
    if (g_pair.child <= 0)
        return;
    NETGAME_control(7, nullptr, 0);
    NETGAME_control(1, nullptr, 0);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(g_pair.child, &status, WNOHANG) == 0; i++)
        usleep(100000);
    if (waitpid(g_pair.child, &status, WNOHANG) == 0) {
        kill(g_pair.child, SIGKILL);
        waitpid(g_pair.child, &status, 0);
    }
    g_pair = {};
    g_pair.child = 0;
}

void BM_BarrierBetweenProcesses(benchmark::State &state)
{
    if (!startPair()) {
        state.SkipWithError("the peer process could not be joined on the loopback");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(NETGAME_control(23, nullptr, 0));
}
BENCHMARK(BM_BarrierBetweenProcesses)->Unit(benchmark::kMillisecond)->Iterations(10);

// The round trip of command 46 in ticks (100 a second), as a counter.
void BM_PingHostOnTheLoopback(benchmark::State &state)
{
    if (!startPair()) {
        state.SkipWithError("the peer process could not be joined on the loopback");
        return;
    }
    int64_t ticks = 0, pings = 0;
    for (auto _ : state) {
        ticks += NETGAME_control(46, nullptr, 100);
        pings++;
    }
    state.counters["ticks"] = pings ? (double)ticks / (double)pings : 0;
    endPair();
}
BENCHMARK(BM_PingHostOnTheLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
