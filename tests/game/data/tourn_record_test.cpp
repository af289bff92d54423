// The cup record's shared conventions: the cup's generator, the fixture date
// key, the play-off display slots, the standing search and the accessors the
// front end reads.
#include "game/data/tourn/tourn_record.h"

#include "game/data/tourn/tourn_random.h"
#include "tests/game/data/tourn_fixture.h"
#include "tests/support/heap_zero.h"

#include "game/data/db/kvdb_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The seeds are 32 bits wide because a word above 65535 is legal input, and draws lists the values
// expected in order from the first call after seeding.
struct RandomCase {
    const char *what;
    uint32_t seeds[6];
    std::vector<uint32_t> draws;
};

// The draws behave as running sums. Each call adds the counter (the last word) into s4, s4 into s3
// and so on down to s0, and then raises the counter by 1. From zero seeds the first draw is
// therefore 0 and the second, with a counter of 1, is 1. For the third the counter is 2, so s4 to
// s1 become 3, 4, 5 and 6, and s0 becomes 7.
const RandomCase RANDOM_CASES[] = {
    {"six zero seeds", {0, 0, 0, 0, 0, 0}, {0, 1, 7, 28, 84, 210}},
    // 70000 in the fourth word: its high bit carries into the first sum
    // (4464 + 1 from the carry), which a 16-bit state would lose.
    {"a seed above 65535 in s4", {0, 0, 0, 0, 70000, 0}, {4465, 22325, 1441}},
    // The counter word wraps: the increment carries through every word, and
    // the result is taken after it.
    {"the counter's wrap carries to s0", {0, 0, 0, 0, 0, 65535}, {0, 0, 1, 7}},
    {"a large s0 is kept mod 65536", {70000, 0, 0, 0, 0, 0}, {4464, 4465}},
};

TEST(TournRandom, DrawsFollowTheCarryChain)
{
    for (const RandomCase &c : RANDOM_CASES) {
        // The generator's state lives in the cup and every draw moves it on, so each case starts
        // from a cup of its own.
        auto cup = tournCup();
        TOURN_seedRandom(cup.get(), c.seeds);
        for (size_t i = 0; i < c.draws.size(); ++i)
            EXPECT_EQ(TOURN_random(cup.get()), c.draws[i]) << c.what << ", draw " << i;
    }
}

TEST(TournRandom, TheSameSeedsGiveTheSameSequence)
{
    // The two cups are drawn from in turn, so any state shared between them would make the
    // sequences part. 70000 and 131071 are wider than 16 bits, yet every draw must still stay
    // below 65536.
    const uint32_t seeds[6] = {12, 70000, 65535, 9, 131071, 65534};
    auto a = tournCup(), b = tournCup();
    TOURN_seedRandom(a.get(), seeds);
    TOURN_seedRandom(b.get(), seeds);
    for (int32_t i = 0; i < 1000; ++i) {
        uint32_t x = TOURN_random(a.get());
        ASSERT_EQ(x, TOURN_random(b.get())) << i;
        ASSERT_LT(x, 65536u);
    }
}

FixtureRecord fixtureAt(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t order)
{
    // FixtureDate takes month, day, year, weekday, hour and minute, which is not the order of this
    // helper's arguments. Months count from 0 and days from 1, so year 1, month 11, day 31 is 31
    // December. The weekday stays 0 and the light value 2, since neither enters the date key.
    FixtureRecord f{};
    TOURN_setFixtureDate(&f, FixtureDate{month, day, year, 0, hour, minute});
    TOURN_setFixtureOrder(&f, order, 2);
    return f;
}

TEST(TournDateKey, EqualsTheClosedForm)
{
    const FixtureRecord cases[] = {fixtureAt(0, 0, 1, 0, 0, 0), fixtureAt(1, 11, 31, 19, 30, 48),
                                   fixtureAt(3, 7, 15, 13, 59, 47), fixtureAt(2, 5, 9, 31, 63, 63)};
    for (const FixtureRecord &f : cases) {
        FixtureDate d = TOURN_fixtureDate(&f);
        // The fields are summed, not joined as bits, so a large minute carries into the hour's
        // weight: 63 * 2048 = 129024, which is more than the 65536 of one hour. The order term is
        // unsigned as well. An order value of 48 gives 47 - 48, which wraps and takes 64 off the
        // key, while 47 adds nothing and 0 adds 3008.
        uint32_t expected = (uint32_t)d.year * (1u << 30) + (uint32_t)d.month * (1u << 26) +
                            (uint32_t)d.day * (1u << 21) + (uint32_t)d.hour * (1u << 16) +
                            (uint32_t)d.minute * (1u << 11) + 64u * (47u - (uint32_t)TOURN_fixtureOrderValue(&f));
        EXPECT_EQ(TOURN_fixtureDateKey(&f), expected) << d.year << "-" << d.month << "-" << d.day;
    }
}

