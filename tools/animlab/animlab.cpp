// The scenario: the data is built (table, clips), the match's animation set-up
// made, and one actor walked to the target and through an action, one
// simulation tick at a time, printing a line whenever the animation changes
// and every tenth tick.
#include "tools/animlab/animlab.h"

#include "engine/file/big.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animhooks.h"
#include "game/motion/animplan.h"
#include "game/motion/animsteer.h"
#include "game/motion/motion.h"
#include "game/sim/rng.h"
#include "tools/zantdata/anims_command.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/motions_command.h"

#include <cmath>
#include <cstring>

namespace {

// Walks one actor to a target, plays an action and watches it return to locomotion, filling the
// result along the way. ANIMLAB_run gets the table and clips from buildData, sets up the match
// animation, then drives everything through step, which advances the shared tick and updates the
// actor. Tracer compares the actor with what it last saw and prints the differences. The walk must
// finish or run out of ticks before the action starts, and the actor is freed before the animation
// tables are shut down.
constexpr int32_t kOne = 65536;

// The tick sits at file scope because labTick is handed over as a plain callback with no context
// argument.
struct {
    int32_t tick;
} g_lab;

int32_t labTick()
{
    return g_lab.tick;
}

std::string clipOf(const MotionState *s)
{
    char name[MOTION_NAMECHARS + 1];
    return s && s->entry ? MOTION_entryName(s->entry, name) : "-";
}

bool buildData(const AnimlabOptions &o, std::vector<uint8_t> *table, std::vector<uint8_t> *archive,
               std::string *error)
{
    // A built table wins over a text source; if neither is given, the text from the source tree is
    // compiled.
    if (!o.tableFile.empty()) {
        if (!ZDCLI_readfile(o.tableFile, table, error))
            return false;
    } else {
        std::string path = o.tableSource.empty() ? std::string(ZANT_SOURCE_DIR) + "/assets/anims/aiseqs.txt"
                                                 : o.tableSource;
        std::vector<uint8_t> text;
        if (!ZDCLI_readfile(path, &text, error))
            return false;
        if (!ANIMSW_build(std::string(text.begin(), text.end()), nullptr, table, error))
            return false;
    }
    if (!o.motions.empty()) {
        if (!ZDCLI_readfile(o.motions, archive, error))
            return false;
        return true;
    }
    return MOTIONS_compile(std::string(ZANT_SOURCE_DIR) + "/assets/motions", archive, error);
}

// Holds the last animation id and fading state between calls, so one Tracer has to serve the whole
// run.
struct Tracer {
    FILE *out;
    bool quiet;
    int32_t lastId = -1;
    const MotionState *lastOlder = nullptr;

    void line(const char *phase, const AnimActor *a, bool force)
    {
        const MotionState *head = ANIM_getMotion(a);
        const MotionState *older = head ? head->older : nullptr;
        int32_t id = ANIM_getAnimId(a);
        // The older state counts too: when a fade ends the id stays the same but the pointer
        // becomes null, and that still prints a line. The saved pointer is only compared, not
        // followed.
        bool changed = id != lastId || older != lastOlder;
        lastId = id;
        lastOlder = older;
        if (quiet || !(changed || force))
            return;
        std::fprintf(out, "%5d %-7s %s x %9.3f z %9.3f speed %6.3f facing %4d col %d anim %3d %-9s", g_lab.tick, phase, ANIM_isActing(a) ? "act " : "loco",
                     a->position[0] / 65536.0, a->position[2] / 65536.0, a->moveSpeed / 65536.0, a->facing,
                     a->column, id, clipOf(head).c_str());
        if (older)
            std::fprintf(out, " fading from %-9s weight %.2f", clipOf(older).c_str(), head->weight / 65536.0);
        std::fputc('\n', out);
    }
};

void step(AnimActor *a)
{
    // The tick moves first, so a labTick call during the update reads the new tick.
    g_lab.tick++;
    ANIM_setTimeStep(kOne);
    ANIM_update(a, 1);
}

// Both ends are included: 6 and 56 count as moving, 5 and 57 do not.
bool moving(int32_t id)
{
    return id >= 6 && id <= 56;
}

} // namespace

