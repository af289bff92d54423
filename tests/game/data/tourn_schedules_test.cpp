// The built-in schedule tables as the compiler generated them: sizes, how
// often each pair meets and where, one match a team a day, playing order,
// the seasons' windows and the stored weekday.
#include "game/data/tourn/tourn_builtin.h"

#include "game/data/tourn/tourn_calendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The members stand in the order of the seven bytes of a table row, which lets entriesOf fill them
// by position. Months count from 0. Home and away are slots within the competition, not team ids.
struct Entry {
    int32_t home, away, weekday, month, day, light, year;
    // A key for comparing dates, not a count of days. A day is at most 31, so 32 per month keeps
    // the order: December 31 of year 0 gives 383 and January 1 of year 1 gives 385. For distances
    // between dates use dayNumber.
    int32_t date() const { return (year * 12 + month) * 32 + day; }
};

// Splits a table into rows of seven bytes until a row starts with 255. The other tests work on
// these rows, so a wrong length is reported here with the table's name.
std::vector<Entry> entriesOf(const ScheduleTable &t)
{
    std::vector<Entry> out;
    int32_t k = 0;
    // The size is tested before the byte is read, so a table without its end mark stops the loop
    // instead of running past the array.
    for (; k * 7 < t.size && t.entries[k * 7] != 255; ++k) {
        const uint8_t *e = t.entries + 7 * k;
        out.push_back({e[0], e[1], e[2], e[3], e[4], e[5], e[6]});
    }
    // 380 matches need 7 * 380 + 1 = 2661 bytes, and an empty table needs 1. Bytes after the mark,
    // or no mark, break the equation.
    EXPECT_EQ(t.size, 7 * k + 1) << t.name << ": the end mark closes the table";
    return out;
}

// Id 0 means that the name is unknown. The null result then lets the caller stop with its own
// ASSERT, which a failed EXPECT in here would not do.
const ScheduleTable *table(const std::string &name)
{
    int32_t id = TOURN_findSchedule(name.c_str());
    EXPECT_GT(id, 0) << name;
    return id ? TOURN_getSchedule((uint32_t)id) : nullptr;
}

// Days from January 1st of season year 0, as the tables' calendar counts.
int32_t dayNumber(const Entry &e)
{
    // January 1 of year 0 is day 0, hence the - 1. Each year counts 365 days with no leap day, so
    // January 27 of year 1 is 365 + 26 = 391.
    int32_t n = e.year * 365 + e.day - 1;
    for (int32_t m = 0; m < e.month; ++m)
        n += TOURN_monthLength(m);
    return n;
}

// Covers every built-in table, whatever its kind. Other tests rely on the order shown here when
// they take the first and last rows as the earliest and latest dates.
TEST(TournSchedules, EveryTableHasValidDatesInPlayingOrder)
{
    ASSERT_GT(TOURN_scheduleTableCount, 0);
    for (int32_t i = 0; i < TOURN_scheduleTableCount; ++i) {
        const ScheduleTable &t = TOURN_scheduleTables[i];
        int32_t last = -1;
        for (const Entry &e : entriesOf(t)) {
            // Stops the test on failure, because the month is passed to the calendar functions
            // just below.
            ASSERT_LT(e.month, 12) << t.name;
            EXPECT_GE(e.day, 1) << t.name;
            EXPECT_LE(e.day, TOURN_monthLength(e.month)) << t.name;
            EXPECT_LE(e.year, 3) << t.name;
            // Equal dates are allowed, since several matches can share a day.
            EXPECT_GE(e.date(), last) << t.name << ": out of playing order";
            // 365 days are 52 weeks and one day, so a date moves one weekday on with each year.
            // The 15th in year 1 is 14 + 1 days after the 1st in year 0, which is one weekday
            // later.
            EXPECT_EQ(e.weekday, (TOURN_monthWeekday(e.month) + e.day - 1 + e.year) % 7) << t.name;
            EXPECT_LT(e.light, 4) << t.name;
            // Only the low five bits are the slot. The upper bits of the away byte can name
            // another group, as the groups test below shows, so they are masked off before the
            // comparison.
            EXPECT_LT(e.home & 31, t.teams) << t.name;
            EXPECT_LT(e.away & 31, t.teams) << t.name;
            EXPECT_NE(e.home, e.away) << t.name;
            last = e.date();
        }
    }
}

