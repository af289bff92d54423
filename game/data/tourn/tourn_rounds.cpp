// Round processing and eliminations. A loaded cup runs the same path with
// `replaying` set, taking the user matches from the save block's history,
// so nothing here may draw or decide differently while replaying except
// where the history says so.
#include "game/data/tourn/tourn_rounds.h"

#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_results.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_script.h"
#include "game/data/tourn/tourn_season.h"
#include "game/data/tourn/tourn_simulate.h"
#include "game/data/tourn/tourn_stage.h"

#include "engine/debug/print.h"

#include <algorithm>
#include <iterator>

namespace {

// Bits of a fixture's flagsMinute. The field holds more than these two, so each is tested with a
// mask and never by comparing the whole value.
constexpr uint8_t USER_MATCH = 1;
constexpr uint8_t BOOKED = 2;

// Caps the stored count at the array size, so the loops that use it stay inside stage.groups even
// when the record holds a larger number.
int32_t groupsOf(const CompetitionRecord &comp)
{
    return std::min<int32_t>(comp.stage.groupCount, TOURN_GROUPS);
}

int32_t compCount(const TournamentRecord *cup)
{
    return std::min<int32_t>(cup->compCount, TOURN_COMPS);
}

// A cup whose count is 0 passes as complete, since the loop finds nothing unfinished.
bool allComplete(const TournamentRecord *cup)
{
    for (int32_t n = 0; n < compCount(cup); ++n)
        if (!cup->competitions[n].complete)
            return false;
    return true;
}

// Compares booked fixtures with the group's total, so a group without fixtures counts as played
// and so does a stage without groups.
bool stagePlayed(const CompetitionRecord &comp)
{
    for (int32_t g = 0; g < groupsOf(comp); ++g)
        if (comp.stage.groups[g].fixturesPlayed < comp.stage.groups[g].fixtureCount)
            return false;
    return true;
}

bool groupHolds(const GroupRecord &group, int32_t team)
{
    for (int32_t t = 0; t < group.teamCount && t < TOURN_GROUP_TEAMS; ++t)
        if (group.teams[t] == team)
            return true;
    return false;
}

// The search of both fixture finders: the earliest fixture, lowest
// competition then group on equal keys.
int32_t findEarliest(TournamentRecord *cup, bool userOnly)
{
    bool found = false;
    uint32_t best = 0;
    int32_t bestComp = 0, bestGroup = 0, bestFixture = 0;
    for (int32_t n = 0; n < compCount(cup); ++n) {
        CompetitionRecord &comp = cup->competitions[n];
        if (comp.complete)
            continue;
        for (int32_t g = 0; g < groupsOf(comp); ++g) {
            const GroupRecord &group = comp.stage.groups[g];
            // A group books its fixtures in order, so fixturesPlayed is also the offset of the
            // next one. With 2 of 6 played the general search looks at offset 2 alone, while the
            // user search scans offsets 2 to 5, because the next user match may lie behind
            // computer matches.
            int32_t last = userOnly ? group.fixtureCount : std::min<int32_t>(group.fixtureCount, group.fixturesPlayed + 1);
            for (int32_t k = group.fixturesPlayed; k < last; ++k) {
                int32_t index = group.firstFixture + k;
                if (index >= TOURN_FIXTURES)
                    break;
                const FixtureRecord &f = comp.fixtures[index];
                if (userOnly && !(f.flagsMinute & USER_MATCH))
                    continue;
                uint32_t key = TOURN_fixtureDateKey(&f);
                // The strict comparison keeps the first fixture found on equal keys, which makes
                // the choice repeatable in a replay.
                if (!found || key < best) {
                    found = true;
                    best = key;
                    bestComp = n, bestGroup = g, bestFixture = index;
                }
            }
        }
    }
    // A failed search leaves the current competition, group and fixture as they were.
    // TOURN_processRound still reads currentComp afterwards to decide whose stage end to look at.
    if (!found)
        return 0;
    cup->currentComp = (uint16_t)bestComp;
    cup->competitions[bestComp].currentGroup = (uint16_t)bestGroup;
    cup->competitions[bestComp].currentFixture = (uint16_t)bestFixture;
    return 1;
}

uint16_t replayTarget(const TournamentRecord *cup)
{
    TournSaveHeader h;
    TOURN_readSaveHeader(cup->saveBlock, &h);
    return h.processedCount;
}

// The replay is over once as many fixtures have been processed as the save block's header
// recorded. Without a save block there is no target, and the flag stays as it is.
void checkReplayEnd(TournamentRecord *cup)
{
    if (cup->replaying && cup->saveBlock && cup->processedCount >= replayTarget(cup))
        cup->replaying = 0;
}

void book(TournamentRecord *cup, CompetitionRecord *comp)
{
    // Checked before the booking as well, so the fixture that reaches the saved count is already
    // entered with replaying cleared, like a live one.
    checkReplayEnd(cup);
    TOURN_enterResult(comp);
    checkReplayEnd(cup);
}

// The stage-end rules of one competition, in their order.
void endStage(TournamentRecord *cup, CompetitionRecord *c, int32_t n)
{
    // currentStage still names the stage that has just ended until the last line raises it, so a
    // test for 1 means the second stage is over. Moving the increment up would shift each of these
    // rules by one stage.
    int32_t type = cup->cupType;
    TOURN_collectQualifiers(c);
    if ((type == 12 || type == 38) && c->stage.stageType == 1)
        TOURN_collectType12Qualifiers(c);
    if (type == 20 && c->stage.stageType != 2)
        TOURN_addType20Byes(c);
    if (type == 28 && c->currentStage == 1)
        TOURN_addBestRunnersUp(c);
    if (type == 36 && c->currentStage < 3)
        TOURN_addContinentalEntrants(c);
    if (TOURN_isSeasonType(type) && n == 2 && TOURN_getSeason(cup)->qualificationKind == 2 && c->currentStage == 0)
        TOURN_addContinentalEntrants(c);
    TOURN_applyTeamStorage(c);
    // This type gets its shuffle here, before the pairing. TOURN_startNextStage leaves its own
    // shuffle out for type 31, as that would break the pairs up again.
    if (type == 31) {
        TOURN_shuffleQualifiers(c);
        TOURN_pairQualifiersByPlace(c);
    }
    c->currentStage++;
}

bool anyUserAlive(TournamentRecord *cup)
{
    return TOURN_allUsersEliminated(cup) == 0;
}

// Settles the current fixture, or leaves it open when it is a user match still to be played. On
// return, user is true for a user match that is not a bye, even one booked from the history, and
// that ends the caller's loop.
void processFixture(TournamentRecord *cup, bool *user)
{
    CompetitionRecord *comp = TOURN_getComp(cup, cup->currentComp);
    FixtureRecord *f = &comp->fixtures[comp->currentFixture];
    cup->fixtureInHand = f;
    *user = (f->flagsMinute & USER_MATCH) != 0;
    // Packs competition, stage, group and fixture into one number. Competition 1, stage 2, group
    // 3, fixture 5 gives (2 + 16) * 128 + 3 = 2307, times 262144, plus 5. The parts stay apart
    // only while the stage is below 16 and the group below 128.
    uint32_t key = ((uint32_t)(comp->currentStage + 16 * cup->currentComp) * 128 + comp->currentGroup) * 262144u +
                   comp->currentFixture;
    // An open user match can come up again in a later call. Comparing with the last key counts it
    // once, which matters because processedCount decides where a replay ends.
    if (key != cup->lastKey) {
        cup->processedCount++;
        cup->lastKey = key;
    }
    if (!TOURN_isByeFixture(f) && *user) {
        // In live play the match is only noted with code 0, meaning not settled, and nothing is
        // booked. The history cursor stays on it.
        if (!cup->replaying) {
            if (cup->saveBlock)
                TOURN_setHistoryCode(cup->saveBlock, cup->historyCursor, 0);
            return;
        }
        // Code 1 simulates the match again and code 2 takes the stored score. With another code,
        // or no save block, the match stays unbooked and both cursors stay put.
        int32_t code = cup->saveBlock ? TOURN_getHistoryCode(cup->saveBlock, cup->historyCursor) : 0;
        if (code == 1) {
            cup->historyCursor++;
            TOURN_simulateResult(cup, f);
            TOURN_recordSimulatedStats(cup, 1);
            book(cup, comp);
        } else if (code == 2) {
            cup->historyCursor++;
            int32_t home = 0, away = 0;
            // resultCursor moves only for code 2, because simulated matches have no entry in the
            // score list. The zeros set above stand as the score if the index is past the list's
            // room.
            TOURN_getSavedScore(cup->saveBlock, cup->resultCursor++, &home, &away);
            f->homeScore = (uint8_t)home;
            f->awayScore = (uint8_t)away;
            book(cup, comp);
        }
        return;
    }
    *user = false;
    // A bye flagged as a user match comes here too, so it is booked at once and never waits for
    // the user.
    if (TOURN_isByeFixture(f)) {
        TOURN_setByeResult(f);
    } else {
        TOURN_simulateResult(cup, f);
        TOURN_recordSimulatedStats(cup, 1);
    }
    book(cup, comp);
}

} // namespace

