// What the cameras, the scene and the player models read of the replayed
// frame: the ball, its holder, the camera target, the people's places and
// their poses, moved toward the partner by the playback fraction unless the
// step crosses a cut.
#include "game/present/replay/replayint.h"

#include "game/match/ai.h"
#include "game/match/referee.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/motion_chain.h"
#include "game/motion/motion_pack.h"
#include "game/motion/motion_pose.h"

namespace {

// Actors 0 to 10 are team 0, 11 to 21 team 1, 22 the referee, 23 and 24 the assistants.
constexpr int32_t kReferee = 22;

// Sixteen bytes per actor: three position words, then the facing at byte 12.
const uint8_t *place(const uint8_t *snapshot, int32_t actor)
{
    return snapshot + REPLAY_PLACES + 16 * actor;
}

// People and ball may jump at a cut, so a cut on either snapshot rules out blending. The fraction
// test also keeps a partner that is not filled yet from being used.
bool blends(const uint8_t *a, const uint8_t *b, int32_t fraction)
{
    return a && b && fraction != 0 && !REPLAY_isCut(a) && !REPLAY_isCut(b);
}

// The holder's actor number from the owner word.
int32_t holderActor(const uint8_t *snapshot)
{
    // Bit 0x200 marks team 0: 0x203 gives actor 3, 0x003 gives actor 14.
    uint32_t w = REPLAY_rd16(snapshot + REPLAY_OWNER);
    return (w & 0x200 ? 0 : 11) + (int32_t)(w & 0xF);
}

void readPoint(const uint8_t *at, int32_t out[3])
{
    for (int32_t k = 0; k < 3; k++)
        out[k] = REPLAY_rd32(at + 4 * k);
}

// b is read only when blend is set, so callers may pass null for it otherwise.
void blendPoint(const uint8_t *a, const uint8_t *b, int32_t fraction, bool blend, int32_t out[3])
{
    for (int32_t k = 0; k < 3; k++) {
        int32_t v = REPLAY_rd32(a + 4 * k);
        out[k] = blend ? REPLAY_lerp(v, REPLAY_rd32(b + 4 * k), fraction) : v;
    }
}

// Shifts without REPLAY_lerp's rounding, so the step goes to the lower value: a difference of -1
// at fraction 0x8000 gives -1 here and 0 there.
int32_t blendFacing(const uint8_t *a, const uint8_t *b, int32_t fraction, bool blend)
{
    int32_t fa = REPLAY_rd32(a + 12);
    if (!blend)
        return fa;
    int64_t d = (int64_t)REPLAY_rd32(b + 12) - fa;
    return fa + (int32_t)((d * fraction) >> 16);
}

// The decision player of the referee's last decision, as an actor number.
int32_t decisionActor()
{
    const MatchStateBlock *b = AI_getState();
    // The incident's player goes before the scorer; with neither, -1 sends REPLAY_targetObject to
    // its fallback.
    const MatchPlayer *p = b->incidentPlayer ? b->incidentPlayer : b->scorer;
    if (!p || !p->team)
        return -1;
    int32_t team = MATCH_getTeam(0) == p->team ? 0 : 1;
    return (int32_t)(p->slot & 0xF) + 11 * team;
}

} // namespace

void REPLAY_getBallPosition(int32_t out[3])
{
    const ReplayState &r = *REPLAY_state();
    if (!r.playing || !r.current) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    bool blend = !(r.flags & (REPLAYFLAG_CUTNEXT | REPLAYFLAG_CUTPASSED)) && blends(r.current, r.partner, r.fraction);
    blendPoint(r.current + REPLAY_BALL, r.partner + REPLAY_BALL, r.fraction, blend, out);
}

// Needs a current frame but not a running playback. Bit 0x40 gates the result: 0x243 gives 3 with
// REPLAY_OWNED and REPLAY_OWNERTEAM0, while 0x203 gives 0.
uint32_t REPLAY_getOwnerBits()
{
    const ReplayState &r = *REPLAY_state();
    if (!r.current)
        return 0;
    uint32_t w = REPLAY_rd16(r.current + REPLAY_OWNER);
    if (!(w & 0x40))
        return 0;
    return (w & 0xF) | REPLAY_OWNED | (w & 0x200 ? REPLAY_OWNERTEAM0 : 0);
}