struct KeyOrder {
    const char *what;
    FixtureRecord earlier, later; // earlier must have the smaller key
};

TEST(TournDateKey, OrdersByDateThenLargerOrderValueFirst)
{
    // A year weighs as much as sixteen months, so month 11 stays below the next year. At equal
    // times order value 9 adds 64 * 38 = 2432 and order value 2 adds 64 * 45 = 2880, which is why
    // the larger value sorts first.
    const KeyOrder cases[] = {
        {"same time: the larger order value first", fixtureAt(0, 3, 4, 19, 0, 9), fixtureAt(0, 3, 4, 19, 0, 2)},
        {"December of year 0 before January of year 1", fixtureAt(0, 11, 31, 19, 30, 0),
         fixtureAt(1, 0, 1, 12, 30, 47)},
        {"the day before the hour", fixtureAt(0, 4, 2, 23, 0, 0), fixtureAt(0, 4, 3, 0, 0, 47)},
        // One minute is 2048 and the order term spans 4032: 33 order values
        // apart the later kick-off sorts first.
        {"one minute later, 33 order values higher", fixtureAt(0, 4, 2, 19, 1, 33), fixtureAt(0, 4, 2, 19, 0, 0)},
        {"one minute later, 31 order values higher", fixtureAt(0, 4, 2, 19, 0, 0), fixtureAt(0, 4, 2, 19, 1, 31)},
    };
    // For the last two cases, 19:00 with order value 0 has a low part of 64 * 47 = 3008. 19:01
    // with 33 has 2048 + 64 * 14 = 2944 and sorts before it, while 19:01 with 31 has 2048 + 64 *
    // 16 = 3072 and sorts after it.
    for (const KeyOrder &c : cases)
        EXPECT_LT(TOURN_fixtureDateKey(&c.earlier), TOURN_fixtureDateKey(&c.later)) << c.what;
    // 32 apart the two keys meet.
    FixtureRecord a = fixtureAt(0, 4, 2, 19, 0, 0), b = fixtureAt(0, 4, 2, 19, 1, 32);
    // Both low parts are 3008 here, the second as 2048 + 64 * 15. Equal keys do not mean equal
    // kick-off times, so code that sorts by the key needs a rule of its own for such a pair.
    EXPECT_EQ(TOURN_fixtureDateKey(&a), TOURN_fixtureDateKey(&b));
}

TEST(TournFixture, FieldsKeepTheirNeighbours)
{
    FixtureRecord f{};
    f.flagsMinute = 3; // user and booked bits
    // The setters run one after another with large values and everything is read back only at the
    // end. A setter that wrote outside its own bits would spoil a value stored before it, such as
    // the number 4095 or the two flag bits below the minute.
    TOURN_setFixtureNumber(&f, 4095);
    TOURN_setFixtureDate(&f, FixtureDate{11, 31, 3, 6, 31, 63});
    TOURN_setFixtureOrder(&f, 63, 3);
    EXPECT_EQ(TOURN_fixtureNumber(&f), 4095);
    EXPECT_EQ(f.flagsMinute & 3, 3);
    FixtureDate d = TOURN_fixtureDate(&f);
    EXPECT_EQ(d.month, 11);
    EXPECT_EQ(d.day, 31);
    EXPECT_EQ(d.year, 3);
    EXPECT_EQ(d.weekday, 6);
    EXPECT_EQ(d.hour, 31);
    EXPECT_EQ(d.minute, 63);
    EXPECT_EQ(TOURN_fixtureOrderValue(&f), 63);
    EXPECT_EQ(TOURN_fixtureLight(&f), 3);
    EXPECT_FALSE(TOURN_isByeFixture(&f));
    // Setting the away side alone is enough to make the fixture a bye; the home side is still 0
    // here.
    f.awayTeam = TOURN_BYE;
    EXPECT_TRUE(TOURN_isByeFixture(&f));
}

