// Match preparation. The side records are built from the database first (that
// build clears them), then the competition's words are laid over them, so the
// order of the steps below differs from the order the match reads them in.
#include "game/data/tourn/tourn_prepare.h"

#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/data/tourn/tourn_deciding.h"
#include "game/data/tourn/tourn_form.h"
#include "game/data/tourn/tourn_lists.h"
#include "game/data/tourn/tourn_project.h"
#include "game/data/tourn/tourn_results.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_simulate.h"
#include "game/data/tourn/tourn_stage.h"
#include "game/match/ai.h"
#include "game/match/honours.h"
#include "game/match/settings_fixture.h"

#include <algorithm>

namespace {

// Fills the two match-side records and the shared settings record for the current fixture of the
// cup's current competition. TOURN_prepareMatch drives the work: it sets defaults, picks the two
// teams and builds each side from the database, then the helpers add honours, standings, tie
// rules, round and date codes. The helpers write straight into the records that MSETUP_getSide and
// SETTINGS_get return, so a later step can overwrite an earlier one and the order of calls
// matters. File-level variables keep two things after the call: whether each team had an edited
// record, and the time-of-day option that TOURN_restoreTimeOfDay puts back.
constexpr uint32_t NATIONAL_BIT = 1u << 0;
constexpr uint32_t LAST_MATCH_BIT = 1u << 9;
constexpr int32_t HONOUR_SHIFT = 11;
// Ten bits, 11 to 20, which stay clear of the national bit at 0 and the last-match bit at 9.
constexpr uint32_t HONOUR_BITS = 0x3FFu << HONOUR_SHIFT;

int32_t g_edited[2];
// Meaningful only while g_timeOfDayKept is true.
int32_t g_savedTimeOfDay;
bool g_timeOfDayKept;

// The national teams by kit class: ids at indexes 0..7 are class 1, 8..16
// class 2, 17..31 class 3, 32..36 class 4, 37..41 class 5.
constexpr uint16_t NATIONAL_TEAMS[] = {1310, 1072, 1420, 1316, 1074, 1081, 1315, 1071, 1075, 1419, 1078,
                                       984,  988,  1462, 1314, 1421, 1080, 1077, 1418, 1429, 1083, 1309,
                                       1084, 1423, 996,  1424, 1425, 1313, 1308, 1085, 1426, 1430, 1097,
                                       1088, 1095, 1076, 1422, 1079, 1073, 1082, 1428, 1427};
// First index of each class in NATIONAL_TEAMS, closed by the table's length, 42. Adding an id to a
// class means moving every later start, the closing one included.
constexpr int32_t CLASS_START[] = {0, 8, 17, 32, 37, 42};

// Entrant league -> the first division of its country, in search order.
constexpr uint8_t COUNTRIES[][2] = {{15, 13}, {21, 19}, {18, 16}, {33, 31}, {27, 25}, {52, 50},
                                    {55, 53}, {39, 39}, {6, 4},   {24, 22}, {58, 56}, {30, 28},
                                    {82, 80}, {43, 41}, {12, 10}, {83, 83}};

// The class comes from the id's place in the table: upper_bound finds the first start beyond the
// index, and that start's own index is the class. Index 8 stops at 17, which is entry 2, so class
// 2. A team that is not listed gives 0.
int32_t kitClassOf(int32_t team)
{
    for (int32_t i = 0; i < (int32_t)(sizeof NATIONAL_TEAMS / sizeof NATIONAL_TEAMS[0]); ++i)
        if (NATIONAL_TEAMS[i] == team)
            return (int32_t)(std::upper_bound(CLASS_START, CLASS_START + 6, i) - CLASS_START);
    return 0;
}

bool inRange(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}

// The cup types whose sides carry no honours and that qualify nobody.
bool standaloneCup(int32_t type)
{
    return type == 12 || type == 20 || type == 31 || type == 32 || inRange(type, 34, 36);
}

bool singleMatchStage(int32_t st)
{
    return inRange(st, 5, 10);
}

int32_t teamEdited(int32_t team)
{
    const KvdbTable *edited = KVDB_table(KVDB_EDITEDTEAMS);
    return edited && KVDB_find(edited, (uint32_t)team, nullptr) >= 0 ? 1 : 0;
}

GroupRecord *groupOf(CompetitionRecord *c, int32_t g)
{
    return g >= 0 && g < TOURN_GROUPS ? &c->stage.groups[g] : nullptr;
}

// Packs year, month and day so that a plain compare follows the calendar: year 1, month 8, day 20
// gives 0x10814. The kick-off time is left out, so fixtures on one day share a key.
int32_t dateKey(const FixtureRecord &f)
{
    return ((f.yearDay & 3) << 16) | ((f.numberMonth >> 12) << 8) | ((f.yearDay >> 2) & 31);
}

// The fixture of group g played before the current one (the first leg of a tie).
const FixtureRecord *previousFixture(CompetitionRecord *c, const GroupRecord &group)
{
    if (group.fixturesPlayed == 0)
        return nullptr;
    // A group's fixtures lie side by side from fixturePtr, so with fixturePtr 40 and one match
    // played the earlier match is at 40 and the current one at 41.
    uint32_t index = group.fixturePtr + group.fixturesPlayed - 1u;
    return index < (uint32_t)TOURN_FIXTURES ? &c->fixtures[index] : nullptr;
}

// Looks the team up by id rather than by side, because the home team of one leg may be the away
// team of the other. The top bit of the score byte is masked off; a team in neither place gives 0.
int32_t goalsOf(const FixtureRecord &f, int32_t team)
{
    return f.homeTeam == team ? (f.homeScore & 0x7F) : f.awayTeam == team ? (f.awayScore & 0x7F) : 0;
}

// Both level flags on equal points, else the behind flag of the side with fewer.
void seriesFlags(CompetitionRecord *c, int32_t g, int32_t home, int32_t away)
{
    // A team without a standing counts as having 0 points.
    const TeamStanding *a = TOURN_findStanding(c, g, home), *b = TOURN_findStanding(c, g, away);
    int32_t pa = a ? a->points : 0, pb = b ? b->points : 0;
    MatchTeamSetup *sides[2] = {MSETUP_getSide(0), MSETUP_getSide(1)};
    if (pa == pb) {
        sides[0]->continueOnLevel = sides[1]->continueOnLevel = 1;
        return;
    }
    // With 3 points against 6 this picks side 0. The flags are only ever set here, so
    // TOURN_setExtraTimeRules has to clear them beforehand.
    sides[pa < pb ? 0 : 1]->shootoutOnWin = 1;
}

int32_t playoffRoundKind(int32_t code)
{
    switch (code) {
    case 54: return 3;
    case 55: return 4;
    case 56: return 5;
    case 57: return 6;
    case 59: return 7;
    default: return 0;
    }
}

// Sorts the cup types into families, each with its own rule. In the families that give a code at
// all, a stage of kind 0 gives 1 or 2 (types 37 and 38 give 0), while other kinds take the code
// from the group's round: round code 55 gives 4. Without a group that code is 0.
int32_t roundKindOf(TournamentRecord *cup, CompetitionRecord *c, const GroupRecord *group)
{
    int32_t type = cup->cupType, st = c->stage.stageType;
    int32_t kind = TOURN_getStageKind(cup, cup->currentComp);
    int32_t code = group ? playoffRoundKind(group->roundCode) : 0;
    int32_t stageIndex = c->currentStage;
    if (inRange(type, 5, 20) || type == 25 || type == 26 || type == 32) {
        if (st == 3)
            return 0;
        if (kind == 0)
            return cup->currentComp == 2 && stageIndex == 2 && cup->season.qualificationKind == 2 ? 2 : 1;
        return code;
    }
    if (type == 27 || type == 31 || type == 34 || type == 35) {
        if (type == 35 && st == 3)
            return 0;
        return kind == 0 ? 1 : code;
    }
    if (type == 36) {
        if (st == 3)
            return 0;
        return kind == 0 ? (stageIndex == 2 ? 2 : 1) : code;
    }
    if (type == 37 || type == 38)
        return kind == 0 ? 0 : code;
    return 0;
}

// With whole false only the points are written, which is what the knockout stages ask for. A team
// without a standing leaves the side record as it was built.
void putStanding(MatchTeamSetup *side, CompetitionRecord *c, GroupRecord *group, int32_t g, int32_t team,
                 bool whole)
{
    const TeamStanding *s = TOURN_findStanding(c, g, team);
    if (!s)
        return;
    side->tablePoints = s->points;
    if (!whole)
        return;
    side->tablePosition = TOURN_getPosition(group, team);
    side->played = s->played;
    side->won = s->won;
    side->drawn = s->drawn;
    side->lost = s->lost;
    side->goalsFor = s->goalsFor;
    side->goalsAgainst = s->goalsAgainst;
}

// The line-up players' statistics into their entries, and the team's counts.
void countPlayers(MatchTeamSetup *side)
{
    // Walks the team's full player list, not just the entries in squadStatus. Suspended and
    // injured players are therefore counted even when they have no entry, while bookings count
    // only for players who have one.
    const KvdbTeamRecord *team = side->teamRecord;
    for (int32_t i = 0; i < team->playerCount && i < KVDB_SQUADMAX; ++i) {
        uint16_t id = team->playerIds[i];
        KvdbStatsRecord *entry = nullptr;
        for (uint32_t k = 0; k < side->squadCount; ++k)
            if (side->squadStatus[k] && side->squadStatus[k]->playerId == id)
                entry = side->squadStatus[k];
        KvdbStatsRecord stats;
        KVDB_getStats(&stats, id, 0);
        // Adds one per player, even when he is both suspended and out.
        side->suspendedCount += stats.suspension != 0 || stats.isOut != 0;
        side->injuredCount += stats.injury != 0;
        if (!entry)
            continue;
        side->bookedCount += stats.yellowCards != 0;
        // The copy below replaces the whole entry, so the team id is kept aside first and put back
        // along with the player id.
        uint16_t teamId = entry->teamId;
        *entry = stats;
        entry->playerId = id;
        entry->teamId = teamId;
    }
}

// Has to run before anything else is written to the side, since the build clears the record. The
// counts in countPlayers also rely on starting from that cleared state.
void buildSide(int32_t s, int32_t team)
{
    MSETUP_buildMatchSide(s, team);
    MatchTeamSetup *side = MSETUP_getSide(s);
    side->formation = side->sheet->lineupSize;
    if (side->teamRecord->id != 0 && !side->teamRecord->isClub)
        side->sideFlags |= NATIONAL_BIT;
    countPlayers(side);
}

void setHonours(TournamentRecord *cup, int32_t s, int32_t team)
{
    MatchTeamSetup *side = MSETUP_getSide(s);
    // Cleared before the early returns, so a standalone cup or a team without flags ends with no
    // honours.
    side->sideFlags &= ~HONOUR_BITS;
    if (standaloneCup(cup->cupType))
        return;
    int32_t flags = TOURN_getTeamFlags(team);
    if (flags < 0)
        return;
    // Bit 0 is dropped in the cup's first season. Flags of 5 then become 4, stored as 4 << 11.
    if (TOURN_getSeason(cup)->seasonNumber == 0)
        flags &= ~1;
    side->sideFlags |= ((uint32_t)flags & 0x3FFu) << HONOUR_SHIFT;
}

// Values 1 and 2 change both the option and the match's own setting. Value 3 and the default
// change only the match's, leaving the option as it is. Because the option can change here,
// TOURN_prepareMatch saves it first.
void setTimeOfDay(SettingsRecord *settings, int32_t light)
{
    switch (light) {
    case 1: SETTINGS_setTimeOfDay(settings, 0); SETTINGS_setMatchTimeOfDay(settings, 0); break;
    case 2: SETTINGS_setTimeOfDay(settings, 1); SETTINGS_setMatchTimeOfDay(settings, 1); break;
    case 3: SETTINGS_setMatchTimeOfDay(settings, 1); break;
    default: SETTINGS_setMatchTimeOfDay(settings, 0); break;
    }
}

// Steps 6 and 11 of a tie: the tie type, the first-leg goals and the leg code.
void setTie(TournamentRecord *cup, CompetitionRecord *c, GroupRecord *group, int32_t g, int32_t home,
            int32_t away)
{
    SettingsRecord *settings = SETTINGS_get();
    MatchTeamSetup *sides[2] = {MSETUP_getSide(0), MSETUP_getSide(1)};
    int32_t st = c->stage.stageType, type = cup->cupType;
    // Stage types 6 to 10 leave the tie type in the settings untouched.
    if (!inRange(st, 6, 10)) {
        int32_t tie = 0;
        if (st == 5) {
            // The group's rule applies only in its last match: with two fixtures and one played, 1
            // + 1 equals 2. Cup types 12 and 20 apply it in every match. Otherwise the tie type is
            // 0.
            tie = 3;
        } else if (group && (group->fixturesPlayed + 1 == group->fixtureCount || type == 12 || type == 20)) {
            switch (group->rules.inGameCount ? group->rules.inGame[0] : 0) {
            case 34: tie = 5; break;
            case 35: tie = 1; break;
            case 37: tie = 2; break;
            case 36: {
                tie = 4;
                const FixtureRecord *first = previousFixture(c, *group);
                // If the first leg ended 2-1 and the teams have since swapped grounds, side 0 gets
                // 1 and side 1 gets 2.
                sides[0]->firstLegGoals = first ? goalsOf(*first, home) : 0;
                sides[1]->firstLegGoals = first ? goalsOf(*first, away) : 0;
                break;
            }
            default: break;
            }
            if (type == 20 && st == 2 && tie == 4 && group->fixturesPlayed == 1)
                tie = 1;
        }
        SETTINGS_setTieType(settings, tie);
    }
    // 3 stands for a match that is not part of a two- or three-match tie. Otherwise the code is
    // the number of matches already played, at most 1 or 2.
    int32_t leg = 3;
    if ((st == 2 || st == 3) && group) {
        if (group->fixtureCount == 2)
            leg = group->fixturesPlayed == 0 ? 0 : 1;
        else if (group->fixtureCount == 3)
            leg = std::min<int32_t>(group->fixturesPlayed, 2);
        if (leg >= 1 && leg <= 2) {
            const TeamStanding *a = TOURN_findStanding(c, g, home), *b = TOURN_findStanding(c, g, away);
            // The goals so far come from the standings, so they cover all earlier matches of the
            // tie, unlike firstLegGoals, which reads one fixture.
            sides[0]->aggregateGoals = a ? a->goalsFor : 0;
            sides[1]->aggregateGoals = b ? b->goalsFor : 0;
        }
    }
    SETTINGS_setLegKind(settings, leg);
}

void setFixturePosition(TournamentRecord *cup, CompetitionRecord *c, const FixtureRecord &f)
{
    if (c->fixtureCount == 0)
        return;
    // Relies on the order table being built and sorted by date, so that its ends hold the earliest
    // and latest fixtures. The checks below stop an index outside the fixture array from being
    // used.
    uint16_t first = c->fixtureOrder[0], last = c->fixtureOrder[std::min<int32_t>(c->fixtureCount, TOURN_FIXTURES) - 1];
    if (first >= TOURN_FIXTURES || last >= TOURN_FIXTURES)
        return;
    int32_t key = dateKey(f);
    // 0 is the first date, 2 the last and 1 anything between. When all fixtures share one date,
    // the first test wins and gives 0.
    int32_t position = key == dateKey(c->fixtures[first]) ? 0 : key == dateKey(c->fixtures[last]) ? 2 : 1;
    SettingsRecord *settings = SETTINGS_get();
    // For these two types only the opening date is ever written. In other cases the setting keeps
    // its earlier value.
    if (cup->cupType == 12 || cup->cupType == 20) {
        if (position == 0 && TOURN_getStageKind(cup, 0) != 1)
            SETTINGS_setFixturePosition(settings, 0);
        return;
    }
    SETTINGS_setFixturePosition(settings, position);
}

void setLastMatch(TournamentRecord *cup, CompetitionRecord *c, GroupRecord *group, int32_t g,
                  const int32_t teams[2])
{
    int32_t type = cup->cupType;
    // Cleared for both sides before any return, so a match outside a league stage never carries
    // the bit.
    for (int32_t s = 0; s < 2; ++s)
        MSETUP_getSide(s)->sideFlags &= ~LAST_MATCH_BIT;
    if (type == 1 || type == 2 || type == 3 || type == 33 || TOURN_getStageKind(cup, cup->currentComp) != 0 ||
        !group)
        return;
    // Twenty teams meeting twice gives 19 * 2 = 38, and a side with 37 played is about to play its
    // last. Types 12 and 20 use fixed totals instead of this product.
    int32_t m = (group->teamCount - 1) * group->matchesPerPairing;
    if (type == 12)
        m = 32;
    if (type == 20)
        m = 27;
    for (int32_t s = 0; s < 2; ++s) {
        MatchTeamSetup *side = MSETUP_getSide(s);
        side->roundsTotal = m;
        side->tableSize = group->teamCount;
        const TeamStanding *st = TOURN_findStanding(c, g, teams[s]);
        if (st && st->played == m - 1)
            side->sideFlags |= LAST_MATCH_BIT;
    }
}

} // namespace