// Gives the current frame's place without blending. Bit 0x40 is not tested, so a place comes back
// even when REPLAY_getOwnerBits returns 0.
void REPLAY_getHolderPosition(int32_t out[3])
{
    const ReplayState &r = *REPLAY_state();
    if (!r.current) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    readPoint(place(r.current, holderActor(r.current)), out);
}

int32_t REPLAY_getHolderFacing()
{
    const ReplayState &r = *REPLAY_state();
    return r.current ? REPLAY_rd32(place(r.current, holderActor(r.current)) + 12) : 0;
}

// Does nothing until REPLAY_targetObject has set the flag; from then on, steps that end in finish
// move the target along.
void REPLAY_updateTarget()
{
    ReplayState &r = *REPLAY_state();
    if (!(r.flags & REPLAYFLAG_TARGET) || !r.current)
        return;
    int32_t offset = r.targetObject < 0 ? REPLAY_BALL : REPLAY_PLACES + 16 * r.targetObject;
    bool blend = r.playing && r.partner && r.fraction > 0;
    blendPoint(r.current + offset, r.partner ? r.partner + offset : nullptr, r.fraction, blend, r.target);
}

const int32_t *REPLAY_targetReferee()
{
    return REPLAY_targetObject(kReferee);
}

// Chooses what the target follows: -2 the ball, -1 the decision player, otherwise an actor number,
// with unknown values falling to actor 0. The returned pointer leads into the module's state, so
// later steps change what it shows.
const int32_t *REPLAY_targetObject(int32_t which)
{
    ReplayState &r = *REPLAY_state();
    r.flags |= REPLAYFLAG_TARGET;
    int32_t object = 0;
    if (which == -2) {
        object = -1;
    } else if (which == -1) {
        object = decisionActor();
        if (object < 0) {
            // The sign of the ball's third coordinate picks a team's first actor: zero or more
            // gives 11, below zero gives 0. Without a frame, z counts as 0.
            int32_t z = r.current ? REPLAY_rd32(r.current + REPLAY_BALL + 8) >> 16 : 0;
            object = z >= 0 ? 11 : 0;
        }
    } else if (which == kReferee || (which >= 0 && which < REPLAY_ACTORS)) {
        object = which;
    }
    r.targetObject = object;
    REPLAY_updateTarget();
    return r.target;
}

int32_t REPLAY_getTargetObject()
{
    return REPLAY_state()->targetObject;
}

// Fills out from snapshotA moved toward snapshotB. When snapshotA is null, the current frame, its
// partner and the playback's fraction replace all three arguments. If there is no current frame
// either, out is left untouched.
void REPLAY_readScene(ReplayScene *out, int32_t withAssistants, const uint8_t *snapshotB,
                      const uint8_t *snapshotA, int32_t fraction)
{
    const ReplayState &r = *REPLAY_state();
    bool given = snapshotA != nullptr;
    if (!given) {
        snapshotA = r.current;
        snapshotB = r.playing ? r.partner : nullptr;
        fraction = r.fraction;
    }
    if (!snapshotA)
        return;
    bool blend = (r.playing || given) && blends(snapshotA, snapshotB, fraction);
    const int32_t counts[2] = {(int32_t)(REPLAY_rd16(snapshotA + REPLAY_COUNT0) & 0xF),
                               (int32_t)(REPLAY_rd16(snapshotA + REPLAY_COUNT1) & 0xF)};
    for (int32_t t = 0; t < 2; t++) {
        // Four bits can hold 15, but a team has 11 places; past that, team 0 would run on into
        // team 1's actors.
        out->teamCounts[t] = counts[t] > 11 ? 11 : counts[t];
        for (int32_t i = 0; i < out->teamCounts[t]; i++) {
            int32_t actor = 11 * t + i;
            const uint8_t *a = place(snapshotA, actor), *b = blend ? place(snapshotB, actor) : nullptr;
            blendPoint(a, b, fraction, blend, out->teamPositions[t][i]);
            out->teamFacings[t][i] = blendFacing(a, b, fraction, blend);
        }
    }
    const uint8_t *ra = place(snapshotA, kReferee), *rb = blend ? place(snapshotB, kReferee) : nullptr;
    blendPoint(ra, rb, fraction, blend, out->refereePosition);
    out->refereeFacing = blendFacing(ra, rb, fraction, blend);
    if (withAssistants) {
        for (int32_t k = 0; k < 2; k++) {
            const uint8_t *a = place(snapshotA, 23 + k), *b = blend ? place(snapshotB, 23 + k) : nullptr;
            blendPoint(a, b, fraction, blend, out->assistantPositions[k]);
            out->assistantFacings[k] = blendFacing(a, b, fraction, blend);
        }
    }
    blendPoint(snapshotA + REPLAY_BALL, blend ? snapshotB + REPLAY_BALL : nullptr, fraction, blend, out->ball);
    // Orientation and counters come from snapshotA alone, unblended; a counter word of 0x52 gives
    // low 2 and high 5.
    out->orientation = (uint32_t)REPLAY_rd32(snapshotA + REPLAY_ORIENTATION);
    uint32_t counters = REPLAY_rd16(snapshotA + REPLAY_COUNTERS);
    out->counterLow = (int32_t)(counters & 0xF);
    out->counterHigh = (int32_t)(counters >> 4 & 0xF);
}

