// Fixture generation. Both generators draw from the cup's generator in a
// fixed order (one number a round, one bit a scheduled fixture), so a cup
// rebuilt from its seeds gets the same fixtures and kick-off times.
#include "game/data/tourn/tourn_fixtures.h"

#include "game/data/tourn/tourn_builtin.h"
#include "game/data/tourn/tourn_calendar.h"
#include "game/data/tourn/tourn_order.h"
#include "game/data/tourn/tourn_random.h"

#include "engine/debug/print.h"

#include <cstring>

namespace {

constexpr int32_t PAIRS = 496;

// Table 2 keeps (i, j) for these first slots and turns the rest round.
constexpr bool table2Forward(int32_t i)
{
    constexpr uint8_t forward[32] = {1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0,
                                     1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    return forward[i];
}

// The two pair tables (RoundRobinPairTable): every unordered pair of 32 slots
// once, (i, j) with i < j in lexicographic order, oriented by the table's rule.
struct PairTables {
    TournPair pairs[2][PAIRS];
};

constexpr PairTables makePairTables()
{
    PairTables t{};
    int32_t k = 0;
    for (int32_t i = 0; i < 32; ++i)
        for (int32_t j = i + 1; j < 32; ++j, ++k) {
            TournPair forward{(uint8_t)i, (uint8_t)j}, back{(uint8_t)j, (uint8_t)i};
            t.pairs[0][k] = ((j - i) & 1) ? forward : back;
            t.pairs[1][k] = table2Forward(i) ? forward : back;
        }
    return t;
}

constexpr PairTables PAIR_TABLES = makePairTables();

// The generator's scratch: a static record, so a run has no allocation to fail.
struct RoundRobinScratch {
    uint8_t roundSizes[1984];
    TournPair pairs[992];
    uint8_t roundTeams[32];
    // The entries still free that name two of the group's slots, in walk
    // order: each round walks only these instead of the whole table.
    uint16_t free[PAIRS];
};
RoundRobinScratch g_scratch;

FixtureRecord blankFixture(int32_t number, int32_t order)
{
    FixtureRecord f{};
    TOURN_setFixtureNumber(&f, number);
    TOURN_setFixtureOrder(&f, order, 0);
    return f;
}

// Every fixture of the group points at itself, user bit clear. A count left
// from an earlier run may reach past the array: the array's end stops it.
void pairWithSelf(CompetitionRecord *comp, GroupRecord &group)
{
    for (int32_t k = 0; k < group.fixtureCount; ++k) {
        uint32_t index = group.fixturePtr + (uint32_t)k;
        if (index >= (uint32_t)TOURN_FIXTURES)
            break;
        comp->fixtures[index].pair = index + 1;
        TOURN_setFixtureUserFlag(comp, &comp->fixtures[index], 0);
    }
}

// Whether count more fixtures fit behind the group's first.
bool fits(const GroupRecord &group, int32_t count)
{
    return group.fixturePtr <= (uint32_t)TOURN_FIXTURES && count <= TOURN_FIXTURES - (int32_t)group.fixturePtr;
}

} // namespace

TournPair TOURN_pairTableEntry(int32_t table, int32_t k)
{
    return PAIR_TABLES.pairs[table == 1 ? 0 : 1][k];
}

void TOURN_setFixtureUserFlag(CompetitionRecord *comp, FixtureRecord *fixture, int32_t flag)
{
    auto set = [flag](FixtureRecord &f) { f.flagsMinute = (uint8_t)((f.flagsMinute & ~1) | (flag ? 1 : 0)); };
    set(*fixture);
    if (fixture->pair >= 1 && fixture->pair <= (uint32_t)TOURN_FIXTURES)
        set(comp->fixtures[fixture->pair - 1]);
}

int32_t TOURN_generateRoundRobin(TournamentRecord *cup, int32_t groupIndex)
{
    CompetitionRecord *comp = TOURN_getComp(cup, 0);
    GroupRecord &group = comp->stage.groups[groupIndex];
    int32_t n = group.teamCount;
    int32_t m = group.matchesPerPairing;
    if (n < 2)
        return 0;
    int32_t total = n * (n - 1) / 2;
    if (n > TOURN_GROUP_TEAMS || !fits(group, total * m)) {
        PRINT_printf(PRINT_ALERT, "TOURN_generateRoundRobin - group %d of %d teams, %d meetings refused\n",
                     groupIndex, n, m);
        return -2;
    }

    // The rounds: walk the pair table from entry 1 round to entry 0, taking
    // every free pair of two teams not yet in the round.
    RoundRobinScratch &s = g_scratch;
    std::memset(s.pairs, 0, sizeof s.pairs);
    const TournPair *table = PAIR_TABLES.pairs[m <= 1 ? 0 : 1];
    int32_t freeCount = 0;
    for (int32_t step = 1; step <= PAIRS; ++step) {
        int32_t k = step % PAIRS;
        if (table[k].a < n && table[k].b < n)
            s.free[freeCount++] = (uint16_t)k;
    }
    int32_t chosen = 0, rounds = 0;
    while (chosen < total) {
        uint32_t inRound = 0; // team bits
        int32_t size = 0, kept = 0, i = 0;
        for (; i < freeCount; ++i) {
            int32_t k = s.free[i];
            TournPair p = table[k];
            if ((inRound >> p.a & 1) || (inRound >> p.b & 1)) {
                s.free[kept++] = (uint16_t)k;
                continue;
            }
            inRound |= 1u << p.a | 1u << p.b;
            s.roundTeams[2 * size] = p.a;
            s.roundTeams[2 * size + 1] = p.b;
            s.pairs[chosen++] = p;
            // With at most one team left out the rest of the walk takes nothing.
            if (2 * ++size >= n - 1) {
                ++i;
                break;
            }
        }
        for (; i < freeCount; ++i)
            s.free[kept++] = s.free[i];
        freeCount = kept;
        s.roundSizes[rounds++] = (uint8_t)size;
    }

    TournCalendar &cal = cup->calendar;
    cal.month = cal.savedMonth;
    cal.day = cal.savedDay;
    cal.weekday = cal.savedWeekday;
    cal.year = cal.savedYear;
    cal.stepIndex = 0;
    cal.daysAdvanced = 0;
    cal.roundsToFit = (uint16_t)(m * rounds);

    int32_t made = 0;
    for (int32_t k = 0; k < m; ++k) {
        int32_t round = 0, c = 0;
        uint32_t r = TOURN_random(cup) % s.roundSizes[0];
        for (int32_t i = 0; i < total; ++i) {
            if (c >= s.roundSizes[round]) {
                ++round;
                TOURN_advanceDate(cup, 0, 0);
                r = TOURN_random(cup) % s.roundSizes[0];
                c = 0;
            }
            FixtureRecord f = blankFixture(made, groupIndex);
            const TournPair &p = s.pairs[i];
            f.homeTeam = group.teams[(k & 1) ? p.a : p.b];
            f.awayTeam = group.teams[(k & 1) ? p.b : p.a];
            ++c;
            FixtureDate date{cal.month, cal.day, cal.year, cal.weekday, 0, 0};
            int32_t light;
            bool late = (uint32_t)c >= r;
            if (cal.weekday != 0 || group.roundCode == 59) {
                light = 2;
                date.hour = 19;
                date.minute = late ? 30 : 0;
            } else if (late && r >= 8) {
                light = 2;
                date.hour = 19;
            } else {
                light = 1;
                date.hour = late ? 13 : 12;
                date.minute = 30;
            }
            TOURN_setFixtureDate(&f, date);
            TOURN_setFixtureOrder(&f, groupIndex, light);
            comp->fixtures[group.fixturePtr + (uint32_t)made++] = f;
        }
        TOURN_advanceDate(cup, 0, 0);
    }
    group.fixtureCount = (uint16_t)(group.fixtureCount + made);
    pairWithSelf(comp, group);
    return made;
}

int32_t TOURN_fixturesFromSchedule(CompetitionRecord *comp, int32_t groupIndex)
{
    GroupRecord &group = comp->stage.groups[groupIndex];
    group.fixtureCount = 0;
    const ScheduleTable *table = TOURN_getSchedule(group.schedule);
    if (!table)
        return 0;
    int32_t entries = 0;
    while (entries * 7 < table->size && table->entries[entries * 7] != 255)
        ++entries;
    if (!fits(group, entries)) {
        PRINT_printf(PRINT_ALERT, "TOURN_fixturesFromSchedule - table %s of group %d refused\n", table->name,
                     groupIndex);
        return -2;
    }
    TournamentRecord *cup = comp->cup;
    bool crossGroups = cup && (cup->cupType == 12 || cup->cupType == 38) && comp->stage.stageType == 1;
    for (int32_t k = 0; k < entries; ++k) {
        const uint8_t *e = table->entries + 7 * k;
        uint32_t late = TOURN_random(cup) & 1;
        FixtureRecord f = blankFixture(k, groupIndex);
        f.homeTeam = group.teams[e[0] & 31];
        if (crossGroups && (e[1] & 0x20))
            f.awayTeam = comp->stage.groups[e[1] >> 6].teams[e[1] & 31];
        else
            f.awayTeam = group.teams[e[1] & 31];
        FixtureDate date;
        date.month = e[3] % 12;
        date.day = e[4] & 31;
        date.year = e[6] & 3;
        date.weekday = (TOURN_monthWeekday(date.month) + date.day - 1 + date.year) % 7;
        bool evening = (e[5] & 3) >= 2;
        date.hour = evening ? 19 : 15;
        date.minute = late ? 30 : 0;
        TOURN_setFixtureDate(&f, date);
        TOURN_setFixtureOrder(&f, groupIndex, evening ? 2 : 1);
        comp->fixtures[group.fixturePtr + (uint32_t)k] = f;
    }
    group.fixtureCount = (uint16_t)entries;
    TOURN_sortGroupFixtures(comp, groupIndex);
    pairWithSelf(comp, group);
    return entries;
}
