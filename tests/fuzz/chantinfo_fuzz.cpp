// Fuzz entry for "chant.inf": a table the check takes holds every flag it
// announces.
#include "game/audio/chant.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    std::vector<uint8_t> inf(data, data + size);
    if (CHANT_checkinfo(inf.data(), (int32_t)inf.size())) {
        size_t n = (size_t)inf[4] | (size_t)inf[5] << 8;
        if (6 + 2 * n > inf.size())
            std::abort();
        volatile uint32_t flags = 0;
        for (size_t c = 0; c < n; c++)
            flags = flags | inf[6 + 2 * c] | inf[7 + 2 * c];
    }
    return 0;
}