// The inverse lists (tie -> slot) as the bracket screens lay them out.
struct SlotCase {
    uint8_t code;
    std::vector<int32_t> slotOfTie;
};

// Codes 60 to 64 stand for trees of 1, 3, 7, 15 and 31 ties. Ties are numbered round by round,
// while slots run across the screen from one edge to the other with the final in the middle. With
// code 62 the first round's ties 0 to 3 sit in slots 0, 1, 5 and 6, the next round's ties 4 and 5
// in slots 2 and 4, and the final, tie 6, in slot 3.
const SlotCase SLOT_CASES[] = {
    {60, {0}},
    {61, {0, 2, 1}},
    {62, {0, 1, 5, 6, 2, 4, 3}},
    {63, {0, 1, 2, 3, 11, 12, 13, 14, 4, 5, 9, 10, 6, 8, 7}},
    {64, {0, 1, 2, 3, 4, 5, 6, 7, 23, 24, 25, 26, 27, 28, 29, 30, 8, 9, 10, 11, 19, 20, 21, 22, 12, 13, 17, 18, 14,
          16, 15}},
};

TEST(TournTieSlots, SlotsAndTiesMapBothWays)
{
    for (const SlotCase &c : SLOT_CASES) {
        auto cup = tournCup();
        cup->competitions[1].stage.treeSizeCode = c.code;
        for (size_t tie = 0; tie < c.slotOfTie.size(); ++tie) {
            EXPECT_EQ(TOURN_getTieSlot(cup.get(), 1, (int32_t)tie), c.slotOfTie[tie]) << int(c.code) << " tie " << tie;
            EXPECT_EQ(TOURN_slotTie(c.code, c.slotOfTie[tie]), (int32_t)tie) << int(c.code) << " tie " << tie;
        }
        // The number of ties is the first index out of range in both directions, and both lookups
        // must answer -1 there.
        int32_t ties = (int32_t)c.slotOfTie.size();
        EXPECT_EQ(TOURN_slotTie(c.code, ties), -1);
        EXPECT_EQ(TOURN_getTieSlot(cup.get(), 1, ties), -1);
        EXPECT_EQ(TOURN_getTreeSize(cup.get(), 1), c.code - 60);
    }
    auto cup = tournCup();
    cup->competitions[0].stage.treeSizeCode = 65;
    // A code outside the range gives size 0, the same answer as code 60, so the size cannot tell a
    // two-team tree from no tree at all. The slot lookup can, because it gives -1 here and 0 for
    // code 60.
    EXPECT_EQ(TOURN_getTreeSize(cup.get(), 0), 0);
    EXPECT_EQ(TOURN_getTieSlot(cup.get(), 0, 0), -1);
}

TEST(TournTieSlots, ATwoTeamTreeAddressesTieZero)
{
    auto cup = tournCup();
    CompetitionRecord &c = cup->competitions[0];
    c.stage.treeSizeCode = 60;
    GroupRecord &tie = c.stage.groups[0];
    tie.tieSetUp = 1;
    tie.fixtureCount = 0x102; // only the low byte counts
    tie.fixturePtr = 7;
    // The tie's fixtures start at index 7, so its second leg, leg 1, is fixture 8.
    c.fixtures[8].homeTeam = 42;
    EXPECT_EQ(TOURN_isSlotTieSet(cup.get(), 0, 0), 1);
    EXPECT_EQ(TOURN_getSlotFixtureCount(cup.get(), 0, 0), 2);
    ASSERT_NE(TOURN_getSlotFixture(cup.get(), 0, 0, 1), nullptr);
    EXPECT_EQ(TOURN_getSlotFixture(cup.get(), 0, 0, 1)->homeTeam, 42);
    // A two-team tree has slot 0 only, so slot 1 reads as not set and has no fixture.
    EXPECT_EQ(TOURN_isSlotTieSet(cup.get(), 0, 1), 0);
    EXPECT_EQ(TOURN_getSlotFixture(cup.get(), 0, 1, 0), nullptr);
    // A tie whose fixtures would run past the array hands none out.
    tie.fixturePtr = TOURN_FIXTURES - 1;
    EXPECT_NE(TOURN_getSlotFixture(cup.get(), 0, 0, 0), nullptr);
    EXPECT_EQ(TOURN_getSlotFixture(cup.get(), 0, 0, 1), nullptr);
}

