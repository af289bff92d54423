// The cup's accessors: what the front end and the rest of the engine read.
#include "game/data/tourn/tourn_record.h"

#include "game/data/tourn/tourn_fixtures.h"

#include "game/data/db/kvdb_table.h"
#include "engine/mem/heap.h"

namespace {

// slot -> tie for trees of 2, 4, 8, 16 and 32 teams (size codes 60..64).
const uint8_t SLOT_TIES_2[] = {0};
// The index is the display slot and the value is the tie. Ties are numbered round by round, so for
// 4 teams the opening ties 0 and 1 sit at the two ends and the final, tie 2, takes the middle
// slot.
const uint8_t SLOT_TIES_4[] = {0, 2, 1};
// Slots 0 and 1 show ties 0 and 1, slot 2 shows tie 4 which they feed, slot 3 the final (tie 6),
// and slots 4 to 6 the other half with ties 5, 2 and 3.
const uint8_t SLOT_TIES_8[] = {0, 1, 4, 6, 5, 2, 3};
const uint8_t SLOT_TIES_16[] = {0, 1, 2, 3, 8, 9, 12, 14, 13, 10, 11, 4, 5, 6, 7};
const uint8_t SLOT_TIES_32[] = {0,  1,  2,  3,  4,  5,  6,  7,  16, 17, 18, 19, 24, 25, 28, 30,
                                29, 26, 27, 20, 21, 22, 23, 8,  9,  10, 11, 12, 13, 14, 15};

// A knock-out tree of n teams has n - 1 ties, so the tables differ in length and each carries its
// own count for the bounds checks.
struct SlotTable {
    const uint8_t *ties;
    int32_t count;
};
const SlotTable SLOT_TABLES[5] = {{SLOT_TIES_2, 1}, {SLOT_TIES_4, 3}, {SLOT_TIES_8, 7}, {SLOT_TIES_16, 15},
                                  {SLOT_TIES_32, 31}};

const char VERSION[] = "$ZANTVER$TOURNAMENTV7-0-11        ";
static_assert(sizeof VERSION == 35, "the version text is padded to 34 characters");

constexpr int32_t STATS_RECORDS = 1000;

// Null for a code outside 60..64 also serves as the test for "this stage has no tree".
const SlotTable *slotTable(int32_t treeSizeCode)
{
    if (treeSizeCode < 60 || treeSizeCode > 64)
        return nullptr;
    return &SLOT_TABLES[treeSizeCode - 60];
}

// Goes through TOURN_getComp so that each use also gets the range check and a fresh back pointer.
CompetitionRecord *comp(TournamentRecord *cup, int32_t n)
{
    return TOURN_getComp(cup, n);
}

} // namespace

CompetitionRecord *TOURN_getComp(TournamentRecord *cup, int32_t n)
{
    if (!cup || n < 0 || n >= TOURN_COMPS)
        return nullptr;
    CompetitionRecord *c = &cup->competitions[n];
    // Stored again at every lookup, because routines that receive only a competition, such as
    // TOURN_findStanding, reach the cup through it. A cup record that was copied to another
    // address gets the right pointer at its next lookup.
    c->cup = cup;
    return c;
}

const char *TOURN_getVersion()
{
    return VERSION;
}

int32_t TOURN_getType(const TournamentRecord *cup)
{
    return cup->cupType;
}

int32_t TOURN_isFinished(const TournamentRecord *cup)
{
    return cup->finished;
}

// The gaps matter: types 1 to 4, 21 to 24, 33 and everything from 40 up answer 0.
int32_t TOURN_keepsHistory(const TournamentRecord *cup)
{
    int32_t t = cup->cupType;
    return (t >= 5 && t <= 20) || (t >= 25 && t <= 32) || (t >= 34 && t <= 39);
}

int32_t TOURN_getCurrentComp(const TournamentRecord *cup)
{
    return cup->currentComp;
}

int32_t TOURN_getStageIndex(TournamentRecord *cup, int32_t n)
{
    CompetitionRecord *c = comp(cup, n);
    return c ? c->currentStage : -1;
}

// Translates the stored stage type: 2 becomes 1, 3 becomes 2 and other types 0, while -1 is kept
// for a competition number out of range.
int32_t TOURN_getStageKind(TournamentRecord *cup, int32_t n)
{
    CompetitionRecord *c = comp(cup, n);
    if (!c)
        return -1;
    switch (c->stage.stageType) {
    case 2: return 1;
    case 3: return 2;
    default: return 0;
    }
}

int32_t TOURN_getGroupCount(TournamentRecord *cup, int32_t n)
{
    CompetitionRecord *c = comp(cup, n);
    return c ? c->stage.groupCount : -1;
}

