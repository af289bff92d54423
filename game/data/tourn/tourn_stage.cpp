// Stage set-up and the stage-end rules. Every draw comes from the cup's
// generator in a fixed order, so a cup rebuilt from its seeds gets the same
// groups; every list append is bounded by the room its record has.
#include "game/data/tourn/tourn_stage.h"

#include "game/data/tourn/tourn_fixtures.h"
#include "game/data/tourn/tourn_opcodes.h"
#include "game/data/tourn/tourn_order.h"
#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_results.h"

#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_table.h"
#include "engine/debug/print.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns a stage's rules into filled groups and fixtures, and a finished stage into the qualifier
// list the next one draws on. Set-up goes by stage type and keeps one order: teams into the slots,
// standings from those slots, slot shuffle where the stage has one, fixtures, then the fixture
// order. The stage-end functions append to the competition's qualifier list; the placing functions
// later take entries from it and mark them used. The running fixture total gives a group its place
// in the competition's fixtures, so set-up zeroes it before the first group.
int32_t seasonNumber(TournamentRecord *cup)
{
    return TOURN_getSeason(cup)->seasonNumber;
}

// From a career's second season on, a league's teams come from the season's
// next league list at the same index.
int32_t seasonTeam(TournamentRecord *cup, const uint16_t *ids, int32_t i)
{
    // Past the end of the season's list the database id is used, so a league longer than
    // TOURN_SEASON_LIST still fills.
    if (seasonNumber(cup) != 0 && i < TOURN_SEASON_LIST)
        return TOURN_getSeason(cup)->nextLeague[i];
    return ids[i];
}

// The group's database league into its slots and the season's team list.
void fillFromLeague(CompetitionRecord *comp, GroupRecord &group, const uint16_t *ids, int32_t n)
{
    // The slot number is also the index into the season's list, so ids must stay in database order
    // here; shuffling comes later.
    for (int32_t i = 0; i < n; ++i) {
        int32_t team = seasonTeam(comp->cup, ids, i);
        TOURN_appendGroupTeam(&group, team);
        TOURN_addSeasonTeam(team);
    }
}

void appendCupTeams(TournamentRecord *cup, const uint16_t *ids, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        TOURN_appendCupTeam(cup, ids[i]);
}

// Slot swaps after the standings are made: s pairs drawn from the cup.
void shuffleSlots(TournamentRecord *cup, GroupRecord &group)
{
    // The number of swaps is itself a draw, 0 to 63, so the generator moves on by 1 + 2s steps.
    uint32_t s = TOURN_random(cup) & 63;
    int32_t n = std::min<int32_t>(group.teamCount, TOURN_GROUP_TEAMS);
    for (uint32_t k = 0; k < s; ++k) {
        // Both draws are taken even for an empty group. Moving them under the n > 0 test would
        // change how far the generator moves, and with it the later draws of a rebuilt cup.
        uint32_t i = TOURN_random(cup) & 127;
        uint32_t j = TOURN_random(cup) & 255;
        if (n > 0)
            std::swap(group.teams[i % (uint32_t)n], group.teams[j % (uint32_t)n]);
    }
}

// Must run before the group's own fixtures are added to the total: if group 0 has 6 fixtures,
// group 1 starts at 6.
void startFixtures(CompetitionRecord *comp, GroupRecord &group)
{
    group.firstFixture = comp->fixtureTotal;
    group.fixturePtr = comp->fixtureTotal;
}

// Finds the first unused entry for a target in list order, or null. It doesn't mark the entry; a
// caller that loops must set used itself or it gets the same entry again.
QualifierEntry *freeEntry(CompetitionRecord *comp, int32_t target)
{
    int32_t count = std::min<int32_t>(comp->qualifierCount, TOURN_QUALIFIERS);
    for (int32_t i = 0; i < count; ++i)
        if (!comp->qualifiers[i].used && comp->qualifiers[i].target == target)
            return &comp->qualifiers[i];
    return nullptr;
}

