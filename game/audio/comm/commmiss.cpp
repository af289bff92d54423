// The ball off the pitch: a real attempt that missed, classed from just
// wide to well over with the crowd's reaction and the remarks that follow,
// the shoot-out's and the penalty's misses, and a ball put out of play.
#include "game/audio/comm/commmiss.h"

#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/curves.h"
#include "game/match/pitch.h"
#include "game/match/player/search.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdlib>

namespace {

// The goal and pitch measures the classes are drawn on, the same on every
// pitch size.
constexpr int32_t POST = 201;       // half the goal width
constexpr int32_t BAR = 134;        // crossbar height
constexpr int32_t BAR_NEAR = 166;   // just over it
constexpr int32_t PENALTY_MARK = 576;
constexpr int32_t GOAL_AREA = 288;
constexpr int32_t GOAL_AREA_HALF = 480;
constexpr int32_t PENALTY_AREA = 864;
constexpr int32_t PENALTY_AREA_HALF = 1056;
// Speeds are fixed point with 16 fractional bits, so a new limit must be multiplied by 65536: 27 *
// 65536 is 0x1B0000.
constexpr int32_t SLOW_BALL = 0x30000; // 3.0
constexpr int32_t HARD_SHOT = 0x1B0000; // 27.0
constexpr int32_t FAR_SHOT = 1824;

CommFacts &F()
{
    return COMM_state()->facts;
}

int32_t halfLength()
{
    return PITCH_get()->halfLength;
}

// Reads the stored x, y, z array in place as a point, so GamePoint must keep that order and
// element type. It is a reference to the live record, and the next COMM_onKick changes what it
// shows.
const GamePoint &kickPos()
{
    return *(const GamePoint *)COMM_state()->kept.kickPos;
}

// Tests team 0 and takes team 1 otherwise, which relies on the two teams having opposite sides.
uint32_t teamWithSide(uint32_t side)
{
    return (MATCH_getTeam(0)->side & 1) == side ? 0 : 1;
}

void counter0(const MatchPlayer *p, int32_t amount)
{
    if (p)
        STATS_addPlayerCounter(amount, 0, p);
}

void q2(uint16_t id)
{
    COMM_queuePhrase(id, 2);
}

// The attempt test: a kick of P's from the opponents' half, off the pitch
// near the goal while still moving, with nobody in between.
bool realAttempt(MatchPlayer *p, uint32_t defending)
{
    const MatchBall *ball = MATCH_getBall();
    const MatchFacts *facts = STATS_getFacts();
    const CommFacts &f = F();
    // The player must be both the recorded kicker and the last to touch the ball; a deflection by
    // anyone else means it is not his attempt.
    if (ball->owner || !p || !p->team || COMM_teamIndex(p) == defending || facts->phase == 5 || p != f.kicker ||
        f.kickKind == 12 || p != BALL_lastToucher() || isKeeper(p))
        return false;
    int32_t z = MATCH_getPlayerIntPosition(p)->z;
    bool opponentsHalf = (p->team->side & 1) == 0 ? z >= 0 : z < 0;
    // Phase 4 skips the speed test, so a slow ball still counts there. Phase 7 is what a clearance
    // sets, which keeps cleared balls from being called missed shots.
    return opponentsHalf && std::abs(ball->outPoint.x) < PENALTY_AREA_HALF && facts->looseBallTicks <= 120 &&
           facts->phase != 7 && facts->phase != 2 && (facts->phase == 4 || ball->speed > SLOW_BALL);
}

void shootoutMiss()
{
    const MatchBall *ball = MATCH_getBall();
    CommFacts &f = F();
    // Flight outcome 3, or a loose ball last touched by a keeper, is not treated as a miss, so
    // nobody loses points for it.
    if (STATS_getFacts()->flightOutcome == 3 || (!ball->owner && isKeeper(BALL_lastToucher())))
        return;
    counter0(f.kicker ? f.kicker : f.previousKicker, -15);
    MAUD_setMood70();
    if (COMM_shootoutFlagged()) {
        // An outcome already recorded is kept; just the empty value 0 becomes 3. This path speaks
        // no line.
        if (f.lastShotOutcome == 0)
            f.lastShotOutcome = 3;
        return;
    }
    MAUD_crowdCue(7);
    COMM_clearQueues();
    const GamePoint &c = ball->outPoint;
    // Wide is tested before high, so a ball both wide of the post and above the bar gets the wide
    // phrases. One that crossed inside the posts and under the bar gets 1168 without a remark.
    if (std::abs(c.x) >= POST) {
        COMM_queuePhrase(1168, 1);
        COMM_queuePhrase(421, 2);
    } else if (c.y <= BAR) {
        COMM_queuePhrase(1168, 1);
    } else {
        COMM_queuePhrase(1164, 1);
        COMM_queuePhrase(422, 2);
    }
    COMM_flushChance();
}

// The facts of one miss, filled by COMM_missedShotLine before any helper runs and then read by all
// of them, so the helpers judge the same numbers.
struct Miss {
    MatchPlayer *p;
    // t is the index of the team that missed and o the other one, t ^ 1.
    uint32_t t, o;
    // diff is the missing team's goals minus the other's, negative when it trails. dist is
    // measured from the kick to the goal at that end of the pitch.
    int32_t diff, dist;
    uint32_t phase, cls;
    int32_t cx, cy;
    // clearChance and nearMiss exclude each other: a close miss from a clear chance is not given
    // the kinder near-miss remarks.
    bool clearChance, nearMiss, far;
};

// Queues one phrase on 1 and settles the player's counter and the crowd. The close classes earn a
// point and the worse ones cost up to 3, whatever phrase is picked.
void firstPhrase(const Miss &m)
{
    const CommFacts &f = F();
    bool shot56 = f.kickKind == 5 || f.kickKind == 6;
    uint16_t id;
    if (m.cls == 4) {
        // A ball crossing at 135 to 166 is just over the bar and is credited like a near miss; a
        // higher one leaves the counter alone.
        if (m.cy <= BAR_NEAR) {
            counter0(m.p, 1);
            COMM_crowdReaction(8);
        } else {
            MAUD_crowdCue(7);
        }
        id = m.phase == 1 || (f.kickKind == 4 && BALL_lastToucher() == f.kicker) ? 1046
             : shot56 ? 1077 : m.far ? 1056 : m.cy > BAR_NEAR ? 1074 : 1054;
    } else if (m.cls == 5) {
        counter0(m.p, -3);
        MAUD_crowdCue(7);
        id = shot56 ? 1077 : m.far ? 1056 : 1048;
    } else {
        if (m.cls == 0) {
            counter0(m.p, 1);
            COMM_crowdReaction(8);
        } else if (m.cls == 1) {
            counter0(m.p, -1);
            MAUD_crowdCue(8);
        } else {
            counter0(m.p, -3);
            MAUD_crowdCue(7);
        }
        // The first match wins: the phase and kick kind come before distance, and distance before
        // the class. A long shot that went just wide is therefore 1056, not 1055.
        id = m.phase == 1 ? 1047 : shot56 ? 1077 : m.far ? 1056 : m.cls == 0 ? 1055 : m.cls == 1 ? 1076 : 1075;
    }
    COMM_queuePhrase(id, 1);
}

// Offers each remark that fits on queue 2. The tests are largely independent, so one miss may
// offer several remarks, and all of them are about the state before COMM_clearMomentWords runs.
void remarks(const Miss &m)
{
    const CommFacts &f = F();
    const MatchPlayer *p = m.p;
    const CommentaryPlayerTally *tally = MAUD_tallyOf(p);
    // A player without a tally counts as having no goals and no woodwork hits.
    uint32_t sum = MAUD_playerCount(p), h = tally ? tally->woodworkHits : 0, g = tally ? tally->goals : 0;
    if (m.cls == 3 || m.cls == 2)
        q2(m.cls == 3 ? 365 : 357);
    if (!m.nearMiss && p->profile && PLAYER_getStamina(p->profile) < 35)
        q2(358);
    if (m.clearChance)
        q2(371);
    else if (m.dist < 1920 && m.cls == 0)
        q2(364);
    if (MATCH_getBall()->speed >= HARD_SHOT)
        q2(366);
    if (COMM_profileFlag(p))
        q2(367);
    if (COMM_period() == 0) {
        if (m.nearMiss && sum == 1)
            q2(361);
        // On the team's first counted attempt the remark depends on whether the opponents have had
        // one yet.
        if (MAUD_teamCount((int32_t)m.t) == 1)
            q2(MAUD_teamCount((int32_t)m.o) != 0 ? 359 : 360);
    }
    if (f.advantageActive)
        q2(354);
    if (p == f.dribbler) {
        if (COMM_ticksSince(f.clearMomentTick) < 240)
            q2(371);
        else if (COMM_ticksSince(f.beatMomentTick) < 240)
            q2(362);
        else if (m.nearMiss && f.missMomentTick && COMM_ticksSince(f.missMomentTick) < 360)
            q2(355);
    }
    if (COMM_ticksSince(f.restartMomentTick) < 420)
        q2(356);
    if (COMM_ticksSince(f.lastInterceptTick) < 300)
        q2(369);
    if (m.phase == 3)
        q2(363);
    if (COMM_ticksSince(f.lastSaveTick) < 360)
        q2(368);
    if (COMM_goalsOf(m.t) == 0 && COMM_teamSaves(m.o) == 0 && MAUD_teamCount((int32_t)m.t) > 1)
        q2(370);
    // Fits when the player's count equals his woodwork hits and is at least 3.
    if (sum == h && sum >= 3)
        q2(372);
    if (g == 0 && sum >= 5 && m.nearMiss)
        q2(373);
    if (h >= 8)
        q2(377);
    else if (h >= 4)
        q2(376);
    else if (h == 2)
        q2(375);
    else if (h == 1 && sum >= 2 && m.nearMiss)
        q2(374);
    // One or two goals are mentioned after any miss; from the third on the miss must also be a
    // near one.
    if (g == 1)
        q2(378);
    else if (g == 2)
        q2(379);
    else if (g >= 3 && m.nearMiss)
        q2(g >= 6 ? 381 : 380);
    if (m.nearMiss && COMM_tightAngle(&kickPos(), 560))
        q2(402);
    if (f.missStreak >= 2)
        q2(404);
    bool rain = SETTINGS_getMatchWeather(SETTINGS_get()) == 1;
    if (rain && m.nearMiss)
        q2(COMM_period() == 0 ? 406 : 405);
    // Rain stops the test before the draw is made. From 480 up to 1679 any miss will do; from 1680
    // it must be a near one.
    if (!rain && COMM_draw(25) && MAUD_ballApex() >= 160) {
        if (m.dist < 1680 && m.dist >= 480)
            q2(407);
        else if (m.dist >= 1680 && m.nearMiss)
            q2(408);
    }
}

void tableRemark(const Miss &m)
{
    CommCompetition c = COMM_competition();
    // Gives way to anything already on queue 5, so its place after COMM_missedChanceCompetition
    // matters.
    if (m.nearMiss || COMM_queueLength(5) != 0 || (c != COMM_COMP_LEAGUE && c != COMM_COMP_GROUP))
        return;
    const MatchTeamSetup *s = MSETUP_getSide((int32_t)m.t);
    // In the first period form stands in for the table; the table lines wait for later periods.
    if (COMM_period() == 0) {
        if (COMM_draw(75) && m.diff < 0 && s->form <= 10)
            COMM_queueFormLine((int32_t)m.t, 5);
        return;
    }
    int32_t n = s->tableSize, pos = s->tablePosition;
    if (!COMM_draw(75) || m.diff >= 0 || n < 6 || s->played < 4)
        return;
    // The ends of the table are taken first, then the thirds. For 20 teams, place 20 gives 325, 1
    // gives 331, 2 to 7 give 333, 8 to 13 give 329 and 14 to 19 give 327.
    uint16_t id = pos == n ? 325 : pos == 1 ? 331 : pos - 1 > n / 3 ? (pos - 1 > 2 * (n / 3) ? 327 : 329) : 333;
    COMM_queuePhrase(id, 5);
}

// closingLine chooses the row by the kind of miss and the time; COMM_scorePhrase chooses within it
// by goal difference, so the order of both rows and columns matters.
constexpr CommScoreRow CLOSING[4] = {
    {1062, 1061, 1064, 1063, 1063}, // late in the match
    {1068, 1067, 1066, 1065, 1065}, // a miss by some way
    {1059, 1060, 1058, 1057, 1057}, // a near miss, just wide
    {1070, 1069, 1072, 1071, 1071}, // a near miss, wide
};

void closingLine(const Miss &m)
{
    // The chance to stop is drawn when queue 5 is empty; a competition or table line waiting there
    // gets its closing words every time.
    if (COMM_queueLength(5) == 0 && COMM_draw(60))
        return;
    COMM_queuePhrase(COMM_LINKPHRASE, 3);
    if (!STATS_isExtraTime()) {
        int32_t row = COMM_isLateGame() ? 0 : !m.nearMiss ? 1 : m.cls == 0 ? 2 : 3;
        COMM_queuePhrase(COMM_scorePhrase(CLOSING[row], m.diff), 4);
    }
    // Reached with an empty queue 4 in extra time, or when the score phrase was not taken, so the
    // link phrase is still followed up.
    if (COMM_queueLength(4) == 0)
        COMM_closeWithoutScore();
}

} // namespace

