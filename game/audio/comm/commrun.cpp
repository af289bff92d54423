// A player keeping the ball followed tick by tick: beating his man, clear of
// the last defender, one on one with the keeper, a winger at the corner of
// the box, a long run from deep, a keeper carrying the ball out; and the
// late-game test the foul, save and goal lines share.
#include "game/audio/commentary.h"

#include "engine/math/fix.h"
#include "engine/sys/rand.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/maud.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/search.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/motion/animactor.h"

#include <cstdlib>

namespace {

// Never reset: a fresh process starts them at 0, which keeps a seed's
// commentary the same run after run.
CommRunTracking g_run = {};

constexpr uint32_t SKILLSTATE = 1024;
constexpr int32_t RUNSPEED = 4 << 16;

// The halfway line is z = 0 and the goals lie at plus and minus half the length, so this measures
// how far upfield a player is, whichever end he attacks.
int32_t absZ(const MatchPlayer *p)
{
    return std::abs(COMM_at(p).z);
}

// What passing the marker earned: 0 nothing, 1 past a defender with another
// to beat, 2 with only the keeper left, 3 clear of everyone, 4 round the
// keeper with a defender back, 5 round the keeper into an empty goal.
int32_t beatCode(const MatchPlayer *owner, MatchTeam *opponents)
{
    // The marker outlives the call, because passing him takes several ticks. He is taken on when
    // he is at least 80 units nearer the goal line, and counts as beaten once the owner is more
    // than 96 units beyond him. With a marker at 600, an owner at 500 starts the duel and wins it
    // from 697 on.
    MatchPlayer *&marker = g_run.goalSideMarker;
    int32_t oz = absZ(owner);
    if (!marker) {
        marker = COMM_nearestGoalSide(opponents, nullptr, 6, 50);
        if (!marker || absZ(marker) < oz + 80) {
            marker = nullptr;
            return 0;
        }
    }
    // Beyond 160 units from the ball the duel is dropped, and a later call looks for a new marker.
    if (PLAYER_distanceToBall(marker) > 160) {
        marker = nullptr;
        return 0;
    }
    if (oz <= absZ(marker) + 96)
        return 0;
    MatchPlayer *beaten = marker;
    // Forgetting the marker here makes one pass count once; the next search leaves out the beaten
    // man so that he isn't taken for the next one.
    marker = nullptr;
    MatchPlayer *next = COMM_nearestGoalSide(opponents, beaten, 6, 50);
    if (isKeeper(beaten))
        return next ? 4 : 5;
    return !next ? 3 : isKeeper(next) ? 2 : 1;
}

// A second skill by the same player gets 1198 in place of 1199 and adds to his count. A different
// player starts again at 1.
void skillPraise(MatchPlayer *owner)
{
    CommFacts &f = COMM_facts();
    if (f.lastBeater != owner) {
        COMM_queueOne(1199);
        f.lastBeater = owner;
        f.beatCount = 1;
    } else {
        COMM_queueOne(1198);
        f.beatCount++;
    }
}

void praiseBeat(MatchPlayer *owner, int32_t code)
{
    CommFacts &f = COMM_facts();
    bool skill = owner->state == SKILLSTATE;
    f.dribbler = owner;
    STATS_addPlayerCounter(3, 0, owner);
    switch (code) {
    case 1:
        if (!skill)
            COMM_queueOne(1193);
        else
            skillPraise(owner);
        break;
    case 2:
        // A moment tick of 0 means the line has not been said for this run. The tick is stamped
        // below even when the line is held back, so its age runs from the latest beat.
        if (!f.beatMomentTick)
            COMM_queueOne(1196);
        if (skill)
            skillPraise(owner);
        f.beatMomentTick = COMM_now();
        break;
    case 3:
        if (!f.clearMomentTick)
            COMM_queueOne(1205);
        if (skill)
            skillPraise(owner);
        f.clearMomentTick = COMM_now();
        break;
    case 4:
        COMM_queueOne(1206);
        break;
    default:
        if (!f.clearMomentTick)
            COMM_queueOne(1206);
        f.clearMomentTick = COMM_now();
        if (skill)
            f.skillMomentTick = COMM_now();
        break;
    }
    COMM_flushQueues(0);
}

void wideRun(const MatchPlayer *owner, uint32_t held)
{
    const PitchGeometry *g = PITCH_get();
    GamePoint at = COMM_at(owner);
    // The limit is three quarters of the way from halfway to the goal line: a half-length of 880
    // gives 660. He must also be wider than the penalty area and have held the ball for 61 ticks.
    if (!inAttackingThird(owner) || held < 61 || std::abs(at.z) <= ((g->length / 2) >> 2) * 3) {
        g_run.wideFlag = 0;
    } else if (std::abs(at.x) <= g->penaltyAreaHalfWidth) {
        g_run.wideFlag = 0;
    } else if (!g_run.wideFlag) {
        // Set before the draw, so a failed 40 in 100 chance isn't tried again on each tick; he has
        // to leave the zone first.
        g_run.wideFlag = 1;
        if (RAND_next() % 100 < 40)
            COMM_sayPhrase(1197, 0);
    }
}

void keeperRun(MatchPlayer *owner, uint32_t held)
{
    CommFacts &f = COMM_facts();
    if (inOwnThird(owner) || held <= 240) {
        f.dribbler = nullptr;
        f.runStartZ = 0;
        return;
    }
    STATS_setPhase(6);
    // Taking the keeper as dribbler keeps 981 to once per run, until he loses that place.
    if (f.dribbler != owner) {
        f.runStartZ = 0;
        f.dribbler = owner;
        COMM_queueOne(981);
        COMM_flushQueues(0);
    }
}

void longRun(MatchPlayer *owner, uint32_t held)
{
    CommFacts &f = COMM_facts();
    if (held < 181 || !inAttackingThird(owner))
        return;
    // The player call starts at 181 ticks held, while the line and the counter wait for 301 and
    // for a player who isn't already the dribbler.
    MAUD_playerCall(owner);
    if (held < 301 || f.dribbler == owner)
        return;
    STATS_setPhase(6);
    f.dribbler = owner;
    STATS_addPlayerCounter(2, 0, owner);
    if (!inPenaltyArea(owner)) {
        // An even side attacks towards positive z, so a start below -160 is well inside its own
        // half; an odd side mirrors this.
        bool fromDeep = (owner->team->side & 1) ? f.runStartZ > 160 : f.runStartZ < -160;
        COMM_queueOne(fromDeep ? 1203 : 1200);
        if (COMM_countPlayers(owner->team, inAttackingThird) >= 7)
            COMM_queuePhrase(1204, 2);
    }
    COMM_flushQueues(0);
}

} // namespace

