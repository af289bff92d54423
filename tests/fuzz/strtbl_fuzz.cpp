// Fuzz entry for the string tables: any bytes as a table image. Every
// question, id search and lookup must stay inside the image, and a string
// handed back must end inside it.
#include "engine/str/strtbl.h"
#include "game/fe/text/strtbl.h"

#include "engine/mem/byteorder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact-size copy, so reading one byte past the image is a fault.
    std::vector<uint8_t> image(data, data + size);
    const uint8_t *bytes = image.data();
    for (int32_t what = -1; what <= 4; what++)
        STRTBL_info(bytes, size, what);
    // The image itself read as an id list, and its own list when it names one.
    require(STRTBL_findid(size > 0 ? bytes[0] : 0, bytes, size) >= -1);
    if (size >= 8) {
        uint32_t list = MEM_getle(bytes + 4, 4);
        if (list < size)
            STRTBL_findid(0, bytes + list, size - list);
    }
    const int32_t probes[] = {0, 1, 2, 3, 100, 1000, 4055, 65535, 70000, -1};
    for (int32_t n : probes) {
        const uint8_t *text = static_cast<const uint8_t *>(STRTBL_get(bytes, (int32_t)size, n));
        if (!text)
            continue;
        require(text >= bytes && text < bytes + size);
        size_t at = (size_t)(text - bytes);
        bool ended = false;
        for (; at + 2 <= size; at += 2) {
            if (MEM_getle(bytes + at, 2) == 0) {
                ended = true;
                break;
            }
        }
        require(ended);
    }
    if (size >= 16) {
        STRTBL_setlanguage(image.data(), size, 0, bytes[0]);
        STRTBL_info(bytes, size, STRTBL_STRINGS);
    }
    return 0;
}