int32_t TOURN_isSeasonType(int32_t t)
{
    return (t >= 5 && t <= 20) || t == 25;
}

int32_t TOURN_nextFixtureInGroups(TournamentRecord *cup)
{
    return findEarliest(cup, false);
}

int32_t TOURN_nextUserFixture(TournamentRecord *cup)
{
    return findEarliest(cup, true);
}

FixtureRecord *TOURN_findNextFixture(TournamentRecord *cup)
{
    TOURN_nextUserFixture(cup);
    return TOURN_getCurrentFixture(cup);
}

// More than a query for the season types and type 26: it marks each competition that has run
// through its stages as complete. TOURN_processRound calls it right after endStage has raised
// currentStage.
int32_t TOURN_checkCupComplete(TournamentRecord *cup)
{
    if (TOURN_isSeasonType(cup->cupType) || cup->cupType == 26) {
        int32_t complete = 0;
        for (int32_t n = 0; n < compCount(cup); ++n) {
            CompetitionRecord &c = cup->competitions[n];
            if (c.currentStage == c.stageCount)
                c.complete = 1;
            complete += c.complete;
        }
        // A lone competition never gives 1 here, even when complete. TOURN_processRound catches
        // that case with allComplete.
        return compCount(cup) >= 2 && complete == compCount(cup);
    }
    return cup->competitions[0].complete;
}