// Classes the miss in two steps: how far outside the post the ball crossed, judged more strictly
// from close in, and then whether it was also above the bar. It changes no state, and the result
// lies between 0 and 5.
uint32_t COMM_missClass(const GamePoint *kick, const MatchPlayer *player, int32_t cx, int32_t cy)
{
    struct Row {
        int32_t a, b;
        uint32_t farClass;
    };
    // Each row holds the limit for just wide, the limit for wide and the class beyond that. A ball
    // crossing at x -300 is 99 outside the post: row 0 makes it 3, rows 1 to 4 make it 1.
    static constexpr Row ROWS[5] = {{48, 80, 3}, {48, 112, 3}, {64, 144, 2}, {80, 176, 2}, {80, 192, 2}};
    constexpr uint32_t OPEN = 6;
    uint32_t cls = OPEN;
    if (std::abs(cx) >= POST) {
        int32_t over = std::abs(cx) - POST, kx = std::abs(kick->x), kz = std::abs(kick->z), l2 = halfLength();
        bool attacking = inAttackingThird(player) != 0;
        // The first matching row wins, so the tests must run from the closest position outward.
        // The last row takes kicks by a player who is not in the attacking third.
        int32_t row = attacking && kz >= l2 - PENALTY_MARK && kx <= POST            ? 0
                      : attacking && kz >= l2 - 400 && kx <= GOAL_AREA_HALF         ? 1
                      : attacking && kx <= PENALTY_AREA_HALF                        ? 2
                      : attacking && kz <= l2 - GOAL_AREA                           ? 3
                                                                                    : 4;
        cls = over <= ROWS[row].a ? 0 : over <= ROWS[row].b ? 1 : ROWS[row].farClass;
    }
    // Height changes just the closer misses: class 0 becomes 4, while class 1 or a ball between
    // the posts becomes 5. Classes 2 and 3 stay, since far wide matters more than high.
    if (cy > BAR)
        return cls == 0 ? 4 : cls == OPEN || cls == 1 ? 5 : cls;
    return cls == OPEN ? 0 : cls;
}

