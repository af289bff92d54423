// The animation controller: requests, the four motion callbacks that carry an
// actor from one animation to the next, the locomotion choice, the per-step
// update and the queries on an actor.
#include "game/motion/anim.h"

#include "engine/debug/abort.h"
#include "engine/math/fix.h"
#include "engine/mem/heap.h"
#include "game/sim/geometry.h"
#include "game/motion/animate.h"
#include "game/motion/animcat.h"
#include "game/motion/animhooks.h"
#include "game/motion/animloco.h"
#include "game/motion/animplan.h"
#include "game/motion/animrand.h"
#include "game/motion/animsteer.h"
#include "game/motion/motion.h"
#include "game/motion/motion_chain.h"
#include "game/motion/motion_data.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kOne = 65536;
constexpr int32_t kStandingId = 1;
constexpr int32_t kAltStandingId = 58;
constexpr int32_t kHoldStillId = 385;
constexpr uint32_t kEventBits = MOTION_EVENTA | MOTION_EVENTB | MOTION_LOOPED | MOTION_PERIODIC;
constexpr int32_t kHandDrop = 8 * kOne; // the hand is held this far below the body point

// With no table installed every request plays this entry, which has no motion.
const AnimTableEntry kNoTableEntry = {ANIM_NO_TABLE_ID, ANIM_NO_TABLE_ID, ANIM_NO_TABLE_ID, 0, "", nullptr, 0, 0, 0};

// One request shared by every actor, so a start must not begin another between filling it and
// handing it to MOTION_startBlend.
struct {
    MotionRequest request; // filled and consumed within one start
    // A chooser's follow-up being started from the standing callback: its
    // own start runs the callback again at once.
    bool choosing;
} g_ctl;

// The exact opposite of ANIM_isActing: here the plan and the speed move the actor, while an acting
// actor is moved by his animation.
bool freeLocomotion(const AnimActor *a)
{
    return (a->control & ANIM_CTRL_LOCOMOTION) && !(a->control & ANIM_CTRL_OPTION);
}

int32_t currentId(const AnimActor *a)
{
    return a->entry ? a->entry->id : 0;
}

const AnimTableEntry *entryOf(int32_t index)
{
    const AnimTableEntry *e = Animate_getEntry(index);
    return e ? e : &kNoTableEntry;
}

AnimActor *ownerOf(MotionState *state)
{
    return static_cast<AnimActor *>(state->owner);
}

bool hasCallback(const AnimActor *a, MotionCallback callback)
{
    return a->chain && a->chain->callback == callback;
}

// Frames of the playing animation left before its end.
int32_t framesLeft(const MotionState *s)
{
    // Times are in 1/256 of a frame and the result rounds down: length 2560 at time 1900 leaves 2.
    return (s->length - s->time) >> 8;
}

// Heading of an animation at its first frame, 0 when unknown.
int32_t startHeading(int32_t id)
{
    int32_t h = Animate_getHeadingAt(id, 0);
    return h == 1024 ? 0 : h;
}

void playLocomotionChoice(AnimActor *a, int32_t mode)
{
    ANIM_playAlongTravel(a, ANIM_chooseLocomotion(a), nullptr, mode, 0);
}

// The motion heading follows the facing (or the movement) and the root the
// position; then the head turns toward its look.
void applyHeadingAndLook(AnimActor *a, bool syncMotion)
{
    MotionState *s = a->chain;
    if (!s)
        return;
    if (syncMotion) {
        int32_t body = a->moveSpeed ? a->moveHeading : a->facing;
        MOTION_setHeading(s, FX_wrapHeading(a->entry->headingOffset + body));
        MOTION_setRootOffset(s, a->position);
    }
    int32_t rel = 0;
    ANIM_stepHead(a, FX_wrapHeading(MOTION_getHeading(s)), &rel);
    MOTION_setHeadYaw(s, rel);
    MOTION_setHeadPitch(s, a->headPitch);
}

void onContact(AnimActor *a)
{
    // The hand point goes out while the carrying bit is still set, giving the ball its last held
    // position before ANIM_cbContact hears of the contact.
    if ((a->control & ANIM_CTRL_CARRYING) && a->chain) {
        int32_t hand[3];
        MOTION_getChainRoot(a->chain, hand, kOne);
        hand[1] -= kHandDrop;
        ANIM_cbHeldBall(hand);
    }
    MOTION_setChainRootSwitch(0);
    a->control &= (uint8_t)~ANIM_CTRL_CARRYING;
    ANIM_cbContact(a);
}

