// Money in the currency of the text language.
#include "game/data/db/kvdb_transfer.h"

namespace {

// 16.16 factors by text language index; 0, 12, 13 and the rest keep the amount.
constexpr uint32_t ONE = 0x10000;
constexpr uint32_t FACTORS[12] = {ONE,     0x19999, 0xA2C1B, 0x30872,   0x300B0, 0x10205A1,
                                  0xD5DA5, 0x36ADA, 0x3045A, 0x1FD8DD2, 0x6EC08, 0x129691};

} // namespace

uint32_t KVDB_convertMoney(uint32_t amount, int32_t languageIndex)
{
    uint32_t factor = languageIndex >= 0 && languageIndex < 12 ? FACTORS[languageIndex] : ONE;
    uint64_t product = (uint64_t)amount * factor;
    return (uint32_t)((product >> 16) + ((product >> 15) & 1));
}
