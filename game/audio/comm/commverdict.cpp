// What the result means, as one line at the end of a competition match: in
// a cup, through, out, the final reached or won; in a league, the title,
// the places at the top and bottom and the thirds of the table. The lines
// stand in tables by round and outcome.
#include "game/audio/comm/commend.h"

#include "game/audio/comm/commplay.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/commentary.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"

namespace {

constexpr int32_t FINAL = 7;

// A line by whom the tie goes to (F, O, neither); flagged lines decide the
// outcome for good.
struct ByTie {
    uint16_t line[3];
    uint8_t flagged; // bit i: line i sets titleDecided
};

// Cup full time, by round row (0, 6, 7, the rest) and outcome.
constexpr ByTie CUP_ROUNDS[4][3] = {
    {{{696, 692, 691}, 0}, {{685, 684, 683}, 0}, {{682, 678, 677}, 0}},
    {{{671, 643, 642}, 0}, {{664, 635, 634}, 0}, {{663, 629, 628}, 0}},
    {{{655, 643, 642}, 3}, {{655, 648, 634}, 3}, {{655, 648, 628}, 3}},
    {{{647, 643, 642}, 0}, {{636, 635, 634}, 0}, {{633, 629, 628}, 0}},
};
// Group rounds: sure of going through, sure to be out, still open; each
// by outcome, the line when the other test also holds first.
constexpr uint16_t CUP_GROUP[3][3][2] = {
    {{600, 608}, {595, 599}, {586, 594}},
    {{601, 607}, {596, 598}, {587, 593}},
    {{602, 602}, {597, 597}, {588, 588}},
};
// An abandoned cup match, by round row (0, 6, 7, the rest), F not the
// winner and F the winner.
constexpr ByTie ABANDONED_ROUNDS[4][2] = {
    {{{676, 675, 674}, 0}, {{690, 689, 688}, 0}},
    {{{662, 626, 625}, 0}, {{667, 640, 639}, 0}},
    {{{655, 651, 625}, 3}, {{658, 640, 639}, 3}},
    {{{627, 626, 625}, 0}, {{641, 640, 639}, 0}},
};
constexpr uint16_t ABANDONED_GROUP[2][2][2] = {
    {{589, 592}, {603, 606}}, // sure of going through
    {{590, 591}, {604, 605}}, // still open
};
// League full time, by outcome.
struct ByOutcome {
    uint16_t line[3];
};
constexpr ByOutcome TOP_ANYWAY = {{795, 788, 758}}, TOP_NOW = {{794, 787, 757}};
constexpr ByOutcome FIRST_ROUND = {{796, 789, 759}};
constexpr ByOutcome LAST_ROUND[5] = {
    {{785, 775, 770}}, // second either way
    {{786, 776, 771}}, // the top third
    {{782, 772, 767}}, // bottom
    {{783, 773, 768}}, // the bottom third
    {{784, 774, 769}}, // the middle
};

int32_t say(uint16_t id, bool decides)
{
    if (decides)
        COMM_facts().titleDecided = 1;
    return COMM_sayPhrase(id, 0);
}

int32_t sayByTie(const ByTie &row, int32_t who)
{
    return say(row.line[who], (row.flagged >> who & 1) != 0);
}

int32_t roundRow(int32_t round)
{
    return round == 0 ? 0 : round == 6 ? 1 : round == FINAL ? 2 : 3;
}

int32_t tieIndex(int32_t result, const CommVerdict &v)
{
    return result == v.F ? 0 : result == v.O ? 1 : 2;
}

// The finals of competition types 10 and 19: the trophy won or lost.
// Returns -1 when the type has no say here.
int32_t trophyFinal(int32_t tie, const CommVerdict &v)
{
    int32_t type = COMM_competitionType();
    if (type != 10 && type != 19)
        return -1;
    if (COMM_roundCode() != FINAL)
        return 0;
    if (type == 10)
        return say(v.outcome == COMM_WON ? 794 : 648, true);
    if (tie == v.F || tie == v.O)
        return say(tie == v.F ? 794 : 648, true);
    return 0;
}

} // namespace

int32_t COMM_competitionType()
{
    return SETTINGS_getCompetitionType(SETTINGS_get());
}

int32_t COMM_roundCode()
{
    return SETTINGS_getRoundKind(SETTINGS_get());
}

int32_t COMM_teamLine(int32_t side)
{
    const KvdbTeamRecord *t = MSETUP_getSide(side)->teamRecord;
    return t ? (t->lineRatings[1] + t->lineRatings[3]) >> 1 : 0;
}

