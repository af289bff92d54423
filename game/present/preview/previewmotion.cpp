// The preview's motions: a small directory of its own loaded from its
// archive, the idle loop, a reaction cross-faded in once the idle loop
// plays and back out before it ends, and the pose drawn each frame.
#include "game/present/preview/previewstate.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/app/installfile.h"
#include "game/motion/motion.h"
#include "game/motion/motion_chain.h"
#include "game/present/players/pmodel.h"

#include <cstring>

namespace {

constexpr const char *kArchive = "data\\cmn\\be\\mofe.viv";
constexpr const char *kNames[MODEL_MOTIONS] = {"AAAAAA",  "QSEDIZ",  "QSEDZZ2", "QSEDIB1",
                                               "QSEDIA5", "QSEDIB2", "QSEDIA4", "QSEDIB5"};
constexpr int32_t kStates = 100;
constexpr int32_t kStep = 0x200; // one motion frame per front-end frame

// The default pose and the idle loop wrap at their length; the reactions play once.
uint16_t entryFlags(int32_t motion)
{
    return motion <= MODEL_IDLE ? MOTION_LOOP : 0;
}

void buildDirectory(PreviewState &s)
{
    std::memset(s.directory, 0, sizeof s.directory);
    for (int32_t i = 0; i < MODEL_MOTIONS; i++) {
        std::strncpy(reinterpret_cast<char *>(s.directory[i].bytes), kNames[i], MOTION_NAMECHARS);
        MEM_putle(s.directory[i].bytes + 12, entryFlags(i), 2);
    }
}

// Starts a preview motion from the root where the chain stands, facing
// the way the model faces: cross-faded over the fade, or at once.
void request(PreviewState &s, int32_t motion, MotionCallback callback, bool blend)
{
    MotionRequest &r = s.request;
    r = MotionRequest{};
    r.entry = MOTION_getDirEntry(motion);
    r.flags = entryFlags(motion);
    r.startTime = 0;
    r.callback = callback;
    r.heading = 0;
    if (s.motion)
        MOTION_getRootPosition(s.motion, r.rootOffset);
    if (blend)
        MOTION_startBlend(&s.motion, &r, MODEL_FADE);
    else
        MOTION_startNow(&s.motion, &r);
    s.current = motion;
}

} // namespace

bool MODEL_startMotions()
{
    PreviewState &s = MODEL_state();
    if (MOTION_createPool(kStates, 0) != 0)
        return false;
    MOTION_setClock(0);
    buildDirectory(s);
    MOTION_setDirectory(s.directory, sizeof s.directory);
    MOTION_setBlendEnabled(1);
    MOTION_setOption(1);
    bool all = true;
    int32_t archive = INSTALL_openfile(kArchive, 0);
    for (int32_t i = 0; i < MODEL_MOTIONS; i++) {
        char name[MOTION_NAMECHARS + 2] = "!";
        std::strncat(name, kNames[i], MOTION_NAMECHARS);
        int32_t size = 0;
        s.motions[i] = archive ? INSTALL_loadfile(name, nullptr, 0, MEM_defaultflags, 0, 0, &size) : nullptr;
        all = s.motions[i] && MOTION_bindEntry(MOTION_getDirEntry(i), s.motions[i], (size_t)size) == 1 && all;
    }
    if (archive)
        INSTALL_closefile(archive);
    all = MOTION_bindDefaultPose(&s.pose) != 0 && all;
    s.requested = -1;
    if (all)
        request(s, MODEL_IDLE, nullptr, false);
    return all;
}

void MODEL_stopMotions()
{
    PreviewState &s = MODEL_state();
    MOTION_freePool();
    s.motion = nullptr;
    for (void *&block : s.motions) {
        MEM_free(block);
        block = nullptr;
    }
}

MotionState *MODEL_trackRoot(MotionState *state)
{
    MotionRequest &r = MODEL_state().request;
    MOTION_getRootPosition(state, r.rootOffset);
    r.heading = MOTION_getHeading(state);
    return state;
}

void MODEL_update()
{
    PreviewState &s = MODEL_state();
    if (!s.active)
        return;
    s.turn += s.turnSpeed;
    MOTION_advanceClock(kStep);
    if (!s.motion)
        return; // the motions could not be loaded: the default pose stays
    MOTION_advanceChain(&s.motion);
    if (!s.motion) {
        // A reaction that ran out before the fade back: idle again at once.
        request(s, MODEL_IDLE, nullptr, false);
        return;
    }
    if (s.requested >= 0 && s.current == MODEL_IDLE) {
        int32_t motion = s.requested;
        s.requested = -1;
        request(s, motion, MODEL_trackRoot, true);
    }
    if (s.motion && MODEL_backToIdle(s.current, s.motion->length, s.motion->time))
        request(s, MODEL_IDLE, nullptr, true);
}

void MODEL_draw()
{
    PreviewState &s = MODEL_state();
    if (!s.active)
        return;
    if (s.motion)
        MOTION_evalPose(s.motion, &s.pose);
    PMODEL_drawPreview(&s.pose, s.position, s.turn);
}
