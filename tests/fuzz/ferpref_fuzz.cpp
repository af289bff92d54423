// Fuzz entry for "ferpref.txt": any bytes read as the colour preferences.
// The reader must stay inside the text whatever its lines hold.
#include "game/fe/core/fe.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<char> text(data, data + size);
    FE_readPreferenceText(text.data(), (int32_t)text.size());
    return 0;
}