// A group outside the stage, ranked with another group's rules.
struct Scratch {
    // Zeroed before use, then given the rules and copied standings alone: teams, teamsPlaced and
    // the fixture fields stay zero, so it suits ranking and not set-up.
    GroupRecord group;
    explicit Scratch(const GroupRules &rules)
    {
        std::memset(&group, 0, sizeof group);
        group.rules = rules;
    }
    // Copies the standing, so ranking the scratch group leaves the stage's own table as it was. A
    // standing past the group's room is dropped without a report.
    void add(const TeamStanding &s)
    {
        if (group.teamCount < TOURN_GROUP_TEAMS)
            group.standings[group.teamCount++] = s;
    }
};

// Caps the stored count at the array's room, so loops and remainders built on it stay inside the
// list.
int32_t qualifierCount(const CompetitionRecord *comp)
{
    return std::min<int32_t>(comp->qualifierCount, TOURN_QUALIFIERS);
}

} // namespace

int32_t TOURN_listLeague(int32_t league, uint16_t *ids, int32_t max)
{
    // League 0 means no league: the count is 0 and ids is left unwritten, so callers must go by
    // the count.
    if (league == 0)
        return 0;
    int32_t n = KVDB_listTeams(league);
    const KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    // Cut to max before copying, since the listing can be longer than the caller's array.
    n = std::min(n, max);
    for (int32_t i = 0; i < n; ++i)
        ids[i] = KVDB_listEntry(list, i);
    return n;
}

int32_t TOURN_appendGroupTeam(GroupRecord *group, int32_t team)
{
    // The limit is the array's room, not the group's teamCount; callers that must stop at the
    // wanted size test that themselves.
    if (group->teamsPlaced >= TOURN_GROUP_TEAMS) {
        PRINT_printf(PRINT_ALERT, "TOURN_appendGroupTeam - group full, team %d dropped\n", team);
        return 0;
    }
    group->teams[group->teamsPlaced++] = (uint16_t)team;
    return 1;
}

int32_t TOURN_appendCupTeam(TournamentRecord *cup, int32_t team)
{
    if (cup->cupTeamCount >= 100) {
        PRINT_printf(PRINT_ALERT, "TOURN_appendCupTeam - cup team list full, team %d dropped\n", team);
        return 0;
    }
    cup->cupTeams[cup->cupTeamCount++] = (uint16_t)team;
    return 1;
}

int32_t TOURN_appendQualifier(CompetitionRecord *comp, int32_t target, int32_t team, int32_t place)
{
    if (comp->qualifierCount >= TOURN_QUALIFIERS) {
        PRINT_printf(PRINT_ALERT, "TOURN_appendQualifier - qualifier list full, team %d dropped\n", team);
        return 0;
    }
    QualifierEntry &e = comp->qualifiers[comp->qualifierCount++];
    // The slot may hold an entry from an earlier stage, since emptying the list just sets the
    // count to 0. Clearing it drops the old used mark, which would hide the new team from
    // freeEntry.
    e = QualifierEntry{};
    e.target = (uint8_t)target;
    e.teamId = (uint16_t)team;
    e.place = (uint8_t)place;
    return 1;
}

void TOURN_initStandings(GroupRecord *group)
{
    // teamCount, the wanted size, sets the number of rows, not teamsPlaced, so the slots should be
    // filled before this runs.
    int32_t n = std::min<int32_t>(group->teamCount, TOURN_GROUP_TEAMS);
    uint16_t sorted[TOURN_GROUP_TEAMS];
    // Sorts a copy: the slot order in teams is left alone.
    std::memcpy(sorted, group->teams, sizeof sorted);
    std::sort(sorted, sorted + n);
    for (int32_t k = 0; k < n; ++k) {
        group->standings[k] = TeamStanding{};
        group->standings[k].teamId = sorted[k];
    }
}

void TOURN_makeGroupFixtures(CompetitionRecord *comp, int32_t g)
{
    GroupRecord &group = comp->stage.groups[g];
    startFixtures(comp, group);
    // The start is set before either branch, and the group's count must be final before it is
    // added to the total below.
    if (comp->stage.scheduleType == TMSL_SCHEDULE_TABLES) {
        TOURN_fixturesFromSchedule(comp, g);
    } else {
        group.fixtureCount = 0;
        group.fixturesPlayed = 0;
        // The generator dates its rounds from the cup calendar, which only
        // competition 0 (a user cup) follows.
        if (comp == &comp->cup->competitions[0])
            TOURN_generateRoundRobin(comp->cup, g);
    }
    comp->fixtureTotal = (uint16_t)(comp->fixtureTotal + group.fixtureCount);
}

