// The lobby's sockets on the loopback: one message from the send slot of one
// socket object to the message callback of another (goal: median under
// 0.5 ms, the threads blocking on the socket and the wake-up event rather
// than waiting out their time-out), and a 32-tick browse that 7 hosts
// answer (reported).
#include "engine/net/netgathr.h"
#include "engine/net/udp.h"
#include "platform/net/sock.h"
#include "platform/registry/registry.h"
#include "platform/thread/syswake.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Both benchmarks call this first. The initialiser of the local static runs once per process, so
// the second call keeps the folder the first one made. The environment variable is set before the
// first registry write.
void useownfolder()
{
    static bool made = [] {
        char folder[] = "/tmp/zant-bench-net-XXXXXX";
        // mkdtemp writes the final name over the trailing X characters, which is why the folder is
        // a writable array and not a string literal.
        if (!mkdtemp(folder))
            std::abort();
        setenv("ZANT_USER_DIR", folder, 1);
        REGFILE_set("Net Address", "127.0.0.1");
        return true;
    }();
    (void)made;
}

std::atomic<int32_t> g_arrived{0};

// The message callback of both sockets. It takes the message out of the socket into local buffers
// before it counts the arrival, so the measured time includes that copy.
void arrived(void *, NetSocket *socket, const uint8_t *address, uint8_t code)
{
    uint8_t from[NET_ADDRESSBYTES];
    std::memcpy(from, address, sizeof from);
    uint8_t taken = code;
    uint8_t data[300];
    UDP_methods.receive(socket, from, &taken, data, sizeof data);
    // The count must change before the wake: a waiter that woke to the old value would go back to
    // sleep until its time-out.
    g_arrived.fetch_add(1);
    SYS_wordwake(g_arrived);
}

void BM_SocketObjectMessage(benchmark::State &state)
{
    useownfolder();
    UDP_methods.startup();
    NetSocket *a = UDP_methods.opensocket(0, &g_arrived, arrived);
    NetSocket *b = UDP_methods.opensocket(0, &g_arrived, arrived);
    if (!a || !b) {
        state.SkipWithError("no sockets");
        return;
    }
    uint8_t to[NET_ADDRESSBYTES];
    const uint8_t loop[4] = {127, 0, 0, 1};
    // Socket b was opened with port 0, so its actual port is read back here to form the
    // destination.
    SOCK_ipaddress(to, loop, UDP_methods.port(b));
    uint8_t payload[32] = {};
    for (auto _ : state) {
        // The count is read before the send. If the message arrives before the wait starts, the
        // count already differs from this value and the loop ends without sleeping.
        int32_t seen = g_arrived.load();
        UDP_methods.send(a, to, '*', payload, sizeof payload);
        while (g_arrived.load() == seen)
            SYS_wordwait(g_arrived, seen, 100);
    }
    UDP_methods.closesocket(a);
    UDP_methods.closesocket(b);
    UDP_methods.cleanup();
}
BENCHMARK(BM_SocketObjectMessage)->Unit(benchmark::kMicrosecond);

int32_t g_answers = 0;

// Counts calls and does not look at which host answered.
int32_t counted(GatherService *, const NetSessionDesc *, int32_t, const uint8_t *)
{
    g_answers++;
    return 1;
}

void BM_BrowseSevenHosts(benchmark::State &state)
{
    useownfolder();
    NETGATHR_register(&UDP_methods);
    const uint8_t app[16] = {9, 8, 7};
    std::vector<GatherService *> hosts;
    uint16_t port = 0;
    for (int i = 0; i < 7; i++) {
        GatherService *host = NETGATHR_open(app, UDP_methods.guid, port, "host", "h");
        NetSessionDesc desc{};
        if (!host || !NETGATHR_host(host, &desc, "", nullptr)) {
            state.SkipWithError("no host");
            return;
        }
        // The first host opens with port 0, and each later one is given the port read from the
        // host before it, so that one broadcast target can serve all seven.
        port = UDP_methods.port(NETGATHR_base(host)->socket);
        hosts.push_back(host);
    }
    std::string broadcast = "127.255.255.255:" + std::to_string(port);
    REGFILE_set("Net Broadcast", broadcast.c_str());
    GatherService *browser = NETGATHR_open(app, UDP_methods.guid, 0, "browser", "b");
    for (auto _ : state) {
        // Reset for each browse, so the check for 7 covers this browse alone and the counter
        // reported at the end is that of the last one.
        g_answers = 0;
        NETGATHR_browse(browser, counted, 32, "");
        if (g_answers != 7)
            state.SkipWithError("not every host answered");
    }
    state.counters["answers"] = g_answers;
    NETGATHR_close(browser);
    for (GatherService *host : hosts)
        NETGATHR_close(host);
    NETGATHR_unregisterall();
}
BENCHMARK(BM_BrowseSevenHosts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