// Searches the league lists row by row and stops at the first that holds the team, so the row
// order decides if a team is in more than one. Each row searched rereads a league's list, up to 16
// per call.
int32_t TOURN_getTeamCountry(int32_t team)
{
    uint16_t ids[KVDB_LEAGUEIDS * 4];
    for (const auto &row : COUNTRIES) {
        int32_t n = TOURN_listLeague(row[0], ids, (int32_t)(sizeof ids / sizeof ids[0]));
        for (int32_t i = 0; i < n; ++i)
            if (ids[i] == team)
                return row[1];
    }
    return 0;
}

// A team outside the kit table keeps the kit class its side already had. The cup flag depends on
// the home team alone, the derived flag on either team.
void TOURN_setNationalTeamKits(int32_t home, int32_t away)
{
    SettingsRecord *settings = SETTINGS_get();
    int32_t classes[2] = {kitClassOf(home), kitClassOf(away)};
    for (int32_t s = 0; s < 2; ++s)
        if (classes[s])
            MSETUP_getSide(s)->kitClass = (uint32_t)classes[s];
    if (classes[0])
        SETTINGS_setCupFlag(settings, 0);
    if (classes[0] || classes[1])
        SETTINGS_setCupFlagDerived(settings, 1);
}

int32_t TOURN_isSideTeamEdited(int32_t side)
{
    return g_edited[side & 1];
}

