// Booking a result and ranking a group. The sorts are the exchange sorts of
// the original rules: the order of equal teams after them is part of what a
// rebuilt cup must reproduce, so no other sort may stand in for them.
#include "game/data/tourn/tourn_results.h"

#include "game/data/tourn/tourn_calendar.h"
#include "game/data/tourn/tourn_fixtures.h"
#include "game/data/tourn/tourn_order.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_stage.h"

#include "engine/debug/print.h"

#include <algorithm>

namespace {

// Masks for flagsMinute, which also holds the kick-off minute in its upper six bits. That is why a
// result sets its bit with |= and never assigns the byte.
constexpr uint8_t BOOKED = 2;
constexpr uint8_t USER_MATCH = 1;

int32_t teamCount(const GroupRecord &group)
{
    return std::min<int32_t>(group.teamCount, TOURN_GROUP_TEAMS);
}

// Gives 32, one past the last possible index, for a team no user has, so that such a team ranks
// behind every user team under rule 32.
int32_t userIndex(const CompetitionRecord *comp, int32_t team)
{
    for (int32_t i = 0; i < comp->userTeamCount && i < 32; ++i)
        if (comp->userTeams[i] == team)
            return i;
    return 32;
}

// > 0 places b first, < 0 a first, 0 passes to the next rule.
int32_t compareByRule(const CompetitionRecord *comp, int32_t rule, const TeamStanding &a, const TeamStanding &b,
                      bool *decided)
{
    // The larger value ranks first: a with 4 and b with 6 gives 1, which puts b ahead.
    auto more = [](int32_t x, int32_t y) { return x == y ? 0 : (y > x ? 1 : -1); };
    switch (rule) {
    case 22: return more(a.goalsFor, b.goalsFor);
    case 23: return more(a.homeGoals, b.homeGoals);
    case 24: return more(a.awayGoals, b.awayGoals);
    case 25: return more(2 * a.awayGoals, 2 * b.awayGoals);
    // The difference is signed, so 3 goals for and 5 against count as -2 and rank behind 0.
    case 27: return more((int16_t)(a.goalsFor - a.goalsAgainst), (int16_t)(b.goalsFor - b.goalsAgainst));
    case 28: return more(a.won, b.won);
    case 29: return more(a.awayWins, b.awayWins);
    case 30: return more(a.headToHeadWins, b.headToHeadWins);
    // Ends the chain with the pair left as it stands. Without the decided flag a result of 0 would
    // pass on to the next rule.
    case 31: *decided = true; return 0;
    case 32: {
        *decided = true;
        // The team that comes earlier in the user list goes first. With a at 32 (no user) and b at
        // 0 the pair is swapped; in the reverse case 0 is enough, since decided already stops the
        // chain.
        int32_t ia = userIndex(comp, a.teamId), ib = userIndex(comp, b.teamId);
        return ib < ia ? 1 : 0;
    }
    default: return 0;
    }
}

// Orders by points first, then runs the tie-break rules over pairs equal on points. The second
// pass swaps only such pairs, so it cannot disturb the points order.
void sortRecord(const CompetitionRecord *comp, GroupRecord &group)
{
    int32_t n = teamCount(group);
    TeamStanding *s = group.standings;
    // Not a stable sort: with A 1, B 1 and C 2 points, C changes places with A and the result is
    // C, B, A. Equal teams can therefore end up reversed, and the second pass starts from that
    // order.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            if (s[i].points < s[j].points)
                std::swap(s[i], s[j]);
    int32_t rules = std::min<int32_t>(group.rules.tieBreakCount, 6);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j) {
            if (s[i].points != s[j].points)
                continue;
            for (int32_t k = 0; k < rules; ++k) {
                bool decided = false;
                int32_t c = compareByRule(comp, group.rules.tieBreak[k], s[i], s[j], &decided);
                if (c > 0)
                    std::swap(s[i], s[j]);
                // The first rule that separates the pair is the last one applied. Later rules are
                // reached only while the result is 0 and undecided.
                if (c != 0 || decided)
                    break;
            }
        }
}

