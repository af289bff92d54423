// Fuzz entry for scene registration: any bytes read as a scene list and
// registered as a scene blob (alone, and as an archive entry of its own);
// whatever registers has its preamble run in a few stadiums and its camera
// streams located; the sanitizers see any read outside the input.
#include "engine/file/big.h"
#include "game/match/scenes/scenefile.h"
#include "tools/zantdata/big_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void registerAndRun(const uint8_t *data, size_t size)
{
    SCENE_clearRegistry();
    if (CUTSCENE_register(-1, data, size) != SCENE_REGISTERED)
        return;
    for (int32_t id = 0; id < SCENE_IDS; id++) {
        for (int32_t v = 0; v < SCENE_VARIANTS; v++) {
            const SceneBlob *blob = SCENE_slotBlob(id, v, 0);
            if (!blob)
                continue;
            for (int32_t stadium : {0, 3, 99}) {
                uint8_t marks[SCENE_MARKS] = {};
                ScenePreamble p;
                SCENE_runPreamble(blob, stadium, marks, &p);
                for (int32_t s = 0; s < p.streamCount; s++)
                    SCENE_subBlock(blob, p.streams[s]);
            }
            CUTSCENE_unregister(-1, data);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    std::vector<SceneTableRecord> records(SCENE_MAXNAMES);
    SCENE_readTable(copy.data(), copy.size(), records.data(), SCENE_MAXNAMES);
    registerAndRun(copy.data(), copy.size());
    // The blob as it comes out of the archive.
    std::vector<uint8_t> archive;
    std::string error;
    if (BIGW_write(2, {{"FUZZ.SCN", copy}}, &archive, &error)) {
        uint32_t offset = 0, entry = 0;
        if (BIG_findentry(archive.data(), archive.size(), archive.size(), "FUZZ.SCN", 0, &offset, &entry)) {
            std::vector<uint8_t> inside(archive.begin() + offset, archive.begin() + offset + entry);
            registerAndRun(inside.data(), inside.size());
        }
    }
    return 0;
}
