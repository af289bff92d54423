// The debug match screen: both sides' players from their squads, each with
// goals, a card and an injury set by the arrows; the result is written into
// the match statistics and the competition resumes as if it had been played.
#include "game/fe/screens/debugger.h"

#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/screens/controller.h"
#include "game/fe/screens/saves.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/teamsheet.h"

namespace {

// Lets a match result be typed in instead of played. On entry the two teams are chosen, their
// players are listed, and one row per listed player is kept in a static state shared by the whole
// screen. The arrow buttons copy list selections into the chosen player's row, and the score shown
// is summed from the rows. Entering the result writes the rows into the match statistics and
// resumes the cup, while the other way out leaves the front end with the match exit code.
constexpr uint32_t GROUP = 11;
// Compared with the difference of two FE_frameTime readings, so it is in that clock's units.
constexpr uint32_t IDLE_UNITS = 6000;
// A match set-up flag that makes the first tick leave for the match, without the idle wait.
constexpr uint32_t PLAY_AT_ONCE = 16;
// The rows run from 0 to 19, so a row's index is itself the number of goals.
constexpr int32_t GOAL_CHOICES = 20;
// In the order of the DEBUG_CARD values, because the selected row index is stored directly as a
// player's card.
constexpr const char16_t *CARDS[] = {u"None", u"Yellow", u"2xYellow", u"Red", u"Yellow+Red"};
constexpr const char16_t *INJURIES[] = {u"No", u"Yes"};

struct SideObjects {
    uint32_t team, players, goals, cards, injuries, score;
};
constexpr SideObjects SIDES[2] = {
    {FEID("TEM1"), FEID("PLY1"), FEID("GOL1"), FEID("CRD1"), FEID("INJ1"), FEID("SCR1")},
    {FEID("TEM2"), FEID("PLY2"), FEID("GOL2"), FEID("CRD2"), FEID("INJ2"), FEID("SCR2")}};

// Row i of a side belongs to entry i of that side's player list, and only the first counts[side]
// rows are valid.
struct DebuggerState {
    int32_t teams[2];
    int32_t scores[2];
    int32_t counts[2];
    DebugPlayerRow rows[2][DEBUGGER_ROWS];
};
DebuggerState g_debug = {};

// The row index of each of these lists is the value kept in DebugPlayerRow, so the append order
// matters.
void fillChoices(Screen *screen)
{
    char16_t text[8];
    for (const SideObjects &o : SIDES) {
        SCREENKIT_send(screen, o.injuries, LIST_EMPTY);
        for (const char16_t *t : INJURIES)
            SCREENKIT_send(screen, o.injuries, LIST_APPEND, (intptr_t)t);
        SCREENKIT_send(screen, o.goals, LIST_EMPTY);
        for (int32_t g = 0; g < GOAL_CHOICES; g++)
            SCREENKIT_send(screen, o.goals, LIST_APPEND, (intptr_t)SCREENKIT_formatNumber(u"%d", g, text, 8));
        SCREENKIT_send(screen, o.cards, LIST_EMPTY);
        for (const char16_t *t : CARDS)
            SCREENKIT_send(screen, o.cards, LIST_APPEND, (intptr_t)t);
    }
}

// The teams by game mode; a highlight's playback shows the pair it plays.
void chooseTeams()
{
    // Mode 4 fills only the first side. Modes not named here take the teams of the cup's current
    // fixture, and without a cup or a fixture both sides stay 0.
    int32_t mode = SETTINGS_getGameMode(SETTINGS_get());
    int32_t teams[2] = {0, 0};
    if (SAVESCR_isHighlightPlayback() || mode == 1) {
        teams[0] = MSETUP_getAltTeam(0);
        teams[1] = MSETUP_getAltTeam(1);
    } else if (mode == 2 || mode == 3) {
        teams[0] = MSETUP_getTeam(0);
        teams[1] = MSETUP_getTeam(1);
    } else if (mode == 4) {
        teams[0] = MSETUP_getAltTeam(0);
    } else if (TournamentRecord *cup = FETM_getCup()) {
        if (const FixtureRecord *fixture = TOURN_getCurrentFixture(cup)) {
            teams[0] = fixture->homeTeam;
            teams[1] = fixture->awayTeam;
        }
    }
    // A side without a team (none, or the set-up's 0xFFFF) shows nothing.
    for (int32_t side = 0; side < 2; side++)
        g_debug.teams[side] = (int16_t)teams[side] > 0 ? teams[side] : 0;
}

// The player's index in the side record's player list, -1 when absent.
int32_t sideIndex(int32_t side, uint32_t playerId)
{
    // The count is held to MATCH_SQUAD as well as squadCount, so the index found also fits the
    // statistics rows that enterResult writes.
    const MatchTeamSetup *setup = MSETUP_getSide(side);
    for (uint32_t i = 0; setup && i < setup->squadCount && i < (uint32_t)MATCH_SQUAD; i++) {
        if (setup->squadPlayers[i] && setup->squadPlayers[i]->id == playerId)
            return (int32_t)i;
    }
    return -1;
}

// The squad list is walked after the starters, and this check keeps a starter from appearing a
// second time as a substitute.
bool listed(int32_t side, uint32_t playerId)
{
    for (int32_t i = 0; i < g_debug.counts[side]; i++) {
        if (g_debug.rows[side][i].playerId == playerId)
            return true;
    }
    return false;
}

// Appends to the list on the screen and to the rows together, which keeps their indexes equal.
// Every reason to refuse a player, be it a full table, a duplicate, no record or no place in the
// match side, is therefore tested before the append.
void addPlayer(Screen *screen, int32_t side, uint32_t playerId, const char16_t *format)
{
    KvdbPlayerRecord player = {};
    if (g_debug.counts[side] >= DEBUGGER_ROWS || listed(side, playerId) || !KVDB_getPlayer(&player, (int32_t)playerId))
        return;
    int32_t index = sideIndex(side, playerId);
    if (index < 0)
        return;
    char16_t text[64];
    SCREENKIT_send(screen, SIDES[side].players, LIST_APPEND,
                   (intptr_t)SCREENKIT_formatText(format, player.name, text, 64));
    g_debug.rows[side][g_debug.counts[side]++] = DebugPlayerRow{playerId, (uint32_t)index, 0, 0, 0};
}

void fillPlayers(Screen *screen, int32_t side, const TeamSheet &sheet, const KvdbTeamRecord &team)
{
    SCREENKIT_send(screen, SIDES[side].players, LIST_EMPTY);
    g_debug.counts[side] = 0;
    // A set number out of range falls back to the first set rather than reading past the array.
    const TacticSet &set = sheet.tacticSets[sheet.activeSet < SHEET_SETCOUNT ? sheet.activeSet : 0];
    // Starters go first so that they get the STARTER label; whoever of the squad is still unlisted
    // follows as SUB.
    for (const LaneEntry &slot : set.slots) {
        if (slot.used)
            addPlayer(screen, side, slot.playerId, u"STARTER: %s");
    }
    for (int32_t i = 0; i < team.playerCount && i < KVDB_SQUADMAX; i++)
        addPlayer(screen, side, team.playerIds[i], u"SUB: %s");
}

void showScores(Screen *screen)
{
    char16_t text[16];
    for (int32_t side = 0; side < 2; side++)
        SCREENKIT_setText(screen, SIDES[side].score,
                          SCREENKIT_formatNumber(u"%d", g_debug.scores[side], text, 16));
}

// The match is prepared before the teams are read, and the cup is purged last because chooseTeams
// may need its current fixture.
void enter(Screen *screen)
{
    FETM_prepareMatch();
    fillChoices(screen);
    chooseTeams();
    g_debug.scores[0] = g_debug.scores[1] = 0;
    for (int32_t side = 0; side < 2; side++) {
        // Cleared before the checks below, so a side without a team or team record keeps no rows
        // from an earlier visit.
        g_debug.counts[side] = 0;
        SCREENKIT_send(screen, SIDES[side].players, LIST_EMPTY);
        if (!g_debug.teams[side])
            continue;
        static TeamSheet sheet;
        static KvdbTeamRecord team;
        // Both buffers are static and serve the two sides in turn, so they are blanked to keep the
        // first side's data out of the second.
        sheet = TeamSheet{};
        team = KvdbTeamRecord{};
        KVDB_getSquad(&sheet, g_debug.teams[side], 0);
        if (!KVDB_getTeam(&team, g_debug.teams[side]))
            continue;
        SCREENKIT_setText(screen, SIDES[side].team, team.name);
        fillPlayers(screen, side, sheet, team);
    }
    // Happens in mode 4, for example, where only one team is chosen.
    if (!g_debug.teams[1]) {
        SCREENKIT_show(screen, SIDES[1].team, false);
        SCREENKIT_show(screen, SIDES[1].players, false);
    }
    showScores(screen);
    FETM_purgeCup();
}

// Gives null when the list has no valid selection, such as for a side without players; callers
// then do nothing.
DebugPlayerRow *chosen(Screen *screen, int32_t side)
{
    int32_t index = SCREENKIT_send(screen, SIDES[side].players, LIST_CLAMPSELECTION);
    return index >= 0 && index < g_debug.counts[side] ? &g_debug.rows[side][index] : nullptr;
}

int32_t selection(Screen *screen, uint32_t id)
{
    return SCREENKIT_send(screen, id, LIST_CLAMPSELECTION);
}

// Brings the goals, injury and card lists to the values stored for the chosen player, so that the
// next arrow press starts from them.
void showPlayer(Screen *screen, int32_t side)
{
    const DebugPlayerRow *row = chosen(screen, side);
    if (!row)
        return;
    SCREENKIT_send(screen, SIDES[side].goals, LIST_SELECT, 0, row->goals);
    SCREENKIT_send(screen, SIDES[side].injuries, LIST_SELECT, 0, row->injured);
    SCREENKIT_send(screen, SIDES[side].cards, LIST_SELECT, 0, row->card);
}

// Sums from zero instead of adding a difference, so lowering a player's goals lowers the score
// too.
void sumGoals(int32_t side)
{
    g_debug.scores[side] = 0;
    for (int32_t i = 0; i < g_debug.counts[side]; i++)
        g_debug.scores[side] += (int32_t)g_debug.rows[side][i].goals;
}

void arrow(Screen *screen, uint32_t id)
{
    struct Pair {
        char first[5], second[5];
    };
    static constexpr Pair PAIRS[] = {{"AR01", "AR02"}, {"AR03", "AR04"}, {"AR05", "AR06"}, {"AR07", "AR08"},
                                     {"AR09", "AR10"}, {"AR11", "AR12"}, {"AR13", "AR14"}, {"AR15", "AR16"}};
    // The index carries both the action and the side: AR12 is in pair 5, which is goals (pairs 4
    // and 5) for side 1 (odd). Reordering the table would break this.
    int32_t pair = -1;
    for (int32_t i = 0; i < 8; i++) {
        if (id == FEID(PAIRS[i].first) || id == FEID(PAIRS[i].second))
            pair = i;
    }
    if (pair < 0)
        return;
    // Pairs by two: show, injury, goals, card; each for side 0, then side 1.
    int32_t side = pair % 2;
    // The first two pairs only show a player and change no row.
    if (pair < 2) {
        showPlayer(screen, side);
        return;
    }
    DebugPlayerRow *row = chosen(screen, side);
    if (!row)
        return;
    if (pair < 4) {
        row->injured = (uint32_t)selection(screen, SIDES[side].injuries);
    } else if (pair < 6) {
        row->goals = (uint32_t)selection(screen, SIDES[side].goals);
        // The total is rebuilt at each goals change, which keeps the team score equal to the sum
        // that enterResult writes player by player.
        sumGoals(side);
        showScores(screen);
    } else {
        row->card = (uint32_t)selection(screen, SIDES[side].cards);
    }
}

// Writes the team goals and each listed player's goals and status; players who are not listed keep
// the record they had.
void enterResult()
{
    MatchStats *stats = STATS_get();
    stats->goals[0] = (uint32_t)g_debug.scores[0];
    stats->goals[1] = (uint32_t)g_debug.scores[1];
    for (int32_t side = 0; side < 2; side++) {
        for (int32_t i = 0; i < g_debug.counts[side]; i++) {
            const DebugPlayerRow &row = g_debug.rows[side][i];
            if (row.listIndex >= (uint32_t)MATCH_SQUAD)
                continue;
            // Indexed by the player's place in the match side, not by the row on the screen, since
            // the two orders can differ.
            StatsPlayerRow &record = stats->teams[side].rows[row.listIndex];
            record.goals = (uint16_t)row.goals;
            record.status = DEBUGGER_discipline(record.status, row.card, row.injured);
        }
    }
    // The cup was purged on entry, so it is created again before it is resumed.
    CONTROLLER_resetAssignments();
    TOURN_allocStats();
    FETM_createCup();
    FETM_resumeCup(0);
}

} // namespace

