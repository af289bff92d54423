// Choosing the save for a flight: every row of the save table is tried
// against the predicted crossing (height, reach in time, the stand point of
// its animation), the survivors with the best margin are kept, catches win
// over parries, and one is drawn at random.
#include "game/match/player/keeper.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/curves.h"
#include "game/match/pitch.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/intercept.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/search.h"
#include "game/match/tackle.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

using decide::at;
using decide::headingTo;
using decide::octTo;

namespace {

constexpr int32_t kHighHands = 144, kHighNoHands = 120;
constexpr int32_t kOnStand = 8, kStandTurn = 28;
constexpr int32_t kHeightSpread = 25, kPenaltyHeight = 24;
constexpr int64_t kSlowSquared = 100LL << 16; // (10 units a tick) squared, 16.16
constexpr int32_t kMargin = 32;
constexpr uint32_t kFreeKickPhase = 5;
constexpr int32_t kFreeKickTicks = 5;

// Stand is where the animation must be played to meet the ball, reach is where he can get in time,
// and spare is the ticks left over, negative when late. These are filled only for rows that pass
// the hands test, so check alive before reading them.
struct Candidate {
    bool alive;
    GamePoint stand, reach;
    int32_t spare;
};

int32_t fold(int32_t h)
{
    return std::abs(FX_wrapHeading(h));
}

bool onPoint(const GamePoint &a, const GamePoint &b)
{
    return a.x == b.x && a.z == b.z;
}

// The reaction tick for this flight: drawn once per flight.
uint32_t reactionTick(MatchPlayer *k, KeeperReadState *r)
{
    MatchBall *ball = MATCH_getBall();
    uint32_t now = AI_getTickCount();
    // With a zone already chosen there is no reaction delay.
    if (r->chosenZone != -1)
        return now;
    // The launch count identifies the flight, so repeated calls during one flight keep the same
    // draw and do not use up more random numbers.
    if (r->reactionLaunch != ball->launchCount) {
        const MatchStateBlock *b = AI_getState();
        int32_t lo = 0, hi = 0;
        if (b->previousPhase == kFreeKickPhase && now - b->phaseTick < (uint32_t)kFreeKickTicks)
            KEEPER_getFreeKickReactionRange(k, &lo, &hi);
        else
            KEEPER_getReactionRange(k, &lo, &hi);
        r->reactionTick = now + (uint32_t)RNG_range(lo, hi);
        r->reactionLaunch = ball->launchCount;
    }
    // The signed difference stays right when the tick counter wraps. A draw of 6 at tick 1000
    // gives 1006; asked at 1003 it is still 1006, asked at 1010 it is 1010.
    return (int32_t)(r->reactionTick - now) > 0 ? r->reactionTick : now;
}

// Where he gets toward S in the spare ticks.
GamePoint reachable(MatchPlayer *k, const GamePoint &s, int32_t spare)
{
    const GamePoint &p = at(k);
    if (spare <= 0 || onPoint(p, s) || !k->actor)
        return p;
    int32_t h = headingTo(p, s);
    int32_t run = ANIM_reachAtSprint(k->actor, h, spare, 1, 0);
    // A run long enough to cover the distance ends on the point itself, so he never overshoots it.
    if (run >= octTo(p, s))
        return s;
    GamePoint q = {0, 0, 0};
    FX_offsetPolar(&p, run, h, &q);
    return q;
}

bool inCentre(int32_t zone)
{
    // Zones run in threes and remainder 2 is the centre, as with 2, 5 and 8.
    return zone % 3 == 2;
}

} // namespace

