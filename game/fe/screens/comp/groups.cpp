// The group draw ("pfcgroup", "ccgroup", "tougroup": one group a row, drawn
// again on request) and the brackets ("pfcbrack" and its sisters: the teams
// of the first competition two to a row), both listed by the picker.
#include "game/fe/screens/comp.h"

#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/widget.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"

#include <vector>
#include <initializer_list>

namespace {

// Lists a cup's groups or its bracket by composing a setup list for the picker. On entry the kind
// selects the row format, the picker is created, and the finished list is handed over by pointer.
// Afterwards GROUPS_handler turns buttons into scrolling, a new draw or a way out. pfcgroup and
// pfcbrack differ only in the kind they write into the shared g_groups before passing a message
// on.
constexpr int32_t TAG_EXIT = 0, TAG_QUIT = 1, TAG_REFUSED = 2;
constexpr int32_t MOST_DRAWS = 100;
constexpr int32_t SOUND_BACK = 6;
// Sixteen text ids, closed by -1 because the array is passed without a length.
constexpr intptr_t GROUP_NAMES[] = {5273, 5277, 5281, 5285, 5289, 5293, 5297, 5301,
                                    5305, 5307, 5309, 5311, 5313, 5315, 5317, 5319, -1};
constexpr const char16_t *BLANK = u" ; ; ; ; ; ; ; ; ;";
const intptr_t BLANKS[] = {(intptr_t)BLANK, (intptr_t)BLANK, (intptr_t)BLANK, (intptr_t)BLANK, -1};

struct GroupsState {
    int32_t kind; // 0 groups, 1 brackets
    // Set by enter: 0 for brackets, 1 for groups in a vertical list, 2 for other groups. Only 1
    // changes how arrow behaves.
    int32_t step;
    std::vector<intptr_t> setup; // outlives the picker level that reads it
};
GroupsState g_groups;

// Appends one team's cells as pairs of PICK_FORMAT and value; a joined team first gets format 46.
// The setup list is read in pairs, so additions must keep that shape.
void team(std::vector<intptr_t> &f, bool joined)
{
    if (joined)
        f.insert(f.end(), {PICK_FORMAT, 46});
    f.insert(f.end(), {PICK_FORMAT, 5, PICK_FORMAT, 44});
}

// The first team of a run is joined only when afterOthers says that teams came before it.
void teams(std::vector<intptr_t> &f, int32_t n, bool afterOthers)
{
    for (int32_t i = 0; i < n; i++)
        team(f, afterOthers || i > 0);
}

void blanks(std::vector<intptr_t> &f, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        f.insert(f.end(), {PICK_FORMAT, 45, PICK_FORMAT, 44});
}

// The row format of a group of n teams; false for a count with no layout.
bool groupFormat(std::vector<intptr_t> &f, int32_t n)
{
    // The heading cells go in before the count is checked, so after a false result the list is
    // incomplete and must not reach the picker.
    f.insert(f.end(), {PICK_FORMAT, 28, PICK_FORMAT, 36, PICK_FORMAT, 44});
    switch (n) {
    case 2: teams(f, 2, false), blanks(f, 5); break;
    case 3: teams(f, 3, false), blanks(f, 5); break;
    // Fills the row up with blanks: 4 teams and 4 blanks make eight places, as do 6 and 2 below.
    case 4: teams(f, 4, false), blanks(f, 4); break;
    case 6: teams(f, 6, false), blanks(f, 2); break;
    case 8: teams(f, 8, false); break;
    case 12:
        // Larger groups continue after format 47 with one blank in front. For 12 teams that part
        // holds 4 teams and 4 blanks, its first team joined to the eight before.
        teams(f, 8, false), f.insert(f.end(), {PICK_FORMAT, 47}), blanks(f, 1);
        teams(f, 4, true), blanks(f, 4);
        break;
    case 16:
        teams(f, 8, false), f.insert(f.end(), {PICK_FORMAT, 47}), blanks(f, 1);
        teams(f, 8, true);
        break;
    default: return false;
    }
    f.insert(f.end(), {PICK_FORMAT, 48});
    return true;
}

void enter(Screen *screen)
{
    PICKER_setTournament(FETM_getCup());
    std::vector<intptr_t> &s = g_groups.setup;
    // Assigning replaces the setup of an earlier entry, so nothing of it is left in front of the
    // new pairs.
    s = {0, PICK_COMPTEAMS, 0, PICK_FLAGS, 1, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, (intptr_t)FEID("LST1")};
    bool listed = true;
    if (g_groups.kind == 1) {
        g_groups.step = 0;
        s.insert(s.end(), {PICK_FORMAT, 5, PICK_FORMAT, 44, PICK_FORMAT, 46, PICK_FORMAT, 5, PICK_FORMAT, 44,
                           PICK_FORMAT, 48});
    } else {
        // Without a cup the count is 0, for which groupFormat returns false and the setup below is
        // skipped.
        int32_t n = FETM_getCup() ? TOURN_getGroupTeamCount(FETM_getCup(), 0, 0) : 0;
        g_groups.step = 2;
        listed = groupFormat(s, n);
        // These team counts switch the list to vertical and make an arrow press count twice.
        if (n == 6 || n == 8 || n == 12 || n == 16) {
            if (FrontEndObject *list = FEOBJ_findChild(screen, FEID("LST1")))
                LISTBOX_part(list)->flags |= LIST_VERTICAL;
            g_groups.step = 1;
        }
    }
    // The end mark has to be the last element. Nothing may be appended after PICKER_setup got the
    // pointer, since growing the vector could move its storage.
    s.push_back(PICK_END);
    if (PICKER_create(0, PICKER_TEAMS, 1) < 0)
        return;
    // Only groups have the column of names and the blank texts; brackets show teams alone.
    if (g_groups.kind == 0) {
        PICKER_addColumn(0, 0, PICKER_COLTEXTID, GROUP_NAMES, -1);
        PICKER_addColumn(0, 0, PICKER_COLTEXT, BLANKS, -1);
    }
    if (listed)
        PICKER_setup(0, 0, s.data());
}

// In step 1 the message goes out twice, so one press moves the list two positions.
void arrow(Screen *screen, int32_t message)
{
    SCREENKIT_send(screen, FEID("LST1"), message);
    if (g_groups.step == 1)
        SCREENKIT_send(screen, FEID("LST1"), message);
}

void drawAgain(Screen *screen)
{
    TournamentRecord *cup = FETM_getCup();
    // A drawCount of 99 still allows another draw; at 100, or without a cup, the refusal box
    // appears instead.
    if (cup && cup->drawCount < MOST_DRAWS) {
        TOURN_redrawGroups(cup);
        PICKER_refresh(0);
        return;
    }
    MSGBOX_show(screen, LANG_text(1097), 0, 0, TAG_REFUSED, nullptr, 0);
    WIDGET_playSound(SOUND_BACK, 2);
}

// For an answer, object is the reply tag. TAG_REFUSED has no branch, since closing that box needs
// no action.
int32_t GROUPS_handler(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    // Answers carry a reply tag where the others carry the object.
    uint32_t id = message == SMSG_ACTIVATED || message == SMSG_NAVBUTTON ? SCREENKIT_objectId(object) : 0;
    switch (message) {
    case SMSG_ENTER: enter(screen); return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED:
        if (id == FEID("ARL1"))
            arrow(screen, LIST_SCROLLDOWN);
        else if (id == FEID("ARR1"))
            arrow(screen, LIST_SCROLLUP);
        return 1;
    case SMSG_NAVBUTTON:
        if (id == FEID("TBT1")) {
            drawAgain(screen);
        } else if (id == FEID("FRWD")) {
            FETM_gotoStageScreen();
        } else if (id == FEID("IBAC")) {
            // The focus of "touteam" is dropped before going back, here and for the back key
            // alike.
            SCREEN_forgetFocus("touteam");
            FE_gotoPrevious();
        } else if (id == FEID("EXIT")) {
            MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
        } else if (id == FEID("QUIT")) {
            MSGBOX_quitPrompt(screen, TAG_QUIT);
        }
        return 1;
    case SMSG_ACTION: FETM_gotoStageScreen(); return 1;
    case SMSG_BACK:
        SCREEN_forgetFocus("touteam");
        FE_gotoPrevious();
        return 1;
    case SMSG_ANSWER:
        if (value == 1 && object == TAG_EXIT)
            FE_setExitCode(FE_EXIT_QUIT);
        else if (value == 1 && object == TAG_QUIT)
            COMP_goto("matchsel", false);
        return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

// The kind is written on each message, not just on entry, because both screen families run through
// the same handler and state.
int32_t pfcgroup(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    g_groups.kind = 0;
    return GROUPS_handler(screen, message, object, value);
}

int32_t pfcbrack(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    g_groups.kind = 1;
    return GROUPS_handler(screen, message, object, value);
}

} // namespace

void COMP_registerGroups()
{
    SCREEN_register("pfcgroup", pfcgroup, 2);
    SCREEN_register("ccgroup", pfcgroup, 9);
    SCREEN_register("tougroup", pfcgroup, 28);
    SCREEN_register("pfcbrack", pfcbrack, 2);
    SCREEN_register("ccbrack", pfcbrack, 9);
    SCREEN_register("u22brack", pfcbrack, 5);
    SCREEN_register("toubrack", pfcbrack, 28);
}
