// Computer scores and the statistics of computer matches. A rebuilt cup
// replays these draws one for one, so every draw is made whether or not
// there is a player to credit it to.
#include "game/data/tourn/tourn_simulate.h"

#include "game/data/tourn/tourn_prepare.h"

#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_results.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/data/tourn/tourn_stage.h"
#include "game/data/tourn/tourn_strength.h"

#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/msetup.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_team.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/teamsheet.h"

#include <algorithm>

namespace {

// Decides computer matches and books what they did to the players. TOURN_simulateFixture takes the
// current fixture through forfeit, bye or a drawn score, then enters the result and adds a history
// code; matches the user played come in through TOURN_recordMatchStats instead. Both routes end in
// TOURN_updatePlayerStats, called once per squad player. The cup's random sequence is shared by
// scores and statistics, so the number and order of draws must stay the same between a first run
// and a replay.
constexpr int32_t MAX_CANDIDATES = 10;
// Used against two different draws: below it a side has an injury, and below it a booking turns
// red.
constexpr uint32_t RED_CARD_VALUE = 3276;

CompetitionRecord *current(TournamentRecord *cup)
{
    return TOURN_getComp(cup, cup->currentComp);
}

// A side's squad: its player list and the line-up's selected players.
struct Side {
    // Stays false unless both the team and its squad could be read. The entries of candidates past
    // candidateCount are not initialised.
    bool known = false;
    KvdbTeamRecord team{};
    int32_t selected = 0;
    uint16_t candidates[MAX_CANDIDATES];
    int32_t candidateCount = 0;
};

// An unconverted sheet holds the player's id itself, a converted one an index into the team's
// player list. An index past the list gives 0.
uint16_t slotPlayer(const TeamSheet &sheet, const KvdbTeamRecord &team, const LaneEntry &slot)
{
    if (!sheet.converted)
        return slot.playerId;
    return slot.playerId < team.playerCount ? team.playerIds[slot.playerId] : 0;
}

Side loadSide(int32_t teamId)
{
    Side side;
    // One static buffer is overwritten by each call, so whatever is needed later has to be copied
    // into the returned side.
    static TeamSheet sheet;
    if (!KVDB_getTeam(&side.team, teamId) || !KVDB_getSquad(&sheet, teamId, 0))
        return side;
    side.known = true;
    // An active set out of range falls back to set 0.
    const TacticSet &set = sheet.tacticSets[sheet.activeSet < SHEET_SETCOUNT ? sheet.activeSet : 0];
    for (int32_t p = 0; p < SHEET_SLOTS; ++p) {
        if (!set.slots[p].used)
            continue;
        // Every used slot counts towards the forfeit limit, but only slots from 6 on can be drawn
        // for goals, bookings and injuries, ten players at most.
        side.selected++;
        if (p >= 6 && side.candidateCount < MAX_CANDIDATES)
            side.candidates[side.candidateCount++] = slotPlayer(sheet, side.team, set.slots[p]);
    }
    return side;
}

bool cardsSuspend(int32_t cupType)
{
    // Of the types 1 to 39, this leaves out 1 to 4, 21 to 24 and 33.
    return (cupType >= 5 && cupType <= 20) || (cupType >= 25 && cupType <= 32) || (cupType >= 34 && cupType <= 39);
}

// What one side's match gave its players, drawn from the cup.
struct SideDraw {
    int32_t booked = -1; // candidate index
    // Candidate indices, filled only up to goals; -1 means that there was nobody to credit.
    int32_t scorers[256];
    int32_t goals = 0;
    int32_t injured = -1;
    int32_t injury = 0;
    uint32_t values[32];
};

// The number of draws depends on the goals alone: one booking, one per goal, one injury and 32
// values, so 2 goals take 36 draws. With no candidates the same draws are made and the picks stay
// at -1.
SideDraw drawSide(TournamentRecord *cup, int32_t goals, int32_t candidates)
{
    SideDraw d;
    uint32_t n = (uint32_t)candidates;
    uint32_t r = TOURN_random(cup);
    if (n)
        d.booked = (int32_t)(r % n);
    // The stored count is capped to fit the array, while the loop below still draws for each goal.
    d.goals = std::min(goals, 255);
    for (int32_t k = 0; k < goals; ++k) {
        r = TOURN_random(cup);
        if (k < 256)
            d.scorers[k] = n ? (int32_t)(r % n) : -1;
    }
    r = TOURN_random(cup);
    if (r < RED_CARD_VALUE && n) {
        d.injured = (int32_t)(r % n);
        // The length is 1 or 2: remainders 0 and 1 both give 1, so r = 3 gives 1 and r = 5 gives
        // 2.
        d.injury = (int32_t)(r % 3) ? (int32_t)(r % 3) : 1;
    }
    for (int32_t k = 0; k < 32; ++k)
        d.values[k] = TOURN_random(cup);
    // Left in the cup for TOURN_recordMatchStats, and set during a replay as well, so the seed
    // comes back the same.
    cup->statsSeed = d.values[0];
    return d;
}

void recordSide(TournamentRecord *cup, int32_t teamId, int32_t goals, int32_t simulated)
{
    if (cup->replaying) {
        // The results are dropped, so no squad has to be loaded and 0 candidates will do. The call
        // only moves the random sequence on and sets the seed.
        if (simulated)
            drawSide(cup, goals, 0);
        return;
    }
    Side side = loadSide(teamId);
    SideDraw d;
    // The draws come before the test for a known side, so a team that cannot be read uses up as
    // many as any other.
    if (simulated)
        d = drawSide(cup, goals, side.candidateCount);
    if (!side.known)
        return;
    const SettingsRecord *settings = SETTINGS_get();
    bool bookings = SETTINGS_getBookings(settings) != 0, injuries = SETTINGS_getInjuries(settings) != 0;
    uint16_t bookedId = d.booked >= 0 ? side.candidates[d.booked] : 0;
    uint16_t injuredId = d.injured >= 0 ? side.candidates[d.injured] : 0;
    for (int32_t i = 0; i < side.team.playerCount && i < KVDB_SQUADMAX; ++i) {
        uint16_t id = side.team.playerIds[i];
        int32_t scored = 0, yellow = 0, red = 0, injury = 0;
        for (int32_t k = 0; simulated && k < d.goals; ++k)
            if (d.scorers[k] >= 0 && side.candidates[d.scorers[k]] == id)
                ++scored;
        if (simulated && bookedId == id && bookings) {
            // The value at the player's position in the team list decides the colour of the card.
            if (d.values[i] < RED_CARD_VALUE)
                red = 1;
            else
                yellow = 1;
        }
        if (simulated && injuredId == id && injuries)
            injury = d.injury;
        // Called even for a player with nothing to book, because the call also counts down
        // suspensions and injuries.
        TOURN_updatePlayerStats(cup, id, teamId, scored, yellow, red, injury, 0, cup->currentComp);
    }
}

bool isUserOfFirst(TournamentRecord *cup, int32_t team)
{
    return TOURN_hasTeam(cup, 0, team) != 0;
}

} // namespace

