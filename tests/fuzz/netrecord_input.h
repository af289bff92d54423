// The game records' fuzz input, shared by the fuzz entry and the seeds
// check: byte 0 picks the session (bit 0: the local machine hosts, else it
// is a client of host 0; bit 1: the star of mode 3 with three others, else
// a two-machine link), then chunks of [machine, length, bytes...]: a record
// of that many bytes (cut where the input ends) arriving on that machine's
// connection. Between chunks the layer ticks, the local machine sends its
// input, and frames, control values, blocks and names are taken. True when
// every machine stayed connected (nothing it sent was refused).
#pragma once

#include "game/comm/netgame.h"
#include "game/comm/netstate.h"
#include "tests/support/netfake.h"

#include <cstddef>
#include <cstdint>

inline bool netrecord_feed(const uint8_t *data, size_t size)
{
    if (size == 0)
        return true;
    FakeSession session;
    session.host = (data[0] & 1) != 0;
    session.mode = (data[0] & 2) ? 3 : 4;
    session.machines = session.mode == 3 && session.host ? 3 : 1;
    NETFAKE_start(session);
    bool kept = true;
    size_t at = 1;
    uint8_t buffer[1 << 12];
    while (at + 2 <= size) {
        int32_t index = session.host ? 1 + data[at] % session.machines : 0;
        size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        Record record(data + at, data + at + length);
        at += length;
        if (!NETFAKE_connected(index))
            continue;
        NETFAKE_deliver(index, record);
        kept = kept && NETFAKE_connected(index);
        uint8_t pad[9] = {1, 2, 3};
        NETGAME_control(26, pad, 9);
        NETFAKE_ticks(2);
        NETGAME_control(27, buffer, 0);
        NETGAME_control(30, nullptr, 0);
        NETGAME_control(32, buffer, (int32_t)sizeof buffer);
        NETGAME_control(34, buffer, (int32_t)sizeof buffer);
        int32_t count = 0;
        NETGAME_exchangeNames(buffer, &count);
        NETFAKE_taken(index);
    }
    NETFAKE_end();
    return kept;
}
