// Fixture generation: the round-robin pairs and their kick-off times, the
// schedule-table fixtures, the cup calendar and the fixture order.
#include "game/data/tourn/tourn_fixtures.h"

#include "game/data/tourn/tourn_builtin.h"
#include "game/data/tourn/tourn_calendar.h"
#include "game/data/tourn/tourn_order.h"
#include "game/data/tourn/tourn_random.h"
#include "tests/game/data/tourn_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A user cup whose calendar starts on the first matchday of September.
std::unique_ptr<TournamentRecord> calendarCup(int32_t startMonth = 8)
{
    // Months count from 0, so the default 8 is September. The type and start month must be in
    // place before the calendar is started, and the calendar before fixtures are generated from
    // it.
    auto cup = tournCup(31);
    cup->setup.userStartMonth = (uint8_t)startMonth;
    TOURN_startUserCalendar(cup.get());
    return cup;
}

// Subtracts the 100 that tournGroup adds to slot numbers, so it suits groups filled by that
// helper: teams 100 and 102 print as 0v2.
std::string slotsOf(const CompetitionRecord &c, const GroupRecord &g)
{
    std::string out;
    for (int32_t k = 0; k < g.fixtureCount; ++k) {
        const FixtureRecord &f = c.fixtures[g.fixturePtr + (uint32_t)k];
        out += (k ? " " : "") + std::to_string(f.homeTeam - 100) + "v" + std::to_string(f.awayTeam - 100);
    }
    return out;
}

// Fixtures of one date form one round.
std::vector<int32_t> roundSizes(const CompetitionRecord &c, const GroupRecord &g, int32_t count)
{
    std::vector<int32_t> sizes;
    // No real date gives this value, so the first fixture opens a round and sizes.back() has an
    // element to count in.
    uint32_t last = 0xFFFFFFFF;
    for (int32_t k = 0; k < count; ++k) {
        FixtureDate d = TOURN_fixtureDate(&c.fixtures[g.fixturePtr + (uint32_t)k]);
        // Days stay below 32, so different dates give different numbers. Comparing with the
        // previous fixture alone works because a round's fixtures lie next to each other.
        uint32_t day = (uint32_t)((d.year * 12 + d.month) * 32 + d.day);
        if (day != last)
            sizes.push_back(0);
        sizes.back()++;
        last = day;
    }
    return sizes;
}

// The string pins the order of generation as well as the venues, so a change that still pairs
// everyone correctly can fail here.
struct PairCase {
    int32_t teams, meetings;
    const char *fixtures; // home v away by slot, in generation order
};

const PairCase PAIR_CASES[] = {
    {2, 2, "1v0 0v1"},
    {3, 1, "0v2 2v1 1v0"},
    {4, 1, "0v2 1v3 3v0 2v1 3v2 1v0"},
};

TEST(TournRoundRobin, SmallGroupsPairAsTheTablesSay)
{
    for (const PairCase &p : PAIR_CASES) {
        auto cup = calendarCup();
        GroupRecord &g = tournGroup(cup.get(), 0, p.teams, p.meetings);
        // Pairs times meetings: 4 teams meeting once give 4 * 3 / 2 * 1 = 6 fixtures.
        EXPECT_EQ(TOURN_generateRoundRobin(cup.get(), 0), p.teams * (p.teams - 1) / 2 * p.meetings);
        EXPECT_EQ(slotsOf(cup->competitions[0], g), p.fixtures) << p.teams << " teams";
    }
}

TEST(TournRoundRobin, RoundsOfEightAndTwentyTeams)
{
    auto cup = calendarCup();
    GroupRecord &g = tournGroup(cup.get(), 0, 8, 1);
    ASSERT_EQ(TOURN_generateRoundRobin(cup.get(), 0), 28);
    // Eight teams could fill seven rounds of four, but the expected rounds are not all full: the
    // 28 fixtures take eight dates, and the order of the sizes is part of the result.
    EXPECT_EQ(roundSizes(cup->competitions[0], g, 28), (std::vector<int32_t>{4, 4, 3, 4, 4, 4, 3, 2}));

    // Replacing the cup frees the record that g refers to, so the second half needs a reference of
    // its own.
    cup = calendarCup();
    GroupRecord &big = tournGroup(cup.get(), 0, 20, 1);
    ASSERT_EQ(TOURN_generateRoundRobin(cup.get(), 0), 190);
    EXPECT_EQ(roundSizes(cup->competitions[0], big, 190).size(), 27u);
    // The calendar must hold the same number of rounds as the dates show, because automatic date
    // steps choose their list by it.
    EXPECT_EQ(cup->calendar.roundsToFit, 27);
}

