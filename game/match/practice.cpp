// Practice scenarios: the two sides set up from the practice formation
// tables, each attempt placed at its practice point, the practice's own
// dispatcher and its aim, attempt-over and restart steps, the scoring of an
// attempt and the history of the attempts that changed the goal total.
#include "game/match/practice.h"

#include "engine/math/fix.h"
#include "engine/mem/byteorder.h"
#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/referee.h"
#include "game/match/setplay.h"
#include "game/match/team.h"
#include "game/match/teamai.h"
#include "game/match/teamsheet.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"
#include "game/match/team/lineupshare.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kCorners = 0, kFreeKicks = 1, kOpenPlay = 2, kPenalties = 3, kThrowIns = 4;
// Indexed by scenario type, so the order must match the constants above: free kicks, type 1, use
// phase 5.
constexpr uint32_t kScenarioPhase[5] = {2, 5, 0, 4, 1};
constexpr uint32_t kPracticePeriods = 4;
constexpr uint32_t kStandState = 4;
// How far short of the penalty spot, along z, PRACT_restart stands the kicker.
constexpr int32_t kTakerGap = 144;
constexpr uint32_t kAiFlagRecomputeAim = 0x8;
// The held word's command buttons that start a user's attempt.
constexpr uint32_t kStartButtons = 0xFF0;
// Added once per penalty in place of elapsed seconds; see PRACT_scoreAttempt.
constexpr uint32_t kPenaltyScore = 1024;

// Indexed by team, then by number of outfield players, then by line. Columns 1 to 3 add up to the
// outfield count, and column 0 is not used by PRACT_setupTeam. Team 0 with 7 outfield players gets
// lines of 2, 2 and 3.
constexpr uint8_t kFormations[2][11][4] = {
    {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 2, 0}, {0, 0, 1, 2}, {0, 0, 2, 2}, {0, 0, 3, 2},
     {0, 2, 2, 2}, {0, 2, 2, 3}, {0, 2, 3, 3}, {0, 3, 3, 3}, {0, 4, 3, 3}},
    {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 1, 2, 0}, {0, 2, 2, 0}, {0, 2, 2, 1},
     {0, 3, 2, 1}, {0, 3, 3, 1}, {0, 4, 3, 1}, {0, 4, 3, 2}, {0, 5, 3, 2}},
};

struct Practice {
    PracticeSession s;
};
Practice g_practice;

PracticeSession &S()
{
    return g_practice.s;
}

MatchStateBlock &B()
{
    return *AI_getState();
}

int32_t halfWidth()
{
    return PITCH_get()->halfWidth;
}

int32_t halfLength()
{
    return PITCH_get()->halfLength;
}

uint32_t scenarioPhase()
{
    return kScenarioPhase[S().scenarioType % 5];
}

// The x, y, z of the set piece, held in the shared match state. Aiming moves it, and
// setRestartPoint turns it into the point play restarts from.
int32_t *cursor()
{
    return B().setPieceCursor;
}

