// The competition screens of a running cup: the calendar of fixtures, the
// group draw and brackets, the knockout trees, the league tables, the
// player statistics and the season debug screen. What the handlers compute
// from the cup is exposed here so that it can be checked without a screen.
#pragma once

#include <cstdint>

struct FixtureRecord;
struct FrontEndObject;
struct Screen;
struct TournamentRecord;

void COMP_registerFixtures();
void COMP_registerGroups();
void COMP_registerKnockout();
void COMP_registerStandings();
void COMP_registerPerformance();
void COMP_registerSeasonDebug();

struct FixtureRowEntry {
    int8_t competition; // -1: a blank row between match days
    int16_t sequence;
    int16_t index;
};
static_assert(sizeof(FixtureRowEntry) == 6);

struct UnpackedFixture {
    int16_t firstTeam;
    int16_t secondTeam;
    uint8_t weekday;
    uint8_t day;
    uint8_t month;
    uint16_t year;
    uint8_t hour;
    uint8_t minute;
    uint8_t played;
    uint8_t firstScore;
    uint8_t secondScore;
};

void FIXTURE_unpack(const FixtureRecord *fixture, UnpackedFixture *out);
// The fixture's place in a merge by date: later fixtures have larger keys.
uint32_t FIXTURE_dateKey(const UnpackedFixture &f);

// The rows of the calendar: competition 0 in its order, or in game mode 11
// the three competitions merged by date; a blank row before each fixture
// that starts another day. Without a buffer only counted.
int32_t FIXTURES_listRows(TournamentRecord *cup, FixtureRowEntry *buffer);
int32_t FIXTURES_mergeRows(TournamentRecord *cup, FixtureRowEntry *buffer);
// The text of one row in the text language (size units with terminator).
void FIXTURES_formatRow(TournamentRecord *cup, const FixtureRowEntry *entry, int32_t language, char16_t *out,
                        int32_t size);
// The month's name; months past the twelve named ones have an empty name.
const char16_t *FIXTURES_monthName(int32_t month);
// Leaves the calendar for the screen the cup's state asks for: 1 when it
// was left (or routed to no screen), 0 when it stays.
int32_t FIXTURES_route(int32_t back);

// The group names of the standings' group list (cup type, group count).
int32_t COMP_groupNameText(int32_t cupType, int32_t groups, int32_t group);

// One side of a knockout cell.
struct KnockoutSide {
    int32_t team; // -1: no team in the slot
    int32_t scores[3];
    int32_t scoreCount;
};
// Both sides of a tie of the given legs (fixtures in leg order; the group
// cells use two legs); the bye team empties both score counts.
void KNOCKOUT_cellSides(int32_t cupType, const FixtureRecord *const *legs, int32_t legCount, KnockoutSide *a,
                        KnockoutSide *b);
void KNOCKOUT_buildTree(Screen *screen);
// The viewed competition's content into a tree object (the screen's 'PLOF').
void KNOCKOUT_fillTree(FrontEndObject *tree);

// The statistics rows' numbers: how many rows are laid for n players with
// the statistic.
int32_t PERF_blankRows(int32_t withStatistic);
// The page text of the first visible row (clamped to the three pages).
int32_t PERF_pageText(int32_t firstVisible, int32_t visibleRows);
// Whether a player has the statistic: goals, or any card.
bool PERF_hasStatistic(int32_t statistic, int32_t goals, int32_t yellow, int32_t red);

// Every screen change of these screens goes through here (the remembered
// focus of the target forgotten first when asked); tests see each request.
void COMP_goto(const char *screen, bool forgetFocus);
using CompGotoHook = void (*)(const char *screen);
void COMP_setGotoHook(CompGotoHook hook);

// In the campaign the choice of the competition to view (reply tag 'CAMP').
void COMP_chooseCampaignComp(Screen *screen);