// Follows the same choice of teams as TOURN_prepareMatch, so the two have to change together. A
// missing competition or an index past the fixture array gives 0.
int32_t TOURN_getHomeTeam(TournamentRecord *cup)
{
    CompetitionRecord *c = TOURN_getComp(cup, cup->currentComp);
    if (!c)
        return 0;
    if (singleMatchStage(c->stage.stageType))
        return cup->competitions[0].userTeams[0];
    return c->currentFixture < TOURN_FIXTURES ? c->fixtures[c->currentFixture].homeTeam : 0;
}

void TOURN_setCompetitionCodes(TournamentRecord *cup)
{
    SettingsRecord *settings = SETTINGS_get();
    int32_t type = cup->cupType;
    // Written first as the default; the branches below replace it where they have a code.
    // Competition 0 of the first family, for one, keeps stage 5 and sets only the type.
    SETTINGS_setCompetitionStage(settings, 5);
    if (inRange(type, 5, 11) || inRange(type, 13, 19) || type == 25) {
        switch (cup->currentComp) {
        case 0: SETTINGS_setCompetitionType(settings, 0); break;
        case 1: SETTINGS_setCompetitionStage(settings, 3); break;
        case 2: {
            // Kinds 1 and 2 serve directly as the stage code; any other kind leaves 5.
            int32_t q = TOURN_getSeason(cup)->qualificationKind;
            if (q == 1 || q == 2)
                SETTINGS_setCompetitionStage(settings, q);
            break;
        }
        default: break;
        }
        return;
    }
    switch (type) {
    case 12: SETTINGS_setCompetitionType(settings, 10); SETTINGS_setCompetitionStage(settings, 3); break;
    case 20: SETTINGS_setCompetitionType(settings, 19); SETTINGS_setCompetitionStage(settings, 3); break;
    case 34: SETTINGS_setCompetitionStage(settings, 0); break;
    case 35: SETTINGS_setCompetitionStage(settings, 1); break;
    case 36:
    case 39: SETTINGS_setCompetitionStage(settings, 2); break;
    case 37:
    case 38: SETTINGS_setCompetitionStage(settings, 4); break;
    default: break;
    }
}

