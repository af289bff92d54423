// The penalty shoot-out: each team's kicker order, the scoring of a kick
// with sudden death once both have had their five, the dispatcher that turns
// a kick's outcome into the next kick or the result, and the step that waits
// for a kick that was neither scored nor held.
#include "game/match/referee/refshare.h"

#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/player/movement.h"
#include "game/match/settings.h"
#include "game/match/setplay.h"
#include "game/match/stats.h"

#include <initializer_list>

namespace {

// Besides the regular kicks per team, this is the length of a row of markers and labels, so pair 6
// is shown in column 1.
constexpr uint32_t kKicks = 5;
constexpr uint32_t kLabelBase = 50;
constexpr uint32_t kRollingTicks = 180;
constexpr uint32_t kAiFlagScored = 0x10000;
constexpr uint32_t kAiFlagFavoursTeam1 = 0x20000;
enum : uint32_t { MARK_EMPTY = 0, MARK_MISSED = 1, MARK_SCORED = 2, MARK_NEXT = 3 };
constexpr uint32_t kUndecided = 2;

MatchStateBlock &B()
{
    return REF_block();
}

ShootoutRecord &S()
{
    return B().shootout;
}

// The masked bit is used directly as a team index: start() writes the team number straight into
// the flags, and scoring puts the other team's number back under the same mask.
uint32_t kicking()
{
    return S().flags & SHOOTOUT_KICKING_TEAM;
}

// Null when the stored slot is not among the players now on the pitch, so callers need to allow
// for no kicker.
MatchPlayer *kickerOf(uint32_t team)
{
    MatchTeam *t = MATCH_getTeam(team);
    uint32_t slot = S().kickerSlot[team];
    return slot < t->onPitch && slot < (uint32_t)MATCH_TEAM_PLAYERS ? t->players[slot] : nullptr;
}

// The team's order entry for the pair number, cycling over its players on
// the pitch.
void nextKicker(uint32_t team)
{
    const MatchTeam *t = MATCH_getTeam(team);
    // An empty team counts as one player so that the remainder below never divides by zero. With
    // 11 on the pitch, pair 11 comes round to order entry 0 again.
    uint32_t n = t->onPitch ? t->onPitch : 1;
    S().kickerSlot[team] = REF_module().shootoutOrder[team][S().pair % n];
    S().markers[team][S().pair % kKicks] = MARK_NEXT;
}

void decidedResult()
{
    if (SETTINGS_getShortExtraTime(SETTINGS_get())) {
        REF_decideGoldenGoalResult();
        return;
    }
    // A lead in the compared goals names the winner; when they are level, the result falls to the
    // team that REF_scoreShootoutKick left in resultTeam.
    uint32_t a = 0, b = 0;
    REF_getComparedGoals(&a, &b);
    uint32_t w = REF_judgeScore(a, b);
    if (w < 2) {
        REF_setResult(2, PHASE_WON_ON_SCORE, w);
        B().periodFlags |= PERIOD_FINAL;
    } else {
        REF_setResult(0, PHASE_WON, B().resultTeam);
    }
}

void decided()
{
    MatchStateBlock &b = B();
    b.periodFlags |= PERIOD_DECIDED;
    REF_pushSteps({REFSTEP_STOP, REFSTEP_PAUSE});
    b.savedPhase = PHASE_STOPPED;
    decidedResult();
    REF_pushSteps({REFSTEP_END_PERIOD, REFSTEP_WAIT_RELEASE, REFSTEP_FINAL_WHISTLE});
}

// The restart spot's end is chosen from attackingTeam, so the caller must store the next kicking
// team there first. The restart step later reads savedPhase to set the kick up.
void nextKick(std::initializer_list<uint32_t> slots)
{
    B().savedPhase = PHASE_SHOOTOUT_KICK;
    REF_setRestartSpot(PHASE_SHOOTOUT_KICK);
    REF_pushSteps(slots);
}

void releaseInto(uint32_t phase, uint32_t team)
{
    // The await step measures its limit on this timer, so it has to count from the release.
    REF_module().state.stepTimer = 0;
    REF_releasePlay(phase, team);
    REF_pushStep(REFSTEP_AWAIT_KICK);
}

void start(uint32_t team)
{
    MatchStateBlock &b = B();
    team &= 1;
    // Clearing the record also puts the pair at 0. The orders must be built before nextKicker
    // reads them; the second team's kicker is picked only after the first kick is scored.
    S() = ShootoutRecord{};
    REF_buildShootoutOrder(0);
    REF_buildShootoutOrder(1);
    S().kicksLeft[0] = S().kicksLeft[1] = kKicks;
    S().flags = team;
    S().firstTeam = team;
    nextKicker(team);
    b.currentKicker = kickerOf(team);
    b.aiFlags &= ~kAiFlagScored;
    b.savedPhase = PHASE_SHOOTOUT_KICK;
    b.attackingTeamWord = MATCH_getTeam(team)->side;
    REF_setRestartSpot(PHASE_SHOOTOUT_KICK);
    BALL_setPosition(&MATCH_getBall()->restartSpot, 0, 0);
    b.attach = ATTACH_BALL;
    MatchTeam *other = MATCH_getTeam(team ^ 1);
    if (other->keeperLink && other->goalkeeper)
        PLAYER_place(other->goalkeeper, nullptr, PHASE_SHOOTOUT_KICK);
    EVENT_raise(1, nullptr);
    AI_setPhase(PHASE_KICKOFF_SETUP, team);
    REF_pushSteps({REFSTEP_WAIT_RELEASE, REFSTEP_RESTART});
}

} // namespace