// What every callback does first: the event bits are consumed; event B
// releases a standing animation and reports the contact; inside the A..B
// window the hand carries.
void commonEvents(MotionState *s, AnimActor *a)
{
    // Copied before anything else runs: the contact may start another animation and replace the
    // chain, so the callbacks look at a->chain again afterwards rather than at s.
    uint32_t flags = s->flags;
    uint32_t clear = kEventBits | ((flags & MOTION_LOOPED) ? MOTION_BHANDLED : 0);
    s->flags &= ~clear;
    if (flags & MOTION_EVENTB) {
        ANIM_releaseStanding(a);
        onContact(a);
    } else if (flags & MOTION_INWINDOW) {
        a->control |= ANIM_CTRL_CARRYING;
    }
}

// A chooser's follow-up, with its start-frame override.
int32_t chooseNext(AnimActor *a, int32_t current, int32_t proposed)
{
    int32_t out = 0;
    int32_t next = a->chooser(current, proposed, &out);
    // ANIM_play uses this frame for the next start and then clears it; 0 or less leaves an earlier
    // setting alone.
    if (out > 0)
        a->nextStart = out;
    return next;
}

bool isLocomotionEntry(int32_t id)
{
    return (entryOf(Animate_getIndex(id))->flags & ANIM_ENTRY_LOCOMOTION) != 0;
}

// A dynamic id or a table id, checked: the match must not name ids the table
// and the scenes never gave it.
bool checkId(int32_t id, const char *caller)
{
    if (id >= 0 && id < ANIM_TABLE_IDS)
        return true;
    DBG_fail(__FILE__, __LINE__, "%s - animation id %d is not a table id\n", caller, id);
    return false;
}

} // namespace

AnimActor *ANIM_allocActor(int32_t heapflags)
{
    void *block = MEM_alloc("ANIMACTR", (int32_t)sizeof(AnimActor), heapflags);
    if (!block)
        return nullptr;
    std::memset(block, 0, sizeof(AnimActor));
    return static_cast<AnimActor *>(block);
}

void ANIM_freeActor(AnimActor *actor)
{
    if (actor)
        MEM_free(actor);
}

int32_t ANIM_setupMatch(const void *archive1, size_t size1, const void *archive2, size_t size2,
                        uint8_t *tableFile, size_t tableSize, int32_t heapflags)
{
    std::memset(&g_ctl, 0, sizeof g_ctl);
    int32_t result = Animate_setupMatch(archive1, size1, archive2, size2, tableFile, tableSize, heapflags);
    // Callbacks are cleared last, so they must be installed after this call.
    ANIM_clearCallbacks();
    return result;
}

void ANIM_setTimeStep(int32_t step)
{
    // step is in 16.16 ticks: 2 ticks give a head step of 18 and move the motion clock on by 512,
    // in 1/256.
    ANIM_setHeadStep((step >> 16) * 9);
    MOTION_advanceClock(step >> 8);
}

void ANIM_followRoot(AnimActor *a)
{
    if (a->chain)
        MOTION_setRootOffset(a->chain, a->position);
}

void ANIM_resetActor(AnimActor *a, int32_t clear, const int32_t position[3])
{
    if (clear) {
        a->entry = nullptr;
        a->chooser = nullptr;
        a->chain = nullptr;
        a->tiredPitch = -6;
    }
    a->position[0] = position[0] * kOne;
    a->position[1] = 0;
    a->position[2] = position[2] * kOne;
    a->moveSpeed = a->velocityX = a->velocityZ = 0;
    // Mode 2 restarts even when standing already plays and cuts in without a blend. It runs after
    // the position is set, because the request copies that into the root.
    ANIM_play(a, kStandingId, 0, nullptr, 2, 0);
    a->multiplierOn = 1;
    a->pose = Animate_getDefaultPose();
    a->headPitch = a->tiredPitch;
    a->lookPitch = 0;
    // Read from the chain ANIM_play just set up; look and head get the same yaw, so the head has
    // no turn to make up.
    int16_t heading = (int16_t)(a->chain ? FX_wrapHeading(MOTION_getHeading(a->chain)) : 0);
    a->lookYaw = a->headYaw = heading;
    a->plan.on = 0;
    ANIM_setTarget(a, position);
    a->column = 0;
}

void ANIM_setTiredness(AnimActor *a, int32_t level)
{
    level = level < 0 ? 0 : level > 14 ? 14 : level;
    // One and a half degrees a level, truncated, then turned into 1024ths of a circle: level 14
    // gives 21 degrees, 60 units, and a pitch of 54.
    int32_t degrees = level + level / 2;
    a->tiredPitch = (int16_t)((degrees * 1024 + 180) / 360 - 6);
}