// The number of fixtures follows from the other two: teams * (teams - 1) / 2 * meetings. For 20
// teams meeting twice that is 190 * 2 = 380, for 12 teams meeting three times 66 * 3 = 198.
struct League {
    const char *name;
    int32_t teams, meetings, fixtures;
    bool spring; // March to November of year 0
};

const League LEAGUES[] = {
    {"league5", 20, 2, 380, false},  {"league6", 18, 2, 306, false},  {"league7", 18, 2, 306, false},
    {"league8", 18, 2, 306, false},  {"league9", 18, 2, 306, false},  {"league13", 18, 2, 306, false},
    {"league10", 12, 3, 198, false}, {"league11", 20, 2, 380, false}, {"league14", 16, 2, 240, false},
    {"league15", 14, 2, 182, true},  {"league18", 14, 2, 182, true},  {"league16", 12, 2, 132, false},
    {"league19", 12, 2, 132, false}, {"league17", 10, 4, 180, false},
};

TEST(TournSchedules, LeaguesPlayEveryTeamOnceAWeek)
{
    for (const League &l : LEAGUES) {
        const ScheduleTable *t = table(l.name);
        ASSERT_NE(t, nullptr);
        std::vector<Entry> entries = entriesOf(*t);
        EXPECT_EQ(t->teams, l.teams) << l.name;
        ASSERT_EQ((int32_t)entries.size(), l.fixtures) << l.name;
        // Counts by ordered pair, so home and away matches of the same two teams stay apart. The
        // second map is sorted by day, which the weekly check below needs.
        std::map<std::pair<int32_t, int32_t>, int32_t> venues;
        std::map<int32_t, std::set<int32_t>> teamsOfDay;
        for (const Entry &e : entries) {
            venues[{e.home, e.away}]++;
            // insert reports false if the team is already in that day's set, which catches a
            // second match on one day.
            EXPECT_TRUE(teamsOfDay[dayNumber(e)].insert(e.home).second) << l.name;
            EXPECT_TRUE(teamsOfDay[dayNumber(e)].insert(e.away).second) << l.name;
            EXPECT_EQ(e.weekday, 3) << l.name << ": a matchday";
        }
        for (int32_t a = 0; a < l.teams; ++a)
            for (int32_t b = a + 1; b < l.teams; ++b) {
                // A pair missing from the map counts as 0 and fails the sum. With an even number
                // of meetings, a difference of at most 1 forces an equal split; three meetings
                // have to split 2 and 1.
                int32_t ab = venues[std::make_pair(a, b)], ba = venues[std::make_pair(b, a)];
                EXPECT_EQ(ab + ba, l.meetings) << l.name << " " << a << "-" << b;
                EXPECT_LE(std::abs(ab - ba), 1) << l.name << " " << a << "-" << b;
            }
        // A round a week: every team each matchday, seven days apart.
        int32_t previous = -1;
        for (const auto &[day, teams] : teamsOfDay) {
            EXPECT_EQ((int32_t)teams.size(), l.teams) << l.name << " day " << day;
            // The first matchday has nothing before it to measure from.
            if (previous >= 0) {
                EXPECT_EQ(day - previous, 7) << l.name;
            }
            previous = day;
        }
        // One round has each team play once, so 20 teams meeting twice need 19 * 2 = 38 matchdays,
        // and 12 teams meeting three times need 11 * 3 = 33.
        EXPECT_EQ((int32_t)teamsOfDay.size(), (l.teams - 1) * l.meetings) << l.name;
        const Entry &first = entries.front(), &last = entries.back();
        // Months count from 0 here, so 2 is March, 10 November, 7 August and 4 May. Pairs compare
        // the year first, which makes month 11 of year 0 earlier than month 4 of year 1.
        if (l.spring) {
            EXPECT_EQ(std::make_pair(first.year, first.month), std::make_pair(0, 2)) << l.name;
            EXPECT_LE(std::make_pair(last.year, last.month), std::make_pair(0, 10)) << l.name;
        } else {
            EXPECT_EQ(std::make_pair(first.year, first.month), std::make_pair(0, 7)) << l.name;
            EXPECT_LE(std::make_pair(last.year, last.month), std::make_pair(1, 4)) << l.name;
        }
    }
    for (const char *empty : {"league25", "league26"}) {
        const ScheduleTable *t = table(empty);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->size, 1);
        EXPECT_EQ(t->entries[0], 255);
    }
}