TEST(TournRoundRobin, EveryPairMeetsItsMeetingsWithVenuesBalanced)
{
    // Odd and even sizes with odd and even numbers of meetings, up to the largest group accepted:
    // 32 teams meeting four times give 1984 fixtures.
    const std::pair<int32_t, int32_t> groups[] = {{5, 2}, {8, 3}, {17, 4}, {32, 4}, {32, 1}};
    for (auto [n, m] : groups) {
        auto cup = calendarCup();
        GroupRecord &g = tournGroup(cup.get(), 0, n, m);
        // Starting at 1 leaves record 0 free, which the last check of the loop uses to show that
        // nothing is written in front of the group.
        g.fixturePtr = 1;
        ASSERT_EQ(TOURN_generateRoundRobin(cup.get(), 0), n * (n - 1) / 2 * m) << n;
        std::map<std::pair<int32_t, int32_t>, int32_t> venues;
        std::set<std::pair<uint32_t, int32_t>> teamDays;
        const CompetitionRecord &c = cup->competitions[0];
        for (int32_t k = 0; k < g.fixtureCount; ++k) {
            const FixtureRecord &f = c.fixtures[1 + k];
            venues[{f.homeTeam, f.awayTeam}]++;
            // The shift drops the low part of the key, so fixtures on one day at different times
            // count as the same day.
            uint32_t day = TOURN_fixtureDateKey(&f) >> 21;
            EXPECT_TRUE(teamDays.insert({day, f.homeTeam}).second) << n << ": a team twice on a day";
            EXPECT_TRUE(teamDays.insert({day, f.awayTeam}).second) << n << ": a team twice on a day";
            // pair holds an array index plus one, leaving 0 for no pair. The fixture at index 1 +
            // k therefore names itself with 2 + k.
            EXPECT_EQ(f.pair, (uint32_t)(2 + k)) << "each fixture is paired with itself";
            EXPECT_EQ(f.flagsMinute & 3, 0);
            // Numbers start from 0 within the group and do not depend on fixturePtr.
            EXPECT_EQ(TOURN_fixtureNumber(&f), k);
            EXPECT_EQ(TOURN_fixtureOrderValue(&f), 0);
        }
        for (int32_t a = 100; a < 100 + n; ++a)
            for (int32_t b = a + 1; b < 100 + n; ++b) {
                // Looking up a venue that was not used adds it with 0, so a single meeting reads
                // as 1 and 0.
                int32_t ab = venues[{a, b}], ba = venues[{b, a}];
                EXPECT_EQ(ab + ba, m) << n << ": " << a << "-" << b;
                // With four meetings a difference of at most 1 leaves just 2 and 2; with three it
                // allows 2 and 1.
                EXPECT_LE(std::abs(ab - ba), 1) << n << ": " << a << "-" << b;
            }
        EXPECT_EQ(c.fixtures[0].homeTeam, 0) << "nothing written before the group's first";
    }
}

TEST(TournRoundRobin, GroupsItCannotPairAreLeftOrRefused)
{
    struct Case {
        const char *what;
        int32_t teams, meetings;
        uint32_t first;
        int32_t result;
    };
    // A result of 0 means there was nothing to pair, -2 that the group was refused. Four teams
    // meeting twice need 12 records: from TOURN_FIXTURES - 12 they end on the last one, from one
    // place later they would not fit.
    const Case cases[] = {
        {"no team", 0, 2, 0, 0},
        {"one team", 1, 2, 0, 0},
        {"33 teams", 33, 1, 0, -2},
        {"past the fixture array", 4, 2, TOURN_FIXTURES - 11, -2},
        {"ending on its last fixture", 4, 2, TOURN_FIXTURES - 12, 12},
        {"a first fixture past the array", 2, 1, 70000, -2},
    };
    for (const Case &c : cases) {
        auto cup = calendarCup();
        // Known seeds let the test see below that the random state was left alone when no fixture
        // was made.
        const uint32_t seeds[6] = {1, 2, 3, 4, 5, 6};
        TOURN_seedRandom(cup.get(), seeds);
        GroupRecord &g = tournGroup(cup.get(), 0, c.teams, c.meetings);
        g.fixturePtr = c.first;
        EXPECT_EQ(TOURN_generateRoundRobin(cup.get(), 0), c.result) << c.what;
        if (c.result <= 0) {
            EXPECT_EQ(g.fixtureCount, 0) << c.what;
            EXPECT_EQ(cup->randomState[5], 6u) << c.what << ": no draw";
            // A zeroed record compared byte by byte with the whole array, so a stray write to a
            // place outside the group shows as well.
            FixtureRecord none{};
            for (const FixtureRecord &f : cup->competitions[0].fixtures)
                ASSERT_EQ(std::memcmp(&f, &none, sizeof f), 0) << c.what;
        }
    }
}

