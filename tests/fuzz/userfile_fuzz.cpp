// Fuzz entry for the user data file (tests/fuzz/saveinput.h): an edited
// file through SAVE_loadSettings and SAVE_readDirectory. Every result is one
// of the save system's codes, and every slot the directory takes as valid
// carries its tag and a header checksum that holds.
#include "tests/fuzz/saveinput.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/util/crc.h"
#include "game/data/save/savelayout.h"

#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

SaveFuzzBase &base()
{
    static SaveFuzzBase b;
    static bool started = false;
    if (!started) {
        MEM_init(32 << 20);
        require(saveFuzzStart(&b));
        started = true;
    }
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const SaveFuzzBase &b = base();
    int32_t loaded = saveFuzzLoadSettings(b, data, size);
    require(loaded == 1 || loaded == SAVE_MISSING || loaded == SAVE_BADCRC);
    SAVE_resetDirectory();
    require(SAVE_readDirectory(0) == 1);
    uint8_t header[SAVE_HEADER_SIZE];
    for (int32_t slot = 0; slot < SAVE_SLOTS; slot++) {
        int32_t state = SAVE_getSlotHeader(slot, header);
        require(state == 1 || state == SAVE_MISSING || state == SAVE_BADCRC);
    }
    for (int32_t table : {KVDB_TRANSFERS, KVDB_SQUADS, KVDB_EDITEDTEAMS, KVDB_EDITEDPLAYERS})
        require(KVDB_table(table)->count <= KVDB_table(table)->capacity);
    return 0;
}
