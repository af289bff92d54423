// Fuzz entry for the packed-data unpackers: any bytes, unpacked into a
// destination of exactly the declared size and into one too small. Every
// result must be the declared size, "not packed" or a refusal; anything else,
// or a read or write outside the buffers, is a finding.
#include "engine/file/pack.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Larger declared sizes are unpacked into this much, which must be refused.
constexpr int32_t kMostCapacity = 1 << 20;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void unpackInto(const uint8_t *data, int32_t length, int32_t declared, int32_t capacity)
{
    std::unique_ptr<uint8_t[]> out(new uint8_t[capacity > 0 ? capacity : 1]);
    int32_t result = PACK_unpack(data, length, out.get(), capacity);
    require(result >= PACK_EBADDATA);
    if (result > 0)
        require(result == declared && result <= capacity);
    if (declared > capacity)
        require(result < 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (size_t)INT32_MAX)
        return 0;
    int32_t length = (int32_t)size;
    int32_t declared = PACK_size(data, length);
    require(declared >= 0 && declared <= 0xFFFFFF);
    int32_t capacity = declared < kMostCapacity ? declared : kMostCapacity;
    unpackInto(data, length, declared, capacity);
    if (declared > 0)
        unpackInto(data, length, declared, declared / 2);
    return 0;
}
