// Interim front-end network entry: without the network layer there are no
// queues to set up and no messages to pump; in the scripted session the
// host's shared buffers are recorded and the other machines take theirs
// from the script.
#include "game/comm/fenet.h"

#include "game/comm/netpeer.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t SHARE = 18;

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
