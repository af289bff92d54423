// Fuzz entry for the team kit-type table file: any bytes read as the table,
// and what reads installed and looked up.
#include "game/match/kit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    KitTypeRow rows[KIT_TYPEROWS];
    int32_t n = KIT_readTypeTable(copy.data(), copy.size(), rows, KIT_TYPEROWS);
    if (n > 0) {
        KIT_setTypeTable(rows, n);
        KIT_specialType(rows[n - 1].teamId, 1);
        KIT_setTypeTable(nullptr, 0);
    }
    return 0;
}
