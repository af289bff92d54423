// Every kick recorded as the commentary's last one; for some a verdict once
// the flight shows what the kick did: a long ball, a clearance, a set piece
// that goes nowhere, a hopeful shot from distance. The helpers the open-play
// commentary shares live here too.
#include "game/audio/commentary.h"

#include "engine/sys/rand.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/maud/maudstate.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/search.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdlib>

namespace {

// Records each kick and, for some, judges it later. COMM_onKick stores the kicker, kind, position
// and time, then speaks at once, schedules COMM_kickVerdict or stays silent. The verdict reads
// that stored record, works out where the kick was heading and hands over to one of four helpers,
// which may still say nothing. Each new kick by a real player wipes the pending verdict, so at
// most one is waiting.
constexpr uint32_t IN_PLAY = 9;
// Compared with COMM_factsPhase, while IN_PLAY is compared with COMM_matchPhase and KEEPERKICK is
// a kick kind, so the three numbers are not interchangeable.
constexpr uint32_t SETPIECE = 8;
constexpr uint32_t KEEPERKICK = 10;

bool eitherGoal()
{
    return goalPredicted(0) || goalPredicted(1);
}

// The start tick is not set here: COMM_onKick stamps it after clearing the record and before
// calling this.
void schedule(uint32_t delay)
{
    DelayedCommentary &d = COMM_state()->kept.delayed;
    d.delay = delay;
    d.routine = COMM_kickVerdict;
}

// The kind a keeper's own kick or throw is recorded as.
bool keeperAction(const MatchPlayer *p)
{
    return p->actionCode == 101 || p->actionCode == 103 || p->actionCode == 104;
}

void say(uint16_t id)
{
    COMM_sayPhrase(id, 0);
}

// Toward +z is side 0's attack.
bool pastLine(int32_t kickZ, int32_t t, int32_t line)
{
    return kickZ > 0 ? t < line : t > -line;
}

void longBallVerdict(const MatchPlayer *k)
{
    CommFacts &f = COMM_facts();
    const CommKeptFacts &kept = COMM_state()->kept;
    f.headerOnTarget = 0;
    if (MAUD_ballApex() < 104 || f.kickDirection == 2 || eitherGoal())
        return;
    GamePoint at = {kept.kickPos[0], kept.kickPos[1], kept.kickPos[2]};
    if (kept.longBallVerdict == 3)
        say(1091);
    else if (kept.longBallVerdict == 4)
        say(1086);
    else if ((k->team->side & 1) != f.kickDirection && f.touchMarker == 1)
        say(1087);
    else if ((k->team->side & 1) != f.kickDirection && inAttackingThird(k))
        say(1089);
    else if ((k->team->side & 1) != f.kickDirection && PITCH_inPenaltyArea(&at))
        say(1090);
    else
        say(1088);
}

void setPieceVerdict(int32_t kickZ, int32_t t)
{
    int32_t half = PITCH_get()->length / 2;
    if (goalPredicted(0))
        return;
    // With half at 1840, a kick from z -1700 gives 1118 when heading for 330, beyond the centre
    // line by more than 320. It gives 1121 for -500, still below 1440 - 1840 = -400, and 1123 for
    // -300.
    if (kickZ <= 0 ? t > 320 : t < -320)
        say(1118);
    else if (kickZ <= 0 ? t < 1440 - half : t > half - 1440)
        say(1121);
    else if (COMM_state()->core.lastPhraseId != 1117)
        say(1123);
}

void clearanceVerdict(MatchPlayer *k, int32_t t)
{
    const CommKeptFacts &kept = COMM_state()->kept;
    const PitchGeometry *g = PITCH_get();
    int32_t x = kept.kickPos[0], z = kept.kickPos[2];
    if (MAUD_ballApex() < 128 || goalPredicted(0))
        return;
    if (isKeeper(k)) {
        if (pastLine(z, t, 400)) {
            STATS_setPhase(7);
            say(980);
        }
        return;
    }
    GamePoint at = {x, kept.kickPos[1], z};
    uint16_t id = 0;
    // The nearer the kick was to its own goal, the less distance it needs: 1120 from beside the
    // goal, 800 from the penalty area, 400 elsewhere. From z 1700 to 1000 is enough beside the
    // goal but earns nothing from outside the area.
    if (std::abs(x) < g->goalWidth + 16 && std::abs(z) >= g->length / 2 - 80 && pastLine(z, t, 1120))
        id = 511;
    else if (PITCH_inPenaltyArea(&at) && pastLine(z, t, 800))
        id = 510;
    else if (pastLine(z, t, 400))
        id = 509;
    if (!id)
        return;
    say(id);
    STATS_addPlayerCounter(2, 1, k);
    // Phase 7 also makes realAttempt refuse the ball as a shot if it then goes out.
    STATS_setPhase(7);
}

void distantShotVerdict(MatchPlayer *k)
{
    const PitchGeometry *g = PITCH_get();
    // This is where the player stands when the verdict runs, not the stored kick position.
    GamePoint at = COMM_at(k);
    uint32_t ph = COMM_factsPhase();
    if (isKeeper(k) || inOwnHalf(k) || std::abs(at.z) < g->length / 16 || ph == 2 || ph == 3 || ph == 5 ||
        MAUD_ballApex() < 32 || inPenaltyArea(k))
        return;
    GamePoint goal = {0, 0, (k->team->side & 1) ? -g->length / 2 : g->length / 2};
    GameDelta d;
    uint16_t id = FX_deltaOct(&at, &goal, &d) < 1824 ? 1210 : 1209;
    if (RAND_next() % 100 < 60)
        say(id);
}

} // namespace

