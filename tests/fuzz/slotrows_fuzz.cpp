// Fuzz entry for a saved-game slot's display block: the first 256 bytes of
// the input (zero-padded) as the block, each of its three names read for
// the slot list. A name is at most 32 units and always terminated.
#include "game/fe/screens/saves/browser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t block[SAVE_DISPLAYBYTES] = {};
    std::memcpy(block, data, size < sizeof block ? size : sizeof block);
    for (int32_t field = 0; field < 3; field++) {
        char16_t name[34];
        name[33] = 0x7777;
        SAVEBR_slotText(block, field, name);
        size_t n = 0;
        while (n < 33 && name[n])
            n++;
        if (n > 32 || name[33] != 0x7777)
            std::abort();
    }
    return 0;
}
