// Measures, then stores, through PACK_compress.
#include "tools/zantdata/pack_writer.h"

#include "engine/file/pack.h"

// Sizes the block with a null destination first, then packs into a buffer of exactly that size; a
// second result that differs means failure.
bool PACKW_pack(const uint8_t *data, size_t length, std::vector<uint8_t> *packed)
{
    if (length > 0xFFFFFF)
        return false;
    int32_t measured = PACK_compress(data, (int32_t)length, nullptr, 0);
    if (measured <= 0)
        return false;
    packed->resize((size_t)measured);
    return PACK_compress(data, (int32_t)length, packed->data(), 1) == measured;
}