// Returns 1 with the row index in out when a save should be played. A return of 0 can still leave
// a row in out, because the gather test comes after the draw; callers must go by the return value.
int32_t KEEPER_chooseSave(MatchPlayer *k, int32_t *out)
{
    *out = -1;
    MatchBall *ball = MATCH_getBall();
    KeeperReadState *r = KEEPER_getReadState(k->team->index);
    GamePoint c;
    int32_t t = 0;
    // A shot predicted to miss is ignored only while no zone is chosen; with one chosen he goes
    // regardless.
    if (ball->owner || (r->chosenZone == -1 && KEEPER_isShotMissing(k)) ||
        !PITCH_inOwnPenaltyArea(k->team->side, &at(k)) || !KEEPER_findCrossing(k, &c, &t))
        return 0;
    if (c.y > (KEEPER_mayHandle(k) ? kHighHands : kHighNoHands)) {
        r->crossingDirty = 1;
        return 0;
    }
    uint32_t end = k->team->side & 1;
    if (!PITCH_inOwnPenaltyArea(end, &c) && !PITCH_inGoal(end, &c))
        return 0;
    // Side flag and side kind are kept in the read state because the dive handler uses them later,
    // to pick the animation and to decide whether he drifts toward the ball.
    r->sideFlag = FX_wrapHeading(headingTo(at(k), c) - PLAYER_headingToBall(k)) <= 0 ? 1 : 0;
    // Kind 2 is the middle: with a goal width of 240, a crossing less than 40 from him sideways.
    // Otherwise flag 0 gives kind 1 and flag 1 gives kind 0.
    r->sideKind = std::abs(c.x - at(k).x) < PITCH_get()->goalWidth / 6 ? 2 : r->sideFlag == 0 ? 1 : 0;
    uint32_t now = AI_getTickCount();
    uint32_t react = reactionTick(k, r);

    GamePoint v;
    if (!BALL_velocityAhead(t, 1, &v))
        v = ball->velocity;
    int32_t noHands = KEEPER_inCatchArea(k, &c, 1) ? 0 : 1;
    Candidate rows[KEEPER_SAVE_ROWS];
    int32_t myDistance = octTo(at(k), c);
    for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
        const KeeperSaveRow &s = *KEEPER_saveRow(i);
        Candidate &cand = rows[i];
        cand.alive = (int32_t)s.noHands == noHands;
        if (!cand.alive)
            continue;
        int32_t anim = (int32_t)(r->sideFlag ? s.animA : s.animB);
        PLAYER_contactStand(k, anim, &c, v.x, v.z, nullptr, &cand.stand);
        // Ticks left after reacting and playing up to the contact frame. At tick 1000, with the
        // crossing in 30, contact at frame 12 and reaction at 1006, he has 12 to run. Unsigned
        // sums turned signed at the end survive a counter wrap.
        cand.spare = (int32_t)(now + (uint32_t)t - (uint32_t)s.contactFrames - react);
        cand.reach = reachable(k, cand.stand, cand.spare);
        // A standing save cannot make up ground, so it needs its contact frame no later than the
        // ball, a reachable spot within 8 of the stand, and nearly the same angle seen from the
        // crossing.
        if (s.standing && (s.contactFrames > t || octTo(cand.reach, cand.stand) > kOnStand ||
                           fold(headingTo(c, cand.stand) - headingTo(c, cand.reach)) > kStandTurn))
            cand.alive = false;
    }
    int64_t squared = ((int64_t)v.x * v.x + (int64_t)v.y * v.y + (int64_t)v.z * v.z) >> 16;
    if (r->chosenZone == -1) {
        // Drops stands much farther from the crossing than he is now. A goal width of 240 allows
        // 12 + 8 = 20 extra.
        int32_t far = myDistance + PITCH_get()->goalWidth / 20 + 8;
        int32_t nearest = INT32_MAX;
        for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
            const KeeperSaveRow &s = *KEEPER_saveRow(i);
            Candidate &cand = rows[i];
            if (cand.alive && (std::abs(s.contactHeight - c.y) >= kHeightSpread ||
                               (s.kind == KEEPER_PARRY && squared < kSlowSquared) || octTo(cand.stand, c) > far))
                cand.alive = false;
            if (cand.alive)
                nearest = std::min(nearest, FIX_hypot(std::abs(cand.stand.x - cand.reach.x),
                                                      std::abs(cand.stand.z - cand.reach.z)));
        }
        // Needs its own pass, since the shortest gap is known only after all rows are seen. If the
        // best row falls 10 short of its stand, rows up to 42 short stay in.
        for (Candidate &cand : rows)
            if (cand.alive && FIX_hypot(std::abs(cand.stand.x - cand.reach.x), std::abs(cand.stand.z - cand.reach.z)) >
                                  nearest + kMargin)
                cand.alive = false;
    } else {
        int32_t z = r->chosenZone;
        for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
            const KeeperSaveRow &s = *KEEPER_saveRow(i);
            bool centre = inCentre(s.zone) && inCentre(z) && std::abs(s.contactHeight - c.y) <= kPenaltyHeight;
            // The mirror zone lets one row serve two zones. Centre rows may also stand in for each
            // other when their contact height is within 24 of the crossing.
            if (rows[i].alive && !centre && s.zone != z && s.mirrorZone != z)
                rows[i].alive = false;
        }
    }
    // Margins: the smallest spare of those in time, else the least late.
    bool inTime = false;
    for (const Candidate &cand : rows)
        inTime |= cand.alive && cand.spare >= 0;
    // The start value suits the search direction: a minimum among rows in time, a maximum when all
    // are late. Spares of 4, 9 and -2 give 4; -7 and -3 give -3.
    int32_t best = inTime ? INT32_MAX : INT32_MIN;
    for (const Candidate &cand : rows) {
        if (!cand.alive || (inTime && cand.spare < 0))
            continue;
        best = inTime ? std::min(best, cand.spare) : std::max(best, cand.spare);
    }
    bool catches = false;
    for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
        Candidate &cand = rows[i];
        // Only exact ties with the best spare go on to the draw.
        if (cand.alive && cand.spare != best)
            cand.alive = false;
        catches |= cand.alive && KEEPER_saveRow(i)->kind == KEEPER_CATCH;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
        // A surviving catch removes the parries but leaves rows of other kinds in the draw.
        if (catches && KEEPER_saveRow(i)->kind == KEEPER_PARRY)
            rows[i].alive = false;
        n += rows[i].alive;
    }
    if (n == 0)
        return 0;
    int32_t pick = (int32_t)(RNG_next() % (uint32_t)n);
    for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
        // The count goes down only on living rows, because the alive test comes first. A pick of 1
        // passes the first survivor and takes the second.
        if (rows[i].alive && pick-- == 0) {
            *out = i;
            KEEPER_saveRow(i)->uses++;
            break;
        }
    }
    int32_t gatherRow = 0;
    // A ball he can gather is not dived for, so a gather plan overrules the save just drawn.
    return KEEPER_planGather(k, &gatherRow, nullptr, nullptr, nullptr, nullptr, nullptr) ? 0 : 1;
}