// A knockout draw with one schedule table per tie, named by the draw's name, a dot and the tie's
// number. Unlike in Entry, months here count from 1.
struct Tree {
    const char *name;
    std::vector<int32_t> legs; // by tie
    int32_t first[3], last[3]; // year, month (1..12), day; 0: not fixed
};

// Spreads the legs of each round over its ties. 16 teams with {2, 2, 2, 1} give eight, four and
// two ties of two legs and a final of one, 15 entries in all. legs needs a value for every round:
// four for 16 teams, three for 8.
std::vector<int32_t> byRound(int32_t teams, std::vector<int32_t> legs)
{
    std::vector<int32_t> out;
    size_t round = 0;
    for (int32_t n = teams / 2; n >= 1; n /= 2, ++round)
        out.insert(out.end(), (size_t)n, legs[round]);
    return out;
}

std::vector<Tree> trees()
{
    return {
        {"cup5", byRound(16, {1, 1, 1, 1}), {1, 2, 12}, {1, 5, 19}},
        {"cup6", byRound(16, {1, 1, 1, 1}), {0, 10, 30}, {1, 6, 9}},
        {"cup7", byRound(16, {1, 1, 1, 1}), {1, 3, 12}, {1, 5, 26}},
        {"cup8", byRound(16, {2, 2, 2, 2}), {0, 10, 27}, {1, 5, 11}},
        {"cup9", byRound(16, {1, 1, 1, 1}), {1, 1, 27}, {1, 5, 19}},
        {"cup10", byRound(16, {1, 1, 1, 1}), {1, 2, 12}, {1, 5, 26}},
        {"cup11", byRound(16, {2, 2, 2, 1}), {1, 1, 19}, {1, 6, 9}},
        {"cup13", byRound(16, {1, 1, 2, 1}), {1, 1, 8}, {1, 5, 27}},
        {"cup14", byRound(16, {2, 2, 2, 1}), {0, 11, 24}, {1, 5, 11}},
        {"cup15", byRound(16, {1, 1, 1, 2}), {0, 4, 12}, {0, 5, 31}},
        {"cup16", byRound(16, {1, 1, 1, 1}), {1, 4, 9}, {1, 5, 21}},
        {"cup17", byRound(16, {1, 1, 1, 1}), {1, 4, 10}, {1, 5, 15}},
        {"cup18", byRound(16, {1, 1, 1, 1}), {0, 7, 14}, {0, 11, 3}},
        {"cup19", byRound(16, {1, 1, 2, 1}), {0, 9, 22}, {1, 5, 18}},
        {"cup25", byRound(16, {2, 2, 2, 2}), {0, 11, 15}, {1, 5, 8}},
        {"cup12.playoff", byRound(8, {3, 3, 1}), {}, {}},
        {"cup20.playoff", {1, 1, 1, 1, 2, 1, 3}, {}, {}},
        {"cup34.playoff", byRound(16, {1, 1, 1, 1}), {}, {}},
        {"cup35.playoff", byRound(16, {2, 2, 2, 1}), {}, {}},
        {"cup36.playoff", byRound(8, {2, 2, 1}), {}, {}},
    };
}