// The stage type picks the set-up: 1 groups, 2 play-off, 3 pairs, 4 league. Another type leaves
// the stage untouched.
void TOURN_setUpStage(CompetitionRecord *comp)
{
    switch (comp->stage.stageType) {
    case 1: TOURN_setUpGroupStage(comp); break;
    case 2: TOURN_setUpPlayoffStage(comp); break;
    case 3: TOURN_setUpPairStage(comp); break;
    case 4: TOURN_setUpLeagueStage(comp); break;
    default: break;
    }
}

namespace {

// Shared by group and pair stages. Pairs skip the stored teams and the slot shuffle, and without
// schedule tables they leave here with no fixtures.
void setUpGroups(CompetitionRecord *comp, bool pairs)
{
    TournamentRecord *cup = comp->cup;
    comp->fixtureTotal = 0;
    int32_t count = std::min<int32_t>(comp->stage.groupCount, TOURN_GROUPS);
    for (int32_t g = 0; g < count; ++g) {
        GroupRecord &group = comp->stage.groups[g];
        if (group.dbRequest != 0) {
            uint16_t ids[KVDB_LEAGUEIDS * 4];
            int32_t n = TOURN_listLeague(group.dbRequest, ids, (int32_t)(sizeof ids / sizeof ids[0]));
            fillFromLeague(comp, group, ids, n);
            appendCupTeams(cup, ids, n);
        }
        // The first stage has no earlier stage to supply it, so its teams come from the database
        // request or were placed beforehand.
        if (comp->currentStage != 0) {
            if (!pairs)
                TOURN_placeStoredTeams(comp, g);
            if (group.takeFromStorage)
                TOURN_appendGroupTeam(&group, comp->storedTeam);
            // Targeted entries go in first because they belong to this group; open ones then fill
            // what is left up to teamCount. The other way round, open teams could take the
            // targeted teams' slots.
            TOURN_placeTargetedQualifiers(comp, g);
            TOURN_placeOpenQualifiers(comp, g);
        }
        TOURN_initStandings(&group);
        // Cup type 12 keeps its slot order and also takes no shuffle draws from the generator.
        if (!pairs && cup->cupType != 12)
            shuffleSlots(cup, group);
        if (pairs && comp->stage.scheduleType != TMSL_SCHEDULE_TABLES) {
            // The start is still recorded and the count zeroed, so the group has a valid, empty
            // range of fixtures.
            startFixtures(comp, group);
            group.fixtureCount = 0;
            continue;
        }
        TOURN_makeGroupFixtures(comp, g);
    }
    TOURN_buildFixtureOrder(comp, 3);
}

} // namespace

void TOURN_setUpGroupStage(CompetitionRecord *comp)
{
    setUpGroups(comp, false);
}

void TOURN_setUpPairStage(CompetitionRecord *comp)
{
    setUpGroups(comp, true);
}

void TOURN_setUpLeagueStage(CompetitionRecord *comp)
{
    TournamentRecord *cup = comp->cup;
    GroupRecord &group = comp->stage.groups[0];
    uint16_t ids[KVDB_LEAGUEIDS * 4];
    if (cup->cupType == 32) {
        // The listing is an argument, so it has filled ids before appendCupTeams reads it. This
        // cup type gets no teams put into its group here, only the cup's team list.
        appendCupTeams(cup, ids, TOURN_listLeague(19, ids, (int32_t)(sizeof ids / sizeof ids[0])));
    } else {
        int32_t n = TOURN_listLeague(comp->leagueId, ids, (int32_t)(sizeof ids / sizeof ids[0]));
        group.dbRequest = comp->leagueId;
        if (comp->leagueId != 0)
            fillFromLeague(comp, group, ids, n);
        appendCupTeams(cup, ids, n);
        // The group takes the league's size, cut to the slots it has. Standings, shuffle and
        // fixtures below all go by this count, so it must be set first.
        group.teamCount = (uint8_t)std::min<int32_t>(n, TOURN_GROUP_TEAMS);
    }
    TOURN_initStandings(&group);
    shuffleSlots(cup, group);
    group.fixtureCursor = 0;
    comp->fixtureTotal = 0;
    TOURN_makeGroupFixtures(comp, 0);
    TOURN_buildFixtureOrder(comp, 3);
}

