// The matches that end another way: a shoot-out decided, a side down to six
// players, a golden goal; and the one-line verdict they close with.
#include "game/audio/comm/commend.h"

#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/commentary.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/stats.h"

#include <cstdlib>

namespace {

constexpr int32_t FINAL = 7;

int32_t matchType()
{
    return SETTINGS_getMatchType(SETTINGS_get());
}

int32_t say(uint16_t id, bool decides = false)
{
    if (decides)
        COMM_facts().titleDecided = 1;
    return COMM_sayPhrase(id, 0);
}

bool focusWon()
{
    return COMM_matchResult() == COMM_focusSide();
}

bool trophyType()
{
    int32_t type = COMM_competitionType();
    return type == 10 || type == 19;
}

// The line by round for a cup match of the ordinary types: the rows hold
// round 0, round 6 (the winner only), the final and any other round; 0 for
// the group rounds, which have their own line.
struct ByRound {
    uint16_t first, semi, final, other;
};

uint16_t byRound(const ByRound &r, int32_t round)
{
    switch (round) {
    case 0: return r.first;
    case 1:
    case 2: return 0;
    case 6: return r.semi ? r.semi : r.other;
    case FINAL: return r.final;
    default: return r.other;
    }
}

// The trophy finals of types 10 and 19: 0 when the line does not come here.
uint16_t trophyFinal(bool byCompare)
{
    if (COMM_roundCode() != FINAL)
        return 0;
    int32_t F = COMM_focusSide();
    if (COMM_competitionType() == 10 || !byCompare)
        return focusWon() ? 794 : 648;
    int32_t k = (int32_t)REF_compareScore();
    return k == F ? 794 : k == 1 - F ? 648 : 0;
}

int32_t shootoutCupLine()
{
    int32_t o = (int32_t)COMM_facts().lastShotOutcome, round = COMM_roundCode();
    int32_t kind = o == 1 ? 0 : o == 3 ? 1 : 2;
    if (!trophyType()) {
        static constexpr ByRound LOST[3] = {{679, 0, 652, 630}, {680, 0, 653, 631}, {681, 0, 654, 632}};
        static constexpr ByRound WON[3] = {{693, 668, 659, 644}, {694, 669, 660, 645}, {695, 670, 661, 646}};
        uint16_t id = byRound((focusWon() ? WON : LOST)[kind], round);
        return id ? say(id, round == FINAL) : 0;
    }
    uint16_t id = 0;
    if (COMM_competitionType() == 19 && round == FINAL) {
        int32_t leg = SETTINGS_getLegKind(SETTINGS_get());
        if (leg == 2)
            id = focusWon() ? 794 : 648;
        else if (leg == 1)
            id = trophyFinal(true);
    } else if (round == FINAL)
        id = trophyFinal(false);
    return id ? say(id, true) : 0;
}

void shootoutWinnerLine()
{
    uint32_t o = COMM_facts().lastShotOutcome, flight = STATS_getFacts()->flightOutcome;
    bool frame = flight == 1 || flight == 2;
    if (!focusWon())
        say(o == 1 ? 735 : o == 3 ? (frame ? 738 : 736) : 737);
    else
        say(o == 1 ? 746 : o == 3 ? (frame ? 749 : 747) : 748);
}

uint16_t withIncident(uint16_t without, uint16_t with)
{
    return AI_getState()->ownGoalPlayer ? with : without;
}

void closeUnlessDecided()
{
    if (!COMM_facts().titleDecided && COMM_shortVerdict() == 1)
        COMM_closingSequence();
}

uint16_t abandonedLeagueLine(bool won)
{
    CommVerdict v = COMM_verdictFacts();
    if (v.W == 1) {
        if (v.Wl != 1) {
            COMM_facts().titleDecided = 1;
            return won ? 792 : 755;
        }
        return won ? 793 : 756;
    }
    if (v.side->played != v.side->roundsTotal - 1)
        return 0;
    static constexpr uint16_t LAST_ROUND[5][2] = {{765, 780}, {766, 781}, {762, 777}, {763, 778}, {764, 779}};
    int32_t row = COMM_lastRoundRow(v);
    return row < 0 ? 0 : LAST_ROUND[row][won ? 1 : 0];
}

} // namespace