void TOURN_simulateResult(TournamentRecord *cup, FixtureRecord *f)
{
    if (cup->matchCallback)
        cup->matchCallback();
    CompetitionRecord *comp = current(cup);
    const GroupRecord &group = comp->stage.groups[comp->currentGroup % TOURN_GROUPS];
    uint16_t home = (uint16_t)TOURN_getStrength(f->homeTeam), away = (uint16_t)TOURN_getStrength(f->awayTeam);
    uint16_t drawLimit = TOURN_DRAW_NORMAL, upsetLimit = TOURN_UPSET_NORMAL;
    // Unsigned: an away side weaker than the home side is never close.
    if ((uint16_t)(away - home) < TOURN_CLOSENESS) {
        drawLimit = TOURN_DRAW_CLOSE;
        upsetLimit = TOURN_UPSET_CLOSE;
    }
    // Tested after the closeness, so the user limits replace the close ones.
    if (isUserOfFirst(cup, f->homeTeam) || isUserOfFirst(cup, f->awayTeam)) {
        drawLimit = TOURN_DRAW_USER;
        upsetLimit = TOURN_UPSET_USER;
    }
    // Two draws are made whatever the outcome: p picks the result and r the goals.
    uint32_t p = TOURN_random(cup) % 100;
    uint32_t r = TOURN_random(cup);
    // The loser gets 0 or 1 goals up to 40960, 0 or 2 up to 61440, and 1 or 3 above: r = 50001
    // gives 2. The winner has one more, with one extra below 4096 and another below 1024, so r =
    // 1001 gives 4-1.
    int32_t loser = r <= 40960 ? (int32_t)(r % 2) : r <= 61440 ? 2 * (int32_t)(r % 2) : 2 * (int32_t)(r % 2) + 1;
    int32_t winner = loser + 1 + (r < 4096 ? 1 : 0) + (r < 1024 ? 1 : 0);
    enum { DRAW, WEAKER, STRONGER } outcome;
    // A p between the two limits lets the weaker side win. Everything else, including p equal to
    // drawLimit, goes to the stronger side.
    if (p < drawLimit)
        outcome = DRAW;
    else if (p > drawLimit && p < upsetLimit)
        outcome = WEAKER;
    else
        outcome = STRONGER;
    // A series' last match must have a winner.
    if (outcome == DRAW && group.fixtureCount > 0 && group.fixturesPlayed == group.fixtureCount - 1)
        outcome = p < 10 ? WEAKER : STRONGER;
    if (outcome == DRAW && cup->cupType == 20 && cup->competitions[0].stage.stageType != 2)
        outcome = p < 30 ? WEAKER : STRONGER;
    if (outcome == DRAW) {
        f->homeScore = f->awayScore = (uint8_t)loser;
        return;
    }
    // With equal strengths this is false, so the away side is treated as the stronger.
    bool homeStronger = home > away;
    // The home side wins when it is the stronger and the stronger wins, or when it is the weaker
    // and the weaker wins.
    bool homeWins = (outcome == STRONGER) == homeStronger;
    f->homeScore = (uint8_t)(homeWins ? winner : loser);
    f->awayScore = (uint8_t)(homeWins ? loser : winner);
}