// Only the rules in use count: a 30 stored beyond tieBreakCount is ignored.
bool hasHeadToHead(const GroupRecord &group)
{
    int32_t rules = std::min<int32_t>(group.rules.tieBreakCount, 6);
    return std::find(group.rules.tieBreak, group.rules.tieBreak + rules, 30) != group.rules.tieBreak + rules;
}

// Tells whether two teams belong to the same head-to-head block. Equal points are enough in cup
// type 28; other types also need equal goal difference and equal goals scored.
bool level(int32_t cupType, const TeamStanding &a, const TeamStanding &b)
{
    if (a.points != b.points)
        return false;
    if (cupType == 28)
        return true;
    return (int16_t)(a.goalsFor - a.goalsAgainst) == (int16_t)(b.goalsFor - b.goalsAgainst) &&
           a.goalsFor == b.goalsFor;
}

// Turns the k-th fixture of a group into a record of the competition's array. Null covers both a k
// past the group's count and an index past the array, so callers test the pointer.
FixtureRecord *groupFixture(CompetitionRecord *comp, const GroupRecord &group, int32_t k)
{
    uint32_t index = group.fixturePtr + (uint32_t)k;
    return k < group.fixtureCount && index < (uint32_t)TOURN_FIXTURES ? &comp->fixtures[index] : nullptr;
}

// Counts wins in the matches that level teams played against each other. It finds a block by
// looking at neighbouring rows only, so the standings must already be sorted.
void recountHeadToHead(CompetitionRecord *comp, GroupRecord &group)
{
    int32_t n = teamCount(group);
    int32_t cupType = comp->cup ? comp->cup->cupType : 0;
    TeamStanding *s = group.standings;
    for (int32_t i = 0; i + 1 < n; ++i) {
        int32_t k = 0;
        while (i + k + 1 < n && level(cupType, s[i], s[i + k + 1]))
            ++k;
        if (k == 0)
            continue;
        // Old counts are dropped first, because the loop below goes through all the group's booked
        // fixtures again and would otherwise add to them.
        for (int32_t t = i; t <= i + k; ++t)
            s[t].headToHeadWins = 0;
        // The pointers returned stay valid during the count because no row moves until the caller
        // sorts again.
        auto inBlock = [&](int32_t team) -> TeamStanding * {
            for (int32_t t = i; t <= i + k; ++t)
                if (s[t].teamId == team)
                    return &s[t];
            return nullptr;
        };
        for (int32_t f = 0; f < group.fixtureCount; ++f) {
            const FixtureRecord *fx = groupFixture(comp, group, f);
            if (!fx || !(fx->flagsMinute & BOOKED))
                continue;
            TeamStanding *home = inBlock(fx->homeTeam), *away = inBlock(fx->awayTeam);
            if (!home || !away)
                continue;
            // A drawn match raises neither count. The same holds for a cancelled match, which is
            // booked as 255 to 255.
            if (fx->homeScore > fx->awayScore)
                home->headToHeadWins++;
            else if (fx->awayScore > fx->homeScore)
                away->headToHeadWins++;
        }
    }
}

int32_t goals(int32_t cupType, uint8_t score)
{
    // In cup type 20 bit 7 of a score is a mark, not part of the goals: 0x82 stands for 2 goals.
    return cupType == 20 ? (score & 0x7F) : score;
}

// The first-round tie of each round and the round count of a tree code.
int32_t roundStarts(int32_t treeCode, int32_t starts[6])
{
    // Code 60, a lone final, also gives 0 rounds, as there is no further round to move into.
    if (treeCode < 61 || treeCode > 64)
        return 0;
    // Each round has half the ties of the one before. Code 62 gives 3 rounds starting at ties 0, 4
    // and 6, and the extra entry 7 marks the end. Code 64 has 5 rounds and fills all six entries.
    int32_t rounds = treeCode - 59, size = 1 << (rounds - 1), first = 0;
    for (int32_t r = 0; r < rounds; ++r, size /= 2) {
        starts[r] = first;
        first += size;
    }
    starts[rounds] = first;
    return rounds;
}