void TOURN_setUpPlayoffStage(CompetitionRecord *comp)
{
    comp->fixtureTotal = 0;
    StageBlock &stage = comp->stage;
    // groupCount becomes the first round's ties and tieTotal the whole tree: code 62 gives 4 ties
    // and 4 + 2 + 1 = 7 in all. Codes outside 61 to 64 keep the values the stage already has.
    switch (stage.treeSizeCode) {
    case 61: stage.groupCount = 2, stage.tieTotal = 3; break;
    case 62: stage.groupCount = 4, stage.tieTotal = 7; break;
    case 63: stage.groupCount = 8, stage.tieTotal = 15; break;
    case 64: stage.groupCount = 16, stage.tieTotal = 31; break;
    default: break;
    }
    int32_t ties = std::min<int32_t>(stage.groupCount, TOURN_GROUPS);
    // Sets up the first round alone; ties of later rounds lie past groupCount.
    for (int32_t t = 0; t < ties; ++t)
        TOURN_setUpTie(comp, t);
    TOURN_buildFixtureOrder(comp, 2);
}

// Fills one tie and appends its fixtures behind those already counted. Open qualifiers come first
// here, the reverse of a group stage, so they take the lower slots.
void TOURN_setUpTie(CompetitionRecord *comp, int32_t tie)
{
    GroupRecord &group = comp->stage.groups[tie];
    TOURN_placeOpenQualifiers(comp, tie);
    TOURN_placeTargetedQualifiers(comp, tie);
    group.tieSetUp = 1;
    TOURN_initStandings(&group);
    TOURN_makeGroupFixtures(comp, tie);
}

void TOURN_placeTargetedQualifiers(CompetitionRecord *comp, int32_t g)
{
    if (comp->currentStage == 0)
        return;
    GroupRecord &group = comp->stage.groups[g];
    // Cup type 34 reads the entry's place as a slot number: place 2 goes to teams[2]. The other
    // types append in list order.
    bool byPlace = comp->cup->cupType == 34;
    for (QualifierEntry *e = freeEntry(comp, g); e; e = freeEntry(comp, g)) {
        // Marked before the team is placed, so a refused entry is used up too. Otherwise freeEntry
        // would return it again and the loop would not end.
        e->used = 1;
        if (!byPlace) {
            TOURN_appendGroupTeam(&group, e->teamId);
        } else if (e->place < TOURN_GROUP_TEAMS && group.teamsPlaced < TOURN_GROUP_TEAMS) {
            group.teams[e->place] = e->teamId;
            group.teamsPlaced++;
        } else {
            PRINT_printf(PRINT_ALERT, "TOURN_placeTargetedQualifiers - slot %d of group %d refused\n", e->place, g);
        }
    }
}

void TOURN_placeOpenQualifiers(CompetitionRecord *comp, int32_t g)
{
    if (comp->currentStage == 0)
        return;
    GroupRecord &group = comp->stage.groups[g];
    // Stops at the group's wanted size and leaves the remaining open entries for later groups, so
    // the order of the list decides who lands where.
    while (group.teamsPlaced < group.teamCount && group.teamsPlaced < TOURN_GROUP_TEAMS) {
        QualifierEntry *e = freeEntry(comp, TOURN_OPEN_TARGET);
        if (!e)
            break;
        e->used = 1;
        TOURN_appendGroupTeam(&group, e->teamId);
    }
}