TEST(TournRoundRobin, ACountLeftFromBeforeStopsAtTheArraysEnd)
{
    // The count is added to, so a group run twice counts both runs; the
    // pairing walk over that count stops at the array's end.
    auto cup = calendarCup();
    GroupRecord &g = tournGroup(cup.get(), 0, 2, 1);
    g.fixturePtr = TOURN_FIXTURES - 1;
    // The one new fixture makes 41, far more than the single record left from fixturePtr to the
    // end of the array.
    g.fixtureCount = 40;
    EXPECT_EQ(TOURN_generateRoundRobin(cup.get(), 0), 1);
    EXPECT_EQ(g.fixtureCount, 41);
    // The last record's index plus one is TOURN_FIXTURES, so it is paired with itself like the
    // others.
    EXPECT_EQ(cup->competitions[0].fixtures[TOURN_FIXTURES - 1].pair, (uint32_t)TOURN_FIXTURES);
}

// The kick-off rule of the round-robin rounds, checked against the draws a
// copy of the generator makes: one a round, taken mod round 0's size.
TEST(TournRoundRobin, KickOffTimesFollowTheRoundsDraw)
{
    struct Case {
        int32_t teams, meetings, weekday, roundCode;
    };
    // The first case can reach the daytime times, the second starts on another weekday, the third
    // has round code 59, which forces evening even on weekday 0, and the fourth has a round code
    // that does not.
    const Case cases[] = {{20, 2, 0, 0}, {20, 1, 3, 0}, {6, 2, 0, 59}, {9, 1, 0, 55}};
    int32_t seen[4] = {}; // daytime early, daytime late, evening, evening after a draw of 8 or more
    for (const Case &k : cases) {
        auto cup = calendarCup();
        const uint32_t seeds[6] = {7, 70000, 11, 13, 17, 19};
        TOURN_seedRandom(cup.get(), seeds);
        cup->calendar.savedWeekday = (uint8_t)k.weekday;
        GroupRecord &g = tournGroup(cup.get(), 0, k.teams, k.meetings);
        g.roundCode = (uint8_t)k.roundCode;
        // The twin takes the random state before generation, so its draws repeat the generator's
        // one by one.
        auto twin = tournCup();
        std::memcpy(twin->randomState, cup->randomState, sizeof twin->randomState);
        int32_t made = TOURN_generateRoundRobin(cup.get(), 0);
        const CompetitionRecord &c = cup->competitions[0];
        // The meetings use the same rounds again, so the sizes are measured on the first one: 20
        // teams meeting twice make 380 fixtures, 190 a meeting.
        int32_t perMeeting = made / k.meetings;
        std::vector<int32_t> sizes = roundSizes(c, g, perMeeting);
        int32_t at = 0;
        for (int32_t m = 0; m < k.meetings; ++m)
            for (int32_t size : sizes) {
                // The divisor is the size of round 0 even in a smaller round, so r can be larger
                // than the round and leave it without late matches.
                uint32_t r = TOURN_random(twin.get()) % (uint32_t)sizes[0];
                for (int32_t i = 1; i <= size; ++i, ++at) {
                    const FixtureRecord &f = c.fixtures[at];
                    FixtureDate d = TOURN_fixtureDate(&f);
                    // i counts from 1. In a round of ten, r = 4 makes matches 1 to 3 early and 4
                    // to 10 late, while r = 0 or 1 makes the whole round late.
                    bool late = (uint32_t)i >= r;
                    int32_t light = TOURN_fixtureLight(&f);
                    // The fixture's own weekday decides, not the one the case started from, since
                    // the rounds move on through the calendar.
                    if (d.weekday != 0 || k.roundCode == 59) {
                        EXPECT_EQ(light, 2);
                        EXPECT_EQ(d.hour * 100 + d.minute, late ? 1930 : 1900);
                        // The counters record which rule applied, so the loop at the end can tell
                        // that no branch went untested.
                        seen[2]++;
                    } else if (late && r >= 8) {
                        EXPECT_EQ(light, 2);
                        EXPECT_EQ(d.hour * 100 + d.minute, 1900);
                        seen[3]++;
                    } else {
                        EXPECT_EQ(light, 1);
                        EXPECT_EQ(d.hour * 100 + d.minute, late ? 1330 : 1230);
                        seen[late ? 1 : 0]++;
                    }
                }
            }
        EXPECT_EQ(at, made);
        // Equal states at the end catch a draw too many or too few, which could otherwise pass
        // unseen after the last round.
        EXPECT_EQ(std::memcmp(twin->randomState, cup->randomState, sizeof twin->randomState), 0)
            << k.teams << ": one draw a round";
    }
    // Without this, other seeds or cases could leave a rule without a single match and the test
    // would still pass.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_GT(seen[i], 0) << "branch " << i;
}