// The high four bits are kept and the low four rebuilt: 1 for an injury, 2 for a yellow, 4 added
// for a second yellow, 8 for a red. An old 0x32 with Yellow+Red and an injury gives 0x30 + 0x01 +
// 0x0A = 0x3B. Old low bits are dropped, so entering the same result twice gives the same byte.
uint8_t DEBUGGER_discipline(uint8_t old, uint32_t card, uint32_t injured)
{
    uint8_t bits = (uint8_t)((old & 0xF0) | (injured ? 1 : 0));
    switch (card) {
    case DEBUG_CARD_YELLOW: bits |= 0x02; break;
    case DEBUG_CARD_TWOYELLOWS: bits |= 0x06; break;
    case DEBUG_CARD_RED: bits |= 0x08; break;
    case DEBUG_CARD_YELLOWRED: bits |= 0x0A; break;
    default: break;
    }
    return bits;
}

// The pointer is to the live rows, and those from *count on may be left over from an earlier
// visit. Any side other than 0 means side 1, and count may be null.
DebugPlayerRow *DEBUGGER_rows(int32_t side, int32_t *count)
{
    side = side ? 1 : 0;
    if (count)
        *count = g_debug.counts[side];
    return g_debug.rows[side];
}

int32_t DEBUGGER_score(int32_t side)
{
    return g_debug.scores[side ? 1 : 0];
}

int32_t debugger(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER: enter(screen); return 1;
    case SMSG_LEAVE: return 1;
    case SMSG_TICK:
        // An open popup holds back the idle exit but not the PLAY_AT_ONCE one. The default handler
        // is skipped on a tick that leaves.
        if ((!SCREEN_anyPopupOpen() && FE_frameTime() - FE_lastRequestTime() > IDLE_UNITS) ||
            MSETUP_testFlags(PLAY_AT_ONCE))
            FE_setExitCode(FE_EXIT_MATCH);
        else
            SCREEN_defaultHandler(screen, message, object, value);
        return 1;
    case SMSG_ACTION: FE_setExitCode(FE_EXIT_MATCH); return 1;
    // Going back counts as entering the result, the same as BTN1; it does not cancel.
    case SMSG_BACK: enterResult(); return 1;
    case SMSG_ACTIVATED: {
        uint32_t id = SCREENKIT_objectId(object);
        if (id == FEID("BTN1"))
            enterResult();
        else if (id == FEID("BTN2"))
            FE_setExitCode(FE_EXIT_MATCH);
        else
            arrow(screen, id);
        return 1;
    }
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void MENU_registerDebugger()
{
    SCREEN_register("debugger", debugger, GROUP);
}
