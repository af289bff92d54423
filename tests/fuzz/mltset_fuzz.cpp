// Fuzz entry for "mltset.dat": any bytes read as the multiplayer settings.
// A block that is taken holds a terminated name and second text; one that is
// refused leaves the settings as they were.
#include "game/fe/screens/multi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MultiplayerSettings s;
    std::memset(&s, 0xA5, sizeof s);
    MultiplayerSettings before = s;
    int32_t taken = MULTI_readSettings(data, (int32_t)size, &s);
    if (!taken && std::memcmp(&s, &before, sizeof s) != 0)
        std::abort();
    if (taken) {
        bool name = false, second = false;
        for (char16_t c : s.name)
            name = name || c == 0;
        for (char16_t c : s.second)
            second = second || c == 0;
        if (!name || !second)
            std::abort();
    }
    return 0;
}
