// Type 0x46, byte pairs: an escape byte, a count n and n definitions {code,
// first, second}; then data bytes, where a defined code stands for its two
// bytes (each expanded again when defined) and the escape is followed by a
// byte written as it is, or by 0, the end.
#include "engine/file/pack.h"

#include "engine/file/packtypes.h"

namespace {

// Acyclic definitions nest at most 256 deep, and expanding one keeps one
// pending byte per level; anything deeper refers to itself.
constexpr uint32_t kMaxPending = 258;

} // namespace

namespace pack {

int32_t unpackPairs(const uint8_t *data, size_t length, uint8_t *out, uint32_t size)
{
    if (length < 2)
        return PACK_ETRUNCATED;
    uint8_t escape = data[0];
    uint32_t count = data[1];
    if (length - 2 < (size_t)count * 3)
        return PACK_ETRUNCATED;
    bool defined[256] = {};
    uint8_t first[256], second[256];
    const uint8_t *definition = data + 2;
    for (uint32_t i = 0; i < count; i++, definition += 3) {
        defined[definition[0]] = true;
        first[definition[0]] = definition[1];
        second[definition[0]] = definition[2];
    }
    size_t in = 2 + (size_t)count * 3;
    uint32_t at = 0;
    uint8_t pending[kMaxPending];
    for (;;) {
        if (in >= length)
            return PACK_ETRUNCATED;
        uint8_t byte = data[in++];
        if (byte == escape) {
            if (in >= length)
                return PACK_ETRUNCATED;
            byte = data[in++];
            if (byte == 0)
                break;
            if (at == size)
                return PACK_EOVERRUN;
            out[at++] = byte;
            continue;
        }
        uint32_t depth = 0;
        pending[depth++] = byte;
        while (depth > 0) {
            uint8_t next = pending[--depth];
            if (!defined[next]) {
                if (at == size)
                    return PACK_EOVERRUN;
                out[at++] = next;
                continue;
            }
            if (depth + 2 > kMaxPending)
                return PACK_EBADDATA;
            pending[depth++] = second[next];
            pending[depth++] = first[next];
        }
    }
    return at == size ? (int32_t)size : PACK_EBADDATA;
}

} // namespace pack