CommRunTracking &COMM_runTracking()
{
    return g_run;
}

// Finds the nearest player of the team who is either within the radius or between the ball and his
// own goal, judged by comparing his heading to the ball with the goal's. The cone is a half-angle
// in 1024ths of a turn: 50 degrees becomes 142. A radius of 0 leaves practically just the cone.
// Returns null when nobody fits.
MatchPlayer *COMM_nearestGoalSide(MatchTeam *team, const MatchPlayer *except, int32_t radiusFeet,
                                  int32_t coneDegrees)
{
    const PitchGeometry *g = PITCH_get();
    const GamePoint &ball = MATCH_getBall()->pos;
    int32_t goalZ = (team->side & 1) ? g->length / 2 : -g->length / 2;
    int32_t h = FIX_atan2(ball.x, ball.z - goalZ);
    int32_t cone = (coneDegrees * 1024 + 180) / 360;
    MatchPlayer *best = nullptr;
    int32_t bestD = 0;
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        if (p == except)
            continue;
        int32_t d = PLAYER_distanceToBall(p);
        if (best && d >= bestD)
            continue;
        // The heading only where it decides: asked just after the distance,
        // its ask reads the measure that one left and changes nothing.
        if (d <= radiusFeet * 16 || std::abs(FX_wrapHeadingUp(PLAYER_headingToBall(p) - h)) <= cone) {
            best = p;
            bestD = d;
        }
    }
    return best;
}