TEST(TournRoundRobin, PairTablesCoverEveryPairOnce)
{
    for (int32_t table = 1; table <= 2; ++table) {
        std::set<std::pair<int32_t, int32_t>> seen;
        // 32 slots give 32 * 31 / 2 = 496 pairs.
        for (int32_t k = 0; k < 496; ++k) {
            TournPair p = TOURN_pairTableEntry(table, k);
            // The tables name a pair with either slot first, so it is put in ascending order
            // before looking for duplicates.
            EXPECT_TRUE(seen.insert({std::min(p.a, p.b), std::max(p.a, p.b)}).second);
        }
        EXPECT_EQ(seen.size(), 496u);
    }
    // Lexicographic order, turned round by the tables' rules.
    const int32_t checks[][4] = {{1, 0, 0, 1}, {1, 1, 2, 0}, {1, 31, 1, 2}, {1, 495, 30, 31},
                                 {2, 0, 0, 1}, {2, 31, 2, 1}, {2, 220, 9, 8},
                                 {2, 495, 30, 31}};
    // Slot 0 has 31 partners, so entry 31 is the first pair of slot 1, {1, 2}. Slots 0 to 7 take
    // 31 + 30 + ... + 24 = 220 entries, so entry 220 is {8, 9}, which table 2 gives as 9 and 8.
    for (const auto &c : checks) {
        TournPair p = TOURN_pairTableEntry(c[0], c[1]);
        EXPECT_EQ(p.a * 100 + p.b, c[2] * 100 + c[3]) << "table " << c[0] << " entry " << c[1];
    }
}

TEST(TournFixtures, TheUserFlagFollowsThePair)
{
    auto cup = tournCup();
    CompetitionRecord *c = &cup->competitions[0];
    c->fixtures[3].pair = 8; // fixture 7
    // A bit outside the user flag is set beforehand to show that setting and clearing the flag
    // leaves it alone.
    c->fixtures[3].flagsMinute = 0x80;
    TOURN_setFixtureUserFlag(c, &c->fixtures[3], 1);
    EXPECT_EQ(c->fixtures[3].flagsMinute, 0x81);
    EXPECT_EQ(c->fixtures[7].flagsMinute, 1);
    TOURN_setFixtureUserFlag(c, &c->fixtures[3], 0);
    EXPECT_EQ(c->fixtures[3].flagsMinute, 0x80);
    // Clearing follows the pair too, so both fixtures agree again.
    EXPECT_EQ(c->fixtures[7].flagsMinute, 0);
    // No pair, or one past the array: only the fixture itself.
    for (uint32_t pair : {0u, (uint32_t)TOURN_FIXTURES + 1, 0xFFFFFFFFu}) {
        c->fixtures[3].pair = pair;
        TOURN_setFixtureUserFlag(c, &c->fixtures[3], 1);
        // Masked because bit 0x80 is still set from above.
        EXPECT_EQ(c->fixtures[3].flagsMinute & 1, 1);
    }
}

