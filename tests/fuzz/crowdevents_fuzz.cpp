// Fuzz entry for the crowd events' tables: the first two bytes give the
// size of a "crowd.inf", the rest after it is "crowd.cat". A table the check
// takes must name, for every sequence number, data inside the catalogue.
#include "game/audio/crowd.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

uint32_t le(const uint8_t *p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > (1u << 16))
        return 0;
    size_t infsize = le(data, 2);
    if (infsize > size - 2)
        infsize = size - 2;
    std::vector<uint8_t> inf(data + 2, data + 2 + infsize);
    int32_t catsize = (int32_t)(size - 2 - infsize);
    if (!CROWD_checkevents(inf.data(), (int32_t)inf.size(), catsize))
        return 0;
    // What the event start relies on, read again here with no trust.
    uint32_t k = le(inf.data(), 2);
    uint32_t count = le(inf.data() + 6 + 2 * k, 2);
    for (uint32_t i = 0; i < k; i++)
        require(le(inf.data() + 6 + 2 * i, 2) <= le(inf.data() + 8 + 2 * i, 2));
    require(8 + 2 * k + 4 * count <= inf.size());
    for (uint32_t n = 0; n < count; n++)
        require(le(inf.data() + 8 + 2 * k + 4 * n, 4) < (uint32_t)catsize);
    return 0;
}
