// The gathering server: the lobby protocol every machine runs on one
// datagram socket. A host announces a game under a game id made from the
// application GUID, browsers find it, joiners ask to join with a password,
// the host keeps its players' slots and checks that they are alive, and link
// data travels on the same socket. The registry of protocols opens services
// on the protocol a GUID names.
#pragma once

#include "engine/net/netmsg.h"
#include "engine/net/netservice.h"

#include <cstdint>

struct GatherService;

// Constants of the protocol.
constexpr int32_t NETGATHR_LIFE = 450;
constexpr int32_t NETGATHR_KEEPALIVE = 100;
constexpr int32_t NETGATHR_LARGEST = 250;

// Asked for each connection query; 0 refuses.
using NetQueryCheck = int32_t (*)(GatherService *service, const uint8_t *address);
// Asked for each accepted join (record, slot + 1, 0); 0 refuses.
using NetJoinCheck = int32_t (*)(GatherService *service, const NetPlayerRecord *record, int32_t slot, int32_t zero);
// Each '<' message's data.
using NetAnnounceFn = void (*)(GatherService *service, const uint8_t *data, int32_t length);
// A browse answer: (description, players including the host, address); 0
// stops the browse.
using NetBrowseFn = int32_t (*)(GatherService *service, const NetSessionDesc *desc, int32_t players,
                                const uint8_t *address);
// A player record: (record, player number + 1, 1 for the host); 0 stops.
using NetPlayerFn = int32_t (*)(GatherService *service, const NetPlayerRecord *record, int32_t number,
                                int32_t ishost);

// The registry: a protocol and the service that serves it, the gathering
// server, or for TCP/IP its own minimal service (which NETGATHR_open does
// not open: TCPSVC_open does).
enum NetServiceKind { NETSERVICE_GATHERING, NETSERVICE_TCP };
void NETGATHR_register(const ProtocolMethods *protocol, NetServiceKind kind = NETSERVICE_GATHERING);
// Calls found with each registered protocol's GUID, in registration order;
// the number registered.
int32_t NETGATHR_enumerate(void (*found)(const uint8_t guid[16], void *context), void *context);
// Forgets every registered protocol (tests).
void NETGATHR_unregisterall();

// Opens a service on the first registered protocol with that GUID; null on
// failure. port 0: the protocol's default. name and id are kept bounded.
GatherService *NETGATHR_open(const uint8_t appguid[16], const uint8_t protocolguid[16], uint16_t port,
                             const char *name, const char *id);
void NETGATHR_close(GatherService *service);

NetService *NETGATHR_base(GatherService *service);
void NETGATHR_setquerycheck(GatherService *service, NetQueryCheck check);
void NETGATHR_setannounce(GatherService *service, NetAnnounceFn announce);

// Browses for duration ticks; the password is not used.
void NETGATHR_browse(GatherService *service, NetBrowseFn callback, int32_t duration, const char *password);
// 1 accepted, -1 wrong password, -2 full, -3 refused, 0 no answer.
int32_t NETGATHR_join(GatherService *service, const uint8_t *host, const char *password);
// Asks a host (null: the current server) for its game; 1 when answered.
int32_t NETGATHR_info(GatherService *service, const uint8_t *address, NetSessionDesc *desc, uint32_t *mask);
// 1 when hosting (a maximum of 0 players means 32).
int32_t NETGATHR_host(GatherService *service, const NetSessionDesc *desc, const char *password,
                      NetJoinCheck check);
void NETGATHR_update(GatherService *service, const NetSessionDesc *desc);
void NETGATHR_closegame(GatherService *service, int32_t forget);
int32_t NETGATHR_reopen(GatherService *service);
void NETGATHR_leave(GatherService *service);
int32_t NETGATHR_players(GatherService *service, NetPlayerFn callback);
void NET_killplayer(GatherService *service, const uint8_t *address);
int32_t NETGATHR_announce(GatherService *service, const void *data, int32_t length);

// The message handler for messages no link took: bit 0 set when it was
// '=', bit 1 when it was not a refusal.
int32_t NETGATHR_handle(NetService *service, const uint8_t *address, uint8_t code, const void *data,
                        int32_t length);

// The per-tick check of every open service; the secondary timer runs it.
void NETGATHR_tick();

// State for tests and tools.
struct NetGatherState {
    bool hosting;
    bool gameopen;
    uint32_t mask;
    int32_t keepalive;
    int32_t joined;
    uint8_t server[NET_ADDRESSBYTES];
    uint32_t dropped; // messages shorter than their code's payload
};
void NETGATHR_state(GatherService *service, NetGatherState *state);
// A slot's countdown, -1 when the slot is free.
int32_t NETGATHR_countdown(GatherService *service, int32_t slot);