void ANIM_play(AnimActor *a, int32_t id, int32_t heading, AnimChooser chooser, int32_t mode, int32_t option)
{
    if (!checkId(id, "ANIM_play"))
        id = kStandingId;
    // A repeated id just re-aims the running animation, so callers can ask for the same one every
    // tick; the chooser passed in is then ignored. An option or mode 2 forces a restart.
    if (a->entry && a->entry->id == id && option == 0 && mode != 2) {
        if (a->chain) {
            int32_t body = a->moveSpeed ? a->moveHeading : a->facing;
            MOTION_setHeading(a->chain, FX_wrapHeading(a->entry->headingOffset + body));
        }
        return;
    }
    int32_t index = Animate_getIndex(id);
    const AnimTableEntry *e = entryOf(index);
    heading = FX_wrapHeading(heading);
    // ANIM_releaseStanding may play a choice of its own through this function. It swaps the
    // callback first, so the inner call does not come back here.
    if ((e->flags & ANIM_ENTRY_LOCOMOTION) && hasCallback(a, ANIM_onStanding))
        ANIM_releaseStanding(a);
    ANIM_cbHooks(index);
    // Done before a->entry is replaced, since both the old and the new entry are needed. The
    // switch stays on until onContact turns it off.
    if (a->entry && ANIM_cbHoldsBall(a)) {
        int32_t playing = a->entry->id;
        if (Animate_getLastFrame(playing) >= Animate_getLength(playing) && Animate_getFirstFrame(index) == 0)
            MOTION_setChainRootSwitch(1);
    }
    a->chooser = chooser;
    a->entry = e;
    uint8_t kept = a->control & 0x83;
    a->control = kept | ((e->flags & ANIM_ENTRY_START) ? ANIM_CTRL_START : 0) |
                 ((e->flags & ANIM_ENTRY_LOCOMOTION) ? ANIM_CTRL_LOCOMOTION : 0) | (option ? ANIM_CTRL_OPTION : 0);
    a->heightOffset = 0;
    a->driftTicks = 0;

    // Filled this late because ANIM_releaseStanding above can run a nested ANIM_play, which uses
    // the same request.
    MotionRequest &r = g_ctl.request;
    std::memset(&r, 0, sizeof r);
    r.entry = e->motion;
    r.flags = (e->flags & ANIM_ENTRY_MIRRORED) ? MOTION_MIRRORED : 0;
    r.animId = (uint32_t)index;
    r.owner = a;
    if (ANIM_isHoldingStill(a))
        r.callback = ANIM_onStanding;
    else if (e->flags & ANIM_ENTRY_LOCOMOTION)
        r.callback = ANIM_onLocomotion;
    else {
        r.callback = ANIM_onAction;
        if (a->chain)
            a->chain->flags &= ~kEventBits;
    }
    // Mode 1 blends over the entry's lead, mode 2 cuts with 0 frames, and other modes use blendIn.
    int32_t frames = mode == 1 ? e->lead : e->blendIn;
    if (mode == 2 || !Animate_isInstalled())
        frames = 0;
    r.heading = FX_wrapHeading(e->headingOffset + heading);
    a->animHeading = (int16_t)heading;
    r.rootOffset[0] = a->position[0];
    r.rootOffset[2] = a->position[2];
    if (e->flags & ANIM_ENTRY_LOCOMOTION) {
        // Matched as a request that plays once, over the first key pairs
        // only; then the cycle repeats until the choice changes (played once,
        // the chain would run out of motion at the cycle's end).
        MOTION_matchStartTime(&r, a->chain);
        r.flags |= MOTION_LOOP;
    } else {
        // In 1/256 of a frame: a nextStart of 5 gives 1280. With none set, the start is the tick
        // fraction brought to the same unit.
        r.startTime = a->nextStart >= 1 ? a->nextStart * 256 : ANIM_cbTickFraction() >> 8;
    }
    // Cleared even when a locomotion start did not use it, so it cannot leak into a later action.
    a->nextStart = 0;
    if (!r.entry)
        return; // nothing to play without a table
    MOTION_startBlend(&a->chain, &r, frames * 256);
}

void ANIM_playKeepHeading(AnimActor *a, int32_t id, AnimChooser chooser, int32_t mode, int32_t option)
{
    // Turns the animation so that its first frame points where the actor faces: facing 300 with a
    // start heading of 50 asks for 250.
    ANIM_play(a, id, a->facing - startHeading(id), chooser, mode, option);
}