// Ties are numbered round by round, so the test can tell from the number of ties alone where a
// round ends, and can demand that the next one starts later.
TEST(TournSchedules, TiesHaveTheirLegsWithinTheirDates)
{
    for (const Tree &tree : trees()) {
        int32_t first = 1 << 30, last = -1, previousRoundEnd = -1, roundEnd = -1;
        // A full draw has one tie fewer than teams, so 15 ties give a first round of (15 + 1) / 2
        // = 8, then 4, 2 and 1.
        size_t roundSize = (tree.legs.size() + 1) / 2, inRound = 0;
        for (size_t tie = 0; tie < tree.legs.size(); ++tie) {
            const ScheduleTable *t = table(std::string(tree.name) + "." + std::to_string(tie));
            ASSERT_NE(t, nullptr);
            std::vector<Entry> entries = entriesOf(*t);
            ASSERT_EQ(entries.size(), (size_t)tree.legs[tie]) << tree.name << " tie " << tie;
            std::set<int32_t> days;
            for (size_t leg = 0; leg < entries.size(); ++leg) {
                const Entry &e = entries[leg];
                // The two sides take turns at home.
                EXPECT_EQ(std::make_pair(e.home, e.away), leg % 2 ? std::make_pair(1, 0) : std::make_pair(0, 1))
                    << tree.name << " tie " << tie;
                EXPECT_TRUE(days.insert(dayNumber(e)).second) << tree.name << " tie " << tie;
                // Compared with the latest leg of the whole previous round, not just of the two
                // ties that feed this one. In the first round the limit is -1, so any date passes.
                EXPECT_GT(dayNumber(e), previousRoundEnd) << tree.name << " tie " << tie << ": a round after the last";
                roundEnd = std::max(roundEnd, dayNumber(e));
                first = std::min(first, dayNumber(e));
                last = std::max(last, dayNumber(e));
            }
            // The limit moves only when the round is complete. Moving it after each tie would
            // wrongly require the ties of one round to follow one another.
            if (++inRound == roundSize) {
                previousRoundEnd = roundEnd;
                roundSize /= 2;
                inRound = 0;
            }
        }
        // The number after the last tie must be unknown, so a draw with extra tie tables fails.
        EXPECT_EQ(TOURN_findSchedule((std::string(tree.name) + "." + std::to_string(tree.legs.size())).c_str()), 0)
            << tree.name;
        // Year 0 is a real year, so the month decides for dates such as {0, 10, 30}. Draws with
        // empty braces have zero in both and are skipped.
        if (tree.first[0] || tree.first[1]) {
            // Turns the month back to counting from 0 for dayNumber, which ignores the fields left
            // at zero.
            Entry f{0, 0, 0, tree.first[1] - 1, tree.first[2], 0, tree.first[0]};
            Entry l{0, 0, 0, tree.last[1] - 1, tree.last[2], 0, tree.last[0]};
            EXPECT_EQ(first, dayNumber(f)) << tree.name << ": first date";
            EXPECT_EQ(last, dayNumber(l)) << tree.name << ": last date";
        }
    }
}

// perGroup is the number of rows in one group's table and perTeam the matches of one team,
// counting those listed in other groups' tables.
struct Groups {
    const char *name;
    int32_t count, teams, meetings, perGroup, perTeam;
    bool cross;
};

