// Fuzz entry for "music.inf" and "oop.inf": the entries the check counts,
// for the playlist's ten and for the jingles' whole list, lie inside the
// list.
#include "game/audio/music.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> list(data, data + size);
    for (int32_t limit : {MUSIC_MAXTRACKS, 0xFFFF}) {
        int32_t n = MUSIC_checklist(list.data(), (int32_t)list.size(), limit);
        if (n < 0 || n > limit || (n > 0 && 2 + 8 * (size_t)n > list.size()))
            std::abort();
        uint32_t sum = 0;
        for (int32_t i = 0; i < n; i++)
            sum += list[2 + 8 * (size_t)i + 7];
        if (sum > 255u * (uint32_t)n)
            std::abort();
    }
    return 0;
}