int32_t COMM_teamOverall(int32_t side)
{
    const KvdbTeamRecord *t = MSETUP_getSide(side)->teamRecord;
    return t ? t->overallRating : 0;
}

int32_t COMM_teamInfo(int32_t side)
{
    const KvdbTeamRecord *t = MSETUP_getSide(side)->teamRecord;
    return t ? t->info2 : 0;
}

int32_t COMM_lastRoundRow(const CommVerdict &v)
{
    int32_t third = v.N / 3;
    if (v.W == 2 && v.B == 2)
        return 0;
    if (v.W <= third)
        return 1;
    if (v.B == v.N)
        return 2;
    if (v.B > 2 * third)
        return 3;
    return v.B <= third || v.W > 2 * third ? -1 : 4;
}

int32_t COMM_playersOn(int32_t side)
{
    return (int32_t)MATCH_getTeam((uint32_t)side)->onPitch;
}

CommVerdict COMM_verdictFacts()
{
    CommVerdict v{};
    v.F = COMM_focusSide();
    v.O = 1 - v.F;
    int32_t r = COMM_matchResult();
    v.outcome = r == v.F ? COMM_WON : r == 2 ? COMM_DREW : COMM_LOST;
    v.f = (int32_t)STATS_get()->goals[v.F];
    v.o = (int32_t)STATS_get()->goals[v.O];
    v.side = MSETUP_getSide(v.F);
    const int32_t *p = v.side->projections;
    v.W = p[v.outcome == COMM_WON ? 0 : v.outcome == COMM_LOST ? 1 : 2] + 1;
    v.B = p[v.outcome == COMM_WON ? 3 : v.outcome == COMM_LOST ? 4 : 5] + 1;
    v.Wl = p[1] + 1;
    v.Bw = p[3] + 1;
    v.Q = COMM_qualifyingPlaces();
    v.N = v.side->tableSize;
    v.K = (int32_t)REF_compareScore();
    return v;
}

int32_t COMM_cupTieVerdict()
{
    CommVerdict v = COMM_verdictFacts();
    int32_t trophy = trophyFinal(v.K, v);
    if (trophy >= 0)
        return trophy;
    int32_t round = COMM_roundCode();
    if (round == 1 || round == 2) {
        const uint16_t(*rows)[2] = v.W <= v.Q ? CUP_GROUP[0] : v.B > v.Q ? CUP_GROUP[1] : CUP_GROUP[2];
        if (rows == CUP_GROUP[2]) {
            if (v.side->played < v.side->roundsTotal - 2)
                return 0;
            return say(rows[v.outcome][0], false);
        }
        int32_t other = v.W <= v.Q ? v.Wl : v.Bw;
        return say(rows[v.outcome][other <= v.Q ? 0 : 1], false);
    }
    return sayByTie(CUP_ROUNDS[roundRow(round)][v.outcome], tieIndex(v.K, v));
}

int32_t COMM_leagueTableVerdict()
{
    CommVerdict v = COMM_verdictFacts();
    int32_t idx = v.outcome;
    if (v.W == 1)
        return v.Wl == 1 ? say(TOP_ANYWAY.line[idx], false) : say(TOP_NOW.line[idx], true);
    if (v.side->played != v.side->roundsTotal - 1) {
        if (v.side->played == 0)
            return say(FIRST_ROUND.line[idx], false);
        if (v.outcome == COMM_WON && v.side->tablePosition == 1)
            return say(798, false);
        return 0;
    }
    int32_t row = COMM_lastRoundRow(v);
    return row < 0 ? 0 : say(LAST_ROUND[row].line[idx], false);
}

int32_t COMM_abandonmentVerdict()
{
    CommVerdict v = COMM_verdictFacts();
    int32_t T = COMM_tieResult();
    int32_t trophy = trophyFinal(T, v);
    if (trophy >= 0)
        return trophy;
    int32_t won = v.outcome == COMM_WON ? 1 : 0, round = COMM_roundCode();
    if (round == 1 || round == 2) {
        if (v.W <= v.Q)
            return say(ABANDONED_GROUP[0][won][v.Wl <= v.Q ? 0 : 1], false);
        if (v.B <= v.Q)
            return 0;
        return say(ABANDONED_GROUP[1][won][v.Bw <= v.Q ? 0 : 1], false);
    }
    return sayByTie(ABANDONED_ROUNDS[roundRow(round)][won], tieIndex(T, v));
}