TEST(TournStandings, AnAbsentTeamIsNotFound)
{
    auto cup = tournCup(12);
    CompetitionRecord *c = TOURN_getComp(cup.get(), 0);
    c->stage.groupCount = 3;
    c->stage.stageType = 2;
    for (int32_t g = 0; g < 3; ++g) {
        c->stage.groups[g].teamCount = 4;
        // The ids are 1 to 4, 11 to 14 and 21 to 24, so each belongs to one group and 21 is the
        // first team of group 2.
        for (int32_t t = 0; t < 4; ++t)
            c->stage.groups[g].standings[t].teamId = (uint16_t)(10 * g + t + 1);
    }
    // Past the team count a standing slot does not count, even when it holds the id.
    c->stage.groups[0].standings[4].teamId = 99;
    EXPECT_EQ(TOURN_findStanding(c, 0, 99), nullptr);
    EXPECT_EQ(TOURN_findStanding(c, 0, 77), nullptr);
    EXPECT_EQ(TOURN_findStanding(c, 0, 21), nullptr); // another group's team, outside the group stage
    EXPECT_EQ(TOURN_findStanding(c, 2, 21), &c->stage.groups[2].standings[0]);
    // A group index out of range gives null and must not be read through.
    EXPECT_EQ(TOURN_findStanding(c, 60, 21), nullptr);
    // The group stage of cup types 12 and 38 searches every group.
    c->stage.stageType = 1;
    EXPECT_EQ(TOURN_findStanding(c, 0, 21), &c->stage.groups[2].standings[0]);
    EXPECT_EQ(TOURN_findStanding(c, 0, 77), nullptr);
    // The search takes only the competition, yet its result changes with the cup's type: the same
    // call found the team under type 12.
    cup->cupType = 20;
    EXPECT_EQ(TOURN_findStanding(c, 0, 21), nullptr);
}

TEST(TournAccessors, VersionHistoryAndStageKinds)
{
    const char *version = TOURN_getVersion();
    EXPECT_EQ(std::strlen(version), 34u);
    EXPECT_EQ(std::strncmp(version, "$ZANTVER$TOURNAMENTV7-0-11 ", 27), 0);
    // The string has a fixed length and ends in a blank. Only the first 27 characters and the last
    // one are pinned; those between them are free to change.
    EXPECT_EQ(version[33], ' ');

    auto cup = tournCup();
    std::vector<int32_t> keeps;
    for (int32_t t = 1; t <= 39; ++t) {
        cup->cupType = (uint8_t)t;
        if (TOURN_keepsHistory(cup.get()))
            keeps.push_back(t);
    }
    std::vector<int32_t> expected;
    // Types 1 to 4, 21 to 24 and 33 keep no history.
    for (int32_t t = 1; t <= 39; ++t)
        if ((t >= 5 && t <= 20) || (t >= 25 && t <= 32) || t >= 34)
            expected.push_back(t);
    EXPECT_EQ(keeps, expected);

    // Only stage types 2 and 3 have a kind other than 0. Types with no kind of their own also give
    // 0, so 0 does not prove that the stage type is 1.
    const int32_t kinds[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 0}, {9, 0}, {0, 0}};
    for (const auto &k : kinds) {
        cup->competitions[2].stage.stageType = (uint8_t)k[0];
        EXPECT_EQ(TOURN_getStageKind(cup.get(), 2), k[1]) << "stage type " << k[0];
    }
    // Indexes just past the end give null instead of a neighbouring record, so callers have to
    // check the result.
    EXPECT_EQ(TOURN_getComp(cup.get(), 3), nullptr);
    EXPECT_EQ(TOURN_getGroup(cup.get(), 0, 49), nullptr);
    EXPECT_EQ(TOURN_getTeamStanding(cup.get(), 0, 0, 32), nullptr);
}