// Visits slots in order up to onPitch, bounded by the array size, and passes over empty slots, so
// f never gets null.
template <typename F> void eachPlayer(uint32_t team, F f)
{
    MatchTeam *t = MATCH_getTeam(team);
    for (uint32_t i = 0; i < t->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        if (MatchPlayer *p = t->players[i])
            f(p);
}

void setPoint(const int32_t point[3])
{
    std::memcpy(S().practicePoint, point, sizeof S().practicePoint);
}

// Turns the cursor into the place of the restart. Open play and penalties fall through to the
// default and keep the point PRACT_restart chose.
void setRestartPoint()
{
    PracticeSession &s = S();
    MatchBall *ball = MATCH_getBall();
    int32_t *c = cursor();
    switch (s.scenarioType) {
    case kCorners: {
        c[2] = halfLength();
        // One unit beyond the goal line, while the practice point itself stays on the line.
        ball->outPoint = {c[0], c[1], halfLength() + 1};
        const int32_t point[3] = {c[0], c[1], halfLength()};
        setPoint(point);
        break;
    }
    case kFreeKicks:
        ball->outPoint = {c[0], c[1], c[2] + 1};
        REF_getIncident()->place = {c[0], c[1], c[2]};
        setPoint(c);
        break;
    case kThrowIns:
        setPoint(c);
        ball->outPoint = {c[0], c[1], c[2] + 1};
        break;
    default:
        break;
    }
}

// The first attempt starts from a fixed default for its scenario. Later ones reuse the practice
// point, except that a corner only keeps its side and is put back on the touchline.
void setCursor()
{
    PracticeSession &s = S();
    int32_t *c = cursor();
    // PRACT_recordGoalHistory clears this flag, and PRACT_stepRestart runs it before the next
    // PRACT_restart, so the defaults below serve just the attempt before that.
    if (!s.firstAttempt) {
        if (s.scenarioType == kCorners)
            c[0] = c[0] > 0 ? halfWidth() : -halfWidth();
        else
            std::memcpy(c, s.practicePoint, 3 * sizeof c[0]);
        return;
    }
    c[1] = 0;
    if (s.scenarioType == kCorners) {
        c[0] = halfWidth();
        c[2] = halfLength();
    } else if (s.scenarioType == kThrowIns) {
        c[0] = halfWidth();
        c[2] = 0;
    } else {
        c[0] = 0;
        c[2] = halfLength() / 2;
    }
}

// With deferred set, only the phase and a flag are written here, and PRACT_onPhase moves the
// actors once that phase arrives. Otherwise the players are placed and put in the standing state
// at once.
void placeTeam(uint32_t team, bool deferred)
{
    PracticeSession &s = S();
    if (s.scenarioType == kFreeKicks)
        eachPlayer(team, [](MatchPlayer *p) { p->playerFlags &= ~(uint32_t)PLAYERFLAG_IN_WALL; });
    B().phase = scenarioPhase();
    if (deferred) {
        s.flags |= 1;
        return;
    }
    eachPlayer(team, [](MatchPlayer *p) {
        PLAYER_place(p, nullptr, PLACE_HOLD);
        PLAYER_setState(p, kStandState, 0, 1, 0, 0);
    });
}

// The heading from the ball toward the centre of the goal at positive z.
int32_t aimHeading()
{
    const GamePoint &ball = MATCH_getBall()->pos;
    return FIX_atan2(ball.x, halfLength() - ball.z);
}

// Begins the aim with the first player of the attacking team, if there is one, and then resets the
// cursor.
void aim()
{
    MatchTeam *team = MATCH_getTeam(B().attackingTeam & 1);
    if (team->onPitch && team->players[0])
        SETPLAY_beginAim(team->players[0], aimHeading(), 0);
    // The copy must come before setCursor, which for a later corner reads the sign of the cursor's
    // x to tell the side.
    std::memcpy(cursor(), S().practicePoint, 3 * sizeof(int32_t));
    setCursor();
}

// A practice point drawn outside both penalty areas.
void drawPracticePoint()
{
    int32_t *c = cursor();
    // With a half width of 500, w is 1000 and the draw is 0 to 999, so x runs from 500 down to
    // -499. z covers only the positive half. The floor of 1 below keeps the remainder from
    // dividing by zero.
    uint32_t w = (uint32_t)(2 * halfWidth()), l = (uint32_t)halfLength();
    GamePoint p;
    do {
        p.x = halfWidth() - (int32_t)(RNG_next() % std::max(w, 1u));
        p.y = 0;
        p.z = (int32_t)(RNG_next() % std::max(l, 1u));
    } while (PITCH_inPenaltyArea(&p));
    c[0] = p.x;
    c[1] = 0;
    c[2] = p.z;
}

// Once attemptOver is set, PRACT_dispatch ignores further decisions until PRACT_restart clears it,
// so the first ending of an attempt is the one that counts. The steps are queued in the order
// given.
void stopAndEnd(uint32_t reason, std::initializer_list<uint32_t> steps)
{
    PracticeSession &s = S();
    s.endReason = reason;
    s.attemptOver = 1;
    for (uint32_t step : steps)
        REF_pushStep(step);
}

// Gives 2 when both teams have user controllers. A result of 1 means team 1 alone or no user at
// all.
uint32_t userSide()
{
    bool user0 = MATCH_getTeam(0)->userControllers != 0, user1 = MATCH_getTeam(1)->userControllers != 0;
    if (user0 && user1)
        return 2;
    return user0 ? 0 : 1;
}

} // namespace