int32_t TOURN_setExtraTimeRules(TournamentRecord *cup, int32_t stage, int32_t group)
{
    SettingsRecord *settings = SETTINGS_get();
    // The settings and side flags carry over between calls, so all are cleared before the type is
    // looked at. A match of another cup type thus leaves with none of these rules on.
    SETTINGS_setGoldenGoal(settings, 0);
    SETTINGS_setRulesBit1(settings, 0);
    SETTINGS_setShortExtraTime(settings, 0);
    for (int32_t s = 0; s < 2; ++s) {
        MSETUP_getSide(s)->continueOnLevel = 0;
        MSETUP_getSide(s)->shootoutOnWin = 0;
    }
    if (cup->cupType != 12)
        return 0;
    // Set for every match of type 12, including those for which the function returns 0.
    SETTINGS_setShortExtraTime(settings, 1);
    CompetitionRecord *c = TOURN_getComp(cup, cup->currentComp);
    GroupRecord *g = c ? groupOf(c, group) : nullptr;
    if (!g || stage != 2)
        return 0;
    // Three fixtures with two played means the deciding match. The points of the series then
    // choose between the level flags and the behind flag; in other stage 2 matches both sides just
    // get the level flag.
    if (g->fixtureCount == 3 && g->fixturesPlayed == 2) {
        SETTINGS_setGoldenGoal(settings, 1);
        SETTINGS_setRulesBit1(settings, 1);
        const FixtureRecord &f = c->fixtures[std::min<int32_t>(c->currentFixture, TOURN_FIXTURES - 1)];
        seriesFlags(c, group, f.homeTeam, f.awayTeam);
        return 1;
    }
    MSETUP_getSide(0)->continueOnLevel = MSETUP_getSide(1)->continueOnLevel = 1;
    return 0;
}