void ANIM_playAlongTravel(AnimActor *a, int32_t id, AnimChooser chooser, int32_t mode, int32_t option)
{
    if (!a->moveSpeed) {
        ANIM_playKeepHeading(a, id, chooser, mode, option);
        return;
    }
    int32_t distance = 0, heading = 0;
    // The travel over the first frame tells which way the animation moves, which need not be the
    // way it faces; without travel the start heading stands in.
    if (Animate_getRange(id, 0, 1, 0, 0, &distance, &heading) < 0 || distance == 0)
        heading = startHeading(id);
    ANIM_play(a, id, a->moveHeading - heading, chooser, mode, option);
}

void ANIM_playFacing(AnimActor *a, int32_t id, int32_t heading, AnimChooser chooser, int32_t mode, int32_t option)
{
    ANIM_play(a, id, heading - startHeading(id), chooser, mode, option);
}

// Takes a table id or, from ANIM_TABLE_IDS up, a dynamic one, and plays it under the caller's
// heading, turn and rate. An id with no record returns -1 before the actor is touched; otherwise
// the table index or dynamic id comes back, even when there is no motion to start.
int32_t ANIM_startMotion(AnimActor *a, int32_t id, int32_t heading, int32_t startFrame, int32_t blend,
                         int32_t mirror)
{
    const MotionDirEntry *motion;
    const AnimTableEntry *e;
    uint32_t mirrored;
    int32_t index;
    if (id >= 0 && id < ANIM_TABLE_IDS) {
        index = Animate_getIndex(id);
        e = entryOf(index);
        // 0 asks for 2 frames and a negative value for the table's own blend.
        if (blend == 0)
            blend = 2;
        else if (blend < 0)
            blend = e->blendIn;
        // A mirrored entry asked for mirrored plays unmirrored. The requested mirror also flips
        // the offset below: heading 100 with offset 30 gives 130 plain and 70 mirrored.
        mirrored = ((e->flags & ANIM_ENTRY_MIRRORED) != 0) ^ (mirror != 0);
        heading = FX_wrapHeadingUp(heading + (mirror ? -e->headingOffset : e->headingOffset));
        motion = e->motion;
    } else {
        const DynamicAnimRecord *record = id >= ANIM_TABLE_IDS ? Animate_getDynamic(id) : nullptr;
        if (!record) {
            DBG_fail(__FILE__, __LINE__, "ANIM_startMotion - animation id %d has no record\n", id);
            return -1;
        }
        index = id;
        e = Animate_getDynamicEntry();
        if (!e)
            e = &kNoTableEntry;
        if (blend < 1)
            blend = 2;
        mirrored = ((record->flags & ANIM_ENTRY_MIRRORED) != 0) ^ (mirror != 0);
        motion = record->entry;
    }
    a->animHeading = (int16_t)heading;
    a->entry = e;
    a->control = (uint8_t)((a->control & ~(ANIM_CTRL_LOCOMOTION | ANIM_CTRL_CARRYING)) | ANIM_CTRL_START |
                           ANIM_CTRL_TURNING | ANIM_CTRL_OPTION);
    a->chooser = nullptr;
    a->rate = kOne;
    a->heightOffset = 0;
    MotionRequest &r = g_ctl.request;
    std::memset(&r, 0, sizeof r);
    r.entry = motion;
    // Looped, because ANIM_onStartedMotion picks no follow-up; it runs until another request
    // replaces it.
    r.flags = (mirrored ? MOTION_MIRRORED : 0) | MOTION_LOOP | MOTION_NOSNAP;
    r.startTime = (ANIM_cbTickFraction() >> 8) + startFrame * 256;
    r.animId = (uint32_t)index;
    r.owner = a;
    r.callback = ANIM_onStartedMotion;
    r.heading = heading;
    r.rootOffset[0] = a->position[0];
    r.rootOffset[2] = a->position[2];
    if (motion)
        MOTION_startBlend(&a->chain, &r, blend * 256);
    return index;
}

void ANIM_releaseStanding(AnimActor *a)
{
    if (!hasCallback(a, ANIM_onStanding))
        return;
    if (a->chooser) {
        a->chain->callback = ANIM_onAction;
        return;
    }
    // Must come before the choice is played: ANIM_play releases a standing head itself and would
    // otherwise call back here without end.
    a->chain->callback = ANIM_onLocomotion;
    if (!freeLocomotion(a)) {
        a->gaitFlags |= ANIM_GAIT_RECHOOSE;
        playLocomotionChoice(a, 0);
    }
}

void ANIM_stop(AnimActor *a)
{
    a->gaitFlags |= ANIM_GAIT_RECHOOSE;
    if (hasCallback(a, ANIM_onStanding))
        a->chain->callback = ANIM_onLocomotion;
    playLocomotionChoice(a, 0);
}