void TOURN_simulateFixture(TournamentRecord *cup)
{
    if (cup->finished)
        return;
    CompetitionRecord *comp = current(cup);
    if (!comp || comp->currentFixture >= TOURN_FIXTURES)
        return;
    FixtureRecord *f = &comp->fixtures[comp->currentFixture];
    // Only a fixture still to play of the current group is booked: not one
    // booked already (the front end called again after a stop that left no
    // fixture due), nor a slot no group holds (a stage without fixtures).
    const GroupRecord &group = comp->stage.groups[comp->currentGroup % TOURN_GROUPS];
    uint32_t first = group.fixturePtr, index = comp->currentFixture;
    if ((f->flagsMinute & 2) || group.fixturesPlayed >= group.fixtureCount || index < first ||
        index >= first + group.fixtureCount)
        return;
    // A forfeit writes its own history code, so the function returns before code 1 would be added
    // as well.
    if (TOURN_checkForfeit(cup, comp, f)) {
        TOURN_enterResult(comp);
        return;
    }
    // A bye takes no draws and touches no player, but it is still entered and still gets a history
    // code.
    if (TOURN_isByeFixture(f)) {
        TOURN_setByeResult(f);
    } else {
        TOURN_simulateResult(cup, f);
        // Must come before TOURN_enterResult, while currentFixture still names this match.
        TOURN_recordSimulatedStats(cup, 1);
    }
    TOURN_enterResult(comp);
    TOURN_recordHistory(cup, 1);
}

int32_t TOURN_checkForfeit(TournamentRecord *cup, CompetitionRecord *, FixtureRecord *f)
{
    if (!isUserOfFirst(cup, f->homeTeam) && !isUserOfFirst(cup, f->awayTeam))
        return 0;
    if (TOURN_isByeFixture(f))
        return 0;
    int32_t home = loadSide(f->homeTeam).selected, away = loadSide(f->awayTeam).selected;
    if (home >= 7 && away >= 7)
        return 0;
    // A side with at least 7 selected players gets 2 goals, a short one 0: 11 against 6 gives 2-0,
    // and two short sides give 0-0.
    f->homeScore = home >= 7 ? 2 : 0;
    f->awayScore = away >= 7 ? 2 : 0;
    MatchStats *stats = STATS_get();
    // TOURN_storeUserResult reads the score from the match statistics, so it has to be put there
    // first.
    stats->goals[0] = f->homeScore;
    stats->goals[1] = f->awayScore;
    TOURN_recordHistory(cup, 2);
    TOURN_storeUserResult(cup);
    // With 0 no draws are made and nobody is credited, but suspensions and injuries still count
    // down by this match.
    TOURN_recordSimulatedStats(cup, 0);
    return 1;
}

void TOURN_recordHistory(TournamentRecord *cup, int32_t code)
{
    if (cup->saveBlock)
        TOURN_setHistoryCode(cup->saveBlock, cup->historyCursor, code);
    // The cursor moves on even without a save block, so it keeps counting matches.
    cup->historyCursor++;
}

void TOURN_storeUserResult(TournamentRecord *cup)
{
    if (!cup->saveBlock)
        return;
    const MatchStats *stats = STATS_get();
    TournSaveHeader h;
    TOURN_readSaveHeader(cup->saveBlock, &h);
    // The count rises only if the score was accepted, so a refused score leaves the header as it
    // was.
    if (TOURN_setSavedScore(cup->saveBlock, h.scoreCount, stats->goals[0] & 0xFF, stats->goals[1] & 0xFF)) {
        h.scoreCount++;
        TOURN_writeSaveHeader(cup->saveBlock, &h);
    }
}