PracticeSession *PRACT_getSession()
{
    return &S();
}

uint32_t PRACT_getState()
{
    return 0;
}

uint32_t PRACT_getScenarioType()
{
    return S().scenarioType;
}

void PRACT_setEndReason(uint32_t reason)
{
    S().endReason = reason;
}

uint32_t PRACT_setPlayOption()
{
    return S().option;
}

// Counts above 10 use the row for 10, and the team is reduced to 0 or 1, so the lookup stays
// inside the table.
const uint8_t *PRACT_formationRow(uint32_t team, uint32_t n)
{
    return kFormations[team & 1][std::min<uint32_t>(n, 10)];
}

void PRACT_reset()
{
    g_practice = {};
    // Starts as over, so decisions are ignored until PRACT_restart opens the first attempt.
    S().attemptOver = 1;
    S().firstAttempt = 1;
}

// Writes the formation into the team sheet's active set, copies that set over the others and then
// applies the sheet. Seven outfield players and a keeper make onPitch 8. Any nonzero keeper value
// counts as one keeper.
void PRACT_setupTeam(uint32_t team, uint32_t outfield, uint32_t keeper)
{
    MatchTeam *t = MATCH_getTeam(team);
    outfield = std::min<uint32_t>(outfield, 10);
    keeper = keeper ? 1 : 0;
    t->onPitch = outfield + keeper;
    uint8_t *sheet = t->sheet;
    const uint8_t *row = PRACT_formationRow(team, outfield);
    uint32_t active = sheet[SHEET_ACTIVE_SET] % SHEET_SETCOUNT;
    uint8_t *set = LINEUP_setOf(sheet, active);
    set[SET_DESCRIPTOR] = (uint8_t)keeper;
    set[SET_KEEPER_FLAG] = (uint8_t)keeper;
    for (uint32_t line = 1; line <= 3; line++) {
        // The descriptor holds the keeper count first and then the three line counts, hence the
        // offset by line; the row codes have no keeper entry and start at line - 1.
        set[SET_DESCRIPTOR + line] = row[line];
        int32_t code = FORM_lineRowByCount(line, row[line]);
        set[SET_ROWS + line - 1] = code < 0 ? FORM_NONE : (uint8_t)code; // no row of 0: an empty line
    }
    sheet[SHEET_FORMATION_COUNT] = (uint8_t)(outfield + keeper);
    FORM_resolveUnits(set + SET_KEEPER_FLAG, set + SET_UNITS);
    LINEUP_setLaneFlags(t, set + SET_DESCRIPTOR);
    LINEUP_numberLanes(sheet, active);
    LINEUP_fitPlayers(t, FIT_SQUAD);
    // Done after the active set is complete and before the sheet is applied, so switching to
    // another set keeps the same formation.
    for (uint32_t other = 0; other < SHEET_SETCOUNT; other++)
        if (other != active)
            std::memcpy(LINEUP_setOf(sheet, other), set, SHEET_SET_BYTES);
    LINEUP_applyTeamSheet(sheet, t);
}

// Prepares the session, periods, teams and controllers and leaves the match stopped. No attempt is
// open until PRACT_restart runs.
void PRACT_start(uint32_t type, uint32_t option, uint32_t outfield0, uint32_t keeper0, uint32_t outfield1,
                 uint32_t keeper1)
{
    PRACT_reset();
    PracticeSession &s = S();
    s.scenarioType = type % 5;
    s.option = option;
    AI_buildPeriodTable(0, kPracticePeriods);
    AI_setupPeriod(0);
    PRACT_setupTeam(0, outfield0, keeper0);
    PRACT_setupTeam(1, outfield1, keeper1);
    for (uint32_t team = 0; team < 2; team++)
        eachPlayer(team, [team](MatchPlayer *p) {
            if (p->controller)
                AI_assignController(p->controller->number, team, 0, 0, p->controller->scheme);
        });
    AI_setPhase(PHASE_STOPPED, 0);
    // Taken after both teams are set up and their controllers assigned, and kept for the whole
    // session: scoring compares against this value.
    s.userSide = userSide();
}