void TOURN_placeStoredTeams(CompetitionRecord *comp, int32_t g)
{
    GroupRecord &group = comp->stage.groups[g];
    TournamentRecord *cup = comp->cup;
    if (comp->currentStage == 0 || group.seedQualifier == 0)
        return;
    // The cursor belongs to the cup and isn't reset here, so the next group carries on where this
    // one stopped, up to the 48 stored entries.
    while (group.teamsPlaced < group.teamCount && group.teamsPlaced < TOURN_GROUP_TEAMS && cup->storageCursor < 48) {
        const uint8_t *entry = cup->teamStorage[cup->storageCursor++];
        // An entry holds the team id low byte first: bytes 44 and 1 give 44 + 256 = 300.
        TOURN_appendGroupTeam(&group, entry[0] | entry[1] << 8);
    }
}

void TOURN_placeSetupTeams(CompetitionRecord *comp)
{
    TournamentRecord *cup = comp->cup;
    StageBlock &stage = comp->stage;
    int32_t groups = stage.groupCount;
    if (stage.stageType == 2) {
        // Pairs of all ties and first-round ties for codes 60 to 64. The set-up's teams go into
        // the first round alone, so code 62 fills 4 groups out of 7 ties.
        static const uint8_t TIES[5][2] = {{1, 1}, {3, 2}, {7, 4}, {15, 8}, {31, 16}};
        if (stage.treeSizeCode >= 60 && stage.treeSizeCode <= 64) {
            stage.tieTotal = TIES[stage.treeSizeCode - 60][0];
            groups = TIES[stage.treeSizeCode - 60][1];
        }
    }
    const CupSetup &s = cup->setup;
    int32_t total = std::min<int32_t>(s.userTeamTotal, TOURN_SETUP_TEAMS), next = 0;
    cup->cupTeamCount = 0;
    for (int32_t g = 0; g < groups && g < TOURN_GROUPS; ++g) {
        GroupRecord &group = stage.groups[g];
        int32_t want = group.teamCount, placed = 0;
        group.teamsPlaced = 0;
        // next runs on across the groups, so teams are dealt out in set-up order. With 10 teams
        // and groups of 4 the groups get 4, 4 and 2, and the last group's teamCount is lowered to
        // 2.
        for (; placed < want && next < total; ++placed, ++next) {
            TOURN_appendGroupTeam(&group, s.cupTeams[next]);
            TOURN_appendCupTeam(cup, s.cupTeams[next]);
        }
        group.teamCount = (uint8_t)placed;
        group.teamsPlaced = (uint8_t)placed;
    }
}

void TOURN_collectQualifiers(CompetitionRecord *comp)
{
    // A play-off stage returns before the list is emptied, so the entries it holds survive.
    if (comp->stage.stageType == 2)
        return;
    comp->qualifierCount = 0;
    int32_t groups = std::min<int32_t>(comp->stage.groupCount, TOURN_GROUPS);
    for (int32_t g = 0; g < groups; ++g) {
        const GroupRecord &group = comp->stage.groups[g];
        int32_t rules = std::min<int32_t>(group.rules.advanceCount, 8);
        for (int32_t k = 0; k < rules; ++k) {
            int32_t target = group.rules.advanceTarget[k];
            int32_t place = group.rules.advancePlace[k];
            // A target of TMSL_OUT makes the team an open qualifier; another target becomes a
            // group index. The place is stored from 0, so code 15, the runner-up, is kept as 1.
            // The group's standings must already be ranked.
            TOURN_appendQualifier(comp, target == (int32_t)TMSL_OUT ? TOURN_OPEN_TARGET : target - (int32_t)TMSL_GROUP_BASE,
                                  TOURN_teamAtPlace(&group, place), place - 14);
        }
    }
}