void ANIM_resumeIdle(AnimActor *a)
{
    a->driftTicks = 0;
    a->control &= (uint8_t)~ANIM_CTRL_OPTION;
    playLocomotionChoice(a, 2);
}

void ANIM_setNextStartTime(AnimActor *a, int32_t frame)
{
    a->nextStart = frame;
}

int32_t ANIM_setDrift(AnimActor *a, int32_t dx, int32_t dz, int32_t ticks)
{
    // Drift belongs to an acting actor, since free locomotion in ANIM_update does not apply it;
    // the return value tells whether it was set.
    if (!ANIM_isActing(a) || ticks == 0 || (dx == 0 && dz == 0))
        return 0;
    // The distance is split into 16.16 units per tick: 10 over 4 ticks is 163840, or 2.5. The
    // product is 64-bit because 32768 units would already overflow 32 bits.
    a->drift[0] = (int32_t)(((int64_t)dx * kOne) / ticks);
    a->drift[1] = 0;
    a->drift[2] = (int32_t)(((int64_t)dz * kOne) / ticks);
    a->driftTicks = ticks;
    return 1;
}

void ANIM_applyTurn(AnimActor *a)
{
    if (!(a->control & ANIM_CTRL_TURNING) || !a->chain)
        return;
    if (a->turnStep) {
        a->animHeading = (int16_t)FX_wrapHeading(a->animHeading + a->turnStep);
        MOTION_setHeading(a->chain, FX_wrapHeading(a->chain->heading + a->turnStep));
    }
    MOTION_setRate(a->chain, a->rate);
    MOTION_advanceChain(&a->chain);
}

// These setters only store. ANIM_applyTurn passes on the rate and turn step, and ANIM_update uses
// the height offset when an acting animation sets the position.
void ANIM_setPlaybackRate(AnimActor *a, int32_t rate) { a->rate = rate; }
void ANIM_setTurnRate(AnimActor *a, int32_t step) { a->turnStep = (int16_t)step; }
void ANIM_setHeightOffset(AnimActor *a, int32_t offset) { a->heightOffset = (int16_t)offset; }
int32_t ANIM_getHeightOffset(const AnimActor *a) { return a->heightOffset; }
void ANIM_setHeadYaw(AnimActor *a, int32_t angle) { a->lookYaw = (int16_t)angle; }
void ANIM_setHeadPitch(AnimActor *a, int32_t angle) { a->lookPitch = (int16_t)angle; }

void ANIM_placeAt(AnimActor *a, const int32_t point[3], const int32_t *facePoint)
{
    a->position[0] = point[0] * kOne;
    a->position[2] = point[2] * kOne;
    ANIM_followRoot(a);
    a->moveSpeed = a->velocityX = a->velocityZ = 0;
    ANIM_setTarget(a, point);
    if (facePoint) {
        int32_t dx = facePoint[0] - point[0], dz = facePoint[2] - point[2];
        if (dx || dz)
            ANIM_setFacing(a, FIX_atan2(dx, dz));
    }
    a->driftTicks = 0;
    a->control &= (uint8_t)~ANIM_CTRL_OPTION;
    playLocomotionChoice(a, 2);
    applyHeadingAndLook(a, true);
    // Set last, because the choice just played has cleared it; the next choice is then made
    // afresh.
    a->gaitFlags |= ANIM_GAIT_RECHOOSE;
}

int32_t ANIM_chooseLocomotion(AnimActor *a)
{
    // While a locomotion cross-fade runs the playing cycle stays; an action
    // being left always gets a fresh choice.
    bool cycling = a->entry && (a->entry->flags & ANIM_ENTRY_LOCOMOTION);
    if (!(a->gaitFlags & ANIM_GAIT_RECHOOSE) && cycling && a->chain && a->chain->older) {
        int32_t own = Animate_getSpeed(a->entry->id);
        // The playing cycle is stretched to the actor's speed: moving at 3 with a cycle made for 2
        // gives 1.5. While a plan is on, a ratio outside 0.5..2 leaves the old rate.
        int32_t ratio = own ? FIX_div(a->moveSpeed, own) : kOne;
        if (!a->plan.on || (ratio >= kOne / 2 && ratio <= 2 * kOne))
            a->rate = ratio;
        return a->entry->id;
    }
    a->gaitFlags &= ~ANIM_GAIT_RECHOOSE;
    // Free locomotion uses the mean of this and the last speed, so 100 then 200 picks for 150; the
    // raw speed is what is stored.
    int32_t s = a->moveSpeed;
    if (freeLocomotion(a))
        s = (s + a->previousSpeed) / 2;
    a->previousSpeed = a->moveSpeed;
    uint32_t modes = a->gaitFlags & ANIM_GAIT_MODES;
    int32_t mode = modes ? std::countr_zero(modes) : 0; // the lowest mode bit wins
    int32_t id = ANIM_locomotionId(mode, ANIM_speedBucket(s), a->column);
    if ((a->gaitFlags & ANIM_GAIT_ALT_IDLE) && id == kStandingId)
        id = kAltStandingId;
    a->rate = kOne; // every cell plays at its own speed
    return id;
}