// Starts the stage after the one that ended, or finishes the cup when one of the two return
// conditions holds. Each condition is cleared as it fires, and without a script nothing is set up.
void TOURN_startNextStage(CompetitionRecord *c)
{
    TournamentRecord *cup = c->cup;
    if (c->returnIfNoUsers && TOURN_countUsersInStorage(cup) == 0) {
        cup->finished = 1;
        c->returnIfNoUsers = 0;
        return;
    }
    if (c->returnIfUsersEliminated && !anyUserAlive(cup)) {
        cup->finished = 1;
        c->returnIfUsersEliminated = 0;
        return;
    }
    if (!c->script)
        return;
    // The order matters: the script runs first, then the qualifiers are shuffled, then the stage
    // is set up from them, and user fixtures are marked once the new stage is there.
    TOURN_runStageScript(c, c->script, c->scriptPos);
    if (cup->cupType != 31)
        TOURN_shuffleQualifiers(c);
    TOURN_setUpStage(c);
    TOURN_markUserFixturesIn(c);
}

void TOURN_processRound(TournamentRecord *cup)
{
    // stop is set at a live stage end, so further calls do nothing until a caller clears it.
    if (!TOURN_keepsHistory(cup) || cup->stop || cup->finished)
        return;
    // Holds the competition's index plus one, so that 0 can mean no stage is waiting: 3 starts the
    // next stage of competition 2. It is cleared before the start so the stage is not started
    // twice.
    if (cup->pendingStage) {
        CompetitionRecord *c = TOURN_getComp(cup, cup->pendingStage - 1);
        cup->pendingStage = 0;
        if (c)
            TOURN_startNextStage(c);
    }
    // Counts live calls only; replayed ones leave the counter alone.
    if (!cup->replaying)
        cup->roundCounter++;
    CompetitionRecord *looked = TOURN_getComp(cup, cup->currentComp);
    bool user = false;
    // Each turn settles at most one fixture and then looks for stage ends, so a stage is closed
    // right after its last booking and before a later fixture is drawn.
    for (;;) {
        // With no fixture left nothing is booked: only the stage ends are looked at.
        bool found = TOURN_nextFixtureInGroups(cup) != 0;
        user = false;
        if (found)
            processFixture(cup, &user);
        looked = TOURN_getComp(cup, cup->currentComp);

        bool noted[TOURN_COMPS] = {};
        int32_t notedCount = 0;
        // The competitions of a season type run side by side, so all of them are checked. Other
        // types check only the one just played.
        int32_t first = TOURN_isSeasonType(cup->cupType) ? 0 : cup->currentComp;
        int32_t last = TOURN_isSeasonType(cup->cupType) ? compCount(cup) - 1 : cup->currentComp;
        for (int32_t n = first; n <= last && n < TOURN_COMPS; ++n) {
            CompetitionRecord &c = cup->competitions[n];
            // stageComplete keeps a finished stage from being noted again on the next turn. All
            // ends are noted before the first is handled, so notedCount can tell when the last one
            // is done.
            if (!c.stage.stageComplete && stagePlayed(c)) {
                c.stage.stageComplete = 1;
                noted[n] = true;
                ++notedCount;
            }
        }
        for (int32_t n = 0; n < TOURN_COMPS; ++n) {
            if (!noted[n])
                continue;
            --notedCount;
            CompetitionRecord *c = TOURN_getComp(cup, n);
            looked = c;
            endStage(cup, c, n);
            // The cup is through, so no stop is set and no stage is queued. The allComplete test
            // after this loop sets finished.
            if (TOURN_checkCupComplete(cup) != 0)
                continue;
            if (allComplete(cup)) {
                cup->finished = 1;
                continue;
            }
            if (c->roundPhase == 2 && !anyUserAlive(cup)) {
                cup->finished = 1;
                c->returnIfUsersEliminated = 0;
            }
            c->returnToFrontEnd = 0;
            // Only queued here; the next call of TOURN_processRound starts the stage, which gives
            // the caller a chance to act between the two stages.
            if (c->currentStage < c->stageCount)
                cup->pendingStage = (uint16_t)(n + 1);
            else
                c->complete = 1;
            // With no user team among the qualifiers, a cup of one competition ends here even if
            // stages remain. finished then also keeps a queued stage from starting, as it is
            // tested first.
            if (TOURN_hasUserQualifier(c) == 0) {
                if (compCount(cup) == 1)
                    c->complete = 1;
                if (allComplete(cup))
                    cup->finished = 1;
            }
            // Live play halts at a stage end, while a replay leaves stop alone so that the next
            // call can carry on at once.
            if (!cup->replaying)
                cup->stop = 1;
            if (notedCount == 0)
                return;
        }
        if (allComplete(cup))
            cup->finished = 1;
        if (!found && !cup->finished && !cup->pendingStage) {
            // Nothing left to play and no stage to start: the cup cannot go on.
            PRINT_printf(PRINT_ALERT, "TOURN_processRound - no fixture left, the cup is finished\n");
            cup->finished = 1;
        }
        if (user || cup->finished || (looked && looked->returnToFrontEnd))
            break;
        // A queued stage starts only in a new call, so another turn without a fixture would book
        // nothing.
        if (cup->pendingStage && !found)
            break;
    }
    if (looked)
        looked->returnToFrontEnd = 0;
}