TEST(TournSchedule, ATableGivesItsFixturesSortedWithKickOffs)
{
    auto cup = tournCup(8);
    const uint32_t seeds[6] = {3, 1, 4, 1, 5, 9};
    TOURN_seedRandom(cup.get(), seeds);
    CompetitionRecord *c = TOURN_getComp(cup.get(), 0);
    // Group 3 and a first fixture of 5 are chosen so that a mix-up of group number, array index
    // and generation number would show.
    GroupRecord &g = tournGroup(cup.get(), 3, 18, 2);
    g.schedule = (uint32_t)TOURN_findSchedule("league8");
    g.fixturePtr = 5;
    ASSERT_NE(g.schedule, 0u);
    auto twin = tournCup();
    std::memcpy(twin->randomState, cup->randomState, sizeof twin->randomState);
    // Eighteen teams meeting twice make 18 * 17 = 306 fixtures.
    ASSERT_EQ(TOURN_fixturesFromSchedule(c, 3), 306);
    EXPECT_EQ(g.fixtureCount, 306);
    const ScheduleTable *table = TOURN_getSchedule(g.schedule);
    uint32_t lastKey = 0;
    int32_t late = 0;
    std::vector<uint32_t> bits;
    // Drawn in generation order, before any sorting, so a fixture's bit is found by its number and
    // not by its place in the array.
    for (int32_t k = 0; k < 306; ++k)
        bits.push_back(TOURN_random(twin.get()) & 1);
    EXPECT_EQ(std::memcmp(twin->randomState, cup->randomState, sizeof twin->randomState), 0) << "one bit a fixture";
    std::set<int32_t> numbers;
    for (int32_t k = 0; k < 306; ++k) {
        const FixtureRecord &f = c->fixtures[5 + k];
        // Sorting moved the records; the generation number names the entry.
        int32_t n = TOURN_fixtureNumber(&f);
        ASSERT_LT(n, 306);
        numbers.insert(n);
        // An entry takes seven bytes. The test reads home and away slot from bytes 0 and 1, month
        // and day from 3 and 4, the kind of kick-off from 5 and the season year from 6.
        const uint8_t *e = table->entries + 7 * n;
        FixtureDate d = TOURN_fixtureDate(&f);
        EXPECT_EQ(f.homeTeam, 100 + e[0]);
        EXPECT_EQ(f.awayTeam, 100 + e[1]);
        EXPECT_EQ(d.month, e[3]);
        EXPECT_EQ(d.day, e[4]);
        EXPECT_EQ(d.year, e[6]);
        // A year of 365 days moves weekdays on by one, so the season year is simply added to the
        // weekday of the month's first day.
        EXPECT_EQ(d.weekday, (TOURN_monthWeekday(d.month) + d.day - 1 + d.year) % 7);
        bool evening = e[5] >= 2;
        late += (int32_t)bits[(size_t)n];
        EXPECT_EQ(TOURN_fixtureLight(&f), evening ? 2 : 1);
        // The random bit adds half an hour: 15:00 or 15:30 by day, 19:00 or 19:30 in the evening.
        EXPECT_EQ(d.hour * 100 + d.minute, (evening ? 1900 : 1500) + (bits[(size_t)n] ? 30 : 0));
        // The order value is the group's number, here 3.
        EXPECT_EQ(TOURN_fixtureOrderValue(&f), 3);
        // Pairs follow the sorted position: index 5 + k plus one. They must match the place where
        // the record ends up, unlike the number, which stays with its entry.
        EXPECT_EQ(f.pair, (uint32_t)(6 + k));
        EXPECT_GE(TOURN_fixtureDateKey(&f), lastKey);
        lastKey = TOURN_fixtureDateKey(&f);
    }
    EXPECT_EQ(numbers.size(), 306u);
    EXPECT_GT(late, 0);
    EXPECT_LT(late, 306);
}

TEST(TournSchedule, EmptyAndMissingTablesGiveNoFixture)
{
    auto cup = tournCup(25);
    CompetitionRecord *c = TOURN_getComp(cup.get(), 0);
    GroupRecord &g = tournGroup(cup.get(), 0, 4, 1);
    // A count left from before must be cleared even when the table has no entries.
    g.fixtureCount = 9;
    g.schedule = (uint32_t)TOURN_findSchedule("league25");
    ASSERT_NE(g.schedule, 0u);
    EXPECT_EQ(TOURN_fixturesFromSchedule(c, 0), 0);
    EXPECT_EQ(g.fixtureCount, 0);
    for (uint32_t id : {0u, 100000u, 0xFFFFFFFFu}) {
        g.schedule = id;
        EXPECT_EQ(TOURN_fixturesFromSchedule(c, 0), 0) << id;
    }
    // A table that would run past the fixture array writes nothing.
    g.schedule = (uint32_t)TOURN_findSchedule("league8");
    // Leaves 305 records for 306 fixtures; starting one place earlier, as below, fits exactly.
    g.fixturePtr = TOURN_FIXTURES - 305;
    EXPECT_EQ(TOURN_fixturesFromSchedule(c, 0), -2);
    EXPECT_EQ(g.fixtureCount, 0);
    EXPECT_EQ(c->fixtures[TOURN_FIXTURES - 1].homeTeam, 0);
    g.fixturePtr = TOURN_FIXTURES - 306;
    EXPECT_EQ(TOURN_fixturesFromSchedule(c, 0), 306);
}