// Opens an attempt: picks the scenario's point, puts practice point, cursor and ball there, marks
// both teams for placing, and asks for a kick-off decision.
void PRACT_restart()
{
    PracticeSession &s = S();
    SETPLAY_endAim();
    const PitchGeometry *pitch = PITCH_get();
    // Halfway between the centre and the goal line at positive z; corners and free kicks keep it,
    // the other scenarios overwrite it.
    int32_t point[3] = {0, 0, halfLength() / 2};
    if (s.scenarioType == kOpenPlay) {
        point[0] = pitch->centreSpot.x;
        point[2] = pitch->centreSpot.z;
    } else if (s.scenarioType == kPenalties) {
        // Practice attacks the goal at positive z, so the spot on that side is taken whichever
        // entry holds it.
        const GamePoint &spot = pitch->penaltySpots[0].z > 0 ? pitch->penaltySpots[0] : pitch->penaltySpots[1];
        point[0] = spot.x;
        point[2] = spot.z;
        MatchTeam *t = MATCH_getTeam(0);
        uint32_t taker = (uint32_t)MEM_getle(t->sheet + SHEET_TAKERS + 2 * TAKER_PENALTY, 2);
        // Without the named taker on the pitch the last player listed takes it.
        MatchPlayer *named = nullptr, *lastListed = nullptr;
        eachPlayer(0, [&](MatchPlayer *p) {
            if (p->squadIndex == taker)
                named = p;
            lastListed = p;
        });
        MatchPlayer *kicker = named ? named : lastListed;
        if (kicker && kicker->actor) {
            // With the spot at z 1000 the kicker stands at 856, on the centre side of the ball.
            const int32_t at[3] = {spot.x, 0, spot.z - kTakerGap};
            ANIM_teleport(kicker->actor, at);
        }
    } else if (s.scenarioType == kThrowIns) {
        point[0] = halfWidth();
        point[2] = halfLength() / 2;
    }
    setPoint(point);
    std::memcpy(cursor(), point, sizeof point);
    GamePoint at = {point[0], point[1], point[2]};
    BALL_setPosition(&at, 1, 0);
    placeTeam(1, true);
    placeTeam(0, true);
    // The clock restarts with each attempt because PRACT_scoreAttempt reads periodSeconds as that
    // attempt's length.
    B().matchSeconds = B().periodSeconds = 0;
    // Must be cleared before the decision, since PRACT_dispatch drops everything while it is set.
    s.attemptOver = 0;
    REF_decide(REFDECISION_KICKOFF, 0);
}