// Runs one extra round at the very start when none of the competition's user teams is in a group
// yet. stop is cleared afterwards, because that round may have ended a stage and the caller's own
// TOURN_processRound would then return at once.
void TOURN_startType28(TournamentRecord *cup, int32_t n)
{
    CompetitionRecord *comp = TOURN_getComp(cup, n);
    if (!comp || cup->roundCounter != 0 || cup->cupType != 28)
        return;
    for (int32_t u = 0; u < comp->userTeamCount && u < 32; ++u)
        if (TOURN_isTeamInCup(cup, comp->userTeams[u]))
            return;
    TOURN_processRound(cup);
    cup->stop = 0;
}

void TOURN_advance(TournamentRecord *cup)
{
    if (!TOURN_keepsHistory(cup))
        return;
    TOURN_startType28(cup, 0);
    TOURN_processRound(cup);
}

void TOURN_playUserFixture(TournamentRecord *cup)
{
    if (cup->stop)
        return;
    // Remembered because processing may move on to another group. In a stage of type 2 a changed
    // play type ends the call before the new fixture is simulated.
    int32_t r0 = TOURN_getGroupPlayType(cup);
    if ((!cup->fixtureInHand || !(cup->fixtureInHand->flagsMinute & USER_MATCH)) && TOURN_keepsHistory(cup)) {
        TOURN_startType28(cup, 0);
        TOURN_processRound(cup);
    }
    if (cup->stop)
        return;
    if (cup->competitions[0].stage.stageType == 2 && TOURN_getGroupPlayType(cup) != r0)
        return;
    TOURN_simulateFixture(cup);
}