TEST(TournSchedule, CupTwelveGroupsMeetTheOtherGroups)
{
    auto cup = tournCup(12);
    CompetitionRecord *c = TOURN_getComp(cup.get(), 0);
    c->stage.stageType = 1;
    c->stage.groupCount = 3;
    std::map<int32_t, int32_t> matches;
    for (int32_t g = 0; g < 3; ++g) {
        GroupRecord &group = c->stage.groups[g];
        group.teamCount = 4;
        // The tens digit is the group plus one, so a team's group can be read back by dividing by
        // 10.
        for (int32_t t = 0; t < 4; ++t)
            group.teams[t] = (uint16_t)(10 * (g + 1) + t);
        group.schedule = (uint32_t)TOURN_findSchedule(("cup12.groups." + std::to_string(g)).c_str());
        group.fixturePtr = (uint32_t)(64 * g);
    }
    // A second loop, because a table can name teams of another group: the teams of all three must
    // be in place before the first table is read.
    for (int32_t g = 0; g < 3; ++g) {
        ASSERT_EQ(TOURN_fixturesFromSchedule(c, g), 64) << g;
        int32_t across = 0;
        for (int32_t k = 0; k < 64; ++k) {
            const FixtureRecord &f = c->fixtures[64 * g + k];
            matches[f.homeTeam]++;
            matches[f.awayTeam]++;
            EXPECT_EQ(f.homeTeam / 10, g + 1) << "a group's table holds its own home games";
            across += f.awayTeam / 10 != g + 1;
        }
        // Of a group's 64 home games 48 stay inside the group and 16 go to the two others.
        EXPECT_EQ(across, 16) << g;
    }
    EXPECT_EQ(matches.size(), 12u);
    // The three tables hold 192 fixtures, 384 places for 12 teams, which makes 32 matches a team.
    for (auto [team, count] : matches)
        EXPECT_EQ(count, 32) << team;
    // Outside cup types 12 and 38 the slot byte's group bits are not read.
    auto other = tournCup(20);
    CompetitionRecord *o = TOURN_getComp(other.get(), 0);
    o->stage.stageType = 1;
    GroupRecord &group = o->stage.groups[0];
    group.teamCount = 4;
    for (int32_t t = 0; t < 32; ++t)
        group.teams[t] = (uint16_t)(t < 4 ? 10 + t : 0);
    group.schedule = (uint32_t)TOURN_findSchedule("cup12.groups.1");
    ASSERT_EQ(TOURN_fixturesFromSchedule(o, 0), 64);
    for (int32_t k = 0; k < 64; ++k)
        EXPECT_LT(o->fixtures[k].awayTeam, 14);
}

// Months and weekdays count from 0, days from 1. Year is the season year: 0 until December, then
// 1.
struct DateStep {
    const char *what;
    int32_t month, day, weekday, year, step;
    int32_t toMonth, toDay, toWeekday, toYear;
};

// December 29 plus 7 is 36, less 31 gives day 5 of month 0 in year 1. September has 30 days, so 17
// plus 14 becomes day 1 of month 9, with the weekday unchanged after two full weeks.
const DateStep DATE_STEPS[] = {
    {"into the next month", 0, 30, 5, 0, 3, 1, 2, 1, 0},
    {"out of February", 1, 28, 0, 0, 7, 2, 7, 0, 0},
    {"within the month", 4, 3, 6, 1, 4, 4, 7, 3, 1},
    {"December into the next season year", 11, 29, 2, 0, 7, 0, 5, 2, 1},
    {"two weeks from the 17th of September", 8, 17, 3, 0, 14, 9, 1, 3, 0},
};

TEST(TournCalendar, ExplicitStepsMoveBothDates)
{
    for (const DateStep &s : DATE_STEPS) {
        auto cup = tournCup(31);
        TournCalendar &c = cup->calendar;
        c.savedMonth = (uint8_t)s.month;
        c.savedDay = (uint8_t)s.day;
        c.savedWeekday = (uint8_t)s.weekday;
        c.savedYear = (uint8_t)s.year;
        // Set to a month that differs from the saved one, so a step taken from the wrong date
        // would give a wrong result.
        c.month = 5; // the current date is not read
        TOURN_advanceDate(cup.get(), s.step, 1);
        EXPECT_EQ(std::make_tuple(c.month, c.day, c.weekday, c.year),
                  std::make_tuple((uint8_t)s.toMonth, (uint8_t)s.toDay, (uint8_t)s.toWeekday, (uint8_t)s.toYear))
            << s.what;
        // An explicit step starts from the saved date and writes the result to both; the next
        // explicit step therefore goes on from here.
        EXPECT_EQ(std::make_tuple(c.savedMonth, c.savedDay, c.savedWeekday, c.savedYear),
                  std::make_tuple(c.month, c.day, c.weekday, c.year))
            << s.what;
    }
}

