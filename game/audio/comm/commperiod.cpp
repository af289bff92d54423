// Play starting and stopping: the kick-off, the line a moment after a
// period restart, the whistle at each period's end (at full time the
// result, its verdicts and the score), the final whistle and the sign-off.
#include "game/audio/comm/commend.h"

#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/settings.h"
#include "game/match/stats.h"

#include <cstdlib>

namespace {

// Speaks when play starts and stops. COMM_onKickOff resets the facts of the passage of play before
// any line, and COMM_periodStartLine picks its line by period. COMM_onPeriodWhistle chooses by
// period and by the match phase that follows, and goes through fullTime when period 1 ends with no
// more play to come. There a cup or league verdict can replace the plain result and score, and a
// closing sequence may follow.
constexpr uint32_t PHASE_MORE_PLAY = 14; // extra time or a replay follows
constexpr uint32_t PHASE_PENALTIES = 15;
constexpr int32_t FINAL = 7;

const SettingsRecord *S()
{
    return SETTINGS_get();
}

bool goldenGoalMode()
{
    return SETTINGS_getShortExtraTime(S()) && SETTINGS_getGoldenGoal(S());
}

void say(uint16_t id)
{
    COMM_sayPhrase(id, 0);
}

// The full-time result for the focus side, by how it was won or lost.
uint16_t resultLine()
{
    // The result is 2 for a draw, otherwise the winning side, so comparing it with the focus side
    // tells defeat from victory.
    int32_t F = COMM_focusSide(), r = COMM_matchResult();
    int32_t f = COMM_goalsOf((uint32_t)F), o = COMM_goalsOf((uint32_t)F ^ 1), d = std::abs(f - o);
    if (r == 2)
        return 739;
    if (r != F) {
        // Checked before the margin: losing 1-4 gives 730, but 2-4 does not, since 4 is not more
        // than twice 2, and gives 729. Above 7 goals a margin of 2 still counts as narrow, so 6-8
        // gives 731.
        if (o > 3 && o > 2 * f)
            return 730;
        if (o > 7)
            return d < 3 ? 731 : 729;
        return d == 1 ? 731 : 729;
    }
    // The mirror of the defeat: 4-1 gives 745, 3-0 gives 740 because it takes at least 4 goals,
    // and 8-6 gives 741.
    if (f >= 4 && f > 2 * o)
        return 745;
    if (f > 7)
        return d < 3 ? 741 : 740;
    return d == 1 ? 741 : 740;
}

void fullTime()
{
    COMM_endCue();
    int32_t said = 0;
    if (COMM_cupMatch())
        said = COMM_cupTieVerdict();
    else if (COMM_leagueMatch())
        said = COMM_leagueTableVerdict();
    // A verdict already spoken replaces the result and score, except for match type 0, which gets
    // them regardless.
    if (!(said && SETTINGS_getMatchType(S()) != 0)) {
        COMM_clearQueues();
        COMM_queuePhrase(resultLine(), 1);
        COMM_queueFullTimeScore();
        COMM_flushChance();
    }
    if (COMM_fullTimeVerdict() && !COMM_facts().titleDecided)
        COMM_closingSequence();
}

} // namespace

void COMM_endCue()
{
    if (COMM_facts().titleDecided)
        MAUD_crowdCue(5);
    else
        MAUD_crowdCue(COMM_matchResult() != 2 ? 3 : 4);
}

void COMM_closingSequence()
{
    say(COMM_LINKPHRASE);
    say(COMM_LINKPHRASE);
    say(799);
}

bool COMM_goldenGoalWin()
{
    uint32_t period = COMM_period();
    // Needs period 2 or 3 with both the short extra time and golden goal settings on.
    if ((period != 2 && period != 3) || !goldenGoalMode())
        return false;
    uint32_t scored = COMM_facts().scoredSide;
    for (int32_t side = 0; side < 2; side++)
        if (MSETUP_getSide(side)->goldenGoalSide && scored == (uint32_t)side)
            return true;
    return false;
}

void COMM_onKickOff()
{
    CommFacts &f = COMM_facts();
    COMM_clearMomentWords();
    f.lastKeeperFouler = f.lastDefenderFouler = nullptr;
    f.passChain = 0;
    f.lastForwardPassTick = 0;
    f.scoredSide = 2;
    // Tells the start of a period from a restart later in it, such as after a goal, which gets no
    // line here.
    if (AI_getState()->periodSeconds < 2) {
        if (COMM_period() == 0 && COMM_state()->core.lastPhraseId != 820)
            say(822);
        else if (COMM_period() == 1)
            say(823);
    }
    MAUD_state().lastNameCallTick = COMM_now();
}

int32_t COMM_periodStartLine()
{
    switch (COMM_period()) {
    case 0: MAUD_crowdCue(9); break;
    case 1:
        MAUD_crowdCue(9);
        say(852);
        break;
    case 2: say(850); break;
    case 3:
    case 5: say(851); break;
    // With short extra time period 4 takes the same line as period 2; without it, the line of
    // period 6.
    case 4: say(SETTINGS_getShortExtraTime(S()) ? 850 : 853); break;
    case 6: say(853); break;
    default: break;
    }
    return 1;
}

void COMM_onPeriodWhistle()
{
    // Worked out once for the whole whistle, because periods 2 and 3 both hold back their line
    // about further play when the golden goal has settled the match.
    bool goldenGoalWin = COMM_goldenGoalWin();
    int32_t type = SETTINGS_getMatchType(S());
    uint32_t period = COMM_period(), phase = COMM_matchPhase();
    if (STATS_isTeamAbandoned(0) || STATS_isTeamAbandoned(1) || type == 1 || type == 2 || type == 3 || period >= 6)
        return;
    bool shortExtra = SETTINGS_getShortExtraTime(S()) != 0;
    switch (period) {
    case 0: COMM_halfTimeSummary(); break;
    case 1:
        // Anything but more play after period 1 means the match is over, so the full-time sequence
        // runs instead of a line about what follows.
        if (phase != PHASE_MORE_PLAY)
            fullTime();
        else if (type == 0) {
            say(725);
            COMM_endCue();
        } else if (goldenGoalMode() || COMM_matchResult() != 2)
            say(803);
        else
            say(SETTINGS_getTieType(S()) == 2 ? 1248 : 808);
        break;
    case 2:
        if (phase == PHASE_MORE_PLAY && !goldenGoalWin)
            say(806);
        break;
    case 3:
        if (phase == PHASE_PENALTIES)
            say(800);
        else if (phase == PHASE_MORE_PLAY) {
            if (!shortExtra)
                say(807);
            else if (!goldenGoalWin)
                say(SETTINGS_getRoundKind(S()) == FINAL ? 807 : 1249);
        }
        break;
    case 4:
        if (phase == PHASE_MORE_PLAY && shortExtra)
            say(806);
        break;
    case 5:
        if (phase == PHASE_MORE_PLAY)
            say(807);
        break;
    default: break;
    }
}

int32_t COMM_finalWhistleLine()
{
    COMM_clearQueues();
    COMM_state()->kept.commentaryOver = 0;
    // A whistle blown with the goal flag still on the ball gets 564 instead of 561.
    COMM_queuePhrase(MATCH_getBall()->flags & BALL_GOAL ? 564 : 561, 1);
    COMM_flushChance();
    return 1;
}