void TOURN_collectType12Qualifiers(CompetitionRecord *comp)
{
    SeasonRecord *season = TOURN_getSeason(comp->cup);
    // Both scratch groups are ranked by group 0's rules, so the teams of all three groups are
    // compared alike.
    Scratch winners(comp->stage.groups[0].rules), others(comp->stage.groups[0].rules);
    for (int32_t g = 0; g < 3; ++g) {
        TOURN_sortGroup(comp, g);
        const GroupRecord &group = comp->stage.groups[g];
        for (int32_t p = 0; p < 4; ++p) {
            // Four places a group in ranked order: the runner-up of group 1 goes to 4 * 1 + 1 = 5.
            season->nextEditionTeams[4 * g + p] = group.standings[p].teamId;
            if (p == 0)
                winners.add(group.standings[p]);
            else
                others.add(group.standings[p]);
        }
    }
    TOURN_rankGroup(comp, &winners.group);
    TOURN_rankGroup(comp, &others.group);
    uint16_t seeds[8];
    for (int32_t k = 0; k < 3; ++k)
        seeds[k] = winners.group.standings[k].teamId;
    // Seeds 0 to 2 are the group winners and 3 to 7 the best five of the nine others; the last
    // four are out.
    for (int32_t k = 0; k < 5; ++k)
        seeds[3 + k] = others.group.standings[k].teamId;
    comp->qualifierCount = 0;
    // Best meets worst: seeds 0 and 7 go to tie 0, 1 and 6 to tie 3, 2 and 5 to tie 2, 3 and 4 to
    // tie 1.
    static const uint8_t TIES[4] = {0, 3, 2, 1};
    for (int32_t k = 0; k < 4; ++k) {
        TOURN_appendQualifier(comp, TIES[k], seeds[k], 2);
        TOURN_appendQualifier(comp, TIES[k], seeds[7 - k], 2);
    }
}

void TOURN_addType20Byes(CompetitionRecord *comp)
{
    static const uint8_t TARGETS[4] = {3, 3, 1, 2};
    for (uint8_t target : TARGETS)
        TOURN_appendQualifier(comp, target, TOURN_BYE, 7);
    const GroupRecord &group = comp->stage.groups[0];
    // The gap must be at least 6 points: 20 against 14 turns entry 3 into a bye, 19 against 14
    // doesn't. The standings must be ranked for places 2 and 3 to mean third and fourth.
    if (group.teamCount >= 4 && comp->qualifierCount >= 4 &&
        group.standings[2].points > group.standings[3].points + 5) {
        comp->qualifiers[3].teamId = TOURN_BYE;
        comp->qualifiers[3].place = 0;
    }
}

void TOURN_addBestRunnersUp(CompetitionRecord *comp)
{
    // The runners-up come from different groups, so they are ranked by a rule set of their own and
    // not by one group's.
    GroupRules rules{};
    const uint8_t codes[5] = {28, 27, 22, 24, 32};
    std::memcpy(rules.tieBreak, codes, sizeof codes);
    rules.tieBreakCount = 5;
    Scratch runners(rules);
    int32_t groups = std::min<int32_t>(comp->stage.groupCount, TOURN_GROUPS);
    for (int32_t g = 0; g < groups; ++g)
        if (comp->stage.groups[g].teamCount >= 2)
            runners.add(comp->stage.groups[g].standings[1]);
    TOURN_rankGroup(comp, &runners.group);
    // Appends to the list without emptying it, so it must run after TOURN_collectQualifiers, which
    // would wipe these two.
    for (int32_t k = 0; k < 2 && k < runners.group.teamCount; ++k)
        TOURN_appendQualifier(comp, TOURN_OPEN_TARGET, runners.group.standings[k].teamId, 1);
}

void TOURN_addContinentalEntrants(CompetitionRecord *comp)
{
    TournamentRecord *cup = comp->cup;
    // Drawn before the stage test, so the generator moves one step even when the function returns
    // at once.
    TOURN_random(cup);
    if (comp->currentStage != 0)
        return;
    SeasonRecord *season = TOURN_getSeason(cup);
    uint16_t teams[16];
    int32_t n = 0;
    if (season->seasonNumber != 0) {
        for (; n < 16; ++n)
            teams[n] = season->listB[n];
    } else {
        uint16_t ids[KVDB_LEAGUEIDS * 4];
        // The limit of 16 matches teams, which receives the whole result. An empty league leaves n
        // at 0, and the replacements below are skipped because they divide by n.
        n = TOURN_listLeague(66, ids, 16);
        std::memcpy(teams, ids, sizeof(uint16_t) * (size_t)n);
        if (n > 0 && season->qualificationCode != 0) {
            // The user's team replaces a randomly drawn team, but just when it isn't in the list
            // yet; otherwise no draw is taken.
            if (comp->userTeamCount > 0 && std::find(teams, teams + n, comp->userTeams[0]) == teams + n)
                teams[TOURN_random(cup) % (uint32_t)n] = comp->userTeams[0];
            for (int32_t k = 0; k < season->countB && k < 6; ++k)
                teams[TOURN_random(cup) % (uint32_t)n] = season->qualifiersB[k];
        }
    }
    for (int32_t k = 0; k < n; ++k)
        TOURN_appendQualifier(comp, TOURN_OPEN_TARGET, teams[k], 0);
}