// Replaces the queued referee steps with those the decision needs in practice. Kick-off leads into
// the attempt; stoppages, goals and lost attempts close it and queue the way to the next one.
void PRACT_dispatch(uint32_t d, uint32_t team)
{
    PracticeSession &s = S();
    MatchStateBlock &b = B();
    if (s.attemptOver || d == REFDECISION_INFRINGEMENT)
        return;
    // Cleared only after the early return, so a decision that is ignored leaves the steps already
    // queued untouched.
    REF_clearQueue();
    b.attackingTeam = team;
    switch (d) {
    case REFDECISION_KICKOFF:
        setRestartPoint();
        b.savedPhase = scenarioPhase();
        REF_setRestartSpot(scenarioPhase());
        // The aim step has to be queued ahead of the restart, which uses the point it settles.
        // Open play and penalties have a fixed point and go straight to the restart.
        if (s.scenarioType != kOpenPlay && s.scenarioType != kPenalties)
            REF_pushStep(REFSTEP_PRACTICE_AIM);
        REF_pushStep(REFSTEP_RESTART);
        break;
    case REFDECISION_THROW_IN:
    case REFDECISION_CORNER:
    case REFDECISION_GOAL_KICK:
    case REFDECISION_FOUL:
    case REFDECISION_SHOT_GOAL_KICK: {
        // In corners, free kicks and throw-ins a decision for team 0 ends the attempt as cleared,
        // which PRACT_scoreAttempt credits to side 1. One for team 1 is a mere stoppage and counts
        // as failed.
        uint32_t reason = s.scenarioType == kPenalties ? PRACTEND_PENALTY_OVER
                          : s.scenarioType == kOpenPlay ? PRACTEND_STOPPAGE
                          : team == 1 ? PRACTEND_STOPPAGE : PRACTEND_CLEARED;
        stopAndEnd(reason, {REFSTEP_STOP, REFSTEP_PAUSE, REFSTEP_PRACTICE_OVER, REFSTEP_WAIT_RELEASE,
                            REFSTEP_PRACTICE_RESTART});
        break;
    }
    case REFDECISION_KEEPER_BALL:
        if (s.scenarioType == kPenalties) {
            stopAndEnd(PRACTEND_PENALTY_OVER, {REFSTEP_STOP, REFSTEP_PAUSE, REFSTEP_PRACTICE_OVER,
                                               REFSTEP_WAIT_RELEASE, REFSTEP_PRACTICE_RESTART});
        } else {
            TEAMAI_assignRoles(MATCH_getTeam(0));
            TEAMAI_assignRoles(MATCH_getTeam(1));
        }
        break;
    case REFDECISION_GOAL: {
        const MatchPlayer *own = b.ownGoalPlayer, *scorer = b.scorer;
        // An own goal outranks the scorer, and one by team 1 counts for team 0. With neither
        // player recorded, the team passed with the decision gets the goal.
        bool forTeam0 = own ? (own->team && own->team->index == 1) : scorer ? (scorer->team && scorer->team->index == 0)
                                                                            : team == 0;
        stopAndEnd(forTeam0 ? PRACTEND_GOAL_TEAM0 : PRACTEND_GOAL_TEAM1,
                   {REFSTEP_STOP, REFSTEP_PAUSE, REFSTEP_PRACTICE_OVER, REFSTEP_PRACTICE_RESTART});
        s.goalFlag = 1;
        break;
    }
    case REFDECISION_PERIOD_END:
        stopAndEnd(PRACTEND_TIME_UP, {REFSTEP_PRACTICE_OVER, REFSTEP_PRACTICE_RESTART});
        EVENT_raise(122, nullptr);
        break;
    case REFDECISION_ATTEMPT_LOST:
        // Set directly rather than through stopAndEnd, so the end reason already in the session
        // stands and is the one scored.
        s.attemptOver = 1;
        EVENT_raise(122, nullptr);
        REF_pushStep(REFSTEP_PRACTICE_OVER);
        REF_pushStep(REFSTEP_PRACTICE_RESTART);
        break;
    case REFDECISION_PLAY_ON:
    case REFDECISION_PLAY_ON_KICK:
        REF_getState()->stepTimer = 0;
        REF_releasePlay(PHASE_IN_PLAY, team);
        // A released penalty still needs a step that waits for the kick; other scenarios simply
        // play on.
        if (s.scenarioType == kPenalties)
            REF_pushStep(REFSTEP_AWAIT_KICK);
        break;
    default:
        break;
    }
    // Tested after the switch, so it sees the period flags as the chosen case left them.
    if (b.periodFlags & PERIOD_STOPPED)
        SETPLAY_onStoppage();
    REF_nextStep();
}

