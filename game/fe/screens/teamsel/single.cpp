// The team selects of one team: training ("tteam"), the tournaments
// ("u22team", "touteam") and the campaign and pre-made cups ("cmpteam").
// Each shows its team's badge or flag and one set of rating bars.
#include "game/fe/screens/teamsel.h"

#include "game/data/db/msetup.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/flagart.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

namespace {

// Serves the screens on which a single team is chosen. Training and campaign share a league picker
// in slot 0 and a team picker in slot 1, while the tournaments use slot 1 alone and take their
// league from a table row found by game mode. Arrow, list and focus messages redraw the picture
// and bars from the current selection. On the action message training stores the team for both
// sides; the others start a pre-made season and then choose the next screen from the mode and the
// stage reached.
constexpr uint32_t GROUP_TRAINING = 7, GROUP_U22 = 5, GROUP_TOURNAMENT = 28, GROUP_CAMPAIGN = 2;
// Training has its own exit tag because exitAnswer accepts the quit prompt only from screens that
// use TAG_EXIT.
constexpr int32_t TAG_EXIT = 0, TAG_EXITTRAINING = 1, TAG_QUIT = 2;
constexpr int32_t BARS_SINGLE = 2;
constexpr int32_t CAMPAIGN_MODE = 11, CAMPAIGN_FIRST_LEAGUE = 31;

// Raised by enterPair and cleared when training or campaign is left; the tournament screens do not
// use it.
int32_t g_ready;

// The running competition has played its first stage.
bool firstStagePlayed()
{
    TournamentRecord *cup = FETM_getCup();
    // Without a cup the answer is false; stage index 0 also counts as not played.
    return cup && TOURN_getStageIndex(cup, FETM_getCurrentComp()) > 0;
}

int32_t gameMode()
{
    return SETTINGS_getGameMode(SETTINGS_get());
}

int32_t chosenLeague()
{
    return (int32_t)PICKER_getSelected(0);
}

int32_t chosenTeam()
{
    return (int32_t)PICKER_getSelected(1);
}

void titles(Screen *screen, bool league)
{
    // Exactly one of the two titles is visible at a time.
    SCREENKIT_show(screen, FEID("TIT3"), league);
    SCREENKIT_show(screen, FEID("TIT4"), !league);
}

void badgeAndBars(Screen *screen)
{
    FLAGART_setLeagueBadge(0, screen, FEID("FLG1"), chosenLeague());
    TEAMSEL_setBars(screen, BARS_SINGLE, chosenTeam());
}

void flagAndBars(Screen *screen)
{
    // The badge uses number 0 and the flag number 1, but both go to the object FLG1.
    FLAGART_setFlag(1, screen, FEID("FLG1"), chosenLeague(), chosenTeam());
    TEAMSEL_setBars(screen, BARS_SINGLE, chosenTeam());
}

// The league and team pickers of "tteam" and "cmpteam" share their input.
void pairArrow(Screen *screen, uint32_t id)
{
    // The numbering differs from the friendly's: here ARR1 and ARR2 are both league arrows and
    // ARR3 and ARR4 both team arrows.
    if (id == FEID("ARR1") || id == FEID("ARR2")) {
        // Rebuilds the team list for the new league first, as the bars below read the team
        // selected in it.
        PICKER_refresh(1);
        badgeAndBars(screen);
    } else if (id == FEID("ARR3") || id == FEID("ARR4")) {
        flagAndBars(screen);
    }
}

void pairFocus(Screen *screen, uint32_t id)
{
    if (id == FEID("LEAG") || id == FEID("ARR1") || id == FEID("ARR2")) {
        titles(screen, true);
        // A focus that comes before the pickers exist switches the titles but draws no badge.
        if (g_ready)
            FLAGART_setLeagueBadge(0, screen, FEID("FLG1"), chosenLeague());
    } else if (id == FEID("TEAM") || id == FEID("ARR3") || id == FEID("ARR4")) {
        titles(screen, false);
        FLAGART_setFlag(1, screen, FEID("FLG1"), chosenLeague(), chosenTeam());
    }
}

void enterPair(Screen *screen, int32_t list, int32_t league, int32_t team)
{
    g_ready = 1;
    TEAMSEL_defaultTeams();
    TEAMSEL_leaguePicker(0, list, FEID("LEAG"));
    TEAMSEL_teamPicker(1, 0, FEID("TEAM"));
    // Needs both pickers in place, and has to come before the badge and bars read the selection.
    // The campaign passes -1 as team and selects again itself.
    TEAMSEL_selectPair(0, 1, league, team);
    FLAGART_init();
    badgeAndBars(screen);
    titles(screen, true);
}

int32_t exitAnswer(intptr_t tag, intptr_t answer, int32_t exitTag)
{
    // With exitTag 0, tag 0 answered 1 quits the game and tag 2 answered 1 returns to "matchsel".
    // With training's exitTag 1, tag 2 does nothing.
    if (tag == exitTag && answer == 1)
        FE_setExitCode(FE_EXIT_QUIT);
    if (exitTag == TAG_EXIT && tag == TAG_QUIT && answer == 1)
        FE_gotoScreen("matchsel", 0);
    return 1;
}

// The exit, quit and back buttons of the tournament and campaign selects.
int32_t competitionButton(Screen *screen, uint32_t id, const char *back)
{
    if (id == FEID("EXIT"))
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    else if (id == FEID("xxxx"))
        MSGBOX_quitPrompt(screen, TAG_QUIT);
    else if (id == FEID("IBAC"))
        FE_gotoScreen(back, 0);
    return 1;
}

int32_t training(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        FE_setGameMode(4);
        // Starts from side 0's regular team, while the action below writes to the alternative
        // league and team.
        enterPair(screen, TEAMSEL_CLUBSB, MSETUP_getLeague(0), MSETUP_getTeam(0));
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: pairArrow(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_LISTSELECTION:
        // A league report that changed nothing is dropped; reports from the team list always go
        // on.
        if (SCREENKIT_objectId(object) != FEID("LEAG") || !TEAMSEL_teamsFollow(0, 1))
            pairArrow(screen, TEAMSEL_arrowOfList(SCREENKIT_objectId(object)));
        return 1;
    case SMSG_FOCUSMOVED:
        pairFocus(screen, SCREENKIT_objectId(object));
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_NAVBUTTON:
        if (SCREENKIT_objectId(object) == FEID("EXIT")) {
            MSGBOX_exitPrompt(screen, TAG_EXITTRAINING, nullptr);
            return 1;
        }
        if (SCREENKIT_objectId(object) == FEID("IBAC")) {
            FE_gotoScreen("matchsel", 0);
            return 1;
        }
        // Every other button ends here, so only FRWD falls through and acts like the action
        // message.
        if (SCREENKIT_objectId(object) != FEID("FRWD"))
            return 1;
        [[fallthrough]];
    case SMSG_ACTION:
        // The one choice goes to both sides, so training has the same team on each.
        for (int32_t side = 0; side < 2; side++) {
            MSETUP_setAltLeague(side, chosenLeague());
            MSETUP_setAltTeam(side, chosenTeam());
        }
        FE_gotoScreen("tcontr", 0);
        return 1;
    case SMSG_BACK: FE_gotoScreen("matchsel", 0); return 1;
    case SMSG_ANSWER: return exitAnswer(object, value, TAG_EXITTRAINING);
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_LEAVE:
        g_ready = 0;
        FLAGART_free();
        TEAMSEL_buildStartRecord(1);
        return SCREEN_defaultHandler(screen, message, object, value);
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

// The league fills the team list and starts the season, while flagLeague only picks the flag. They
// differ in one row: mode 12 lists league 79 but draws flags from 75.
struct TournamentRow {
    int32_t mode, league, title, flagLeague;
    const char *next;
};
constexpr TournamentRow TOURNAMENTS[] = {
    {12, 79, 6082, 75, "u22brack"},
    {13, 75, 6082, 75, "tougroup"},
    {14, 64, 6063, 64, "tougroup"},
    {15, 69, 3231, 69, "toubrack"},
};

const TournamentRow *tournamentRow()
{
    for (const TournamentRow &row : TOURNAMENTS) {
        if (row.mode == gameMode())
            return &row;
    }
    // A mode without a row yields null; the tournament handler then builds no list and ignores the
    // action.
    return nullptr;
}

int32_t preselected(int32_t mode)
{
    switch (mode) {
    case 13: return MSETUP_getRegionText();
    case 14: return MSETUP_getSpareWord1();
    case 15: return MSETUP_getSpareWord2();
    // -1 means no preselection, which is what mode 12 gets.
    default: return -1;
    }
}

void tournamentFlag(Screen *screen, const TournamentRow *row)
{
    FLAGART_setFlag(0, screen, FEID("FLG1"), row->flagLeague, (int32_t)PICKER_getSelected(1));
    TEAMSEL_setBars(screen, BARS_SINGLE, (int32_t)PICKER_getSelected(1));
}

int32_t tournament(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    // Looked up afresh for each message, since this handler serves two screens and only the game
    // mode tells which row applies.
    const TournamentRow *row = tournamentRow();
    switch (message) {
    case SMSG_ENTER:
        TEAMSEL_defaultTeams();
        if (row) {
            TEAMSEL_leagueTeamsPicker(1, row->league, FEID("TEAM"));
            SCREENKIT_setText(screen, FEID("LEAG"), LANG_text(row->title));
            // The test matters because the picker takes an unsigned value: -1 would become
            // 4294967295.
            if (preselected(row->mode) >= 0)
                PICKER_select(1, (uint32_t)preselected(row->mode));
            FLAGART_init();
            tournamentFlag(screen, row);
        }
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED:
    case SMSG_LISTSELECTION: {
        uint32_t id = SCREENKIT_objectId(object);
        if (message == SMSG_LISTSELECTION)
            id = TEAMSEL_arrowOfList(id);
        if (row && (id == FEID("ARR3") || id == FEID("ARR4")))
            tournamentFlag(screen, row);
        return 1;
    }
    case SMSG_NAVBUTTON:
        // Re-enters with the action message, so the button and the action cannot drift apart.
        if (SCREENKIT_objectId(object) == FEID("FRWD"))
            return tournament(screen, SMSG_ACTION, 0, 0);
        return competitionButton(screen, SCREENKIT_objectId(object), "mstourn");
    case SMSG_ACTION:
        if (!row)
            return 1;
        // Comes before the stage test, which reads the cup and its current competition.
        FETM_initPreFabSeason(row->league, (int32_t)PICKER_getSelected(1));
        // In mode 14 a stage index of 1 leads to "toustand" and 0 to "tougroup"; the other modes
        // take their row's screen whatever the stage.
        FE_gotoScreen(row->mode == 14 && firstStagePlayed() ? "toustand" : row->next, 0);
        return 1;
    case SMSG_BACK: FE_gotoScreen("mstourn", 0); return 1;
    case SMSG_ANSWER: return exitAnswer(object, value, TAG_EXIT);
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_LEAVE: FLAGART_free(); return SCREEN_defaultHandler(screen, message, object, value);
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

const char *campaignNext(int32_t league)
{
    // In campaign mode only the current competition counts: number 0 opens "cmpstand", any other
    // "cmpknock".
    if (gameMode() == CAMPAIGN_MODE)
        return FETM_getCurrentComp() == 0 ? "cmpstand" : "cmpknock";
    if (firstStagePlayed())
        return "pfcstand";
    // Reached for a pre-made cup still in its first stage: leagues 64 and 69 open the bracket, the
    // rest the groups.
    return league == 64 || league == 69 ? "pfcbrack" : "pfcgroup";
}

int32_t campaign(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER: {
        bool isCampaign = gameMode() == CAMPAIGN_MODE;
        TEAMSEL_defaultTeams();
        enterPair(screen, isCampaign ? TEAMSEL_CAMPAIGN : TEAMSEL_PREMADE,
                  isCampaign ? CAMPAIGN_FIRST_LEAGUE : MSETUP_getPreferredLeague(), -1);
        // Replaces the selection enterPair made, now with the preferred team as well, so badge and
        // bars have to be drawn once more.
        TEAMSEL_selectPair(0, 1, MSETUP_getPreferredLeague(), MSETUP_getPreferredTeam());
        badgeAndBars(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    }
    case SMSG_ACTIVATED: pairArrow(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_LISTSELECTION:
        if (SCREENKIT_objectId(object) != FEID("LEAG") || !TEAMSEL_teamsFollow(0, 1))
            pairArrow(screen, TEAMSEL_arrowOfList(SCREENKIT_objectId(object)));
        return 1;
    case SMSG_FOCUSMOVED:
        pairFocus(screen, SCREENKIT_objectId(object));
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_NAVBUTTON:
        if (SCREENKIT_objectId(object) == FEID("FRWD"))
            return campaign(screen, SMSG_ACTION, 0, 0);
        return competitionButton(screen, SCREENKIT_objectId(object), "matchsel");
    case SMSG_ACTION:
        FETM_initPreFabSeason(chosenLeague(), chosenTeam());
        // Evaluated after the season is set up, because campaignNext asks for its current
        // competition and stage.
        FE_gotoScreen(campaignNext(chosenLeague()), 0);
        return 1;
    case SMSG_BACK: FE_gotoScreen("matchsel", 0); return 1;
    case SMSG_ANSWER: return exitAnswer(object, value, TAG_EXIT);
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    case SMSG_LEAVE:
        // Cleared with the flag art about to go, so a late focus on the league controls draws no
        // badge.
        g_ready = 0;
        FLAGART_free();
        return SCREEN_defaultHandler(screen, message, object, value);
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

void TEAMSEL_registerTraining()
{
    SCREEN_register("tteam", training, GROUP_TRAINING);
}

void TEAMSEL_registerTournament()
{
    // Both names share one handler and differ in their group; the game mode set beforehand selects
    // the tournament.
    SCREEN_register("u22team", tournament, GROUP_U22);
    SCREEN_register("touteam", tournament, GROUP_TOURNAMENT);
}

void COMP_registerCampaignTeam()
{
    SCREEN_register("cmpteam", campaign, GROUP_CAMPAIGN);
}