void COMM_onKick(MatchPlayer *player, int32_t kind)
{
    if (!player)
        return;
    CommFacts &f = COMM_facts();
    CommKeptFacts &kept = COMM_state()->kept;
    // Must come before the start tick and any new schedule, or the last kick's verdict could run
    // on this kick's data.
    kept.delayed = DelayedCommentary{};
    f.previousKicker = f.kicker;
    f.kicker = player;
    f.kickKind = (uint32_t)(kind & 0xFF);
    GamePoint at = COMM_at(player);
    kept.kickPos[0] = at.x;
    kept.kickPos[1] = at.y;
    kept.kickPos[2] = at.z;
    kept.delayed.startTick = COMM_now();
    // For an outfield kicker this is the opponent nearest the ball, used below to tell whether the
    // kick was made under pressure. It can be null, hence the check there.
    MatchPlayer *guard = isKeeper(player) ? player : TEAM_nearestToBall(player->team->opponent, 255);
    if (keeperAction(player))
        f.kickKind = KEEPERKICK;
    f.headerOnTarget = 0;
    kept.longBallVerdict = 0;
    // Any other kind breaks the run of kind 4 kicks, so the markers tested in case 4 start from
    // zero again.
    if (f.kickKind != 4)
        f.previousTouchMarker = f.touchMarker = f.lastKind4Tick = 0;
    switch (f.kickKind) {
    case 5:
        if (!eitherGoal()) {
            say(1092);
            return;
        }
        break;
    case 6:
        if (!eitherGoal()) {
            say(1094);
            return;
        }
        break;
    case 4:
        STATS_setPhase(1);
        // Tested before the tick and marker are overwritten below; after that the tick difference
        // would be 0 and the test could not pass.
        if (COMM_now() - f.lastKind4Tick > 30 && f.previousTouchMarker != 0)
            kept.longBallVerdict = f.touchMarker == 2 ? 3 : 4;
        f.previousTouchMarker = f.touchMarker;
        f.lastKind4Tick = COMM_now();
        schedule(30);
        return;
    case 15:
        // Recorded as kind 4 only now, after the markers were cleared for kind 15, and spoken at
        // once instead of through a delayed verdict.
        f.kickKind = 4;
        STATS_setPhase(1);
        if (eitherGoal())
            f.headerOnTarget = 1;
        else
            say(1084);
        return;
    default:
        break;
    }
    const PitchGeometry *g = PITCH_get();
    if (COMM_factsPhase() == SETPIECE)
        schedule(60);
    else if (inOwnThird(player) && std::abs(at.z) > g->penaltyLine - 400 && COMM_factsPhase() != 3 && guard &&
             PLAYER_distanceToBall(guard) <= 400)
        schedule(60);
    else if (f.kickKind == 3 && !inOwnHalf(player))
        schedule(15);
}

int32_t COMM_kickVerdict()
{
    CommFacts &f = COMM_facts();
    MatchPlayer *k = f.kicker;
    // The verdict is dropped once somebody has the ball, another player has touched it or play has
    // stopped.
    if (MATCH_getBall()->owner || !k || COMM_matchPhase() != IN_PLAY || BALL_lastToucher() != k)
        return 1;
    const GameDeltaHeading &v = k->kickRequest.vector;
    // A kick counts as up or down the pitch when it goes more along z than x and by more than 320;
    // otherwise it is 2, neither. dz 1900 with dx 100 gives 1, with dx 2000 gives 2.
    f.kickDirection = std::abs(v.dz) > std::abs(v.dx) && std::abs(v.dz) > 320 && v.distance >= 96 ? (v.dz > 0 ? 1 : 0) : 2;
    const CommKeptFacts &kept = COMM_state()->kept;
    // The end point comes from the vector asked for at the kick, not from where the ball is now:
    // kickZ -1500 with dz 1900 gives t 400.
    int32_t kickZ = kept.kickPos[2], t = kickZ + v.dz;
    const PitchGeometry *g = PITCH_get();
    if (f.kickKind == 4)
        longBallVerdict(k);
    else if (COMM_factsPhase() == SETPIECE)
        setPieceVerdict(kickZ, t);
    else if (inOwnThird(k) && std::abs(kickZ) > g->penaltyLine - 240 && COMM_factsPhase() != 3)
        clearanceVerdict(k, t);
    else if (f.kickKind == 3)
        distantShotVerdict(k);
    return 1;
}
