// The gathering server's service table, its operations in slot order, as
// the network game reaches them; and slot 14, a link to a peer through the
// service.
#pragma once

#include "engine/net/conn.h"
#include "engine/net/netgathr.h"

#include <cstdint>

struct GatherMethods {
    void *reserved;                                                                          // 0
    // 1: none here; the registry reports the protocol's GUID itself
    // (NETGATHR_enumerate).
    int32_t (*enumerate)(void (*found)(const uint8_t guid[16], void *context), void *context);
    GatherService *(*open)(const uint8_t appguid[16], const uint8_t protocolguid[16], uint16_t port, const char *name,
                           const char *id);                                                  // 2
    void (*close)(GatherService *service);                                                   // 3
    void (*browse)(GatherService *service, NetBrowseFn callback, int32_t duration, const char *password); // 4
    int32_t (*join)(GatherService *service, const uint8_t *host, const char *password);     // 5
    int32_t (*info)(GatherService *service, const uint8_t *address, NetSessionDesc *desc, uint32_t *mask); // 6
    int32_t (*host)(GatherService *service, const NetSessionDesc *desc, const char *password,
                    NetJoinCheck check);                                                     // 7
    void (*update)(GatherService *service, const NetSessionDesc *desc);                      // 8
    void (*closegame)(GatherService *service, int32_t forget);                               // 9
    int32_t (*reopen)(GatherService *service);                                               // 10
    void (*leave)(GatherService *service);                                                   // 11
    int32_t (*players)(GatherService *service, NetPlayerFn callback);                        // 12
    void (*killplayer)(GatherService *service, const uint8_t *address);                      // 13
    int32_t (*connect)(GatherService *service, Connection *connection, int32_t packetsize, int32_t window); // 14
    int32_t (*answerzero)(GatherService *service);                                           // 15
    int32_t (*handle)(NetService *service, const uint8_t *address, uint8_t code, const void *data,
                      int32_t length);                                                       // 16
    int32_t (*answerone)(GatherService *service);                                            // 17
    int32_t (*announce)(GatherService *service, const void *data, int32_t length);           // 18
};

extern const GatherMethods NETGATHR_methods;

// Flag of the window argument that asks for the reliable packet layer.
constexpr int32_t NETGATHR_RELIABLE = 0x4000;

// Opens a link to the connection's peer address through the service, with
// the direct opener's timing: window byte 0 the unreliable layer, else with
// NETGATHR_RELIABLE the reliable packet layer, else the link layer. The
// layer's result.
int32_t NETGATHR_connect(GatherService *service, Connection *connection, int32_t packetsize, int32_t window);
