// The friendly's team select: two league pickers with their team pickers,
// a badge or flag and four rating bars per side. Its commit makes both
// machines of a session hold the host's choice and the host's team data.
#include "game/fe/screens/teamsel.h"

#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/data/save/save.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/flagart.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/start/menu.h"

#include <cstring>
#include <initializer_list>

namespace {

// Lets the player pick league and team for both sides of a friendly and stores the choice in the
// match set-up. Side s owns picker slots 2s for the league and 2s+1 for the team. Entering fills
// the pickers from the set-up, and arrow or list messages then refresh the team picker, the
// picture and the bars. The buttons that move on, and the back step, commit the pickers before the
// screen changes, and leaving builds the start record. In a network session the commit also passes
// the host's teams, players and squads through a fixed sequence of sync calls.
constexpr uint32_t GROUP_FRIENDLY = 1;
constexpr int32_t NET_INSESSION = 13, NET_ISHOST = 11;
constexpr int32_t FENET_SYNC = 18;
constexpr int32_t TAG_EXIT = 1;
constexpr uint8_t HOST_SHIRT = 42;
// The bytes of a received player record that stay this machine's, by side.
constexpr int32_t KEEP_FROM[2] = {45, 50};
// Inclusive: side 0 keeps bytes 45 to 83, which is 39 bytes, and side 1 keeps 50 to 83, which is
// 34.
constexpr int32_t KEEP_TO = 83;
constexpr size_t PLAYER_FLAGWORD = 116;

struct FriendlyState {
    // While this is 0, focus messages are ignored. It is raised in enter after the first focus
    // request and dropped on leaving.
    int32_t ready = 0;
    // The session state last seen; the tick compares against it so the buttons are sent messages
    // only on a change.
    int32_t session = 0;
};
FriendlyState g_friendly;

bool inSession()
{
    return NETGAME_control(NET_INSESSION, nullptr, 0) != 0;
}

void sessionButtons(Screen *screen, bool session)
{
    // IBAC goes back and DFLT saves the teams; both are disabled for as long as a session lasts.
    for (uint32_t id : {FEID("IBAC"), FEID("DFLT")})
        SCREENKIT_send(screen, id, session ? OMSG_DISABLE : OMSG_ENABLE);
}

// Side s: its league picker (2s), team picker (2s+1), flag object and bars.
uint32_t flagObject(int32_t side)
{
    return side ? FEID("FLG2") : FEID("FLG1");
}

void showBadge(Screen *screen, int32_t side)
{
    FLAGART_setLeagueBadge(side, screen, flagObject(side), (int32_t)PICKER_getSelected(2 * side));
}

void showFlag(Screen *screen, int32_t side)
{
    // Badges use numbers 0 and 1 and flags 2 and 3, so the two sides and the two kinds of picture
    // never share one.
    FLAGART_setFlag(2 + side, screen, flagObject(side), (int32_t)PICKER_getSelected(2 * side),
                    (int32_t)PICKER_getSelected(2 * side + 1));
}

void bars(Screen *screen, int32_t side)
{
    TEAMSEL_setBars(screen, side, (int32_t)PICKER_getSelected(2 * side + 1));
}

int32_t synced(int32_t value)
{
    // The call works on the local copy in place, so the value returned is whatever it left there:
    // in a session, the host's.
    FENET_control(FENET_SYNC, &value, (int32_t)sizeof value);
    return value;
}

void syncPlayers(const KvdbTeamRecord &team, int32_t side)
{
    // The team was synced before this, so both machines walk the same ids and make the same number
    // of sync calls. The cap bounds the loop whatever count the record carries.
    int32_t count = team.playerCount < KVDB_SQUADMAX ? team.playerCount : KVDB_SQUADMAX;
    for (int32_t i = 0; i < count; i++) {
        KvdbPlayerRecord received = {}, local = {};
        int32_t id = team.playerIds[i];
        KVDB_getPlayer(&received, id);
        FENET_control(FENET_SYNC, &received, (int32_t)sizeof received);
        // Has to be read before the store below replaces the record under the same id, since some
        // of its bytes are kept.
        KVDB_getPlayer(&local, id);
        auto *to = reinterpret_cast<uint8_t *>(&received);
        const auto *from = reinterpret_cast<const uint8_t *>(&local);
        // The +1 makes the end inclusive; for side 1 this copies 83 + 1 - 50 = 34 bytes back over
        // the received record.
        std::memcpy(to + KEEP_FROM[side], from + KEEP_FROM[side], (size_t)(KEEP_TO + 1 - KEEP_FROM[side]));
        // Two bytes are cleared after the merge, so neither the host's nor the local value of them
        // is stored.
        std::memset(to + PLAYER_FLAGWORD, 0, 2);
        KVDB_storePlayer(&received, id);
    }
}

// Both machines hold the host's team records, players and squads.
void syncTeams()
{
    bool host = NETGAME_control(NET_ISHOST, nullptr, 0) != 0;
    for (int32_t side = 0; side < 2; side++) {
        int32_t id = MSETUP_getTeam(side);
        KvdbTeamRecord team = {};
        KVDB_getTeam(&team, id);
        // Applies only on the host, to a team with info3 set and no entry in the edited-teams
        // table, where a negative find means none. It precedes the sync, so both machines store
        // the changed kits.
        if (host && team.info3 && KVDB_find(KVDB_table(KVDB_EDITEDTEAMS), (uint32_t)id, nullptr) < 0)
            team.kit1[0] = team.kit2[0] = HOST_SHIRT;
        FENET_control(FENET_SYNC, &team, (int32_t)sizeof team);
        KVDB_storeTeam(&team, id);
        syncPlayers(team, side);
    }
    // Squads take a second pass, so both teams and their players are already stored when a squad
    // is clamped by its team id.
    for (int32_t side = 0; side < 2; side++) {
        int32_t id = MSETUP_getTeam(side);
        TeamSheet sheet = {};
        KVDB_getSquad(&sheet, id, 0);
        FENET_control(FENET_SYNC, &sheet, (int32_t)sizeof sheet);
        // A squad from the network is checked like every stored one.
        KVDB_clampSquad(&sheet, id);
        KVDB_storeSquad(&sheet, id);
    }
}

void enter(Screen *screen)
{
    SCREENKIT_send(screen, FEID("TXT1"), OMSG_FOCUS);
    g_friendly.session = inSession();
    if (g_friendly.session)
        sessionButtons(screen, true);
    // A set-up to be restored must be back before the calls below read leagues and teams from it.
    if (MSETUP_getRestoreFlag())
        MSETUP_restoreSetup();
    g_friendly.ready = 1;
    FE_setGameMode(2);
    // Keeps an existing choice: teams are replaced only when side 0 has no league yet.
    TEAMSEL_defaultTeams();
    TEAMSEL_leaguePicker(0, TEAMSEL_CLUBSA, FEID("TXT1"));
    // Slot 1 follows slot 0 and slot 3 follows slot 2, so each league picker is created before its
    // team picker.
    TEAMSEL_teamPicker(1, 0, FEID("TXT2"));
    TEAMSEL_leaguePicker(2, TEAMSEL_CLUBSA, FEID("TXT3"));
    TEAMSEL_teamPicker(3, 2, FEID("TXT4"));
    TEAMSEL_selectPair(0, 1, MSETUP_getLeague(0), MSETUP_getTeam(0));
    TEAMSEL_selectPair(2, 3, MSETUP_getLeague(1), MSETUP_getTeam(1));
    FLAGART_init();
    for (int32_t side = 0; side < 2; side++) {
        showBadge(screen, side);
        bars(screen, side);
    }
}

void arrow(Screen *screen, uint32_t id)
{
    for (int32_t side = 0; side < 2; side++) {
        // ARL1/ARR1 and ARL2/ARR2 are side 0's league and team arrows; the numbers 3 and 4 are
        // side 1's.
        const uint32_t league[2] = {side ? FEID("ARL3") : FEID("ARL1"), side ? FEID("ARR3") : FEID("ARR1")};
        const uint32_t team[2] = {side ? FEID("ARL4") : FEID("ARL2"), side ? FEID("ARR4") : FEID("ARR2")};
        if (id == league[0] || id == league[1]) {
            // The team list must be rebuilt before bars reads its selection. ARR3, for example,
            // refreshes picker 3, then shows side 1's badge and rates the team picker 3 now holds.
            PICKER_refresh(2 * side + 1);
            showBadge(screen, side);
            bars(screen, side);
        } else if (id == team[0] || id == team[1]) {
            showFlag(screen, side);
            bars(screen, side);
        }
    }
}

void listMoved(Screen *screen, uint32_t id)
{
    // A league list also reports moves that changed nothing, such as a focus. If the team picker
    // already matches the league, a rebuild is skipped; moves in the team lists always go on.
    if ((id == FEID("TXT1") && TEAMSEL_teamsFollow(0, 1)) || (id == FEID("TXT3") && TEAMSEL_teamsFollow(2, 3)))
        return;
    arrow(screen, TEAMSEL_arrowOfList(id));
}

void focusMoved(Screen *screen, uint32_t id)
{
    // A focus message can come from the request made at the start of enter, before the pickers and
    // flag art are set up.
    if (!g_friendly.ready)
        return;
    for (int32_t side = 0; side < 2; side++) {
        const uint32_t league[3] = {side ? FEID("ARL3") : FEID("ARL1"), side ? FEID("ARR3") : FEID("ARR1"),
                                    side ? FEID("TXT3") : FEID("TXT1")};
        const uint32_t team[3] = {side ? FEID("ARL4") : FEID("ARL2"), side ? FEID("ARR4") : FEID("ARR2"),
                                  side ? FEID("TXT4") : FEID("TXT2")};
        // Focus changes only the picture, a badge for league controls and a flag for team
        // controls; the bars stay, as no choice changed.
        for (uint32_t l : league)
            if (id == l)
                showBadge(screen, side);
        for (uint32_t t : team)
            if (id == t)
                showFlag(screen, side);
    }
}

void back()
{
    TEAMSEL_commitFriendly();
    char previous[32] = {};
    FE_getPreviousScreen(previous);
    // The previous screen alone is not enough: after a visit to "options" it is no longer
    // "topmenu", and the flag kept by the menu still leads back there.
    FE_gotoScreen(std::strcmp(previous, "topmenu") == 0 || MENU_enteredFromTopMenu() ? "topmenu" : "matchsel", 0);
}

int32_t button(Screen *screen, uint32_t id)
{
    if (id == FEID("FRWD")) {
        TEAMSEL_commitFriendly();
        FE_gotoScreen("fcontr", 0);
    } else if (id == FEID("CNTR")) {
        TEAMSEL_commitFriendly();
        FE_gotoScreen("contrsel", 1);
    } else if (id == FEID("DFLT")) {
        TEAMSEL_commitFriendly();
        MSGFLOW_startSave(screen, MSGFLOW_TEAMS, nullptr);
    } else if (id == FEID("OPTN")) {
        TEAMSEL_commitFriendly();
        FE_gotoScreen("options", 0);
    } else if (id == FEID("EXIT")) {
        // Nothing is committed here; the prompt's reply arrives later as SMSG_ANSWER with this
        // tag.
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    } else if (id == FEID("IBAC")) {
        back();
    }
    return 1;
}

int32_t friendly(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        enter(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_TICK:
        // A session can begin or end while the screen is open, so the state is polled on every
        // tick.
        if (inSession() != (g_friendly.session != 0)) {
            g_friendly.session = inSession();
            sessionButtons(screen, g_friendly.session != 0);
        }
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: arrow(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_LISTSELECTION: listMoved(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_FOCUSMOVED:
        focusMoved(screen, SCREENKIT_objectId(object));
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTION: return button(screen, FEID("FRWD"));
    case SMSG_BACK: back(); return 1;
    case SMSG_NAVBUTTON: return button(screen, SCREENKIT_objectId(object));
    case SMSG_ANSWER:
        if (object == TAG_EXIT && value == 1)
            FE_setExitCode(FE_EXIT_QUIT);
        return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_LEAVE:
        FLAGART_free();
        TEAMSEL_buildStartRecord(1);
        SAVE_buildTeamHeader();
        // The flag art is freed by now, so later focus messages must not draw with it.
        g_friendly.ready = 0;
        return SCREEN_defaultHandler(screen, message, object, value);
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

void TEAMSEL_commitFriendly()
{
    for (int32_t side = 0; side < 2; side++) {
        // Each sync carries a bare value with no label, so both machines have to make these four
        // calls in the same order: league then team, side 0 then side 1.
        MSETUP_setLeague(side, synced((int32_t)PICKER_getSelected(2 * side)));
        MSETUP_setTeam(side, synced((int32_t)PICKER_getSelected(2 * side + 1)));
    }
    // Must follow the loop, because syncTeams takes the team ids from the match set-up.
    if (inSession())
        syncTeams();
}

void TEAMSEL_registerFriendly()
{
    SCREEN_register("fteam", friendly, GROUP_FRIENDLY);
}