// Builds the record of the miss and queues its lines without flushing them; COMM_onShotOff flushes
// after the call. The player must have a team, which realAttempt has checked.
int32_t COMM_missedShotLine(MatchPlayer *p)
{
    CommFacts &f = F();
    CommCarriedWords *carried = COMM_carried();
    Miss m{};
    m.p = p;
    m.t = COMM_teamIndex(p);
    m.o = m.t ^ 1;
    // Compared before the last team is overwritten. Misses by one team running count 1, 2, 3, and
    // a miss by the other starts again at 1.
    f.missStreak = m.t == carried->lastMissTeam ? f.missStreak + 1 : 1;
    carried->lastMissTeam = m.t;
    const GamePoint &k = kickPos();
    m.dist = COMM_goalDistance(&k, k.z >= 0 ? 1 : 0);
    MAUD_setMood70();
    const GamePoint &c = MATCH_getBall()->outPoint;
    m.cx = c.x;
    m.cy = c.y;
    m.phase = STATS_getFacts()->phase;
    m.cls = COMM_missClass(&k, p, m.cx, m.cy);
    f.situationCode = m.cls;
    m.clearChance = COMM_ticksSince(f.clearMomentTick) < 240;
    m.nearMiss = !m.clearChance && (m.cls == 0 || m.cls == 1);
    m.far = m.dist >= FAR_SHOT && m.phase != 2;
    m.diff = COMM_goalsOf(m.t) - COMM_goalsOf(m.o);
    firstPhrase(m);
    remarks(m);
    COMM_clearMomentWords();
    // At 0-0 there is no competition, table or score line to add.
    if (COMM_goalsOf(0) + COMM_goalsOf(1) == 0)
        return 1;
    COMM_missedChanceCompetition((int32_t)m.t);
    tableRemark(m);
    closingLine(m);
    return 1;
}