// g is checked against the capacity of 49 groups, not against the stage's groupCount, so an unused
// group record can be returned.
GroupRecord *TOURN_getGroup(TournamentRecord *cup, int32_t n, int32_t g)
{
    CompetitionRecord *c = comp(cup, n);
    if (!c || g < 0 || g >= TOURN_GROUPS)
        return nullptr;
    return &c->stage.groups[g];
}

int32_t TOURN_getGroupTeamCount(TournamentRecord *cup, int32_t n, int32_t g)
{
    GroupRecord *group = TOURN_getGroup(cup, n, g);
    return group ? group->teamCount : -1;
}

// t is checked against the 32 rows of the record, not against teamCount. A caller that wants real
// teams stops at TOURN_getGroupTeamCount.
TeamStanding *TOURN_getTeamStanding(TournamentRecord *cup, int32_t n, int32_t g, int32_t t)
{
    GroupRecord *group = TOURN_getGroup(cup, n, g);
    if (!group || t < 0 || t >= TOURN_GROUP_TEAMS)
        return nullptr;
    return &group->standings[t];
}

// currentFixture indexes the fixture array directly and does not pass through the order table,
// unlike the position given to TOURN_getFixture.
FixtureRecord *TOURN_getCurrentFixture(TournamentRecord *cup)
{
    CompetitionRecord *c = comp(cup, cup->currentComp);
    if (!c || c->currentFixture >= TOURN_FIXTURES)
        return nullptr;
    return &c->fixtures[c->currentFixture];
}

FixtureRecord *TOURN_getFixture(TournamentRecord *cup, int32_t n, int32_t i)
{
    CompetitionRecord *c = comp(cup, n);
    // The order table has one entry more than the fixture array, so position 1985 can still be
    // read. The index found there gets its own check before use.
    if (!c || i < 0 || i >= c->fixtureCount || i > TOURN_FIXTURES)
        return nullptr;
    uint16_t index = c->fixtureOrder[i];
    return index < TOURN_FIXTURES ? &c->fixtures[index] : nullptr;
}

int32_t TOURN_getFixtureTotal(TournamentRecord *cup)
{
    int32_t total = 0;
    for (int32_t n = 0; n < TOURN_COMPS; ++n)
        total += cup->competitions[n].fixtureCount;
    return total;
}

// Looks only at the competition's user teams. A team that takes part but belongs to no user gives
// 0.
int32_t TOURN_hasTeam(TournamentRecord *cup, int32_t n, int32_t team)
{
    CompetitionRecord *c = comp(cup, n);
    if (!c)
        return 0;
    // The second bound keeps the loop inside the 32 entries whatever count is stored.
    for (int32_t i = 0; i < c->userTeamCount && i < 32; ++i)
        if (c->userTeams[i] == team)
            return 1;
    return 0;
}

int32_t TOURN_getGroupPlayType(TournamentRecord *cup)
{
    CompetitionRecord *c = comp(cup, cup->currentComp);
    if (!c || c->currentGroup >= TOURN_GROUPS)
        return 0;
    switch (c->stage.groups[c->currentGroup].roundCode) {
    case 54: return 1;
    case 55: return 2;
    case 56: return 3;
    case 57: return 4;
    case 59: return 5;
    default: return 0;
    }
}

// Codes 61 to 64 give 1 to 4. A two-team tree (code 60) gives 0, the same answer as a stage
// without a tree.
int32_t TOURN_getTreeSize(TournamentRecord *cup, int32_t n)
{
    CompetitionRecord *c = comp(cup, n);
    return c && slotTable(c->stage.treeSizeCode) ? c->stage.treeSizeCode - 60 : 0;
}

int32_t TOURN_getLeagueId(TournamentRecord *cup)
{
    return cup->competitions[0].leagueId;
}

int32_t TOURN_getQualificationKind(TournamentRecord *cup)
{
    return TOURN_getSeason(cup)->qualificationKind;
}

// Searches for the first user team only, and only in cup type 12. The answer 0 can mean group 0,
// no user team, another cup type or a team that was not found.
int32_t TOURN_getUserGroup(TournamentRecord *cup)
{
    CompetitionRecord *c = comp(cup, 0);
    if (cup->cupType != 12 || c->userTeamCount == 0)
        return 0;
    for (int32_t g = 0; g < c->stage.groupCount && g < TOURN_GROUPS; ++g) {
        const GroupRecord &group = c->stage.groups[g];
        for (int32_t t = 0; t < group.teamCount && t < TOURN_GROUP_TEAMS; ++t)
            if (group.teams[t] == c->userTeams[0])
                return g;
    }
    return 0;
}

int32_t TOURN_isType12Playoff(TournamentRecord *cup)
{
    return cup->cupType == 12 && comp(cup, 0)->stage.stageType == 2;
}

int32_t TOURN_isType20Playoff(TournamentRecord *cup)
{
    return cup->cupType == 20 && comp(cup, 0)->stage.stageType == 2;
}

void TOURN_setMatchCallback(TournamentRecord *cup, TournMatchCallback routine)
{
    cup->matchCallback = routine;
}

