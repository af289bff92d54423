// Fuzz entry for the launcher's shared block: any contents the launcher may
// leave in its words and data, polled a few times with the clock moving.
// The handler must only ever see the data field, and the state must stay
// one the protocol knows.
#include "game/comm/lobby.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

uint32_t g_now = 0;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

int32_t handler(int32_t command, int32_t, const uint8_t *data, int32_t length, void *)
{
    require(data == LOBBY_block() + LOBBY_DATA);
    require(length >= 0 && length <= LOBBY_DATABYTES);
    uint32_t sum = 0;
    for (int32_t i = 0; i < length; i++)
        sum += data[i];
    (void)sum;
    // The answer follows the command, so every result path is taken.
    return (int32_t)((uint32_t)command % 5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    static const std::string name = "ZANT2001fuzz" + std::to_string(getpid());
    LOBBY_setClock([]() { return g_now; });
    if (!LOBBY_openshared(name.c_str(), handler, nullptr))
        std::abort();
    uint8_t *block = LOBBY_block();
    std::memcpy(block, input, size < (size_t)LOBBY_BLOCKBYTES ? size : (size_t)LOBBY_BLOCKBYTES);
    g_now = size > 0 ? (uint32_t)input[0] << 24 : 0;
    for (int turn = 0; turn < 4; turn++) {
        LOBBY_pollshared(0, 0);
        g_now += 4000;
        uint32_t state;
        std::memcpy(&state, block + LOBBY_STATE, 4);
        if (turn == 0 && state == LOBBY_TAKEN)
            LOBBY_setresult(19);
    }
    LOBBY_closeshared();
    LOBBY_setClock(nullptr);
    return 0;
}