int32_t COMM_onShotOff()
{
    CommFacts &f = F();
    const MatchBall *ball = MATCH_getBall();
    // Side 0 attacks toward +z, so a ball at positive z went out at side 1's end. The tally below
    // is raised before any of the tests for a real attempt.
    uint32_t defending = teamWithSide(ball->pos.z > 0 ? 1 : 0);
    COMM_state()->teams[defending].blocksAndSaves++;
    if (f.event106Seen && std::abs(ball->pos.x) < POST) {
        COMM_sayPhrase(1136, 0);
        f.event106Seen = 0;
        return 1;
    }
    // Cleared on both paths, so the flag cannot carry over to a later ball.
    f.event106Seen = 0;
    uint32_t outcome = STATS_getFacts()->flightOutcome;
    if (outcome == 1 || outcome == 2)
        return 1;
    if (COMM_inShootout()) {
        shootoutMiss();
        return 1;
    }
    MatchPlayer *p = ball->prevOwner;
    // Not an attempt worth judging: the plain line is said and no player or team is charged with a
    // miss.
    if (goalPredicted(1) || !realAttempt(p, defending)) {
        COMM_sayPhrase(1117, 0);
        return 1;
    }
    MAUD_countC1(p);
    COMM_clearQueues();
    if (STATS_getFacts()->phase != 4) {
        COMM_missedShotLine(p);
        COMM_flushChance();
        return 1;
    }
    MAUD_setMood70();
    COMM_crowdReaction(7);
    counter0(p, -15);
    const GamePoint &c = ball->outPoint;
    // The penalty's own miss: 1164 for over the bar between the posts, 1168 for the rest, as in
    // shootoutMiss but without a remark on queue 2.
    COMM_queuePhrase(std::abs(c.x) < POST && c.y > BAR ? 1164 : 1168, 1);
    COMM_flushChance();
    return 1;
}

