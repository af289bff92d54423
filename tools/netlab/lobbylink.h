// One link-layer connection to a peer of the lobby, through the gathering
// server's transport: count numbered packets each way, checked in order.
#pragma once

#include <cstdint>

struct GatherService;

struct LobbyLinkResult {
    bool opened = false;
    int32_t sent = 0;
    int32_t received = 0;
    bool inorder = true;
};

// Opens the link (both ends open it), sends and receives until every packet
// went both ways and ours were acknowledged, or until seconds passed; then
// closes it. True when all count packets went each way in order.
bool LOBBYLINK_run(GatherService *service, const uint8_t *peer, int32_t count, double seconds,
                   LobbyLinkResult *result);

// The same over the TCP layer: to the peer, or, with none, on the next
// client the open TCP service accepts.
bool LOBBYLINK_tcp(const uint8_t *peer, int32_t count, double seconds, LobbyLinkResult *result);
