// Fuzz entry for the key table reader: any bytes as a key file. The scan
// must stay inside the data whatever its lines, and every code the table
// holds keeps a character.
#include "game/fe/text/lang.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact-size copy, so reading one byte past the file is a fault.
    std::vector<uint8_t> file(data, data + size);
    char16_t table[LANG_KEYCODES];
    LANG_parseKeyTable(file.data(), file.size(), table);
    return 0;
}