MotionState *ANIM_onStartedMotion(MotionState *s)
{
    AnimActor *a = ownerOf(s);
    commonEvents(s, a);
    return a->chain;
}

MotionState *ANIM_onStanding(MotionState *s)
{
    AnimActor *a = ownerOf(s);
    commonEvents(s, a);
    // Event B may have released the standing animation just now, and then the new callback
    // decides.
    if (!hasCallback(a, ANIM_onStanding))
        return a->chain;
    int32_t current = currentId(a);
    if (a->chooser) {
        a->chain->callback = ANIM_onAction;
        // The follow-up just started holds still too, so its start lands
        // here again: it stays as the action it is, or the choice would
        // start it again without end.
        if (g_ctl.choosing)
            return a->chain;
        int32_t next = chooseNext(a, current, current);
        g_ctl.choosing = true;
        if (isLocomotionEntry(next))
            ANIM_playKeepHeading(a, next, nullptr, 0, 0);
        else
            ANIM_playKeepHeading(a, next, a->chooser, 1, 1);
        g_ctl.choosing = false;
        return a->chain;
    }
    int32_t wanted = current;
    int32_t option = 1;
    bool leave = !ANIM_isHoldingStill(a);
    // A new idle is picked when fewer frames remain than the entry's lead, leaving room for the
    // blend.
    if (!leave && ((a->chain->flags & MOTION_ENDED) || framesLeft(a->chain) < a->entry->lead)) {
        uint32_t flags = ANIM_cbActionFlags();
        // The hold-still animation is left about one time in four, and just with flag 0x20 set.
        // The random number is drawn before the flag is tested, so the sequence moves on either
        // way.
        if (current == kHoldStillId && !((ANIM_random() & 3) == 3 && (flags & 0x20))) {
            wanted = current;
        } else {
            wanted = ANIM_pickIdle(flags);
            // One second draw makes repeats rarer without ruling them out, and flag 0x40 lets them
            // stand. A pick of 0 means leave standing.
            if (wanted == current && !(flags & 0x40))
                wanted = ANIM_pickIdle(flags);
            leave = wanted == 0;
        }
    }
    if (leave) {
        // Swapped before the standing animation is played, or ANIM_play would find a standing head
        // and release it again.
        a->chain->callback = ANIM_onLocomotion;
        wanted = kStandingId;
        option = 0;
    }
    if (wanted != current)
        ANIM_playKeepHeading(a, wanted, nullptr, 0, option);
    return a->chain;
}

MotionState *ANIM_onLocomotion(MotionState *s)
{
    AnimActor *a = ownerOf(s);
    commonEvents(s, a);
    int32_t id = ANIM_chooseLocomotion(a);
    bool still = false;
    if (!(a->gaitFlags & ANIM_GAIT_HOLD_STILL)) {
        if (hasCallback(a, ANIM_onStanding)) // mostly not: no call every tick
            ANIM_releaseStanding(a);
    } else if (ANIM_isHoldingStill(a)) {
        still = true;
        // Holding still turns the standing choice into the hold-still animation and otherwise
        // keeps what is playing.
        id = id == kStandingId ? kHoldStillId : currentId(a);
        a->rate = kOne;
    }
    if (id != currentId(a)) {
        if (!a->moveSpeed)
            ANIM_playKeepHeading(a, id, nullptr, 0, still ? 1 : 0);
        else
            ANIM_playAlongTravel(a, id, nullptr, 0, 0);
    } else if (a->chain) {
        MOTION_setRate(a->chain, a->rate);
    }
    return a->chain;
}

MotionState *ANIM_onAction(MotionState *s)
{
    AnimActor *a = ownerOf(s);
    commonEvents(s, a);
    MotionState *head = a->chain;
    // The head is tested, not s: the events may have changed it, or s may be an older motion under
    // a new one.
    if (!head || head->callback != ANIM_onAction)
        return head;
    if (!(head->flags & MOTION_ENDED) && framesLeft(head) >= a->entry->lead)
        return head;
    int32_t current = currentId(a);
    int32_t next = a->entry->followUp;
    if (a->chooser)
        next = chooseNext(a, current, next);
    if (!checkId(next, "ANIM_onAction"))
        next = kStandingId;
    const AnimTableEntry *e = entryOf(Animate_getIndex(next));
    // The follow-up's own id is not played here; the cycle that fits the current speed is.
    if (e->flags & ANIM_ENTRY_LOCOMOTION) {
        playLocomotionChoice(a, 0);
    } else {
        ANIM_playKeepHeading(a, next, a->chooser, 0, 1);
    }
    return a->chain;
}