// Type 27 is absent because TOURN_advancePlayoff sends it to advanceFixedBracket before asking
// here.
bool treeAdvances(int32_t cupType)
{
    return (cupType >= 5 && cupType <= 20) || cupType == 25 || cupType == 26 || (cupType >= 28 && cupType <= 31) ||
           (cupType >= 34 && cupType <= 39);
}

// A tie of the next round: its two teams, standings, fixtures and user bits.
void fillTie(CompetitionRecord *comp, int32_t tie, int32_t first, int32_t second)
{
    GroupRecord &group = comp->stage.groups[tie];
    group.teams[0] = (uint16_t)first;
    group.teams[1] = (uint16_t)second;
    group.teamsPlaced = 2;
    group.tieSetUp = 1;
    TOURN_initStandings(&group);
    TOURN_makeGroupFixtures(comp, tie);
    // The user flags come last, since this loop reads the fixtures made for the tie just above.
    for (int32_t k = 0; k < group.fixtureCount; ++k) {
        FixtureRecord *f = groupFixture(comp, group, k);
        // The pointer difference recovers the competition's number, so comp must be an element of
        // its cup's own array and not a copy.
        if (f && (TOURN_hasTeam(comp->cup, (int32_t)(comp - comp->cup->competitions), f->homeTeam) ||
                  TOURN_hasTeam(comp->cup, (int32_t)(comp - comp->cup->competitions), f->awayTeam)))
            TOURN_setFixtureUserFlag(comp, f, 1);
    }
    // Counts the ties filled so far. TOURN_advancePlayoff stops once this reaches tieTotal.
    comp->stage.groupCount++;
}

void storeRoundWord(TournamentRecord *cup, int32_t roundCode)
{
    if (!cup->saveBlock)
        return;
    TournSaveHeader h;
    // The header is read, changed and written back whole so that its other fields survive.
    TOURN_readSaveHeader(cup->saveBlock, &h);
    h.roundWord = (uint16_t)roundCode;
    TOURN_writeSaveHeader(cup->saveBlock, &h);
}

// The fixed bracket of cup type 27: the next tie of each tie by tree size
// (4, 8 and 16 teams); -1 past the table.
int32_t fixedNextTie(int32_t treeCode, int32_t tie)
{
    static const int8_t NEXT4[] = {2, 2};
    static const int8_t NEXT8[] = {4, 4, 5, 5, 6, 6};
    static const int8_t NEXT16[] = {8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    const int8_t *table = treeCode == 61 ? NEXT4 : treeCode == 62 ? NEXT8 : treeCode == 63 ? NEXT16 : nullptr;
    int32_t size = treeCode == 61 ? 2 : treeCode == 62 ? 6 : treeCode == 63 ? 12 : 0;
    // With code 62, ties 2 and 3 both lead to tie 5, while the final, tie 6, has no entry and
    // gives -1.
    return table && tie >= 0 && tie < size ? table[tie] : -1;
}

// Cancelled matches count as played here, because the cancel routines raise fixturesPlayed as
// well.
bool tiePlayed(const GroupRecord &tie)
{
    return tie.fixturesPlayed >= tie.fixtureCount;
}

// Fills the next tie as soon as the two ties that feed it are over, without waiting for the rest
// of the round as the other cup types do.
void advanceFixedBracket(CompetitionRecord *comp)
{
    StageBlock &stage = comp->stage;
    int32_t t = comp->currentGroup, next = fixedNextTie(stage.treeSizeCode, t);
    if (next < 0 || stage.groups[next].tieSetUp)
        return;
    // Feeding ties come in pairs of an even number and the odd one after it: 2 goes with 3, and 3
    // with 2.
    int32_t partner = (t & 1) ? t - 1 : t + 1;
    if (!tiePlayed(stage.groups[t]) || !tiePlayed(stage.groups[partner]))
        return;
    TOURN_sortGroup(comp, t);
    TOURN_sortGroup(comp, partner);
    // The partner's winner takes the first place and the winner of the tie just played the second,
    // so the order of the teams depends on which tie ended last.
    fillTie(comp, next, stage.groups[partner].standings[0].teamId, stage.groups[t].standings[0].teamId);
    storeRoundWord(comp->cup, stage.groups[next].roundCode);
    TOURN_buildFixtureOrder(comp, 2);
}

// In a play-off the last tie, the final, decides: with 15 ties that is index 14. Any other stage
// is decided by group 0.
GroupRecord *decidingGroup(TournamentRecord *cup, int32_t n, int32_t *index)
{
    CompetitionRecord *comp = TOURN_getComp(cup, n);
    if (!comp)
        return nullptr;
    *index = 0;
    if (comp->stage.stageType == 2 && comp->stage.tieTotal > 0)
        *index = std::min<int32_t>(comp->stage.tieTotal - 1, TOURN_GROUPS - 1);
    return &comp->stage.groups[*index];
}

} // namespace