TEST(TournCalendar, AutomaticStepsTakeTheListTheRoundsNeed)
{
    struct Case {
        int32_t cupType, rounds, stageType;
        std::vector<int32_t> steps;
    };
    // Cases stand on both sides of a limit: for cup type 31 40 rounds still step by weeks and 41
    // by 3 and 4 days; for type 32 the change lies between 46 and 47. The steps also show how a
    // list goes on and repeats.
    const Case cases[] = {
        {31, 40, 1, {7, 7, 7}},
        {31, 41, 1, {3, 4, 3, 4}},
        {32, 46, 4, {7, 7}},
        {32, 47, 4, {3, 4, 3}},
        {32, 93, 4, {3, 2, 2, 3}},
        {31, 121, 1, {3, 1, 2, 1, 3}},
        {31, 161, 1, {2, 2, 1, 1, 1, 2}},
        {31, 200, 2, {7, 7}}, // a play-off always steps a week
        {31, 0, 1, {7}},
    };
    for (const Case &k : cases) {
        auto cup = tournCup(k.cupType);
        cup->competitions[0].stage.stageType = (uint8_t)k.stageType;
        TournCalendar &c = cup->calendar;
        c.month = 2;
        // From day 1 the longest case moves 21 days, so the date stays within the month and a step
        // is the plain difference of two days.
        c.day = 1;
        c.roundsToFit = (uint16_t)k.rounds;
        int32_t days = 0;
        for (size_t i = 0; i < k.steps.size(); ++i) {
            int32_t before = c.day;
            // With the last argument 0 the step of 99 is ignored and the calendar's own list is
            // used.
            TOURN_advanceDate(cup.get(), 99, 0);
            EXPECT_EQ(c.day - before, k.steps[i]) << k.rounds << " rounds, step " << i;
            days += k.steps[i];
        }
        EXPECT_EQ(c.daysAdvanced, days);
        EXPECT_EQ(c.savedDay, 0) << "the saved date stays";
    }
}

TEST(TournCalendar, AUserCupStartsOnItsMonthsFirstMatchday)
{
    for (int32_t month = 0; month < 12; ++month) {
        auto cup = calendarCup(month);
        const TournCalendar &c = cup->calendar;
        // The season year begins in September, so months 0 to 7 belong to its second calendar
        // year.
        int32_t year = month >= 8 ? 0 : 1;
        EXPECT_EQ(c.month, month);
        EXPECT_EQ(c.year, year) << month;
        // The calendar stores 0 for a day that the month formula below numbers 3, so the two
        // values must not be compared directly.
        EXPECT_EQ(c.weekday, 0);
        EXPECT_EQ(c.stepIndex, 0);
        // The first day of the month that is a matchday (weekday 3) that year.
        EXPECT_LE(c.day, 7) << month;
        // Together with a day of at most 7 this leaves one possible date, the first such weekday
        // of the month.
        EXPECT_EQ((TOURN_monthWeekday(month) + c.day - 1 + year) % 7, 3) << month;
        EXPECT_EQ(std::make_tuple(c.savedMonth, c.savedDay, c.savedWeekday, c.savedYear),
                  std::make_tuple(c.month, c.day, c.weekday, c.year));
    }
}

TEST(TournCalendar, RoundProcessingSteps)
{
    auto cup = tournCup(31);
    TournCalendar &c = cup->calendar;
    c.month = 3;
    c.day = 10;
    c.weekday = 5;
    c.year = 1;
    // Weekday 5 moves day 10 to 15, and the weekday itself to (5 + 5) % 7 = 3.
    TOURN_advanceFromToday(cup.get()); // on by the weekday's value
    EXPECT_EQ(std::make_tuple(c.month, c.day, c.weekday, c.year), std::make_tuple(3, 15, 3, 1));
    EXPECT_EQ(c.savedDay, 15);
    // Day 15 becomes 29; fourteen days leave the weekday at 3.
    TOURN_advanceTwoWeeks(cup.get());
    EXPECT_EQ(std::make_tuple(c.month, c.day, c.weekday, c.year), std::make_tuple(3, 29, 3, 1));
    EXPECT_EQ(std::make_tuple(c.savedMonth, c.savedDay), std::make_tuple(3, 29));
}

// The callback takes no arguments, so it can report through a global alone; the test resets it
// before the sort.
int32_t g_callbacks;
void countCallback()
{
    ++g_callbacks;
}