void TOURN_restoreTimeOfDay()
{
    if (!g_timeOfDayKept)
        return;
    // Dropped before the option is written back, so a second call does nothing and cannot undo a
    // choice made since.
    g_timeOfDayKept = false;
    SETTINGS_setTimeOfDay(SETTINGS_get(), g_savedTimeOfDay);
}

void TOURN_prepareMatch(TournamentRecord *cup)
{
    CompetitionRecord *c = TOURN_getComp(cup, cup->currentComp);
    // Returns before anything is written, so the settings and side records stay as they were.
    if (!c || c->currentFixture >= TOURN_FIXTURES)
        return;
    SettingsRecord *settings = SETTINGS_get();
    int32_t st = c->stage.stageType, type = cup->cupType;
    bool single = singleMatchStage(st);
    int32_t g = single ? 0 : c->currentGroup;
    GroupRecord *group = groupOf(c, g);
    const FixtureRecord &f = c->fixtures[c->currentFixture];

    // Step 1: defaults.
    AI_getState()->aiFlags = 0;
    SETTINGS_setRoundKind(settings, 0);
    SETTINGS_setFirstRoundKind(settings, 8);
    SETTINGS_setExtraResultFlag(settings, 0);
    SETTINGS_setFixtureNumber(settings, 99);
    SETTINGS_setCupFlag(settings, 0);
    cup->matchVoid = 0;
    // Must come before step 5, which may change the option. Each preparation replaces the kept
    // value, so TOURN_restoreTimeOfDay belongs between one match and the next preparation.
    g_savedTimeOfDay = SETTINGS_getTimeOfDay(settings);
    g_timeOfDayKept = true;

    // Steps 2 and 3: the sides.
    int32_t teams[2];
    if (single) {
        teams[0] = cup->competitions[0].userTeams[0];
        // Stage type 8 puts the same team on both sides.
        teams[1] = st == 8 ? teams[0] : cup->competitions[0].userTeams[1];
    } else {
        teams[0] = f.homeTeam;
        teams[1] = f.awayTeam;
    }
    for (int32_t s = 0; s < 2; ++s) {
        // The build wipes the side record, so country, kit class, honours and form can only be
        // written after it.
        buildSide(s, teams[s]);
        MSETUP_getSide(s)->country = (uint32_t)TOURN_getTeamCountry(teams[s]);
        g_edited[s] = teamEdited(teams[s]);
    }
    if (!single || st == 5 || st == 8)
        TOURN_setNationalTeamKits(teams[0], teams[1]);
    if (single) {
        SETTINGS_setMatchWeather(settings, 0);
    } else {
        SETTINGS_setFixtureFlag(settings, TOURN_getSeason(cup)->relegationCount & 0xFF);
        int32_t q = TOURN_getSeason(cup)->qualificationKind;
        SETTINGS_setContinentalFlag(settings, (q == 1 || q == 2) && !standaloneCup(type) ? 32 : 0);
        bool league = TOURN_getStageKind(cup, cup->currentComp) == 0;
        for (int32_t s = 0; s < 2; ++s) {
            setHonours(cup, s, teams[s]);
            MatchTeamSetup *side = MSETUP_getSide(s);
            // Projected places and form are filled only in stages of kind 0. The projection plays
            // the group out on the live standings and puts them back, so the later steps still
            // read the real table.
            if (league) {
                TOURN_projectPositions(cup, side, s);
                side->form = TOURN_getForm(cup, teams[s], 5);
            }
        }
    }

    // Step 4: no team record names a rival, so no match is a derby.
    SETTINGS_setDerbyFlag(settings, 0);
    SETTINGS_setStadium(settings, MSETUP_getSide(0)->teamRecord->crest);

    // Steps 5 and 6, 11.
    if (!single)
        setTimeOfDay(settings, f.orderLight >> 6);
    setTie(cup, c, group, g, teams[0], teams[1]);

    // Step 7: standings.
    for (int32_t s = 0; s < 2 && group; ++s) {
        if (st == 1 || st == 4)
            putStanding(MSETUP_getSide(s), c, group, g, teams[s], true);
        else if (st == 2 || st == 3)
            putStanding(MSETUP_getSide(s), c, group, g, teams[s], false);
    }
    setLastMatch(cup, c, group, g, teams);

    // Step 9.
    MATCH_getHonours()->trackedTeams = TOURN_getTrackedTeams()->count;
    TOURN_setCompetitionCodes(cup);
    // Clears the golden goal and both side flags, so the type 20 rules below have to come after
    // it.
    TOURN_setExtraTimeRules(cup, st, g);
    if (type == 20 && st == 2 && group && group->fixtureCount == 3 && group->fixturesPlayed == 2) {
        SETTINGS_setGoldenGoal(settings, 1);
        seriesFlags(c, g, teams[0], teams[1]);
    }

    // Step 10.
    int32_t round = roundKindOf(cup, c, group);
    SETTINGS_setRoundKind(settings, round);
    // The first-round setting keeps its default of 8 unless the cup keeps a history and its cursor
    // is at 0.
    if (TOURN_keepsHistory(cup) && cup->historyCursor == 0)
        SETTINGS_setFirstRoundKind(settings, round);

    // Step 12.
    if (!single)
        setFixturePosition(cup, c, f);

    // Step 13.
    if (TOURN_keepsHistory(cup) && c->fixturesBooked + 1 == c->fixtureTotal) {
        TOURN_findTopScorer(cup, PRES_getTopScorer());
        MATCH_getHonours()->topScorerGoals = PRES_getTopScorer()->goals;
    }
    TOURN_setDecidingMatchWords(cup);
    TOURN_clearSideFlags(cup);

    // Step 14.
    if (!single) {
        TOURN_recordHistory(cup, 2);
        TOURN_markTeamMet(teams[0]);
        TOURN_markTeamMet(teams[1]);
    }

    // Step 15.
    if (type == 31)
        SETTINGS_setFixtureNumber(settings, reinterpret_cast<const uint8_t *>(&cup->setup)[1291]);
}
