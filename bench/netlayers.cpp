// The packet layers over the in-memory wire: a 250-byte packet from send to
// delivery through each layer (goal: under 5 us), and the layer tick of 8
// open links with full windows (goal: under 20 us, as it runs on the
// secondary timer's thread beside the match's tick). Each turn of the wire
// is one tick of the layers, so the first figure includes their ticks and
// the acknowledgements going back.
#include "engine/net/conn.h"

#include "bench/benchheap.h"
#include "engine/net/llpacket.h"
#include "engine/net/packet.h"
#include "engine/net/unrely.h"
#include "engine/timer/timer.h"
#include "tests/support/netbytes.h"
#include "tests/support/netwire.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct LayerRow {
    const char *name;
    const LayerMethods *layer;
    bool datagram;
    NetBytes hello; // a raw peer's first packet
};

const LayerRow &row(int64_t index)
{
    static const LayerRow rows[] = {
        {"reliable stream", &PACKET_methods, false, reliablepacket(251, 255)},
        {"unreliable stream", &UNRELY_methods, false, unrelypacket()},
        {"link datagrams", &LLPACKET_methods, true, linkpacket(0, 65533)},
    };
    return rows[index];
}

int32_t g_delivered = 0;

int32_t count(Connection *, const void *, int32_t)
{
    g_delivered++;
    return 1;
}

void prepare()
{
    BENCH_heap();
    TIMER_hold();
    // Nothing answers for a raw peer: the links must not fall silent.
    CONNpackettimeout.store(1 << 30);
}

void BM_SendToDelivery(benchmark::State &state)
{
    prepare();
    const LayerRow &layer = row(state.range(0));
    state.SetLabel(layer.name);
    NetWire *wire = netwire_create(layer.datagram, 1);
    auto a = std::make_unique<Connection>();
    auto b = std::make_unique<Connection>();
    b->receive = count;
    a->receive = count;
    if (!netwire_openpair(wire, a.get(), b.get(), layer.layer, 250, 4)) {
        state.SkipWithError("the pair did not open");
        netwire_destroy(wire);
        return;
    }
    uint8_t payload[250] = {};
    for (auto _ : state) {
        while (!CONN_sendpacket(a.get(), payload, sizeof payload))
            netwire_turn(wire);
        int32_t before = g_delivered;
        while (g_delivered == before)
            netwire_turn(wire);
    }
    CONN_close(a.get());
    CONN_close(b.get());
    netwire_destroy(wire);
}
BENCHMARK(BM_SendToDelivery)->DenseRange(0, 2);

void BM_TickOfEightFullLinks(benchmark::State &state)
{
    prepare();
    const LayerRow &layer = row(state.range(0));
    state.SetLabel(layer.name);
    constexpr int LINKS = 8;
    NetWire *wires[LINKS];
    std::unique_ptr<Connection> links[LINKS];
    uint8_t payload[250] = {};
    for (int i = 0; i < LINKS; i++) {
        wires[i] = netwire_create(layer.datagram, (uint64_t)i + 1);
        links[i] = std::make_unique<Connection>();
        if (!netwire_openraw(wires[i], links[i].get(), layer.layer, 250, 4, layer.hello)) {
            state.SkipWithError("a link did not open");
            return;
        }
        // Fill the window; nothing is acknowledged, so all stays in flight.
        for (int n = 0; n < 7; n++)
            CONN_sendpacket(links[i].get(), payload, sizeof payload);
    }
    int64_t turns = 0;
    for (auto _ : state) {
        TIMER_simulatetick();
        CONN_tick();
        if (++turns % 64 == 0) {
            state.PauseTiming();
            for (NetWire *wire : wires)
                netwire_takewritten(wire, 0);
            state.ResumeTiming();
        }
    }
    for (int i = 0; i < LINKS; i++) {
        CONN_close(links[i].get());
        netwire_destroy(wires[i]);
    }
}
BENCHMARK(BM_TickOfEightFullLinks)->DenseRange(0, 2);

} // namespace