namespace {

void readPacked(const uint8_t *snapshot, int32_t actor, uint32_t words[MOTION_PACKWORDS])
{
    for (int32_t k = 0; k < MOTION_PACKWORDS; k++)
        words[k] = (uint32_t)REPLAY_rd32(snapshot + REPLAY_PACKED + 28 * actor + 4 * k);
}

// Players are matched by slot, not by array position: actor 14 is slot 3 of team 1. Null when
// nobody on the pitch has that slot, and for the assistants.
AnimActor *actorOf(int32_t actor)
{
    if (actor < 22) {
        const MatchTeam *team = MATCH_getTeam((uint32_t)(actor / 11));
        for (uint32_t i = 0; team && i < team->onPitch; i++)
            if (team->players[i] && (int32_t)team->players[i]->slot == actor % 11)
                return team->players[i]->actor;
        return nullptr;
    }
    return actor == kReferee ? REF_getState()->actor : nullptr;
}

MotionState *liveMotion(int32_t actor)
{
    if (actor >= 23)
        return LINESMAN_getMotion((uint32_t)(actor - 23));
    AnimActor *a = actorOf(actor);
    return a ? ANIM_getMotion(a) : nullptr;
}

} // namespace

// Poses an actor from the given snapshots, else from the playback's frames, else from the live
// motion. Returns 0 before touching the pose when the actor number is out of range, the pose is
// null or no live motion exists; dominant matters only on the live path.
uint32_t REPLAY_poseActor(int32_t actor, PoseBuffer *pose, int32_t dominant, const uint8_t *snapshotB,
                          const uint8_t *snapshotA, int32_t fraction)
{
    const ReplayState &r = *REPLAY_state();
    if (actor < 0 || actor >= REPLAY_ACTORS || !pose)
        return 0;
    AnimActor *a = actor < 23 ? actorOf(actor) : nullptr;
    // Snapshot poses take the live player's scale too; 0x10000, which is 1.0, serves the officials
    // and players not found.
    int32_t scale = actor < 22 && a ? ANIM_getSpeedScale(a) : 0x10000;
    uint32_t result;
    if (!snapshotA && !r.playing) {
        MotionState *live = liveMotion(actor);
        if (!live)
            return 0;
        result = dominant ? MOTION_evalPoseDominant(live, pose) : MOTION_evalPose(live, pose);
    } else {
        if (!snapshotA) {
            snapshotA = r.current;
            snapshotB = r.partner;
            fraction = r.fraction;
        }
        uint32_t wa[MOTION_PACKWORDS], wb[MOTION_PACKWORDS];
        readPacked(snapshotA, actor, wa);
        if (blends(snapshotA, snapshotB, fraction)) {
            readPacked(snapshotB, actor, wb);
            result = MOTION_poseFromPackedPair(wa, wb, fraction, pose, actor);
        } else {
            result = MOTION_poseFromPacked(wa, pose, actor);
        }
    }
    MOTION_scaleSkeleton(pose, scale);
    return result;
}
