// Fuzz entry for the animate table "aiseqs.tbi": any bytes as the table file,
// read and then set up for a match without motions. Everything the reader
// hands back (names, the directory) must lie inside the bytes given, and a
// refused table must leave nothing installed.
#include "game/motion/animate.h"
#include "game/motion/animtable.h"

#include "engine/mem/heap.h"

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

AnimTableEntry g_entries[ANIM_TABLE_IDS];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool heap = MEM_init(8 << 20) > 0;
    require(heap);
    // An exact-size copy, so a read past the end is caught.
    std::vector<uint8_t> file(data, data + size);
    uint32_t directory = 0;
    char error[160];
    if (ANIMTBL_read(file.data(), file.size(), g_entries, &directory, error, sizeof error)) {
        require(directory < size);
        for (const AnimTableEntry &e : g_entries) {
            const uint8_t *name = reinterpret_cast<const uint8_t *>(e.name);
            require(name >= file.data() && name < file.data() + size);
            require(std::strlen(e.name) < size);
            require(e.id < ANIM_TABLE_IDS && e.fallback < ANIM_TABLE_IDS && e.followUp < ANIM_TABLE_IDS);
        }
    }
    int32_t result = Animate_setupMatch(nullptr, 0, nullptr, 0, file.data(), file.size(), 0);
    require(result != ANIMATE_OK || Animate_getEntry(1) != nullptr);
    if (result != ANIMATE_OK)
        require(Animate_getEntry(1) == nullptr);
    Animate_shutdown();
    return 0;
}