// Ranks with the head-to-head counts as they are stored. TOURN_sortGroup is the one that counts
// them again.
void TOURN_rankGroup(CompetitionRecord *comp, GroupRecord *group)
{
    sortRecord(comp, *group);
}

void TOURN_sortStandings(CompetitionRecord *comp, int32_t g)
{
    if (g >= 0 && g < TOURN_GROUPS)
        sortRecord(comp, comp->stage.groups[g]);
}

// Sorts twice when rule 30 is in use. The first sort brings level teams next to each other, which
// recountHeadToHead needs; the second ranks them with the fresh counts.
void TOURN_sortGroup(CompetitionRecord *comp, int32_t g)
{
    if (g < 0 || g >= TOURN_GROUPS)
        return;
    GroupRecord &group = comp->stage.groups[g];
    // Cleared so that counts left from an earlier call cannot influence the first sort.
    for (int32_t t = 0; t < teamCount(group); ++t)
        group.standings[t].headToHeadWins = 0;
    sortRecord(comp, group);
    if (!hasHeadToHead(group))
        return;
    recountHeadToHead(comp, group);
    sortRecord(comp, group);
}

// Places start at 1. A team that is not in the group gets the place after the last one.
int32_t TOURN_getPosition(const GroupRecord *group, int32_t team)
{
    int32_t n = teamCount(*group);
    for (int32_t t = 0; t < n; ++t)
        if (group->standings[t].teamId == team)
            return t + 1;
    return n + 1;
}

void TOURN_updateStandings(CompetitionRecord *comp, int32_t g, FixtureRecord *f)
{
    TeamStanding *h = TOURN_findStanding(comp, g, f->homeTeam);
    TeamStanding *a = TOURN_findStanding(comp, g, f->awayTeam);
    if (!h || !a)
        PRINT_printf(PRINT_ALERT, "TOURN_updateStandings - team %d of group %d has no standing: nothing booked for it\n",
                     h ? f->awayTeam : f->homeTeam, g);
    // The point values are those of group g even when a team's row was found in another group. g
    // indexes the array unchecked here, so the caller must pass 0..48.
    const GroupRecord &group = comp->stage.groups[g];
    int32_t cupType = comp->cup ? comp->cup->cupType : 0;
    int32_t hg = f->homeScore, ag = f->awayScore;
    // Read as signed bytes, so a stored 255 takes one point away.
    int32_t win = (int8_t)group.pointsWin, draw = (int8_t)group.pointsDraw, lose = (int8_t)group.pointsLose;
    // Bit 7 of the home score marks an extra result, whose win is worth 1 point in type 20 and 4
    // in type 12. The bit must go before the comparison: 0x83 against 2 is a 3 to 2 home win, not
    // 131 to 2.
    if ((cupType == 20 || cupType == 12) && (hg & 0x80)) {
        hg &= 0x7F;
        win = cupType == 20 ? 1 : 4;
    }
    auto add = [](TeamStanding *s, int32_t points) {
        if (s)
            s->points = (uint16_t)(s->points + points);
    };
    TeamStanding empty{};
    TeamStanding &home = h ? *h : empty, &away = a ? *a : empty;
    if (hg == ag) {
        home.drawn++;
        away.drawn++;
        add(h, draw);
        add(a, draw);
    } else if (hg > ag) {
        home.won++;
        away.lost++;
        add(h, win);
        add(a, lose);
    } else {
        away.won++;
        away.awayWins++;
        home.lost++;
        add(a, win);
        add(h, lose);
    }
    home.played++;
    away.played++;
    home.goalsFor = (uint16_t)(home.goalsFor + hg);
    away.goalsFor = (uint16_t)(away.goalsFor + ag);
    home.goalsAgainst = (uint16_t)(home.goalsAgainst + ag);
    away.goalsAgainst = (uint16_t)(away.goalsAgainst + hg);
    // Only the goals a team scored at its own ground or away go here. Tie-break rules 23 and 24
    // compare these two sums.
    home.homeGoals = (uint16_t)(home.homeGoals + hg);
    away.awayGoals = (uint16_t)(away.awayGoals + ag);
}