TEST(TournAccessors, RoundCodesAndTheOrderTable)
{
    auto cup = tournCup();
    CompetitionRecord &c = cup->competitions[1];
    cup->currentComp = 1;
    // The play type is read from the current group of the current competition, so both cursors
    // must be set before the round code matters.
    c.currentGroup = 5;
    const int32_t rounds[][2] = {{54, 1}, {55, 2}, {56, 3}, {57, 4}, {59, 5}, {53, 0}, {58, 0}, {0, 0}};
    for (const auto &r : rounds) {
        c.stage.groups[5].roundCode = (uint8_t)r[0];
        EXPECT_EQ(TOURN_getGroupPlayType(cup.get()), r[1]) << "round " << r[0];
    }
    c.fixtureCount = 2;
    c.fixtureOrder[0] = 9;
    c.fixtureOrder[1] = TOURN_FIXTURES; // a bad index hands out nothing
    // Positions go through fixtureOrder: position 0 is fixture 9 of the array, not fixture 0.
    // Position 2 is refused because fixtureCount is 2.
    EXPECT_EQ(TOURN_getFixture(cup.get(), 1, 0), &c.fixtures[9]);
    EXPECT_EQ(TOURN_getFixture(cup.get(), 1, 1), nullptr);
    EXPECT_EQ(TOURN_getFixture(cup.get(), 1, 2), nullptr);
    cup->competitions[0].fixtureCount = 5;
    // The total runs over the competitions, 5 + 2 = 7.
    EXPECT_EQ(TOURN_getFixtureTotal(cup.get()), 7);
}

} // namespace

namespace {

TEST(TournUserFixtures, EveryCompetitionsUsersAreMarkedWithTheirPairs)
{
    auto cup = tournCup(8);
    CompetitionRecord &league = cup->competitions[0], &national = cup->competitions[1];
    league.userTeamCount = 1;
    league.userTeams[0] = 7;
    national.userTeamCount = 1;
    national.userTeams[0] = 9;
    // The last field is the pair's index plus one, so 0 can mean no pair and 5 means fixture 4.
    // Fixture 4 has no teams set, so its mark can only come from the pair.
    league.fixtures[0] = FixtureRecord{7, 3, 0, 0, 0, 0, 0, 0, 0, 5}; // paired with fixture 4
    league.fixtures[1] = FixtureRecord{3, 9, 0, 0, 0, 0, 0, 0, 0, 0};
    league.fixtures[TOURN_FIXTURES - 1] = FixtureRecord{1, 7, 0, 0, 0, 0, 0, 0, 0, 0};
    national.fixtures[2] = FixtureRecord{7, 9, 0, 0, 0, 0, 0, 0, 0, 0};
    national.fixtures[3] = FixtureRecord{1, 2, 0, 0, 0, 0, 0, 0, 0, 0};

    // One competition, for the users of every competition.
    TOURN_markUserFixturesIn(&league);
    EXPECT_EQ(league.fixtures[0].flagsMinute & 1, 1);
    EXPECT_EQ(league.fixtures[4].flagsMinute & 1, 1) << "the pair follows";
    EXPECT_EQ(league.fixtures[1].flagsMinute & 1, 1) << "competition 1's user";
    EXPECT_EQ(league.fixtures[TOURN_FIXTURES - 1].flagsMinute & 1, 1);
    EXPECT_EQ(national.fixtures[2].flagsMinute & 1, 0);

    TOURN_markUserFixtures(cup.get());
    EXPECT_EQ(national.fixtures[2].flagsMinute & 1, 1);
    EXPECT_EQ(national.fixtures[3].flagsMinute & 1, 0);
}

class TournStats : public HeapZeroTest {};

TEST_F(TournStats, TheTableHoldsAThousandRecords)
{
    // The table is shared by the whole process. Dropping whatever is there first makes the next
    // call a real allocation, which returns a positive value, where a call that finds the table
    // already made returns 0.
    KVDB_freeStats();
    ASSERT_GT(TOURN_allocStats(), 0);
    EXPECT_EQ(KVDB_getStatsTable()->capacity, 1000u);
    EXPECT_EQ(TOURN_allocStats(), 0) << "made once";
    TOURN_freeStats();
    EXPECT_EQ(KVDB_getStatsTable()->capacity, 0u);
}

} // namespace
