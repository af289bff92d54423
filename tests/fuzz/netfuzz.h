// What the packet-layer fuzz entries share: two connections opened over the
// in-memory wire, the input fed to b as received bytes between a's honest
// sends. Input: a flags byte (bit 0: datagrams), then chunks of a length
// byte and that many bytes; after each chunk a sends one payload and the
// wire and the layers turn once. Every payload b delivers must be one a
// sent or lie within the input (on a stream, where a hostile packet may
// run on into an honest one, within the bytes b read); anything else aborts.
#pragma once

#include "engine/mem/heap.h"
#include "engine/net/conn.h"
#include "engine/timer/timer.h"
#include "tests/support/netwire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct NetFuzz {
    const uint8_t *input;
    size_t size;
    std::vector<std::string> sent;
    NetWire *wire;
    bool stream;
    int32_t fromoutside; // delivered payloads that a did not send
};

inline bool netfuzz_within(const uint8_t *from, const uint8_t *to, const uint8_t *bytes, int32_t length)
{
    return std::search(from, to, bytes, bytes + length) != to;
}

inline NetFuzz *g_netfuzz = nullptr;

inline void netfuzz_require(bool condition)
{
    if (!condition)
        std::abort();
}

inline int32_t netfuzz_check(Connection *, const void *data, int32_t length)
{
    netfuzz_require(length >= 0 && length <= 255);
    std::string payload(static_cast<const char *>(data), (size_t)length);
    const NetFuzz &fuzz = *g_netfuzz;
    bool sent = std::find(fuzz.sent.begin(), fuzz.sent.end(), payload) != fuzz.sent.end();
    auto *bytes = static_cast<const uint8_t *>(data);
    bool ininput = netfuzz_within(fuzz.input, fuzz.input + fuzz.size, bytes, length);
    const std::vector<uint8_t> &read = netwire_readlog(fuzz.wire, 1);
    bool inread = fuzz.stream && netfuzz_within(read.data(), read.data() + read.size(), bytes, length);
    netfuzz_require(sent || ininput || inread);
    if (!sent)
        g_netfuzz->fromoutside++;
    return 1;
}

inline int32_t netfuzz_keep(Connection *, const void *, int32_t)
{
    return 1;
}

inline void netfuzz_setup()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    MEM_resetheaps();
    MEM_defaultflags = 0;
    MEM_init(16 << 20);
    TIMER_hold();
    CONNpackettimeout.store(400);
}

// Feeds one input (the caller holds a heap and the timer); the number of
// payloads b delivered that a did not send. streamok: the layer may run on
// a byte stream.
inline int32_t netfuzz_feed(const LayerMethods *layer, bool streamok, const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    bool datagram = !streamok || (data[0] & 1);
    NetWire *wire = netwire_create(datagram, data[0]);
    netwire_setchecksum(wire, false);
    netwire_keepreadlog(wire, !datagram);
    NetFuzz fuzz{data, size, {}, wire, !datagram, 0};
    g_netfuzz = &fuzz;
    Connection a{};
    Connection b{};
    a.receive = netfuzz_keep;
    b.receive = netfuzz_check;
    netfuzz_require(netwire_openpair(wire, &a, &b, layer, 250, 4) != 0);
    size_t at = 1;
    uint32_t index = 0;
    while (at < size) {
        size_t count = std::min<size_t>(data[at], size - at - 1);
        netwire_inject(wire, 1, data + at + 1, (int32_t)count);
        at += 1 + count;
        std::string payload = "honest payload " + std::to_string(index++);
        if (CONN_sendpacket(&a, payload.data(), (uint32_t)payload.size()))
            fuzz.sent.push_back(payload);
        netwire_turn(wire);
    }
    for (int i = 0; i < 20; i++)
        netwire_turn(wire);
    CONN_close(&a);
    CONN_close(&b);
    netwire_destroy(wire);
    g_netfuzz = nullptr;
    return fuzz.fromoutside;
}

inline int netfuzz_run(const LayerMethods *layer, bool streamok, const uint8_t *data, size_t size)
{
    netfuzz_setup();
    netfuzz_feed(layer, streamok, data, size);
    return 0;
}

