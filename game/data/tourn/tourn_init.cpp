// Cup initialisation: the cup zeroed, its set-up and seeds taken in, the
// type's scripts run, the first stages drawn and set up. The same set-up
// always builds the same cup, which is how a saved cup is rebuilt.
#include "game/data/tourn/tourn_init.h"

#include "game/data/tourn/tourn_builtin.h"
#include "game/data/tourn/tourn_calendar.h"
#include "game/data/tourn/tourn_draws.h"
#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_script.h"
#include "game/data/tourn/tourn_stage.h"
#include "game/data/tourn/tourn_userscript.h"

#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_table.h"
#include "engine/debug/print.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t TYPES = 39;

// League ids of the first competition by cup type 1..39 (0 none).
constexpr uint8_t LEAGUES[TYPES + 1] = {
    0,  0,  0,  0,  0,                       // 0..4
    13, 19, 16, 31, 25, 50, 53,              // 5..11
    39,                                      // 12
    4,  22, 56, 28, 80, 41, 10,              // 13..19
    83, 0,  0,  0,  0,  59, 7,               // 20..26
    0,  0,  0,  0,  0,  0,  0,  75, 70, 65, 79, 0, 62, // 27..39
};

// The types whose competition 0 runs the shared "league" script with a schedule table of its own.
// 12 and 20 sit beside these ranges but are left out, since they run a "typeN" script.
bool leagueScript(int32_t t)
{
    return (t >= 5 && t <= 11) || (t >= 13 && t <= 19) || t == 25 || t == 26;
}

// The league types that also run a second competition. Type 26 is the one difference from
// leagueScript: it plays its league alone. The script choice and the first draw both ask this
// test, so competition 1 gets a script exactly when it gets a draw.
bool hasNationalCup(int32_t t)
{
    return (t >= 5 && t <= 11) || (t >= 13 && t <= 19) || t == 25;
}

// A missing script is reported and comes back as null, which run() skips, so the set-up goes on
// with the competition as it stands.
const TournBuiltinScript *script(const char *name)
{
    const TournBuiltinScript *s = TOURN_findScript(name);
    if (!s)
        PRINT_printf(PRINT_ALERT, "TOURN_selectScript - no script %s\n", name);
    return s;
}

const TournBuiltinScript *typeScript(int32_t t)
{
    char name[16];
    std::snprintf(name, sizeof name, "type%d", t);
    return script(name);
}

void run(CompetitionRecord *comp, const TournBuiltinScript *s)
{
    if (s)
        TOURN_runScript(comp, s->words, 0);
}

// The league's meetings from its table (fixtures over pairs), so that the
// elimination test and the fixtures agree.
void meetingsFromTable(GroupRecord &group)
{
    // Fewer than 2 teams would make the pair count below 0 and the division fail, so such a table
    // leaves the group's own value in place.
    const ScheduleTable *table = TOURN_getSchedule(group.schedule);
    if (!table || table->teams < 2)
        return;
    // An entry is 7 bytes and a first byte of 255 ends the table early; the size check comes
    // first, so a table without that mark is not read past its end.
    int32_t entries = 0;
    while (entries * 7 < table->size && table->entries[entries * 7] != 255)
        ++entries;
    // With 20 teams there are 20 * 19 / 2 = 190 pairs, so a table of 380 entries gives 2 meetings
    // per pair. An empty table changes nothing.
    int32_t pairs = table->teams * (table->teams - 1) / 2;
    if (entries > 0)
        group.matchesPerPairing = (uint8_t)(entries / pairs);
}

// The table's meeting count is taken after the script has run, so it replaces whatever value the
// script left in group 0.
void runLeague(CompetitionRecord *comp, int32_t t)
{
    char name[16];
    std::snprintf(name, sizeof name, "league%d", t);
    comp->stage.groups[0].schedule = (uint32_t)TOURN_findSchedule(name);
    comp->leagueId = LEAGUES[t];
    run(comp, script("league"));
    meetingsFromTable(comp->stage.groups[0]);
}

// The header is read, changed in one field and written back whole, so its other fields survive.
// TOURN_initCup calls this last, once competition 0's stage has been set up.
void storeRoundWord(TournamentRecord *cup)
{
    TournSaveHeader h;
    TOURN_readSaveHeader(cup->saveBlock, &h);
    h.roundWord = cup->competitions[0].stage.groups[0].roundCode;
    TOURN_writeSaveHeader(cup->saveBlock, &h);
}