// Runs again on each visit until the point is settled: at once when the taker has no controller,
// or when his user presses a start button.
void PRACT_stepAim()
{
    PracticeSession &s = S();
    MatchStateBlock &b = B();
    RefereeState &r = *REF_getState();
    if (s.scenarioType == kOpenPlay || s.scenarioType == kPenalties) {
        REF_nextStep();
        return;
    }
    // First visit only. The step number set at the end keeps later visits from restarting the aim
    // and losing the user's choice.
    if (r.stepNumber == 0) {
        b.phase = scenarioPhase();
        b.aiFlags |= AIFLAG_RESTART_SETUP;
        aim();
        EVENT_raise(138, nullptr);
        r.stepNumber = 2;
    }
    if (b.aiFlags & kAiFlagRecomputeAim)
        aim();
    // The set piece is the user's when the taker the aim named has a
    // controller: he stands while his pad picks the side and a button starts
    // the attempt. Without one the next attempt's point is drawn.
    MatchPlayer *taker = b.restartTaker;
    const ControllerRecord *user = taker ? taker->controller : nullptr;
    if (!user) {
        drawPracticePoint();
        // The draw can land anywhere outside the area; for a corner or throw-in this moves it to
        // the touchline on the side the draw fell.
        PRACT_clampCursor(0);
    } else {
        PLAYER_setState(taker, PS_KNOCKED_DOWN, 0, 0, (uint32_t)PLAYER_getFallTime(taker), 0);
        if (taker->actor) {
            const GamePoint *at = MATCH_getPlayerIntPosition(taker);
            const int32_t here[3] = {at->x, 0, at->z};
            ANIM_placeAt(taker->actor, here, &MATCH_getBall()->pos.x);
        }
        PRACT_clampCursor(user->held);
        // Returning without REF_nextStep keeps this step current, so the side can still be
        // changed. The mask covers bits 4 to 11 and leaves out bits 0 and 1, which pick the side.
        if (!(user->held & kStartButtons))
            return;
    }
    // Comes after the last clamp, so the settled cursor is what reaches the ball's out point and
    // the practice point.
    setRestartPoint();
    SETPLAY_endAim();
    REF_nextStep();
}

// Takes two visits. The first scores the attempt, holds the clock and stops play; the second
// clears the goal flag and moves on. The step number keeps the attempt from being scored twice.
void PRACT_stepAttemptOver()
{
    PracticeSession &s = S();
    RefereeState &r = *REF_getState();
    if (r.stepNumber == 0) {
        if (s.goalFlag)
            EVENT_raise(2, nullptr);
        PRACT_scoreAttempt();
        B().periodFlags |= PERIOD_CLOCK_HELD;
        AI_setPhase(PHASE_STOPPED, 0);
        r.stepNumber = 1;
        return;
    }
    s.goalFlag = 0;
    EVENT_raise(9, nullptr);
    REF_nextStep();
}

void PRACT_stepRestart()
{
    // History comes first: it clears firstAttempt and places both teams at once, while
    // PRACT_restart then resets the clock and marks the teams for deferred placing.
    PRACT_recordGoalHistory();
    PRACT_restart();
    REF_nextStep();
}

// Finishes what placeTeam deferred. Other phases leave the flag standing, and clearing it on the
// right one makes the placing happen once per request.
void PRACT_onPhase(uint32_t phase)
{
    PracticeSession &s = S();
    if (!(s.flags & 1) || phase != scenarioPhase())
        return;
    s.flags &= ~1u;
    for (uint32_t team = 0; team < 2; team++)
        eachPlayer(team, [](MatchPlayer *p) {
            if (!p->actor)
                return;
            // The pending movement is dropped first, so the player does not walk on from the spot
            // he is put on.
            ANIM_clearGoTo(p->actor);
            ANIM_placeAt(p->actor, ANIM_getActivePoint(p->actor), nullptr);
        });
}

