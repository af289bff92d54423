// Fuzz entry for saved games (tests/fuzz/saveinput.h): an edited game file
// of slot 1 through SAVE_loadGame. A refused file (-2 or -7) leaves the cup
// and the edited tables as they were.
#include "tests/fuzz/saveinput.h"

#include "engine/mem/heap.h"
#include "game/data/tourn/tourn_savecup.h"

#include <cstdlib>
#include <cstring>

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

std::vector<uint8_t> tables()
{
    std::vector<uint8_t> bytes;
    for (int32_t t : {KVDB_TRANSFERS, KVDB_SQUADS, KVDB_EDITEDTEAMS, KVDB_EDITEDPLAYERS}) {
        const KvdbTable *table = KVDB_table(t);
        bytes.push_back((uint8_t)table->count);
        bytes.insert(bytes.end(), table->records, table->records + (size_t)table->count * table->recordSize);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const SaveFuzzBase &b = base();
    static std::vector<uint8_t> before(sizeof(TournamentRecord));
    std::memcpy(before.data(), FETM_getCup(), before.size());
    std::vector<uint8_t> edited = tables();
    int32_t loaded = saveFuzzLoadGame(b, data, size);
    require(loaded == 1 || loaded == SAVE_NOTHING || loaded == SAVE_MISSING);
    if (loaded != 1) {
        require(std::memcmp(before.data(), FETM_getCup(), before.size()) == 0);
        require(tables() == edited);
    }
    return 0;
}
