// Interim front-end network entry: without the network layer there are no
// queues to set up and no messages to pump; in the scripted session the
// host's shared buffers are recorded and the other machines take theirs
// from the script. The player slots are kept here.
#include "game/comm/fenet.h"

#include "game/comm/netpeer.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t SETPLAYER = 5;
constexpr int32_t GETPLAYER = 6;
constexpr int32_t HOLDSCONTROLS = 8;
constexpr int32_t SHARE = 18;
constexpr int32_t SLOTS = 8;
constexpr int32_t PLAYER_BYTES = 70;

uint8_t g_players[SLOTS][PLAYER_BYTES] = {};

// A client takes the host's buffer when it has the buffer's length;
// otherwise the buffer keeps its own bytes.
void takeShared(void *pointer, int32_t length)
{
    std::vector<uint8_t> message((size_t)length);
    if (NETPEER_take(message.data(), length) == length)
        std::memcpy(pointer, message.data(), (size_t)length);
}

} // namespace

int32_t FENET_control(int32_t command, void *pointer, int32_t value)
{
    bool slot = pointer && value >= 0 && value < SLOTS;
    if (command == SETPLAYER && slot)
        std::memcpy(g_players[value], pointer, PLAYER_BYTES);
    if (command == GETPLAYER && slot)
        std::memcpy(pointer, g_players[value], PLAYER_BYTES);
    // No controller dispatcher yet: the controls are this machine's.
    if (command == HOLDSCONTROLS)
        return 1;
    if (command != SHARE || !NETPEER_inSession())
        return 0;
    if (!pointer || value <= 0)
        return 1;
    if (NETPEER_isHost())
        NETPEER_record(pointer, value);
    else
        takeShared(pointer, value);
    return 1;
}