// Books the current fixture, whose scores must already be in its record, and then lets everything
// that depends on it follow. Each call adds to counters and standings, so it must run once per
// match. A current group or fixture out of range books nothing.
void TOURN_enterResult(CompetitionRecord *comp)
{
    TournamentRecord *cup = comp->cup;
    int32_t g = comp->currentGroup;
    if (g >= TOURN_GROUPS || comp->currentFixture >= TOURN_FIXTURES)
        return;
    FixtureRecord *f = &comp->fixtures[comp->currentFixture];
    GroupRecord &group = comp->stage.groups[g];
    f->flagsMinute |= BOOKED;
    // Raised before the cancel routines run, since they compare this count with the number of
    // matches just completed in the tie.
    group.fixturesPlayed++;
    cup->matchesBooked++;
    comp->fixturesBooked++;
    TOURN_updateStandings(comp, g, f);
    if (cup->cupType == 12 || (cup->cupType == 20 && g == 6))
        TOURN_cancelThirdMatch(comp);
    if (cup->cupType == 20 && g == 4)
        TOURN_cancelReplay(comp);
    // For this type TOURN_findStanding may have booked into a row outside group g, so the first
    // three groups are all ranked again.
    if (cup->cupType == 12) {
        for (int32_t k = 0; k < 3; ++k)
            TOURN_sortGroup(comp, k);
    } else {
        TOURN_sortGroup(comp, g);
    }
    TOURN_updateEliminations(cup);
    // Comes last because a tie may have been completed by a match cancelled above, and the next
    // round is drawn from finished ties.
    if (comp->stage.stageType == 2)
        TOURN_advancePlayoff(comp);
}

// Drops the third match of a tie when the first two settled it. It acts only right after the
// second result, when fixturesPlayed is 2.
void TOURN_cancelThirdMatch(CompetitionRecord *comp)
{
    GroupRecord &tie = comp->stage.groups[comp->currentGroup % TOURN_GROUPS];
    if (comp->stage.stageType != 2 || tie.fixturesPlayed != 2 || tie.fixtureCount < 3)
        return;
    int32_t type = comp->cup->cupType;
    FixtureRecord *f1 = groupFixture(comp, tie, 0), *f2 = groupFixture(comp, tie, 1), *f3 = groupFixture(comp, tie, 2);
    if (!f1 || !f2 || !f3)
        return;
    int32_t h1 = goals(type, f1->homeScore), a1 = f1->awayScore, h2 = goals(type, f2->homeScore), a2 = f2->awayScore;
    // The two matches are taken with the grounds exchanged, so one team won both if the visitors
    // won one and the hosts the other. Scores of 1 to 2 and then 3 to 0 cancel the third match; 2
    // to 1 and 3 to 0 leave it to be played.
    if ((a1 > h1 && h2 > a2) || (h1 > a1 && a2 > h2)) {
        // Booked with 255 on both sides, the match counts as played for the tie and as a win for
        // nobody. The standings and the booked totals of cup and competition stay as they were.
        f3->flagsMinute |= BOOKED;
        f3->homeScore = f3->awayScore = 255;
        tie.fixturesPlayed++;
    }
}

