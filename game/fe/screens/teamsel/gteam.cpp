// The golden-goal team select: both sides chosen on roster lists, with
// their waving flags and rating bars.
#include "game/fe/screens/teamsel.h"

#include "game/fe/core/fe.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/tmlist.h"
#include "game/fe/text/lang.h"

namespace {

// Runs the golden-goal team select on roster lists instead of pickers. Entering sets the mode,
// creates both rosters and draws flags and bars; arrow and list messages then pass league or team
// changes to the shared roster functions. The choice stays in the rosters until the forward button
// or a confirmed save stores it. Leaving builds the start record and frees the rosters, so
// anything to be kept must be stored before that.
constexpr uint32_t GROUP_GOLDEN = 24;
// Two prompts can answer on this screen, and the tag tells which one did.
constexpr int32_t TAG_EXIT = 1, TAG_DEFAULT = 2;
constexpr int32_t TEXT_SAVETEAMS = 2192;

void storeBoth()
{
    TEAMSEL_storeRoster(0);
    TEAMSEL_storeRoster(1);
}

void arrow(Screen *screen, uint32_t id)
{
    for (int32_t side = 0; side < 2; side++) {
        const uint32_t league[2] = {side ? FEID("ARL3") : FEID("ARL1"), side ? FEID("ARR3") : FEID("ARR1")};
        const uint32_t team[2] = {side ? FEID("ARL4") : FEID("ARL2"), side ? FEID("ARR4") : FEID("ARR2")};
        if (id == league[0] || id == league[1]) {
            // A new league also brings a new team, so the team step follows the league step; a
            // team arrow needs only the second.
            TEAMSEL_leagueChanged(screen, side);
            TEAMSEL_teamChanged(screen, side);
        } else if (id == team[0] || id == team[1]) {
            TEAMSEL_teamChanged(screen, side);
        }
    }
}

// A league list that did not change row (a focus) changes nothing.
void listMoved(Screen *screen, uint32_t id)
{
    for (int32_t side = 0; side < 2; side++) {
        TeamRosterList *roster = TEAMSEL_roster(side);
        // A side without a roster has no list to compare and is skipped.
        FrontEndObject *leagues = roster ? roster->leagueList : nullptr;
        // With previousLeagueRow at 4, a report with row 4 still selected ends here and one with
        // row 5 goes on. Team lists are not tested, so each of their reports reaches teamChanged.
        if (leagues && leagues->id == id && LISTBOX_part(leagues)->selected == roster->previousLeagueRow)
            return;
    }
    arrow(screen, TEAMSEL_arrowOfList(id));
}

int32_t button(Screen *screen, uint32_t id)
{
    if (id == FEID("FRWD")) {
        storeBoth();
        FE_gotoScreen("gstadium", 0);
    } else if (id == FEID("DFLT")) {
        // Only asks; the rosters are stored and the save started when the answer with TAG_DEFAULT
        // is 1.
        MSGBOX_show(screen, LANG_text(TEXT_SAVETEAMS), 5, 0, TAG_DEFAULT, nullptr, 0);
    } else if (id == FEID("EXIT")) {
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    } else if (id == FEID("IBAC")) {
        // Unlike the forward button, going back stores nothing from the rosters.
        FE_gotoScreen("matchsel", 0);
    }
    return 1;
}

int32_t golden(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        // Must precede the rosters: side 1's is created only in modes 2 and 3, and the same test
        // decides which are freed.
        FE_setGameMode(3);
        TEAMSEL_defaultTeams();
        TEAMSEL_createRosters(screen);
        TEAMSEL_restartFlags(screen);
        for (int32_t side = 0; side < 2; side++)
            TEAMSEL_barsFromRoster(screen, side);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: arrow(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_LISTSELECTION: listMoved(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_ACTION: return button(screen, FEID("FRWD"));
    case SMSG_BACK: FE_gotoScreen("matchsel", 0); return 1;
    case SMSG_NAVBUTTON: return button(screen, SCREENKIT_objectId(object));
    case SMSG_ANSWER:
        if (object == TAG_EXIT && value == 1)
            FE_setExitCode(FE_EXIT_QUIT);
        if (object == TAG_DEFAULT && value == 1) {
            storeBoth();
            MSGFLOW_startSave(screen, MSGFLOW_TEAMS, nullptr);
        }
        return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_LEAVE:
        // The flag 1 frees the roster lists along with building the record, so storeBoth can no
        // longer serve after this.
        TEAMSEL_buildStartRecord(1);
        return SCREEN_defaultHandler(screen, message, object, value);
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

void TEAMSEL_registerGolden()
{
    SCREEN_register("gteam", golden, GROUP_GOLDEN);
}