void COMM_onShootoutDecided()
{
    COMM_endCue();
    bool cup = COMM_cupMatch() != 0;
    int32_t said = cup ? shootoutCupLine() : 0;
    if (!(said && matchType() != 0))
        shootoutWinnerLine();
    if ((cup && trophyType()) || COMM_facts().titleDecided)
        return;
    COMM_clearQueues();
    bool won = focusWon();
    COMM_queuePhrase(cup ? (won ? 129 : 115) : (won ? 96 : 62), 1);
    bool held = COMM_queueLength(1) != 0;
    COMM_flushChance();
    if (held)
        COMM_closingSequence();
}

void COMM_onAbandonment()
{
    COMM_endCue();
    bool won = focusWon();
    int32_t said = 0;
    if (COMM_cupMatch())
        said = COMM_abandonmentVerdict();
    else if (COMM_leagueMatch()) {
        uint16_t id = abandonedLeagueLine(won);
        said = id ? say(id) : 0;
    }
    if (!(said && matchType() != 0))
        say(won ? 744 : 734);
    if (!COMM_facts().titleDecided) {
        say(won ? 95 : 61);
        COMM_closingSequence();
    }
}

void COMM_onGoldenGoalEnd()
{
    COMM_endCue();
    if (COMM_goldenGoalWin()) {
        say(withIncident(801, 802));
        return;
    }
    bool won = focusWon();
    if (COMM_cupMatch()) {
        uint16_t id = 0;
        bool decides = COMM_roundCode() == FINAL;
        if (!trophyType()) {
            static constexpr ByRound LOST[2] = {{672, 0, 649, 623}, {673, 0, 650, 624}};
            static constexpr ByRound WON[2] = {{686, 665, 656, 637}, {687, 666, 657, 638}};
            id = byRound((won ? WON : LOST)[AI_getState()->ownGoalPlayer ? 1 : 0], COMM_roundCode());
        } else
            id = trophyFinal(COMM_competitionType() == 19);
        if (id && say(id, decides) && matchType() != 0) {
            closeUnlessDecided();
            return;
        }
    }
    say(won ? withIncident(742, 743) : withIncident(732, 733));
    closeUnlessDecided();
}

int32_t COMM_shortVerdict()
{
    COMM_clearQueues();
    int32_t F = COMM_focusSide(), O = 1 - F, r = COMM_matchResult();
    uint16_t id = 0;
    if (COMM_cupMatch() && !trophyType())
        id = F == r ? 128 : 114;
    else if (!AI_getState()->ownGoalPlayer) {
        const CommFacts &f = COMM_facts();
        int32_t pF = COMM_playersOn(F), pO = COMM_playersOn(O), dq = COMM_teamInfo(F) - COMM_teamInfo(O);
        uint32_t uF = (uint32_t)F, uO = (uint32_t)O;
        if (F == r) {
            id = f.routedSide == uF                                 ? 92
                 : pF < pO && f.shortHandedLeadSide == uF           ? 98
                 : -dq >= 5                                         ? 110
                 : pF > pO && f.outnumberingLeadSide == uF          ? 101
                 : dq >= 5                                          ? 91
                 : std::abs(dq) > 1                                 ? 0
                                                                    : 94;
        } else if (f.routedSide == uO)
            id = 58;
        else {
            id = pF > pO && f.shortHandedLeadSide == uO    ? 67
                 : dq >= 5                                 ? 57
                 : pF < pO && f.outnumberingLeadSide == uO ? 64
                 : std::abs(dq) <= 1                       ? 60
                 : -dq >= 5                                ? 76
                                                           : 0;
        }
    }
    if (id)
        COMM_queuePhrase(id, 1);
    int32_t held = COMM_queueLength(1) != 0;
    COMM_flushChance();
    return held;
}