void ANIM_update(AnimActor *a, int32_t ticks)
{
    // Also keeps the speed division below from dividing by 0.
    if (ticks < 1)
        return;
    if (!a->chain) // a chain that ran out: back to the locomotion that fits
        playLocomotionChoice(a, 2);
    // An acting actor takes position, facing and speed from the animation. A free one is turned
    // and moved first, and the animation is laid over the result.
    if (ANIM_isActing(a)) {
        int32_t oldX = a->position[0], oldZ = a->position[2];
        MOTION_advanceChain(&a->chain);
        // The callbacks may have ended the action during the advance; this step then keeps the old
        // position and picks a cycle.
        if (freeLocomotion(a)) {
            int32_t id = ANIM_chooseLocomotion(a);
            bool still = ANIM_isHoldingStill(a);
            if (still) {
                id = id == kStandingId ? kHoldStillId : currentId(a);
                a->rate = kOne;
            } else {
                ANIM_releaseStanding(a);
            }
            if (!a->moveSpeed)
                ANIM_play(a, id, a->facing - startHeading(id), nullptr, 0, still ? 1 : 0);
            else
                ANIM_playAlongTravel(a, id, nullptr, 0, 0);
            applyHeadingAndLook(a, true);
            return;
        }
        if (!a->chain)
            return;
        if (a->driftTicks > 0) {
            int32_t n = ANIM_cbTicksThisFrame();
            // The last step is cut to what is left, so 5 ticks with 3 remaining drift by 3 and the
            // total does not overshoot.
            if (n > a->driftTicks)
                n = a->driftTicks;
            a->driftTicks -= n;
            // Onto the root as the animation has moved it this step.
            int32_t root[3];
            MOTION_getRootPosition(a->chain, root);
            root[0] += a->drift[0] * n;
            root[2] += a->drift[2] * n;
            MOTION_setRootOffset(a->chain, root);
        }
        // Normally the root carries the actor; while holding still the actor pins the root, so he
        // cannot creep.
        if (!ANIM_isHoldingStill(a)) {
            int32_t root[3];
            MOTION_getRootPosition(a->chain, root);
            a->position[0] = root[0];
            a->position[2] = root[2];
            a->position[1] = a->heightOffset * kOne;
        } else {
            MOTION_setRootOffset(a->chain, a->position);
        }
        int32_t dx = a->position[0] - oldX, dz = a->position[2] - oldZ;
        a->facing = FX_wrapHeading(MOTION_getHeading(a->chain));
        a->moveHeading = (dx || dz) ? FX_wrapHeading(FIX_atan2(dx, dz)) : a->facing;
        a->headYaw = (int16_t)a->facing;
        // The speed is per tick, while velocityX and velocityZ hold the whole step: 3 and 4 units
        // over 2 ticks give a speed of 2.5.
        a->moveSpeed = FIX_sqrt(FX_mul(dx, dx) + FX_mul(dz, dz)) / ticks;
        a->velocityX = dx;
        a->velocityZ = dz;
        a->velocityHeading = a->moveHeading;
        ANIM_updateColumn(a);
        ANIM_updateDistance(a);
        applyHeadingAndLook(a, false);
        return;
    }
    int32_t h0 = a->pointHeading;
    if (a->plan.on)
        ANIM_updatePlan(a, ticks);
    int32_t turn = ANIM_turn(a, ticks);
    // ANIM_move takes the turn, so turning comes first; it returns true when it has measured the
    // distance itself.
    bool measured = ANIM_move(a, ticks, turn);
    ANIM_updateColumn(a); // moves nothing
    if (!measured)
        ANIM_updateDistance(a);
    // A target heading that swings by more than 256, a quarter turn, within one update means the
    // actor has gone past the point, so he is put on it.
    if (!a->goToActive && a->distance && std::abs(FX_wrapHeading(a->pointHeading - h0)) > 256)
        ANIM_teleport(a, a->targetPoint);
    if (a->goToActive && a->distance < 8 * kOne)
        ANIM_clearGoTo(a);
    // After the move, so the locomotion callback chooses from the new speed.
    if (a->chain)
        MOTION_advanceChain(&a->chain);
    applyHeadingAndLook(a, true);
}