// Keeps the list free of duplicates and of team 0, the empty slot, with teams in the order they
// were first seen. The clamped count keeps the search inside the array.
void appendTracked(TournTrackedTeams *tracked, int32_t team)
{
    int32_t n = std::min<int32_t>(tracked->count, TOURN_TRACKED);
    if (team == 0 || std::find(tracked->teams, tracked->teams + n, team) != tracked->teams + n)
        return;
    if (n >= TOURN_TRACKED) {
        PRINT_printf(PRINT_ALERT, "TOURN_buildTrackedTeams - tracked list full, team %d dropped\n", team);
        return;
    }
    tracked->teams[tracked->count++] = (uint16_t)team;
}

// Types 1..4, 21..24 and 33 keep the user teams in the order of the set-up. Changing a range here
// also changes how many random numbers a cup uses before its draw.
bool shufflesUsers(int32_t t)
{
    return (t >= 5 && t <= 20) || (t >= 25 && t <= 32) || (t >= 34 && t <= 39);
}

// Step 8: the type's own draw.
int32_t drawFirstStages(TournamentRecord *cup)
{
    // Competitions 1 and 2 are filled and set up here, but competition 0 is just filled:
    // TOURN_initCup sets up its stage afterwards. Of the draws here, the rated one alone can
    // refuse the cup.
    int32_t t = cup->cupType;
    CompetitionRecord *comp0 = TOURN_getComp(cup, 0);
    // Taken from the set-up, not from competition 0's user list, which may have been shuffled by
    // now.
    int32_t club = cup->setup.userTeamCount > 0 ? cup->setup.userTeams[0] : 0;
    if (hasNationalCup(t)) {
        CompetitionRecord *comp1 = TOURN_getComp(cup, 1);
        if (club)
            TOURN_addUserTeam(comp1, club);
        TOURN_drawCupEntrants(comp0);
        TOURN_setUpStage(comp1);
        // Kinds 1 and 2 draw from leagues 70 and 65, the LEAGUES entries of types 35 and 36, whose
        // scripts TOURN_selectScript ran on competition 2. The two places must stay in step.
        int32_t kind = TOURN_getSeason(cup)->qualificationKind;
        if (kind == 1 || kind == 2) {
            CompetitionRecord *comp2 = TOURN_getComp(cup, 2);
            if (club)
                TOURN_addUserTeam(comp2, club);
            TOURN_fillContinentalGroups(comp2, kind == 1 ? 70 : 65, 2, t);
            TOURN_setUpStage(comp2);
        }
        return 1;
    }
    switch (t) {
    case 12:
    case 38: TOURN_fillFixedGroups(comp0); return 1;
    case 20: TOURN_fillType20(comp0); return 1;
    case 31:
    case 32: TOURN_placeSetupTeams(comp0); return 1;
    case 34: return TOURN_drawRated(comp0);
    case 35:
    case 36:
    case 37: TOURN_fillGroupsFromLeague(comp0, LEAGUES[t], 0, t); return 1;
    case 39: TOURN_fillListOrder(comp0, LEAGUES[t]); return 1;
    default: return 1;
    }
}

} // namespace

// Types outside 0..39 give 0, the same answer as a type without a league.
int32_t TOURN_typeLeague(int32_t cupType)
{
    return cupType >= 0 && cupType <= TYPES ? LEAGUES[cupType] : 0;
}

// The eliminated flags run parallel to the user teams, so the new slot's flag is cleared before
// the count moves on. Neither duplicates nor team 0 are filtered here; drawFirstStages tests for 0
// before it calls.
void TOURN_addUserTeam(CompetitionRecord *comp, int32_t team)
{
    if (comp->userTeamCount >= 32) {
        PRINT_printf(PRINT_ALERT, "TOURN_addUserTeam - user list full, team %d dropped\n", team);
        return;
    }
    comp->eliminated[comp->userTeamCount] = 0;
    comp->userTeams[comp->userTeamCount++] = (uint16_t)team;
}

