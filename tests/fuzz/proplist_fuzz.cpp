// Fuzz entry for the sideline prop list reader: any bytes as a ".slk" file.
// A list is refused or read whole; the sanitizers see any read outside the
// input or any write outside the records.
#include "game/present/props/props.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    // A copy of exactly the input's size, so that a read past it is seen.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    for (size_t i = 0; i < size; i++)
        bytes[i] = data[i];
    static PropRecord records[PROPS_MAX];
    char error[128];
    int32_t n = PROPS_readList(size ? bytes.get() : nullptr, size, records, error, sizeof error);
    if (n > PROPS_MAX)
        __builtin_trap();
    return 0;
}