uint32_t COMM_isLateGame()
{
    if (COMM_period() != 1)
        return 0;
    // The flag answers before the clock is read, so it still counts when there is no period
    // length.
    if (COMM_state()->facts.lateGameFlag)
        return 1;
    uint32_t m = 0;
    return COMM_minute(&m) && m >= 2100 ? 1 : 0;
}

// Called for the ball's owner. The tests run from the most to the least pressing moment, and those
// that find one return, so at most one of these moments is dealt with in a call.
void COMM_onBallCarrier(MatchPlayer *owner)
{
    if (!owner || !owner->team)
        return;
    CommFacts &f = COMM_facts();
    MatchTeam *opponents = owner->team->opponent;
    uint32_t held = STATS_getFacts()->ownerTicks;
    if (!isKeeper(owner))
        g_run.keeperOutNoted = 0;
    // Runs before the speed test so that the marker is followed even on ticks when the owner is
    // slow or moving across the pitch.
    int32_t code = beatCode(owner, opponents);
    const AnimActor *a = owner->actor;
    if (!a || std::abs(a->velocityX) > std::abs(a->velocityZ) || a->moveSpeed < RUNSPEED)
        return;
    GamePoint at = COMM_at(owner);
    // Coming back towards halfway ends the moment, which lets the clear and one-on-one lines be
    // said again on a new advance.
    if (std::abs(g_run.lastRunnerZ) > std::abs(at.z))
        f.beatMomentTick = f.clearMomentTick = 0;
    g_run.lastRunnerZ = at.z;
    wideRun(owner, held);
    COMM_clearQueues();
    // A beat outside these limits gets no praise later, since beatCode has already dropped the
    // marker.
    if (code && held > 30 && inAttackingThird(owner)) {
        praiseBeat(owner, code);
        return;
    }
    if (!COMM_nearestGoalSide(opponents, nullptr, 2, 50)) {
        if (!f.clearMomentTick) {
            COMM_queueOne(1205);
            COMM_flushQueues(0);
        }
        f.dribbler = owner;
        f.clearMomentTick = COMM_now();
        return;
    }
    MatchPlayer *keeper = TEAM_getGoalkeeper(opponents);
    MatchPlayer *nearest = COMM_nearestGoalSide(opponents, nullptr, 0, 80);
    // One on one: the keeper is the nearest man in a wide cone, and no team-mate of his is within
    // 12 feet or in a slightly wider cone.
    if (nearest && nearest == keeper && !COMM_nearestGoalSide(opponents, keeper, 12, 85)) {
        if (!f.beatMomentTick) {
            COMM_queueOne(1196);
            COMM_flushQueues(0);
        }
        f.dribbler = owner;
        f.beatMomentTick = COMM_now();
        return;
    }
    if (!g_run.keeperOutNoted && isKeeper(owner) && !inPenaltyArea(owner) && held > 120 &&
        std::abs(f.runStartZ) > PITCH_get()->penaltyLine) {
        COMM_queueOne(989);
        COMM_flushQueues(0);
        f.dribbler = nullptr;
        f.runStartZ = 0;
        g_run.keeperOutNoted = 1;
        return;
    }
    if (!isKeeper(owner) && owner->profile && (owner->profile->profile & 1) && !inOwnThird(owner) && held > 90) {
        if (f.dribbler != owner) {
            f.dribbler = owner;
            f.runStartZ = 0;
            COMM_queueOne(1201);
            COMM_flushQueues(0);
        }
        return;
    }
    // The run must have gained 800 units towards the opponents' goal and still be heading there.
    // For an even side, going from -200 to 600 is just enough.
    int32_t d = at.z - f.runStartZ;
    bool gained = (owner->team->side & 1) == 0 ? d >= 800 && a->velocityZ >= 1 : d <= -800 && a->velocityZ < 0;
    if (!gained)
        return;
    if (isKeeper(owner)) {
        keeperRun(owner, held);
    } else if (inOwnHalf(owner)) {
        f.dribbler = nullptr;
        f.runStartZ = 0;
    } else {
        longRun(owner, held);
    }
}