// Looks only at the groups of each competition's present stage, so a team waiting for a later
// stage is not found.
int32_t TOURN_isTeamInCup(TournamentRecord *cup, int32_t team)
{
    for (int32_t n = 0; n < TOURN_COMPS; ++n) {
        const CompetitionRecord &c = cup->competitions[n];
        for (int32_t g = 0; g < groupsOf(c); ++g)
            if (groupHolds(c.stage.groups[g], team))
                return 1;
    }
    return 0;
}

// Gives 1 when the team can reach none of the places of the given kind: 0 for advancing, 1 for
// qualifying, anything else for the storage place. A team in no group, a bad group index and an
// empty place list also give 1.
int32_t TOURN_isOutOfReach(CompetitionRecord *c, int32_t g, int32_t team, int32_t kind)
{
    if (!TOURN_isTeamInCup(c->cup, team) || g < 0 || g >= TOURN_GROUPS)
        return 1;
    GroupRecord &group = c->stage.groups[g];
    const GroupRules &rules = group.rules;
    uint8_t places[8];
    int32_t count = 0;
    if (kind == 0) {
        count = std::min<int32_t>(rules.advanceCount, 8);
        std::copy(rules.advancePlace, rules.advancePlace + count, places);
    } else if (kind == 1) {
        count = std::min<int32_t>(rules.qualifyCount, 5);
        std::copy(rules.qualify, rules.qualify + count, places);
    } else if (rules.storageValue != 0) {
        places[count++] = rules.storageValue;
    }
    bool played = group.fixturesPlayed >= group.fixtureCount;
    const TeamStanding *own = nullptr;
    for (int32_t t = 0; t < group.teamCount && t < TOURN_GROUP_TEAMS; ++t)
        if (group.standings[t].teamId == team)
            own = &group.standings[t];
    // The team's matches of the stage still to book: what it can still win.
    int32_t left = 0;
    for (int32_t k = group.fixturesPlayed; k < group.fixtureCount; ++k) {
        uint32_t index = group.fixturePtr + (uint32_t)k;
        if (index >= (uint32_t)TOURN_FIXTURES)
            break;
        const FixtureRecord &f = c->fixtures[index];
        if (!(f.flagsMinute & BOOKED) && (f.homeTeam == team || f.awayTeam == team))
            ++left;
    }
    for (int32_t k = 0; k < count; ++k) {
        // Places are stored as the standings index plus 14, so 14 is the top row and 15 the
        // second. Values outside the group's rows are skipped.
        int32_t at = places[k] - 14;
        if (at < 0 || at >= group.teamCount || at >= TOURN_GROUP_TEAMS)
            continue;
        if (played) {
            // TOURN_sortGroup reorders the group's own table, so the rows are saved and put back,
            // and the question leaves the standings unchanged.
            TeamStanding saved[TOURN_GROUP_TEAMS];
            std::copy(group.standings, group.standings + TOURN_GROUP_TEAMS, saved);
            TOURN_sortGroup(c, g);
            bool there = group.standings[at].teamId == team;
            std::copy(saved, saved + TOURN_GROUP_TEAMS, group.standings);
            if (there)
                return 0;
        } else {
            // The team's best possible total against the points now at that place. With 4 points,
            // 2 matches left and 3 for a win it can reach 10, so a place held with 10 is still
            // open and one held with 11 is not.
            uint16_t best = (uint16_t)(left * group.pointsWin + (own ? own->points : 0));
            if (group.standings[at].points <= best)
                return 0;
        }
    }
    return 1;
}

namespace {

// The season types without type 12. Team 0 is refused first, so that an empty slot in listB cannot
// match it.
bool laterContinentalEntrant(TournamentRecord *cup, int32_t team)
{
    int32_t type = cup->cupType;
    if (!((type >= 5 && type <= 11) || (type >= 13 && type <= 20) || type == 25) || team == 0)
        return false;
    const SeasonRecord *s = TOURN_getSeason(cup);
    return std::find(std::begin(s->listB), std::end(s->listB), team) != std::end(s->listB);
}

} // namespace