// The sheet's five named takers come first, then the others on the pitch in slot order, with the
// goalkeeper last unless he is a named taker.
void REF_buildShootoutOrder(uint32_t team)
{
    team &= 1;
    MatchTeam *t = MATCH_getTeam(team);
    uint32_t *order = REF_module().shootoutOrder[team];
    uint32_t n = 0;
    bool entered[MATCH_TEAM_PLAYERS] = {};
    auto enter = [&](const MatchPlayer *p) {
        // A player named twice, or named and met again on the pitch, keeps his first place only.
        if (p && p->slot < (uint32_t)MATCH_TEAM_PLAYERS && !entered[p->slot] && n < (uint32_t)REF_SHOOTOUT_ORDER) {
            entered[p->slot] = true;
            order[n++] = p->slot;
        }
    };
    for (uint32_t e = 0; e < kKicks; e++) {
        uint32_t at = SHEET_TAKERS + 2 * (4 + e);
        uint32_t squad = (uint32_t)t->sheet[at] | (uint32_t)t->sheet[at + 1] << 8;
        if (squad != TEAM_NO_ID)
            enter(TEAM_playerById(t, squad));
    }
    const MatchPlayer *keeper = nullptr;
    for (uint32_t i = 0; i < t->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        const MatchPlayer *p = t->players[i];
        if (p->position == 0)
            keeper = p;
        else
            enter(p);
    }
    enter(keeper);
    // Spare entries repeat the order from its start: with 11 entered, entry 11 copies entry 0.
    // With nobody entered they are all 0.
    for (uint32_t i = n; i < (uint32_t)REF_SHOOTOUT_ORDER; i++)
        order[i] = n ? order[i % n] : 0;
}

// Takes one kick off the kicking team and returns the winner, or 2 while undecided. Once decided,
// further calls change nothing and return the same winner.
uint32_t REF_scoreShootoutKick(uint32_t scored)
{
    MatchStateBlock &b = B();
    ShootoutRecord &s = S();
    if (s.flags & SHOOTOUT_DECIDED)
        return b.resultTeam;
    uint32_t k = kicking(), o = k ^ 1;
    if (s.kicksLeft[k])
        s.kicksLeft[k]--;
    MatchPlayer *kicker = kickerOf(k);
    uint32_t slot = s.pair % kKicks;
    if (scored) {
        s.goals[k]++;
        s.markers[k][slot] = MARK_SCORED;
        STATS_get()->shootoutGoals[k]++;
        STATS_recordGoal(k, kicker, 0, 1, (uint16_t)s.pair, 1);
    } else {
        s.markers[k][slot] = MARK_MISSED;
    }
    s.labels[k][slot] = (kicker ? kicker->slot : 0) + kLabelBase;
    uint32_t w = kUndecided;
    // A team has won when the other cannot draw level with its remaining kicks: at 3-0 with two
    // left each, 3 is more than 0 + 2.
    if (s.goals[k] > s.goals[o] + s.kicksLeft[o])
        w = k;
    else if (s.goals[o] > s.goals[k] + s.kicksLeft[k])
        w = o;
    if (w == kUndecided) {
        // Sudden death gives each team one more kick. This must follow the test above: at 5-4 with
        // none left the leader has won, but a refill first would make it 5 against 4 + 1.
        if (!s.kicksLeft[0] && !s.kicksLeft[1])
            s.kicksLeft[0] = s.kicksLeft[1] = 1;
        s.flags = (s.flags & ~SHOOTOUT_KICKING_TEAM) | o;
        // A pair is complete when the turn returns to the team that began. Every fifth pair wipes
        // the markers, which has to happen before nextKicker marks the coming kick.
        if (o == s.firstTeam) {
            s.pair++;
            if (s.pair % kKicks == 0)
                for (auto &team : s.markers)
                    for (uint32_t &m : team)
                        m = MARK_EMPTY;
        }
        nextKicker(o);
        s.flags &= ~(SHOOTOUT_NEXT_WINS | SHOOTOUT_MUST_SCORE);
        // Here o is about to kick. At 4 goals against 3 with one kick left, a goal makes 5, beyond
        // the other side's reach of 4.
        if (s.goals[k] + s.kicksLeft[k] < s.goals[o] + 1)
            s.flags |= SHOOTOUT_NEXT_WINS;
        // A miss would lose it: with 2 goals and two kicks left against 4, only 3 could still be
        // reached. The refill above leaves the next team at least one kick, so the subtraction
        // cannot wrap.
        if (s.goals[o] + s.kicksLeft[o] - 1 < s.goals[k])
            s.flags |= SHOOTOUT_MUST_SCORE;
    } else {
        s.flags |= SHOOTOUT_DECIDED;
        MatchStats *stats = STATS_get();
        if (SETTINGS_getShortExtraTime(SETTINGS_get()) && SETTINGS_getGoldenGoal(SETTINGS_get())) {
            stats->goals[w] = 1;
            stats->goals[w ^ 1] = 0;
        } else {
            stats->goals[w]++;
        }
        s.flags &= ~(SHOOTOUT_NEXT_WINS | SHOOTOUT_MUST_SCORE);
        b.resultTeam = w;
    }
    // Undecided, this is already the other team's man; once decided, the turn has not moved and it
    // stays with the last kicker.
    b.currentKicker = kickerOf(kicking());
    return w;
}