// Four teams form six pairs. In cup12.groups eight meetings make 48 matches, and 16 against other
// groups bring the table to 64. A team plays 3 * 8 = 24 in its group and 8 across, so 32.
const Groups GROUPS[] = {
    {"cup12.groups", 3, 4, 8, 64, 32, true},  {"cup20.group", 1, 10, 3, 135, 27, false},
    {"cup34.groups", 8, 4, 1, 6, 3, false},   {"cup35.pairs", 16, 2, 2, 2, 2, false},
    {"cup36.pairs", 16, 2, 2, 2, 2, false},   {"cup36.first", 8, 4, 2, 12, 6, false},
    {"cup36.second", 4, 4, 2, 12, 6, false},
};

// The maps and the set are shared by all groups of a competition, because a match across groups is
// listed in the home side's table but counts for a team of another group as well.
TEST(TournSchedules, GroupsMeetByTheirMeetingsAndAcross)
{
    for (const Groups &gs : GROUPS) {
        std::map<std::pair<int32_t, int32_t>, int32_t> matches;                 // (group, slot)
        std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, int32_t> pairs; // home group, slot, away group, slot
        std::set<std::tuple<int32_t, int32_t, int32_t>> busy;                   // day, group, slot
        for (int32_t g = 0; g < gs.count; ++g) {
            const ScheduleTable *t = table(std::string(gs.name) + "." + std::to_string(g));
            ASSERT_NE(t, nullptr);
            std::vector<Entry> entries = entriesOf(*t);
            EXPECT_EQ((int32_t)entries.size(), gs.perGroup) << gs.name << "." << g;
            int32_t across = 0;
            for (const Entry &e : entries) {
                // Bit 0x20 marks an opponent from another group, the top two bits then give that
                // group, and the low five bits its slot. 0x62 is slot 2 of group 1.
                bool other = (e.away & 0x20) != 0;
                EXPECT_EQ(e.home & 0xE0, 0) << gs.name;
                int32_t awayGroup = other ? e.away >> 6 : g;
                EXPECT_TRUE(!other || gs.cross) << gs.name;
                // For a match within the group the comparison is with -1, which no group number
                // equals, so only matches across are really tested.
                EXPECT_NE(awayGroup, other ? g : -1) << gs.name << ": across names another group";
                EXPECT_LT(awayGroup, gs.count) << gs.name;
                across += other;
                matches[{g, e.home}]++;
                matches[{awayGroup, e.away & 31}]++;
                pairs[{g, e.home, awayGroup, e.away & 31}]++;
                int32_t day = dayNumber(e);
                EXPECT_TRUE(busy.insert({day, g, e.home}).second) << gs.name << ": twice on a day";
                // The away side is entered under its own group, so the check also finds a team
                // that plays across and at home in its group on the same day, though two tables
                // list those matches.
                EXPECT_TRUE(busy.insert({day, awayGroup, e.away & 31}).second) << gs.name << ": twice on a day";
            }
            if (gs.cross) {
                EXPECT_EQ(across, 16) << gs.name << "." << g;
            }
        }
        // A team without any match has no key in the map, and the loop below would pass over it.
        // The number of keys shows that every team is there: 3 * 4 = 12 for cup12.groups.
        EXPECT_EQ((int32_t)matches.size(), gs.count * gs.teams) << gs.name;
        for (const auto &[team, count] : matches)
            EXPECT_EQ(count, gs.perTeam) << gs.name << " group " << team.first << " slot " << team.second;
        for (int32_t g = 0; g < gs.count; ++g)
            for (int32_t a = 0; a < gs.teams; ++a)
                for (int32_t b = a + 1; b < gs.teams; ++b) {
                    // Looks only at pairs within one group. Matches across groups are covered by
                    // the totals per table and per team.
                    int32_t ab = pairs[{g, a, g, b}], ba = pairs[{g, b, g, a}];
                    EXPECT_EQ(ab + ba, gs.meetings) << gs.name << "." << g << " " << a << "-" << b;
                    EXPECT_LE(std::abs(ab - ba), 1) << gs.name << "." << g << " " << a << "-" << b;
                }
    }
}

} // namespace
