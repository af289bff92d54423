// netlab's run: both connections on this thread with the timer held, so a
// seed gives the same counts on every run.
#include "tools/netlab/netlab.h"

#include "engine/mem/heap.h"
#include "engine/net/conn.h"
#include "engine/net/llpacket.h"
#include "engine/net/packet.h"
#include "engine/net/unrely.h"
#include "engine/timer/timer.h"
#include "tests/support/netwire.h"

#include <cstdio>

namespace {

// One direction's counts: what the receiver saw and what the sender did.
struct Direction {
    int32_t duplicates = 0;
    int32_t repaired = -1; // -1: the layer has none of these
    int32_t naks = -1;
    int32_t resends = -1;
    int32_t garbage = 0;
    int32_t roundtrip = -1; // the sender's estimate, ticks
    int32_t timeout = -1;
};

void gather(const std::string &layer, Connection *sender, Connection *receiver, Direction *direction)
{
    if (layer == "reliable") {
        PacketStats out{}, in{};
        PACKET_stats(sender, &out);
        PACKET_stats(receiver, &in);
        direction->duplicates = in.duplicates;
        direction->naks = in.naksent;
        direction->resends = out.resends;
        direction->garbage = in.garbage;
    } else if (layer == "link") {
        LlpacketStats out{}, in{};
        LLPACKET_stats(sender, &out);
        LLPACKET_stats(receiver, &in);
        direction->duplicates = in.duplicates;
        direction->repaired = in.repaired;
        direction->resends = out.resends;
        direction->garbage = in.dropped;
        direction->roundtrip = out.roundtrip.smoothed8 / 8;
        direction->timeout = out.roundtrip.timeout;
    } else {
        UnrelyStats in{};
        UNRELY_stats(receiver, &in);
        direction->garbage = in.garbage;
    }
}

void row(const char *name, int32_t ab, int32_t ba)
{
    if (ab < 0)
        std::printf("  %-22s %10s %10s\n", name, "-", "-");
    else
        std::printf("  %-22s %10d %10d\n", name, (int)ab, (int)ba);
}

} // namespace

int NETLAB_layers(const NetlabOptions &options)
{
    const LayerMethods *layer = options.layer == "reliable"     ? &PACKET_methods
                                : options.layer == "unreliable" ? &UNRELY_methods
                                : options.layer == "link"       ? &LLPACKET_methods
                                                                : nullptr;
    if (!layer) {
        std::fprintf(stderr, "netlab: no layer \"%s\" (reliable, unreliable, link)\n", options.layer.c_str());
        return 2;
    }
    if (layer == &LLPACKET_methods && options.stream) {
        std::fputs("netlab: the link layer runs only on datagrams\n", stderr);
        return 2;
    }
    MEM_defaultflags = 0;
    if (MEM_init(16 << 20) <= 0) {
        std::fputs("netlab: no memory\n", stderr);
        return 1;
    }
    TIMER_hold();
    CONNpackettimeout.store(1500);
    NetWire *wire = netwire_create(!options.stream, options.seed);
    Connection a{};
    Connection b{};
    if (!netwire_openpair(wire, &a, &b, layer, 250, 4)) {
        std::fputs("netlab: the links did not open\n", stderr);
        netwire_destroy(wire);
        return 1;
    }
    NetWireFaults faults;
    faults.loss = options.loss / 100;
    faults.duplicate = options.duplicate / 100;
    faults.reorder = options.reorder / 100;
    faults.corrupt = options.corrupt / 100;
    faults.span = 4;
    faults.delay = options.delay;
    netwire_setfaults(wire, faults);
    bool reliable = layer != &UNRELY_methods;
    int32_t maxticks = 100000 + 400 * options.packets;
    NetRun run = netwire_run(wire, &a, &b, options.packets, 250, maxticks, reliable);

    Direction ab, ba;
    gather(options.layer, &a, &b, &ab);
    gather(options.layer, &b, &a, &ba);
    std::printf("layer %s on %s, %d packets each way, seed %llu\n", options.layer.c_str(),
                options.stream ? "a stream" : "datagrams", (int)options.packets, (unsigned long long)options.seed);
    std::printf("faults: loss %g%%, duplication %g%%, reordering %g%% within 4, corruption %g%%, delay %d\n",
                options.loss, options.duplicate, options.reorder, options.corrupt, (int)options.delay);
    std::printf("  %-22s %10s %10s\n", "", "a to b", "b to a");
    row("sent", run.sides[0].sent, run.sides[1].sent);
    row("delivered", run.sides[0].delivered, run.sides[1].delivered);
    row("in order", run.sides[0].inorder, run.sides[1].inorder);
    row("delivered again", run.sides[0].duplicates, run.sides[1].duplicates);
    row("altered", run.sides[0].altered, run.sides[1].altered);
    row("duplicates dropped", reliable ? ab.duplicates : -1, ba.duplicates);
    row("repaired from copies", ab.repaired, ba.repaired);
    row("negative acks", ab.naks, ba.naks);
    row("resends", ab.resends, ba.resends);
    row("garbage", ab.garbage, ba.garbage);
    row("round-trip estimate", ab.roundtrip, ba.roundtrip);
    row("resend time-out", ab.timeout, ba.timeout);
    std::printf("ticks: %d\n", (int)run.ticks);
    bool whole = run.finished && run.sides[0].altered == 0 && run.sides[1].altered == 0;
    if (reliable)
        std::printf("%s\n", whole ? "every packet delivered once, in order" : "NOT every packet delivered in order");
    CONN_close(&a);
    CONN_close(&b);
    netwire_destroy(wire);
    TIMER_release();
    MEM_shutdown();
    return whole ? 0 : 1;
}
