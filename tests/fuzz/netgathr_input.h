// The gathering server's fuzz input, shared by the fuzz entry and the seeds
// check: byte 0 picks the case (bit 0: to the host, else to a client joined
// to it; bit 1: from a stranger, else from the target's peer: a player
// holding a slot on the host, the host for the client), byte 1 is the code,
// the rest the payload. Both services run over UDP on the loopback, opened
// once; a peer that a message dropped is joined again before the next.
#pragma once

#include "engine/net/netgathr.h"
#include "engine/net/udp.h"
#include "platform/net/sock.h"
#include "platform/registry/registry.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

struct NetgathrFuzz {
    GatherService *host = nullptr;
    GatherService *client = nullptr;
    uint8_t hostaddress[NET_ADDRESSBYTES];
    uint8_t player[NET_ADDRESSBYTES];
    uint8_t stranger[NET_ADDRESSBYTES];
};

inline NetgathrFuzz *netgathr_fuzz()
{
    static NetgathrFuzz *fuzz = [] {
        auto *made = new NetgathrFuzz;
        char folder[] = "/tmp/zant-netgathr-fuzz-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        setenv("ZANT_USER_DIR", folder, 1);
        REGFILE_set("Net Address", "127.0.0.1");
        NETGATHR_register(&UDP_methods);
        const uint8_t app[16] = {1, 2, 3, 4};
        made->host = NETGATHR_open(app, UDP_methods.guid, 0, "host", "h");
        made->client = NETGATHR_open(app, UDP_methods.guid, 0, "client", "c");
        if (!made->host || !made->client)
            std::abort();
        UDP_methods.ownaddress(NETGATHR_base(made->host)->socket, made->hostaddress);
        // Nobody listens at these: what the services send them is lost.
        const uint8_t one[4] = {127, 0, 0, 1}, two[4] = {127, 0, 0, 2};
        SOCK_ipaddress(made->player, one, 9);
        SOCK_ipaddress(made->stranger, two, 9);
        return made;
    }();
    return fuzz;
}

inline int32_t netgathr_checkrecord(GatherService *, const NetPlayerRecord *record, int32_t, int32_t)
{
    if (strnlen(record->name, sizeof record->name) > 51 || strnlen(record->id, sizeof record->id) > 19)
        std::abort();
    return 1;
}

inline void netgathr_ready(NetgathrFuzz *fuzz)
{
    NetGatherState state;
    NETGATHR_state(fuzz->host, &state);
    if (!state.hosting || std::popcount(state.mask) >= 28) {
        NetSessionDesc desc{};
        desc.bytes[48] = 32;
        NETGATHR_host(fuzz->host, &desc, "", nullptr);
    }
    uint8_t join[NETMSG_JOINBYTES] = {};
    std::memcpy(join + 4, fuzz->hostaddress, NET_ADDRESSBYTES);
    NETGATHR_handle(NETGATHR_base(fuzz->host), fuzz->player, 'j', join, sizeof join);
    NETGATHR_state(fuzz->client, &state);
    if (state.joined == 0)
        NETGATHR_join(fuzz->client, fuzz->hostaddress, "");
}

// 1 when the target read the message, 0 when it was short for its code.
inline int netgathr_feed(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    NetgathrFuzz *fuzz = netgathr_fuzz();
    netgathr_ready(fuzz);
    bool tohost = data[0] & 1;
    bool stranger = data[0] & 2;
    GatherService *target = tohost ? fuzz->host : fuzz->client;
    const uint8_t *from = stranger ? fuzz->stranger : tohost ? fuzz->player : fuzz->hostaddress;
    NetGatherState before, after;
    NETGATHR_state(target, &before);
    int32_t length = (int32_t)std::min<size_t>(size - 2, 281);
    NETGATHR_handle(NETGATHR_base(target), from, data[1], data + 2, length);
    NETGATHR_state(target, &after);
    NETGATHR_players(fuzz->host, netgathr_checkrecord);
    return after.dropped == before.dropped;
}