int32_t TOURN_selectScript(CompetitionRecord *comp, int32_t t)
{
    TournamentRecord *cup = comp->cup;
    // An unknown type is no refusal: it returns 1 with no script run, as types 21..24 do further
    // down.
    if (t < 1 || t > TYPES)
        return 1;
    if (leagueScript(t)) {
        runLeague(comp, t);
    } else if ((t >= 1 && t <= 4) || t == 33 || t == 12 || t == 20 || t == 34 || (t >= 35 && t <= 37) || t == 39) {
        comp->leagueId = LEAGUES[t];
        run(comp, typeScript(t));
    } else if (t == 38) {
        // Type 38 borrows type 12's script, and drawFirstStages fills both with the same fixed
        // groups.
        run(comp, typeScript(12));
    } else if (t >= 27 && t <= 30) {
        char name[16];
        // Types 27..30 map to the scripts empty1..empty4.
        std::snprintf(name, sizeof name, "empty%d", t - 26);
        run(comp, script(name));
    } else if (t == 31 || t == 32) {
        // The user cup is checked before its calendar is started or its script built, so a refused
        // set-up gets neither.
        if (TOURN_checkUserCup(&cup->setup) < 0)
            return -2;
        TOURN_startUserCalendar(cup);
        return TOURN_buildUserScript(cup);
    }
    if (hasNationalCup(t)) {
        run(TOURN_getComp(cup, 1), typeScript(t));
        // Adds to the 1 that TOURN_initCup stored, giving 2 competitions, or 3 with a continental
        // one. A second call on the same cup would count them again.
        cup->compCount++;
        int32_t kind = TOURN_getSeason(cup)->qualificationKind;
        if (kind == 1 || kind == 2) {
            run(TOURN_getComp(cup, 2), typeScript(kind == 1 ? 35 : 36));
            cup->compCount++;
        }
    }
    return 1;
}

int32_t TOURN_initCup(TournamentRecord *cup, const CupSetup *setup)
{
    CupSetup s = *setup; // the caller's record may be the cup's own copy
    std::memset(static_cast<void *>(cup), 0, sizeof *cup);
    // A rebuild keeps the save block and the tracked list; a new cup starts with both cleared.
    if (s.rebuild == 0) {
        TOURN_clearSaveBlock();
        TOURN_getTrackedTeams()->count = 0;
    }
    cup->saveBlock = TOURN_getSaveBlock();
    cup->cupType = s.cupType;
    CompetitionRecord *comp0 = TOURN_getComp(cup, 0);
    for (int32_t n = 1; n < TOURN_COMPS; ++n)
        TOURN_getComp(cup, n);
    cup->compCount = 1;
    TOURN_saveSeason(cup);
    KVDB_resetStats();
    cup->setup = s;
    // The generator must be seeded before the shuffle and the draws below, since they take their
    // numbers from it in a fixed order. Moving a call to TOURN_random would build a different cup
    // from the same seeds.
    TOURN_seedRandom(cup, s.seeds);
    cup->statsSeed = s.seeds[0];
    int32_t users = std::min<int32_t>(s.userTeamCount, TOURN_SETUP_TEAMS);
    for (int32_t u = 0; u < users; ++u)
        TOURN_addUserTeam(comp0, s.userTeams[u]);
    if (shufflesUsers(cup->cupType) && comp0->userTeamCount > 0) {
        uint32_t n = comp0->userTeamCount;
        // Twenty exchanges use forty random numbers, even with a single user team. The eliminated
        // flags need no exchange because they are all still 0.
        for (int32_t k = 0; k < 20; ++k) {
            uint32_t a = TOURN_random(cup) % n;
            uint32_t b = TOURN_random(cup) % n;
            std::swap(comp0->userTeams[a], comp0->userTeams[b]);
        }
    }
    // A refused script stops the draw from running. On either refusal the cup is left partly
    // built, with no stage set up for competition 0.
    if (TOURN_selectScript(comp0, cup->cupType) < 0 || drawFirstStages(cup) < 0) {
        PRINT_printf(PRINT_ALERT, "TOURN_initCup - the set-up of cup type %d is refused\n", cup->cupType);
        return -2;
    }
    cup->lastKey = 65535;
    TOURN_setUpStage(comp0);
    TOURN_markUserFixtures(cup);
    TOURN_buildTrackedTeams(cup);
    storeRoundWord(cup);
    return 1;
}

