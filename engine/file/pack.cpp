// The packed-block header, the dispatcher over the packing types and the
// unpacking of packed shapes.
#include "engine/file/pack.h"

#include "engine/file/packtypes.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/mem/memcopy.h"

#include <cstddef>

namespace {

struct PackHeader {
    uint8_t type;         // low bit cleared
    uint32_t headerBytes; // 5, or 8 for the long form
    uint32_t size;
};

// 1 with the header read, PACK_NOTPACKED, or PACK_ETRUNCATED when the marker
// says packed but the header is cut short.
int32_t readHeader(const uint8_t *source, int32_t length, PackHeader *header)
{
    if (!source || length < 2 || (source[1] != 0xFB && source[1] != 0x32))
        return PACK_NOTPACKED;
    uint8_t type = source[0] & 0xFE;
    if (type != 0x10 && type != 0x18 && type != 0x30 && type != 0x32 && type != 0x34 && type != 0x46)
        return PACK_NOTPACKED;
    header->type = type;
    header->headerBytes = (source[0] & 1) ? 8 : 5;
    if ((uint32_t)length < header->headerBytes)
        return PACK_ETRUNCATED;
    header->size = MEM_getbe(source + header->headerBytes - 3, 3);
    return 1;
}

constexpr uint32_t kShapeHeader = 16;

} // namespace

int32_t PACK_size(const void *source, int32_t length)
{
    PackHeader header;
    return readHeader(static_cast<const uint8_t *>(source), length, &header) == 1 ? (int32_t)header.size : 0;
}

int32_t PACK_unpackedsize(const void *source, int32_t length)
{
    return PACK_size(source, length);
}

int32_t PACK_unpack(const void *source, int32_t length, void *destination, int32_t capacity)
{
    const uint8_t *block = static_cast<const uint8_t *>(source);
    PackHeader header;
    int32_t read = readHeader(block, length, &header);
    if (read != 1)
        return read;
    if (capacity < 0 || (uint32_t)capacity < header.size || (!destination && header.size))
        return PACK_EOVERRUN;
    uint8_t *out = static_cast<uint8_t *>(destination);
    const uint8_t *data = block + header.headerBytes;
    size_t dataLength = (size_t)length - header.headerBytes;
    switch (header.type) {
    case 0x10:
        return pack::unpackLz(data, dataLength, out, header.size);
    case 0x18:
        // Its width sits where the long form's size would: it has no long form.
        if (header.headerBytes != 5)
            return PACK_EBADDATA;
        return pack::unpackPixels(block, (size_t)length, out, header.size);
    case 0x30:
        return pack::unpackCodes(data, dataLength, out, header.size, 0);
    case 0x32:
        return pack::unpackCodes(data, dataLength, out, header.size, 1);
    case 0x34:
        return pack::unpackCodes(data, dataLength, out, header.size, 2);
    default:
        return pack::unpackPairs(data, dataLength, out, header.size);
    }
}

int32_t PACK_unpackto(const void *source, int32_t length, void *destination, int32_t capacity)
{
    return PACK_unpack(source, length, destination, capacity);
}

void *PACK_unpackshape(void *shape, int32_t length)
{
    uint8_t *old = static_cast<uint8_t *>(shape);
    if (!old || length < (int32_t)kShapeHeader)
        return nullptr;
    uint32_t word = MEM_getle(old, 4);
    if (!(word & 0x80))
        return shape;
    const uint8_t *packed = old + kShapeHeader;
    int32_t packedLength = length - (int32_t)kShapeHeader;
    int32_t size = PACK_size(packed, packedLength);
    if (size <= 0)
        return nullptr;
    uint8_t *fresh = static_cast<uint8_t *>(MEM_alloc("unshp", (int32_t)kShapeHeader + size, 0));
    if (!fresh)
        return nullptr;
    // The next item stays where it is: its offset is measured again from the
    // new block, and must still fit 24 bits forward.
    uint32_t offset = word >> 8;
    if (offset) {
        uintptr_t item = (uintptr_t)old + offset;
        if (item <= (uintptr_t)fresh || item - (uintptr_t)fresh > 0xFFFFFF) {
            MEM_free(fresh);
            return nullptr;
        }
        offset = (uint32_t)(item - (uintptr_t)fresh);
    }
    if (PACK_unpack(packed, packedLength, fresh + kShapeHeader, size) != size) {
        MEM_free(fresh);
        return nullptr;
    }
    MEM_copy(fresh, old, (int32_t)kShapeHeader);
    MEM_putle(fresh, (offset << 8) | (word & 0x7F), 4);
    return fresh;
}
