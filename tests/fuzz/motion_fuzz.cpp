// Fuzz entry for the motion archive reader: any bytes, bound as a motion
// archive (a directory of its own entry names and a few fixed ones) and, in a
// one-entry archive of their own, as the data of one motion. Whatever binds is
// sampled at several times, mirrored and turned, and played on a chain; the
// sanitizers see any read outside the input.
#include "engine/debug/print.h"
#include "engine/file/big.h"
#include "engine/mem/heap.h"
#include "game/motion/motion.h"
#include "game/motion/motion_chain.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_keys.h"
#include "game/motion/motion_pose.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/motion_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool setUp()
{
    // Refusals are the expected answer to most inputs: keep them quiet.
    PRINT_init();
    PRINT_setchannel(PRINT_ALERT, 0);
    MEM_defaultflags = 0;
    return MEM_init(8 << 20) > 0 && MOTION_createPool(8, 0) == 0;
}

// A "BIGF" archive with the bytes as its one entry "FUZZ".
std::vector<uint8_t> wrap(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> out;
    std::string error;
    BIGW_write(2, {{"FUZZ", std::vector<uint8_t>(data, data + size)}}, &out, &error);
    return out;
}

void play(const MotionDirEntry *entry)
{
    if (!MOTION_isAvailable(entry))
        return;
    int32_t length = MOTION_getLength(entry);
    PoseBuffer pose{};
    BoneMatrix matrices[MOTION_BONES];
    int32_t track[3], origin[3] = {0, 0, 0};
    for (int32_t time : {0, 256, length / 2, length, length + 4096, 700}) {
        MOTION_samplePose(entry, time, time & 1, time & 1023, &pose);
        MOTION_sampleRootTrack(entry, time, 1, track);
        MOTION_sampleBodyTrack(entry, time, 0, track);
        MOTION_getKeyHeading(entry, time, 0);
        MOTION_samplePoseMatrices(entry, origin, time, 0, 100, matrices, &pose);
    }
    MOTION_findPhaseMatch(entry, 0, 1, 10, 20, 6);
    MotionState *chain = nullptr;
    MotionRequest request{};
    request.entry = entry;
    request.flags = MOTION_LOOP;
    MOTION_startNow(&chain, &request);
    for (int32_t i = 0; i < 6 && chain; i++) {
        MOTION_advanceClock(700);
        MOTION_advanceChain(&chain);
        if (chain) {
            MOTION_getRootPosition(chain, track);
            MOTION_evalPose(chain, &pose);
        }
    }
    while (chain)
        chain = MOTION_releaseState(chain);
}

void bindAndPlay(const uint8_t *archive, size_t size, std::vector<std::string> names)
{
    char name[64];
    for (int32_t i = 0; i < 64 && BIG_entryname(archive, size, i, name, sizeof name); i++)
        names.push_back(name);
    std::vector<uint8_t> directory = MOTW_directory(names);
    MOTION_resetPool();
    if (MOTION_setDirectory(directory.data(), directory.size()) < 0)
        return;
    MOTION_markAllMissing();
    if (MOTION_bindArchive(archive, size) <= 0)
        return;
    MOTION_bindDefaultPose(nullptr);
    for (int32_t i = 0; i < MOTION_getDirCount(); i++)
        play(MOTION_getDirEntry(i));
    MOTION_unbindArchive(archive, archive + size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        return 0;
    bindAndPlay(data, size, {"AAAAAA", "RUN"});
    std::vector<uint8_t> one = wrap(data, size);
    bindAndPlay(one.data(), one.size(), {});
    return 0;
}