// Drops the second match of a tie when the first had a winner: after 2 to 1 the replay is booked
// as 255 to 255 and the tie is complete, after 1 to 1 it stays open.
void TOURN_cancelReplay(CompetitionRecord *comp)
{
    GroupRecord &tie = comp->stage.groups[comp->currentGroup % TOURN_GROUPS];
    if (comp->stage.stageType != 2 || tie.fixturesPlayed != 1 || tie.fixtureCount < 2)
        return;
    FixtureRecord *f1 = groupFixture(comp, tie, 0), *f2 = groupFixture(comp, tie, 1);
    if (!f1 || !f2 || goals(20, f1->homeScore) == f1->awayScore)
        return;
    f2->flagsMinute |= BOOKED;
    f2->homeScore = f2->awayScore = 255;
    tie.fixturesPlayed++;
}

// Moves a play-off on by a whole round: once the last tie of the round is over, all winners are
// paired into the next one. It can be called after every result, as it returns early until then.
void TOURN_advancePlayoff(CompetitionRecord *comp)
{
    StageBlock &stage = comp->stage;
    TournamentRecord *cup = comp->cup;
    if (stage.stageType != 2 || stage.groupCount == stage.tieTotal)
        return;
    if (cup->cupType == 27) {
        advanceFixedBracket(comp);
        return;
    }
    if (!treeAdvances(cup->cupType))
        return;
    int32_t starts[6];
    int32_t rounds = roundStarts(stage.treeSizeCode, starts);
    int32_t tie = comp->currentGroup, round = -1;
    // The final's round is left out of the search, so the final, like a tree code without rounds,
    // leaves round at -1 and nothing advances.
    for (int32_t r = 0; r + 1 < rounds; ++r)
        if (tie >= starts[r] && tie < starts[r + 1])
            round = r;
    if (round < 0)
        return;
    int32_t next = starts[round + 1], size = starts[round + 1] - starts[round];
    // A first tie already set up means this round was advanced before. Going on would fill the
    // ties and raise groupCount twice.
    if (stage.groups[next].tieSetUp)
        return;
    for (int32_t t = starts[round]; t < starts[round + 1]; ++t)
        if (stage.groups[t].fixturesPlayed < stage.groups[t].fixtureCount)
            return;
    // Large enough for the widest round, the 16 opening ties of a 32-team tree.
    uint16_t winners[16];
    for (int32_t t = 0; t < size; ++t) {
        // Row 0 holds the winner only after sorting, and the round's other ties are ranked here
        // again too.
        TOURN_sortGroup(comp, starts[round] + t);
        winners[t] = stage.groups[starts[round] + t].standings[0].teamId;
    }
    // The calendar moves once for the whole round, before fillTie makes any of its fixtures.
    TOURN_advanceTwoWeeks(cup);
    // Neighbouring winners meet. With code 62 the winners of ties 0 and 1 fill tie 4 and those of
    // ties 2 and 3 fill tie 5, whose round code is then stored.
    for (int32_t k = 0; k < size / 2; ++k)
        fillTie(comp, next + k, winners[2 * k], winners[2 * k + 1]);
    storeRoundWord(cup, stage.groups[next + size / 2 - 1].roundCode);
    TOURN_buildFixtureOrder(comp, 2);
}

// Re-sorts the deciding group in place and takes its first row. It does not ask whether play is
// over, so during the stage it names the present leader. A competition number out of range gives
// -1.
int32_t TOURN_getWinner(TournamentRecord *cup, int32_t n)
{
    int32_t g;
    GroupRecord *group = decidingGroup(cup, n, &g);
    if (!group)
        return -1;
    TOURN_sortGroup(&cup->competitions[n], g);
    return group->standings[0].teamId;
}

int32_t TOURN_getRunnerUp(TournamentRecord *cup, int32_t n)
{
    int32_t g;
    GroupRecord *group = decidingGroup(cup, n, &g);
    if (!group)
        return -1;
    TOURN_sortGroup(&cup->competitions[n], g);
    // Row 1 is the loser when the deciding group is a two-team final, and the second-placed team
    // when it is a larger group.
    return group->standings[1].teamId;
}