int32_t ANIM_getAnimId(const AnimActor *a) { return currentId(a); }
int32_t ANIM_getFrame(const AnimActor *a) { return a->chain ? a->chain->time >> 8 : 0; }

int32_t ANIM_isActing(const AnimActor *a)
{
    return !(a->control & ANIM_CTRL_LOCOMOTION) || (a->control & ANIM_CTRL_OPTION);
}

int32_t ANIM_isStarting(const AnimActor *a)
{
    return (a->control & ANIM_CTRL_START) != 0;
}

int32_t ANIM_getRootHeight(const AnimActor *a)
{
    return a->chain ? MOTION_getRootHeight(a->chain) >> 16 : 0;
}

void ANIM_getRootPoint(const AnimActor *a, int32_t out[3])
{
    out[0] = out[1] = out[2] = 0;
    if (!a->chain)
        return;
    MOTION_computeBodyPosition(a->chain, kOne);
    out[0] = a->chain->bodyPos[0] >> 16;
    // Lowered by 8, as the hand point is, and held at 0: a body at 5 reports 0.
    out[1] = (a->chain->bodyPos[1] >> 16) - 8;
    if (out[1] < 0)
        out[1] = 0;
    out[2] = a->chain->bodyPos[2] >> 16;
}

int32_t ANIM_getRootStep(const AnimActor *a, int32_t out[3])
{
    out[0] = out[1] = out[2] = 0;
    if (!a->entry || !a->entry->motion || !MOTION_isAvailable(a->entry->motion))
        return 0;
    int32_t frame = ANIM_getFrame(a);
    int32_t mirror = (a->entry->flags & ANIM_ENTRY_MIRRORED) ? 1 : 0;
    int32_t length = MOTION_getLength(a->entry->motion);
    // The step needs a following frame: at length 2560 frame 9 still has one, and frame 10 returns
    // 0 with a zero step.
    if ((frame + 1) * 256 > length)
        return 0;
    int32_t p[3], q[3];
    MOTION_sampleBodyTrack(a->entry->motion, frame * 256, mirror, p);
    MOTION_sampleBodyTrack(a->entry->motion, (frame + 1) * 256, mirror, q);
    int32_t dx = q[0] - p[0], dz = q[2] - p[2];
    int32_t h = FX_wrapHeading(a->entry->headingOffset + a->animHeading);
    int32_t c = FIX_cos(h), s = FIX_sin(h);
    out[0] = FX_mul(dx, c) + FX_mul(dz, s);
    out[1] = q[1] - p[1];
    out[2] = FX_mul(dz, c) - FX_mul(dx, s);
    return 1;
}

void ANIM_getEndPoint(const AnimActor *a, int32_t out[3])
{
    // The position rounded to whole units, to which the travel left in the animation and the drift
    // not yet applied are added; the height comes back as 0.
    int32_t x = (a->position[0] + 0x8000) >> 16, z = (a->position[2] + 0x8000) >> 16;
    int32_t distance = 0, heading = 0;
    if (a->entry && Animate_getRange(a->entry->id, ANIM_getFrame(a), ANIM_FRAME_END, 0, 0, &distance, &heading) >= 0 &&
        distance) {
        int32_t h = FX_wrapHeading(a->animHeading + heading);
        x += FX_mul(distance, FIX_sin(h));
        z += FX_mul(distance, FIX_cos(h));
    }
    x += (int32_t)(((int64_t)a->drift[0] * a->driftTicks) >> 16);
    z += (int32_t)(((int64_t)a->drift[2] * a->driftTicks) >> 16);
    out[0] = x;
    out[1] = 0;
    out[2] = z;
}

PoseBuffer *ANIM_getPoseBuffer(const AnimActor *a) { return a->pose; }

void ANIM_getBoneMatrices(AnimActor *a, BoneMatrix *out)
{
    if (a->chain && a->pose)
        MOTION_chainMatrices(a->chain, out, a->pose);
}

int32_t ANIM_getSpeedScale(const AnimActor *a)
{
    return a->multiplierOn ? a->speedMultiplier : kOne;
}

void ANIM_reportHandPoint(AnimActor *a)
{
    // Silent unless the carrying bit is set, which commonEvents does inside the window and
    // onContact undoes. The point is worked out as in onContact.
    if (!(a->control & ANIM_CTRL_CARRYING) || !ANIM_cbHoldsBall(a) || !a->chain)
        return;
    int32_t hand[3];
    MOTION_getChainRoot(a->chain, hand, kOne);
    hand[1] -= kHandDrop;
    ANIM_cbHeldBall(hand);
}