int32_t TOURN_slotTie(int32_t treeSizeCode, int32_t slot)
{
    const SlotTable *table = slotTable(treeSizeCode);
    if (!table || slot < 0 || slot >= table->count)
        return -1;
    return table->ties[slot];
}

// The inverse of TOURN_slotTie, found by searching the table: in a tree of 8 teams tie 6 gives
// slot 3.
int32_t TOURN_getTieSlot(TournamentRecord *cup, int32_t n, int32_t tie)
{
    CompetitionRecord *c = comp(cup, n);
    const SlotTable *table = c ? slotTable(c->stage.treeSizeCode) : nullptr;
    if (!table)
        return -1;
    for (int32_t slot = 0; slot < table->count; ++slot)
        if (table->ties[slot] == tie)
            return slot;
    return -1;
}

namespace {

// A tie number is also the index of its group record. The tables hold nothing above 30, which
// stays inside the 49 groups.
GroupRecord *slotGroup(TournamentRecord *cup, int32_t n, int32_t slot)
{
    CompetitionRecord *c = comp(cup, n);
    int32_t tie = c ? TOURN_slotTie(c->stage.treeSizeCode, slot) : -1;
    return tie < 0 ? nullptr : &c->stage.groups[tie];
}

} // namespace

int32_t TOURN_isSlotTieSet(TournamentRecord *cup, int32_t n, int32_t slot)
{
    GroupRecord *tie = slotGroup(cup, n, slot);
    return tie ? tie->tieSetUp : 0;
}

int32_t TOURN_getSlotFixtureCount(TournamentRecord *cup, int32_t n, int32_t slot)
{
    GroupRecord *tie = slotGroup(cup, n, slot);
    return tie ? (tie->fixtureCount & 0xFF) : 0;
}

FixtureRecord *TOURN_getSlotFixture(TournamentRecord *cup, int32_t n, int32_t slot, int32_t k)
{
    GroupRecord *tie = slotGroup(cup, n, slot);
    // k counts within the tie. It must be below the tie's own count, and the resulting index must
    // also lie inside the competition's fixture array.
    if (!tie || k < 0 || k >= tie->fixtureCount || tie->fixturePtr + (uint32_t)k >= (uint32_t)TOURN_FIXTURES)
        return nullptr;
    return &cup->competitions[n].fixtures[tie->fixturePtr + (uint32_t)k];
}

TeamStanding *TOURN_findStanding(CompetitionRecord *c, int32_t group, int32_t team)
{
    int32_t cupType = c->cup ? c->cup->cupType : 0;
    // In this mode the group argument is ignored and all groups of the stage are searched.
    bool everyGroup = (cupType == 12 || cupType == 38) && c->stage.stageType == 1;
    int32_t first = everyGroup ? 0 : group;
    int32_t last = everyGroup ? c->stage.groupCount - 1 : group;
    for (int32_t g = first; g <= last; ++g) {
        // Skipping bad numbers lets an invalid group, or a groupCount above 49, end in null
        // instead of a read outside the array.
        if (g < 0 || g >= TOURN_GROUPS)
            continue;
        GroupRecord &record = c->stage.groups[g];
        for (int32_t t = 0; t < record.teamCount && t < TOURN_GROUP_TEAMS; ++t)
            if (record.standings[t].teamId == team)
                return &record.standings[t];
    }
    return nullptr;
}

namespace {

// Flags fixtures of c in which a user team of owner plays at home or away. It walks the whole
// array, not just fixtureCount entries, and it only sets flags, so marks already there stay.
void markTeams(CompetitionRecord *c, const CompetitionRecord &owner)
{
    for (int32_t u = 0; u < owner.userTeamCount && u < 32; ++u)
        for (int32_t i = 0; i < TOURN_FIXTURES; ++i) {
            FixtureRecord &f = c->fixtures[i];
            if (f.homeTeam == owner.userTeams[u] || f.awayTeam == owner.userTeams[u])
                TOURN_setFixtureUserFlag(c, &f, 1);
        }
}

} // namespace

// Each competition is matched against its own user teams only.
void TOURN_markUserFixtures(TournamentRecord *cup)
{
    for (int32_t n = 0; n < TOURN_COMPS; ++n)
        markTeams(comp(cup, n), cup->competitions[n]);
}

// One competition is matched against the user teams of all three. The back pointer must be set, so
// c has to have come from TOURN_getComp.
void TOURN_markUserFixturesIn(CompetitionRecord *c)
{
    for (int32_t n = 0; n < TOURN_COMPS; ++n)
        markTeams(c, c->cup->competitions[n]);
}

// Hands on the result of KVDB_initStats. TOURN_freeStats is the matching release.
int32_t TOURN_allocStats()
{
    return KVDB_initStats(MEM_HIGH, STATS_RECORDS);
}

void TOURN_freeStats()
{
    KVDB_freeStats();
}