// Rebuilds the list from nothing: competition by competition, group by group, slot by slot.
// Competitions without groups add nothing.
void TOURN_buildTrackedTeams(TournamentRecord *cup)
{
    TournTrackedTeams *tracked = TOURN_getTrackedTeams();
    tracked->count = 0;
    for (const CompetitionRecord &c : cup->competitions)
        for (int32_t g = 0; g < std::min<int32_t>(c.stage.groupCount, TOURN_GROUPS); ++g) {
            const GroupRecord &group = c.stage.groups[g];
            for (int32_t t = 0; t < group.teamCount && t < TOURN_GROUP_TEAMS; ++t)
                appendTracked(tracked, group.teams[t]);
        }
    // Type 36 also tracks the teams of league 66, which need not be in any group.
    if (cup->cupType == 36) {
        uint16_t ids[KVDB_LEAGUEIDS * 4];
        int32_t n = TOURN_listLeague(66, ids, (int32_t)(sizeof ids / sizeof ids[0]));
        for (int32_t i = 0; i < n; ++i)
            appendTracked(tracked, ids[i]);
    }
}

namespace {

void afterDraw(TournamentRecord *cup, bool store)
{
    // Built before the stage is set up, so the stored list holds the teams in drawn order with
    // competition 0 first. TOURN_restoreDraw reads them back in that order.
    TOURN_buildTrackedTeams(cup);
    if (store) {
        TournSaveHeader h;
        TOURN_readSaveHeader(cup->saveBlock, &h);
        const TournTrackedTeams *tracked = TOURN_getTrackedTeams();
        std::memset(h.drawTracked, 0, sizeof h.drawTracked);
        std::copy(tracked->teams, tracked->teams + std::min<int32_t>(tracked->count, TOURN_TRACKED), h.drawTracked);
        TOURN_writeSaveHeader(cup->saveBlock, &h);
    }
    TOURN_setUpStage(TOURN_getComp(cup, 0));
    TOURN_markUserFixtures(cup);
    TOURN_buildTrackedTeams(cup);
}

} // namespace

void TOURN_redrawGroups(TournamentRecord *cup)
{
    CompetitionRecord *comp = TOURN_getComp(cup, 0);
    cup->drawCount++;
    uint32_t g = std::min<uint32_t>(comp->stage.groupCount, TOURN_GROUPS);
    uint32_t k = std::min<uint32_t>(comp->stage.groups[0].teamCount, TOURN_GROUP_TEAMS);
    for (int32_t n = 0; n < 20; ++n) {
        // Two groups and two slots. With 8 groups of 4, a = 13 and c = 7 pick slot 3 of group 5.
        // The numbers are drawn before the empty-stage test, so every redraw moves the generator
        // on by 80.
        uint32_t a = TOURN_random(cup), b = TOURN_random(cup), c = TOURN_random(cup), d = TOURN_random(cup);
        // A stage without groups or with an empty first group has nothing to swap.
        if (g == 0 || k == 0)
            continue;
        std::swap(comp->stage.groups[a % g].teams[c % k], comp->stage.groups[b % g].teams[d % k]);
    }
    // The generator is saved as it stands after the exchanges and before the stage set-up. A
    // replay writes nothing to the header.
    if (!cup->replaying) {
        TournSaveHeader h;
        TOURN_readSaveHeader(cup->saveBlock, &h);
        for (int32_t i = 0; i < 6; ++i)
            h.drawRandom[i] = cup->randomState[i];
        h.drawCount = cup->drawCount;
        TOURN_writeSaveHeader(cup->saveBlock, &h);
    }
    afterDraw(cup, !cup->replaying);
}

// Puts a stored draw back without drawing: the teams come from the header, and the generator
// returns to its state after the exchanges. The stage set-up then starts from the same point as in
// TOURN_redrawGroups.
void TOURN_restoreDraw(TournamentRecord *cup)
{
    CompetitionRecord *comp = TOURN_getComp(cup, 0);
    TournSaveHeader h;
    TOURN_readSaveHeader(cup->saveBlock, &h);
    // Runs on across the groups: with groups of 4, group 1 starts at entry 4.
    int32_t next = 0;
    for (int32_t g = 0; g < std::min<int32_t>(comp->stage.groupCount, TOURN_GROUPS); ++g) {
        GroupRecord &group = comp->stage.groups[g];
        for (int32_t t = 0; t < group.teamCount && t < TOURN_GROUP_TEAMS && next < TOURN_TRACKED; ++t)
            group.teams[t] = h.drawTracked[next++];
    }
    for (int32_t i = 0; i < 6; ++i)
        cup->randomState[i] = h.drawRandom[i];
    afterDraw(cup, false);
}