void TOURN_recordSimulatedStats(TournamentRecord *cup, int32_t simulated)
{
    CompetitionRecord *comp = current(cup);
    if (!comp || comp->currentFixture >= TOURN_FIXTURES)
        return;
    const FixtureRecord &f = comp->fixtures[comp->currentFixture];
    // Home before away is part of the draw order; swapping the two would give different statistics
    // on a replay.
    recordSide(cup, f.homeTeam, f.homeScore, simulated);
    recordSide(cup, f.awayTeam, f.awayScore, simulated);
}

int32_t TOURN_updatePlayerStats(TournamentRecord *cup, int32_t player, int32_t team, int32_t goals,
                                int32_t yellowCards, int32_t redCards, int32_t injury, int32_t, int32_t mode)
{
    KvdbStatsRecord s;
    int32_t index = KVDB_getStats(&s, player, 0);
    s.teamId = (uint16_t)team;
    if (s.isOut)
        return 0;
    // A player who is suspended or injured sits this match out: the counters drop by one and any
    // goals or cards passed in are ignored. A suspension of 1 is stored as 0, and the next match
    // counts again.
    if (s.suspension || s.injury) {
        if (s.suspension)
            s.suspension--;
        if (s.injury)
            s.injury--;
        KVDB_storeStats(&s, player, index, mode);
        return 0;
    }
    s.goals = (uint16_t)(s.goals + goals);
    s.injury = (uint8_t)injury;
    int32_t suspension = 0, yellow = yellowCards;
    // In other cup types cards are added to the totals but suspend nobody.
    if (cardsSuspend(cup->cupType)) {
        if (redCards) {
            suspension = 1;
            // A red card replaces the bookings of this match, so they do not count towards the
            // next suspension.
            yellow = 0;
        } else if (yellowCards >= 2 || (yellowCards == 1 && (s.yellowCards & 1))) {
            // Every second yellow card suspends for one match.
            suspension = 1;
        }
    }
    s.yellowCards = (uint8_t)(s.yellowCards + yellow);
    s.redCards = (uint8_t)(s.redCards + redCards);
    s.suspension = (uint8_t)suspension;
    KVDB_storeStats(&s, player, index, mode);
    return 1;
}

void TOURN_recordMatchStats(TournamentRecord *cup)
{
    // Runs before the early return, so it also happens after an abandoned match.
    TOURN_restoreTimeOfDay();
    if (cup->matchVoid || cup->cupType <= 2)
        return;
    const MatchStats *stats = STATS_get();
    for (int32_t side = 0; side < 2; ++side) {
        const MatchTeamSetup *record = MSETUP_getSide(side);
        KvdbTeamRecord team;
        if (!record || !record->teamRecord || !KVDB_getTeam(&team, record->teamRecord->id))
            continue;
        int32_t squad = std::min<int32_t>((int32_t)record->squadCount, MATCH_SQUAD);
        // Goes through the whole team list rather than the match squad, so players who were left
        // out also have their suspensions and injuries counted down.
        for (int32_t i = 0; i < team.playerCount && i < KVDB_SQUADMAX; ++i) {
            uint16_t id = team.playerIds[i];
            int32_t goals = 0, yellow = 0, red = 0, injury = 0;
            for (int32_t k = 0; k < squad; ++k) {
                if (!record->squadPlayers[k] || record->squadPlayers[k]->id != id)
                    continue;
                const StatsPlayerRow &row = stats->teams[side].rows[k];
                // An injury lasts 1 or 2 and is worked out from the seed and the id without a new
                // draw, so the cup's random sequence is not disturbed: seed 10 and id 7 give 17 %
                // 2 + 1 = 2.
                goals = row.goals;
                // Bit 0 injured, bits 1 and 2 a booking each, bit 3 sent off.
                if (row.status & 1)
                    injury = (int32_t)((cup->statsSeed + id) % 2) + 1;
                // The two booking bits are added up, so a status of 6 means two yellow cards and
                // 14 adds a red one.
                yellow = (row.status >> 1 & 1) + (row.status >> 2 & 1);
                red = row.status >> 3 & 1;
                break;
            }
            TOURN_updatePlayerStats(cup, id, team.id, goals, yellow, red, injury, 0, cup->currentComp);
        }
    }
}