// Adds to the running total, then decides which side won the attempt. An attempt nobody won is
// only counted as failed, and since the goals do not change it never enters the history.
void PRACT_scoreAttempt()
{
    PracticeSession &s = S();
    MatchStateBlock &b = B();
    if (s.scenarioType == kPenalties) {
        // Each penalty adds 1024 and a win for the user's side adds 1 more. Three penalties with
        // two won make 3074, so one total carries both counts while wins stay below 1024.
        s.scoreTotal += kPenaltyScore;
        s.last.minute = 0;
    } else {
        s.scoreTotal += b.periodSeconds;
        // Whole minutes, rounded down: 125 seconds give 2.
        s.last.minute = b.periodSeconds / 60;
    }
    s.last.endReason = s.endReason;
    uint32_t side;
    if (s.scenarioType == kPenalties) {
        // A penalty always has a winner: anything but a goal for team 0 goes to side 1.
        side = s.endReason == PRACTEND_GOAL_TEAM0 ? 0 : 1;
        if (side == s.userSide)
            s.scoreTotal += 1;
    } else if (s.endReason == PRACTEND_GOAL_TEAM0) {
        side = 0;
    } else if (s.scenarioType == kOpenPlay ? s.endReason == PRACTEND_GOAL_TEAM1 : s.endReason == PRACTEND_CLEARED) {
        side = 1;
    } else {
        s.failedAttempts++;
        return;
    }
    s.last.side = side;
    s.goals[side]++;
    // With users on both teams there is no single side to measure a deficit for.
    if (s.userSide == 2)
        return;
    int32_t other = (int32_t)s.goals[s.userSide == 0 ? 1 : 0], mine = (int32_t)s.goals[s.userSide & 1];
    // The largest deficit so far, never reduced by a later recovery. Trailing 1 to 3 gives 2.
    s.worstMargin = std::max(s.worstMargin, other - mine);
}

void PRACT_recordGoalHistory()
{
    PracticeSession &s = S();
    B().tickCountdown = 0;
    s.firstAttempt = 0;
    placeTeam(0, false);
    placeTeam(1, false);
    s.goalTotal = s.goals[0] + s.goals[1];
    if (s.goalTotal == s.historyGoals)
        return;
    // While there is room, the old goal count is the index of the next free slot. Afterwards the
    // oldest entry is shifted out and the new one goes last.
    if (s.goalTotal <= (uint32_t)PRACT_HISTORY && s.historyGoals < (uint32_t)PRACT_HISTORY) {
        s.history[s.historyGoals] = s.last;
    } else {
        std::memmove(s.history, s.history + 1, sizeof s.history - sizeof s.history[0]);
        s.history[PRACT_HISTORY - 1] = s.last;
    }
    // Remembered so that an attempt without a goal is recognised by the unchanged total and adds
    // no entry.
    s.historyGoals = s.goalTotal;
}

// Keeps the cursor where the scenario allows a restart. m is the held button word; its low two
// bits matter only for corners and throw-ins, and 0 keeps the present side.
void PRACT_clampCursor(uint32_t m)
{
    PracticeSession &s = S();
    int32_t *c = cursor();
    int32_t w = halfWidth(), l = halfLength();
    if (s.scenarioType == kCorners || s.scenarioType == kThrowIns) {
        // Bit 0 wins if both are held. With neither, an x of exactly 0 counts as the negative
        // side.
        if (m & 1)
            c[0] = -w;
        else if (m & 2)
            c[0] = w;
        else
            c[0] = c[0] > 0 ? w : -w;
        if (s.scenarioType == kCorners)
            c[2] = std::max(0, l);
        else
            c[2] = std::clamp(c[2], 0, std::max(0, l - 48));
        return;
    }
    c[2] = std::clamp(c[2], 0, std::max(0, l - 16));
    const PitchGeometry *pitch = PITCH_get();
    int32_t front = l - pitch->penaltyAreaDepth, half = pitch->penaltyAreaHalfWidth;
    // With l 1000, area depth 200 and half width 300, front is 800. A point at x 100, z 900 is
    // deep in the area and slides sideways to x 300, while one at z 820 is pulled back to z 800
    // instead. At x 350, z 820 it already lies outside and stays.
    if (c[2] > front + 32) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        int32_t m2 = std::clamp(std::abs(c[0]), half, std::max(half, w - 16));
        c[0] = c[0] < 0 ? -m2 : m2;
    } else if (c[2] > front && std::abs(c[0]) <= half) {
        c[2] = front;
    }
    // Applied last, so it also holds for a point the sideways push has moved.
    c[0] = std::clamp(c[0], 16 - w, w - 16);
}