void REF_dispatchShootout(uint32_t d, uint32_t team)
{
    MatchStateBlock &b = B();
    REF_clearQueue();
    b.attackingTeam = team;
    switch (d) {
    case REFDECISION_KICKOFF:
        start(team);
        break;
    case REFDECISION_CORNER:
    case REFDECISION_GOAL_KICK:
        EVENT_raise(55, nullptr);
        [[fallthrough]];
    case REFDECISION_THROW_IN:
    case REFDECISION_KEEPER_BALL:
    case REFDECISION_SHOT_GOAL_KICK: {
        // Read before scoring, because an undecided kick passes the turn to the other team.
        if (kicking() == 0)
            b.aiFlags |= kAiFlagFavoursTeam1;
        else
            b.aiFlags &= ~kAiFlagFavoursTeam1;
        uint32_t r = REF_scoreShootoutKick(0);
        b.attackingTeam = kicking();
        b.aiFlags &= ~kAiFlagScored;
        EVENT_raise(40, nullptr);
        if (r != kUndecided)
            decided();
        else
            nextKick({REFSTEP_STOP, REFSTEP_MISSED, REFSTEP_PAUSE, REFSTEP_WAIT_RELEASE, REFSTEP_RESTART});
        break;
    }
    case REFDECISION_GOAL: {
        if (team == 1)
            b.aiFlags |= kAiFlagFavoursTeam1;
        else
            b.aiFlags &= ~kAiFlagFavoursTeam1;
        // Kept now because REF_scoreShootoutKick replaces currentKicker with the next man.
        MatchPlayer *scorer = b.currentKicker;
        MatchTeam *conceding = MATCH_getTeam((team & 1) ^ 1);
        uint32_t r = REF_scoreShootoutKick(1);
        b.attackingTeam = kicking();
        b.aiFlags |= kAiFlagScored;
        if (r != kUndecided) {
            REF_raiseGoal(conceding->goalkeeper, scorer);
            // The deciding queue has no goal step, which otherwise raises this event itself.
            EVENT_raise(2, nullptr);
            decided();
        } else {
            if (REF_matchType() != 3)
                EVENT_raise(107, nullptr);
            REF_raiseGoal(conceding->goalkeeper, scorer);
            nextKick({REFSTEP_STOP, REFSTEP_GOAL, REFSTEP_WAIT_RELEASE, REFSTEP_RESTART});
        }
        break;
    }
    case REFDECISION_PLAY_ON:
        releaseInto(PHASE_IN_PLAY, team);
        break;
    case REFDECISION_PLAY_ON_KICK:
        releaseInto(PHASE_SHOOTOUT_IN_PLAY, team);
        break;
    default:
        break;
    }
    if (b.periodFlags & PERIOD_STOPPED)
        SETPLAY_onStoppage();
    REF_nextStep();
}

// Ends a kick without a pending decision once the ball lies still and unowned, or after 180 ticks
// even if it is still moving or held.
void REF_stepAwaitKick()
{
    RefereeState &r = REF_module().state;
    if (r.flags & REFFLAG_PENDING) {
        REF_nextStep();
        return;
    }
    const MatchBall *ball = MATCH_getBall();
    if ((ball->speed != 0 || ball->owner) && r.stepTimer < kRollingTicks)
        return;
    // The shoot-out dispatcher scores a throw-in as a miss for the kicking team, so the team
    // passed here does not affect who is charged with it.
    REF_decide(REFDECISION_THROW_IN, 0);
    REF_nextStep();
}

MatchPlayer *REF_shootoutKicker(MatchTeam *team)
{
    return team && B().currentKicker && B().currentKicker->team == team ? B().currentKicker : nullptr;
}