TEST(TournOrder, SortsByDateKeyThenGenerationWithTheCallback)
{
    auto cup = calendarCup();
    CompetitionRecord *c = TOURN_getComp(cup.get(), 0);
    // Two groups whose fixtures share dates: equal keys keep their numbers' order.
    c->stage.groupCount = 2;
    GroupRecord &a = tournGroup(cup.get(), 0, 20, 1);
    GroupRecord &b = tournGroup(cup.get(), 1, 20, 1);
    a.fixturePtr = 0;
    // The first group's 190 fixtures fill records 0 to 189, so the second follows without a gap.
    b.fixturePtr = 190;
    ASSERT_EQ(TOURN_generateRoundRobin(cup.get(), 0), 190);
    ASSERT_EQ(TOURN_generateRoundRobin(cup.get(), 1), 190);
    // Same order values, so some keys are equal across the groups.
    for (int32_t i = 0; i < 380; ++i)
        TOURN_setFixtureOrder(&c->fixtures[i], 0, 1);
    TOURN_setMatchCallback(cup.get(), countCallback);
    g_callbacks = 0;
    TOURN_buildFixtureOrder(c, 0);
    ASSERT_EQ(c->fixtureCount, 380);
    // 380 fixtures make 72010 pairs to compare; one call for each full 501 of them gives 143.
    EXPECT_EQ(g_callbacks, 380 * 379 / 2 / 501);
    // The list holds indices while the records stay where they are; 380 different values show that
    // no fixture is listed twice.
    std::set<uint16_t> listed(c->fixtureOrder, c->fixtureOrder + 380);
    EXPECT_EQ(listed.size(), 380u);
    int32_t equalKeys = 0;
    for (int32_t i = 1; i < 380; ++i) {
        const FixtureRecord *p = &c->fixtures[c->fixtureOrder[i - 1]], *q = &c->fixtures[c->fixtureOrder[i]];
        ASSERT_LE(TOURN_fixtureDateKey(p), TOURN_fixtureDateKey(q)) << i;
        if (TOURN_fixtureDateKey(p) == TOURN_fixtureDateKey(q)) {
            ++equalKeys;
            // Both groups number from 0, so fixtures with equal keys can also have equal numbers.
            EXPECT_LE(TOURN_fixtureNumber(p), TOURN_fixtureNumber(q)) << i;
        }
    }
    // Makes sure the comparison by number was reached at all.
    EXPECT_GT(equalKeys, 0);
    // No callback set: the sort runs alone.
    TOURN_setMatchCallback(cup.get(), nullptr);
    TOURN_buildFixtureOrder(c, 0);
    EXPECT_EQ(c->fixtureCount, 380);
}

TEST(TournOrder, ModeTwoListsOnlyTheTiesSetUp)
{
    auto cup = tournCup();
    CompetitionRecord *c = TOURN_getComp(cup.get(), 0);
    c->stage.stageType = 2;
    c->stage.groupCount = 3;
    c->stage.tieTotal = 3;
    // Tie 1 has a fixture but is not set up, so mode 2 must leave out its record 2. Record 3
    // belongs to no tie.
    const int32_t counts[3] = {2, 1, 2};
    for (int32_t t = 0; t < 3; ++t) {
        c->stage.groups[t].fixturePtr = (uint32_t)(2 * t);
        c->stage.groups[t].fixtureCount = (uint16_t)counts[t];
        c->stage.groups[t].tieSetUp = t != 1;
    }
    // Dates run backwards, so record 5 is the earliest and the sorted list is the reverse of the
    // array.
    for (int32_t i = 0; i < 6; ++i)
        TOURN_setFixtureDate(&c->fixtures[i], FixtureDate{2, 10 - i, 0, 0, 19, 0});
    TOURN_buildFixtureOrder(c, 2);
    ASSERT_EQ(c->fixtureCount, 4);
    EXPECT_EQ(std::vector<uint16_t>(c->fixtureOrder, c->fixtureOrder + 4), (std::vector<uint16_t>{5, 4, 1, 0}));
    TOURN_buildFixtureOrder(c, 0);
    // Mode 0 does not look at tieSetUp: 2 + 1 + 2 fixtures are listed.
    EXPECT_EQ(c->fixtureCount, 5);
}

TEST(TournOrder, AGroupSortsItsOwnRecords)
{
    auto cup = tournCup();
    CompetitionRecord *c = TOURN_getComp(cup.get(), 0);
    GroupRecord &g = c->stage.groups[2];
    g.fixturePtr = 10;
    g.fixtureCount = 4;
    const int32_t days[4] = {9, 3, 9, 1};
    for (int32_t k = 0; k < 4; ++k) {
        FixtureRecord &f = c->fixtures[10 + k];
        TOURN_setFixtureDate(&f, FixtureDate{5, days[k], 0, 0, 15, 0});
        // Numbers run against the array order, so two fixtures of one day must change places to
        // come out by number.
        TOURN_setFixtureNumber(&f, 3 - k);
        // Marks the record's first position, which tells after the sort where it came from: here
        // the records themselves move, not a list of indices.
        f.homeTeam = (uint16_t)k;
    }
    TOURN_sortGroupFixtures(c, 2);
    std::vector<int32_t> homes;
    for (int32_t k = 0; k < 4; ++k)
        homes.push_back(c->fixtures[10 + k].homeTeam);
    EXPECT_EQ(homes, (std::vector<int32_t>{3, 1, 2, 0})); // day 9: number 1 before number 3
    // A group whose fixtures would run past the array is left alone.
    g.fixturePtr = TOURN_FIXTURES - 2;
    TOURN_sortGroupFixtures(c, 2);
}

} // namespace