bool ANIMLAB_run(const AnimlabOptions &o, FILE *out, AnimlabResult *result, std::string *error)
{
    std::vector<uint8_t> table, archive;
    if (!buildData(o, &table, &archive, error))
        return false;
    // Both buffers are locals of this function and so outlive the Animate_shutdown call at its
    // end.
    int32_t setup = ANIM_setupMatch(archive.data(), archive.size(), nullptr, 0, table.data(), table.size(), 0);
    if (setup != ANIMATE_OK) {
        *error = "the animation set-up refused the data (" + std::to_string(setup) + ")";
        return false;
    }
    ANIM_initTables();
    RNG_seed(1);
    g_lab.tick = 0;
    ANIM_setCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr, labTick, nullptr);

    AnimActor *a = ANIM_allocActor(0);
    const int32_t origin[3] = {0, 0, 0};
    ANIM_resetActor(a, 1, origin);
    ANIM_setRunSpeed(a, 6 * kOne);
    ANIM_setSprintSpeed(a, 9 * kOne);
    ANIM_setAcceleration(a, kOne);
    ANIM_setSpeed(a, 6 * kOne, 1);
    // The target is in whole units while the actor's position is 16.16: a Z of 2000 here matches a
    // position of 131072000.
    const int32_t target[3] = {o.targetX, 0, o.targetZ};
    ANIM_setTarget(a, target);
    ANIM_faceToward(a, target);

    Tracer trace{out, o.quiet};
    int32_t previousId = ANIM_getAnimId(a);
    trace.line("start", a, true);
    while (g_lab.tick < o.maxTicks) {
        step(a);
        int32_t id = ANIM_getAnimId(a);
        const MotionState *head = ANIM_getMotion(a);
        // This can hold only on the tick the id turns to 1, since previousId is overwritten right
        // after. The older state must still be there, otherwise the change was a cut and not a
        // fade.
        if (id == 1 && moving(previousId) && head && head->older)
            result->fadeToStand = true;
        previousId = id;
        trace.line("walk", a, g_lab.tick % 10 == 0);
        // Waiting for the fade to end as well lets the action start from a single settled state.
        if (a->moveSpeed == 0 && a->distance == 0 && !(head && head->older))
            break;
    }
    // If the loop ran out of ticks, this is the last tick played and not an arrival, so read it
    // together with arrived.
    result->arrivalTick = g_lab.tick;
    double dx = a->position[0] / 65536.0 - o.targetX, dz = a->position[2] / 65536.0 - o.targetZ;
    result->error = std::sqrt(dx * dx + dz * dz);
    result->arrived = a->moveSpeed == 0 && result->error <= 0.5;

    ANIM_playKeepHeading(a, o.action, nullptr, 0, 0);
    const AnimTableEntry *action = Animate_getEntry(Animate_getIndex(o.action));
    // An action without a table entry gets -1, which also skips the follow-up lookup below.
    int32_t followUp = action ? action->followUp : -1;
    result->actionPlayed = ANIM_getAnimId(a) == o.action;
    trace.line("action", a, true);
    // The action has 600 ticks of its own, however long the walk took.
    int32_t limit = g_lab.tick + 600;
    while (g_lab.tick < limit) {
        step(a);
        // An action that names itself as follow-up would otherwise count as followed up on its
        // first tick.
        if (ANIM_getAnimId(a) == followUp && followUp != o.action)
            result->followUpPlayed = true;
        trace.line("action", a, false);
        if (!ANIM_isActing(a)) {
            result->backToLocomotion = true;
            // A locomotion follow-up hands over to the locomotion that fits.
            const AnimTableEntry *next = followUp >= 0 ? Animate_getEntry(Animate_getIndex(followUp)) : nullptr;
            if (next && (next->flags & ANIM_ENTRY_LOCOMOTION))
                result->followUpPlayed = true;
            break;
        }
    }
    // These extra ticks only extend the trace; the result is already complete.
    for (int32_t i = 0; i < 20; i++) {
        step(a);
        trace.line("settle", a, false);
    }
    ANIM_freeActor(a);
    Animate_shutdown();
    return true;
}
