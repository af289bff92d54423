// Fuzz entry for scene registration: any bytes read as a scene list and
// registered as a scene blob (alone, and as an archive entry of its own);
// whatever registers has its preamble run in a few stadiums and its camera
// streams located, and its first allowed camera stream is played as a
// replay's scene for up to 1024 key frames; the sanitizers see any read
// outside the input.
#include "engine/file/big.h"
#include "game/match/scenes.h"
#include "game/match/scenes/sceneplayer.h"
#include "game/motion/motion.h"
#include "tools/zantdata/big_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSteps = 64;
constexpr int32_t kStepFrames = 64 << 16;

// The script is left stopped: its ball commands need a match.
void playStream(const SceneBlob *blob, int32_t stream)
{
    CUTSCENE_reset(0);
    ScenePlayer *p = SCENE_player();
    p->blob = blob;
    p->mode = 2;
    p->keyCount = blob->keyFrames;
    p->stream = stream;
    p->scriptStopped = 1;
    p->clock = p->target = 4 << 16;
    CUTSCENE_setState(SCENESTATE_PLAYING);
    for (int32_t i = 0; i < kSteps && CUTSCENE_isPlaying(); i++)
        CUTSCENE_step(kStepFrames);
    CUTSCENE_setState(SCENESTATE_IDLE);
    CUTSCENE_reset(0);
}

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
                if (stadium == 3 && p.streamCount > 0)
                    playStream(blob, p.streams[0]);
            }
            CUTSCENE_unregister(-1, data);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each input starts from a fresh clock: one process runs hundreds of
    // thousands of inputs, far more play than any match.
    MOTION_setClock(0);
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