// Sets the user team's flag for this one competition and never clears it. Each early return leaves
// the team in: already flagged, listed in cupTeams, stored by a competition, or still to join.
void TOURN_checkElimination(CompetitionRecord *c, int32_t team, int32_t n)
{
    TournamentRecord *cup = c->cup;
    int32_t index = -1;
    for (int32_t u = 0; u < c->userTeamCount && u < 32; ++u)
        if (c->userTeams[u] == team)
            index = u;
    if (index < 0 || c->eliminated[index])
        return;
    if (std::find(cup->cupTeams, cup->cupTeams + std::min<int32_t>(cup->cupTeamCount, 100), team) ==
        cup->cupTeams + std::min<int32_t>(cup->cupTeamCount, 100))
        return;
    for (const CompetitionRecord &other : cup->competitions)
        if (other.storedTeam == team && team != 0)
            return;
    // The continental competition's later entrants join after its first
    // stage: until then they are in none of its groups, yet not out.
    if (n == 2 && c->currentStage == 0 && laterContinentalEntrant(cup, team))
        return;
    // Stays true when no group of this competition holds the team, so a team playing on elsewhere
    // in the cup is still out here.
    bool out = true;
    if (TOURN_isTeamInCup(cup, team)) {
        // Goes from the last group to the first, and the first hit decides. In a stage of type 2,
        // groups whose tie is not set up yet are passed over.
        for (int32_t g = groupsOf(*c) - 1; g >= 0; --g) {
            const GroupRecord &group = c->stage.groups[g];
            if ((c->stage.stageType == 2 && !group.tieSetUp) || !groupHolds(group, team))
                continue;
            const GroupRules &r = group.rules;
            // One reachable place of any kind keeps the team in. Kinds the group's rules do not
            // use are not asked.
            out = !((r.advanceCount && !TOURN_isOutOfReach(c, g, team, 0)) ||
                    (r.qualifyCount && !TOURN_isOutOfReach(c, g, team, 1)) ||
                    (r.storageValue && !TOURN_isOutOfReach(c, g, team, 2)));
            break;
        }
    }
    if (out)
        c->eliminated[index] = 1;
}

void TOURN_updateEliminations(TournamentRecord *cup)
{
    for (int32_t n = 0; n < TOURN_COMPS; ++n) {
        CompetitionRecord *c = TOURN_getComp(cup, n);
        for (int32_t u = 0; u < c->userTeamCount && u < 32; ++u)
            TOURN_checkElimination(c, c->userTeams[u], n);
    }
}

// A single unflagged user team in any competition gives 0. With no user teams at all the answer is
// 1, so such a cup counts as having nobody left.
int32_t TOURN_allUsersEliminated(TournamentRecord *cup)
{
    for (const CompetitionRecord &c : cup->competitions)
        for (int32_t u = 0; u < c.userTeamCount && u < 32; ++u)
            if (!c.eliminated[u])
                return 0;
    return 1;
}

int32_t TOURN_areUsersOut(TournamentRecord *cup)
{
    return TOURN_allUsersEliminated(cup);
}

int32_t TOURN_countUsersInStorage(TournamentRecord *cup)
{
    int32_t count = 0;
    for (int32_t i = 0; i < cup->storageCount && i < 48; ++i) {
        // The team number is stored low byte first: bytes 0x34, 0x12 give 0x1234. The break below
        // counts an entry once, however many competitions have the team.
        int32_t team = cup->teamStorage[i][0] | cup->teamStorage[i][1] << 8;
        for (int32_t n = 0; n < TOURN_COMPS; ++n)
            if (TOURN_hasTeam(cup, n, team)) {
                ++count;
                break;
            }
    }
    return count;
}

// Asked after endStage has collected the qualifiers; before that the list does not yet describe
// the stage just played.
int32_t TOURN_hasUserQualifier(CompetitionRecord *c)
{
    for (int32_t i = 0; i < c->qualifierCount && i < TOURN_QUALIFIERS; ++i)
        for (int32_t u = 0; u < c->userTeamCount && u < 32; ++u)
            if (c->qualifiers[i].teamId == c->userTeams[u])
                return 1;
    return 0;
}