void TOURN_applyTeamStorage(CompetitionRecord *comp)
{
    int32_t groups = std::min<int32_t>(comp->stage.groupCount, TOURN_GROUPS);
    for (int32_t g = 0; g < groups; ++g) {
        const GroupRecord &group = comp->stage.groups[g];
        if (group.rules.storageValue == 0)
            continue;
        // The slot names a competition; there are only three.
        CompetitionRecord *target = TOURN_getComp(comp->cup, group.rules.storageSlot);
        // storageValue is a place code. The team waits in the named competition until a group with
        // takeFromStorage set is filled; a later group naming the same competition overwrites it.
        if (target)
            target->storedTeam = (uint16_t)TOURN_teamAtPlace(&group, group.rules.storageValue);
    }
}

void TOURN_shuffleQualifiers(CompetitionRecord *comp)
{
    // An empty list returns before any draw, as the remainder by 0 would be undefined. Otherwise
    // 100 draws are taken whatever the list's length.
    uint32_t n = (uint32_t)qualifierCount(comp);
    if (n == 0)
        return;
    for (int32_t k = 0; k < 50; ++k) {
        uint32_t a = TOURN_random(comp->cup) % n;
        uint32_t b = TOURN_random(comp->cup) % n;
        // Whole entries move, target and used mark included, so the shuffle changes the order in
        // which teams are picked and not where a targeted team goes.
        std::swap(comp->qualifiers[a], comp->qualifiers[b]);
    }
}

void TOURN_pairQualifiersByPlace(CompetitionRecord *comp)
{
    int32_t n = qualifierCount(comp);
    QualifierEntry *q = comp->qualifiers;
    // Sorts by falling place, so the lower finishers come first and the group winners, place 0,
    // last.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            if (q[j].place > q[i].place)
                std::swap(q[i], q[j]);
    uint16_t order[TOURN_QUALIFIERS];
    for (int32_t i = 0; i < n; ++i)
        order[i] = q[i].teamId;
    // Joins the two ends of the list: runners-up A, B and winners C, D become A, D, B, C, which
    // pairs A with D and B with C. Only team ids move, and they are read from a copy because the
    // writes overtake the reads.
    for (int32_t i = 0; 2 * i + 1 < n; ++i) {
        q[2 * i].teamId = order[i];
        q[2 * i + 1].teamId = order[n - 1 - i];
    }
}

int32_t TOURN_isByeTeam(int32_t team)
{
    return team == TOURN_BYE;
}

void TOURN_setByeResult(FixtureRecord *f)
{
    // The side that isn't the bye wins 1-0. If both are byes the home side counts as the bye and
    // the away side wins.
    bool homeBye = f->homeTeam == TOURN_BYE;
    f->homeScore = homeBye ? 0 : 1;
    f->awayScore = homeBye ? 1 : 0;
}

int32_t TOURN_teamAtPlace(const GroupRecord *group, int32_t placeCode)
{
    // Code 14 is index 0, so 16 gives the third team. The result means a place only once the
    // standings are ranked.
    int32_t i = placeCode - 14;
    if (i < 0 || i >= group->teamCount || i >= TOURN_GROUP_TEAMS)
        return TOURN_BYE;
    return group->standings[i].teamId;
}

int32_t TOURN_isUserTeamEliminated(CompetitionRecord *comp, int32_t team)
{
    // A team that isn't among the user's teams gives 0, the same as a user team still in the cup.
    for (int32_t i = 0; i < comp->userTeamCount && i < 32; ++i)
        if (comp->userTeams[i] == team)
            return comp->eliminated[i];
    return 0;
}

void TOURN_resetStage(CompetitionRecord *comp)
{
    comp->currentStage = 0;
}