int32_t COMM_onBallOut()
{
    COMM_clearQueues();
    const MatchBall *ball = MATCH_getBall();
    // The player in possession comes first, then the last to touch the ball, then its previous
    // owner; all three may be null.
    MatchPlayer *x = ball->owner ? ball->owner : BALL_lastToucher() ? BALL_lastToucher() : ball->prevOwner;
    if (STATS_getFacts()->phase == 8) {
        COMM_queuePhrase(1120, 1);
        return COMM_flushChance();
    }
    // A dropped ball has nobody to blame: only the plain line.
    if (!x || !x->team) {
        COMM_queuePhrase(1130, 1);
        return COMM_flushChance();
    }
    MatchTeam *opponent = x->team->opponent;
    MatchPlayer *g = opponent ? TEAM_nearestToBall(opponent, 255) : nullptr;
    int32_t l2 = halfLength();
    // A ball put out from deep in the player's own end with an opponent within 320 counts as a
    // clearance, and earns the same counter and phase as one in clearanceVerdict.
    if (inOwnThird(x) && std::abs(MATCH_getPlayerIntPosition(x)->z) > l2 - PENALTY_AREA - 320 &&
        STATS_getFacts()->phase != 3 && g && PLAYER_distanceToBall(g) < 320) {
        STATS_addPlayerCounter(2, 1, x);
        COMM_queuePhrase(512, 1);
        STATS_setPhase(7);
        return COMM_flushChance();
    }
    const GamePoint &c = ball->outPoint;
    // 2 matches neither side, so without an opponent ownEnd stays false and 1130 is used.
    uint32_t oppSide = opponent ? opponent->side & 1 : 2;
    bool ownEnd = (c.z > 0 && oppSide == 0) || (c.z < 0 && oppSide == 1);
    COMM_queuePhrase(ownEnd && std::abs(c.z) >= l2 - PENALTY_AREA - 80 ? 1132 : 1130, 1);
    return COMM_flushChance();
}
