// "cccreat": the club cup's design. Each list is a one-row choice; a change
// stores the whole design and rebuilds the lists that depend on it (the
// groups on the teams, the advancing teams on both). Entering always starts
// from 16 teams and one human team.
#include "game/fe/screens/cup.h"

#include "game/fe/core/fe.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/cup/cup_lists.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>

namespace {

// Keeps one ClubCupSetup in step with ten choice lists and a name box. A change passes through
// activated, which stores the positions in g_setup and then rebuilds the dependent lists; these
// take the team count from g_setup but the groups and advancing numbers from the rows on show.
// Positions are not values, since the first row can stand for 1 or 2, and CUPCREATE_storeSetup
// makes up for that shift. On entry CUPCREATE_fillFromSetup must be followed by
// CUPCREATE_applyFormat, which fills the teams, groups and advancing lists.
constexpr uint32_t GROUP_CCUP = 9;
// The answer to the exit prompt is handled in CUPLIST_commonMessage, so this number must equal the
// exit tag there.
constexpr int32_t TAG_EXIT = 0;

// The lists in order SEL1..SE10; list i owns the arrows AR(2i+1) and AR(2i+2).
enum : int32_t { L_FORMAT, L_POOL, L_TEAMS, L_HUMANS, L_GROUPS, L_MEETINGS, L_ADVANCING, L_KOLEGS, L_FINALLEGS,
                 L_MONTH, LISTS };
constexpr uint32_t LIST_IDS[LISTS] = {FEID("SEL1"), FEID("SEL2"), FEID("SEL3"), FEID("SEL4"), FEID("SEL5"),
                                      FEID("SEL6"), FEID("SEL7"), FEID("SEL8"), FEID("SEL9"), FEID("SE10")};
constexpr uint32_t EDIT = FEID("EDIT");

constexpr int32_t FORMAT_TEXTS[3] = {5688, 5685, 6579};
constexpr int32_t POOL_TEXTS[2] = {5204, 5930};
constexpr const char *TEAMS_GROUPED[] = {"4", "8", "16", "24", "32"};
constexpr const char *TEAMS_KNOCKOUT[] = {"4", "8", "16", "32"};
// These values must match the row texts above index for index, because storeSetup turns a list
// position straight into a number through them.
constexpr int32_t TEAMS_OF_GROUPED[] = {4, 8, 16, 24, 32};
constexpr int32_t TEAMS_OF_KNOCKOUT[] = {4, 8, 16, 32};
// The second 8 gives the shifted lookup in storeSetup a valid last index: with 24 or 32 teams the
// list starts at 2, so position 2 reads index 3, which is 8.
constexpr int32_t GROUPS_OF[] = {1, 2, 4, 8, 8};
constexpr int32_t MEETINGS_OF[] = {1, 2, 4};
constexpr int32_t ADVANCING_OF[] = {1, 2, 4, 8};

ClubCupSetup g_setup;

uint32_t listId(int32_t list)
{
    return LIST_IDS[list];
}

uint32_t arrowId(int32_t n)
{
    // The number is written as two digits, so list 3 owns the arrows 7 and 8, whose ids end in
    // '0','7' and '0','8'.
    return (uint32_t)'A' << 24 | (uint32_t)'R' << 16 | (uint32_t)('0' + n / 10) << 8 | (uint32_t)('0' + n % 10);
}

// The list an object belongs to (the list or one of its arrows), -1 for none.
int32_t listOf(uint32_t id)
{
    for (int32_t i = 0; i < LISTS; i++) {
        if (id == LIST_IDS[i] || id == arrowId(2 * i + 1) || id == arrowId(2 * i + 2))
            return i;
    }
    return -1;
}

void enable(Screen *screen, int32_t list, bool enabled)
{
    CUPLIST_enable(screen, listId(list), arrowId(2 * list + 1), arrowId(2 * list + 2), enabled);
}

int32_t position(Screen *screen, int32_t list)
{
    return CUPLIST_position(screen, listId(list));
}

int32_t format(Screen *screen)
{
    return std::clamp(position(screen, L_FORMAT), 0, 2);
}

// An index outside the table yields the nearest end instead of reading past it.
int32_t pick(const int32_t *values, int32_t count, int32_t index)
{
    return values[std::clamp(index, 0, count - 1)];
}

void fixedRows(Screen *screen, int32_t list, const char *const *rows, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
        CUPLIST_addFixed(screen, listId(list), rows[i]);
}

// The advancing teams offered for G groups and the teams position p.
int32_t advancingRows(int32_t groups, int32_t p, int32_t *rows)
{
    // Indexed by group count, then by team count. The rows offered are such that groups times
    // advancing teams is a power of two from 2 to 16, which a knockout stage can be built on: 8
    // groups with 32 teams offer 1 and 2, so 8 or 16 teams go through. Unused places are 0 and are
    // skipped below.
    static constexpr int32_t TABLE[4][5][5] = {
        {{2}, {2, 4}, {2, 4, 8}, {2, 4, 8}, {2, 4, 8}},
        {{1}, {1, 2}, {1, 2, 4}, {1, 2, 4, 8}, {1}},
        {{1}, {1}, {1, 2}, {1, 2, 4}, {1}},
        {{1}, {1}, {1}, {1, 2}, {1}},
    };
    int32_t g = groups == 2 ? 1 : groups == 4 ? 2 : groups == 8 ? 3 : 0;
    // Positions 2 and 3 share a column, so 24 teams are offered the same choices as 16. Positions
    // above 4 occur in format 2, whose list runs from 2 to 24 teams.
    int32_t column = p <= 1 ? std::max(p, 0) : p <= 3 ? 2 : p == 4 ? 3 : 4;
    int32_t n = 0;
    for (int32_t v : TABLE[g][column]) {
        if (v)
            rows[n++] = v;
    }
    return n;
}

// In format 0 two teams going through leave just the final, so the legs of earlier rounds have no
// meaning: 2 groups with 1 advancing team each switch the list off. Both numbers come from the
// rows on show, so this must run after those lists are rebuilt.
void koLegsState(Screen *screen)
{
    int32_t f = format(screen);
    if (f == 2)
        return;
    int32_t through = CUPLIST_shownNumber(screen, listId(L_GROUPS)) * CUPLIST_shownNumber(screen, listId(L_ADVANCING));
    enable(screen, L_KOLEGS, !(f == 0 && through == 2));
}

void rebuildAdvancing(Screen *screen)
{
    int32_t g = CUPLIST_shownNumber(screen, listId(L_GROUPS));
    // The table knows 1, 2, 4 and 8 groups. Format 1 shows half the teams, which is 16 groups for
    // 32 teams, and that falls back to 1.
    if (g != 1 && g != 2 && g != 4 && g != 8)
        g = 1;
    int32_t rows[5];
    int32_t n = advancingRows(g, position(screen, L_TEAMS), rows);
    CUPLIST_clear(screen, listId(L_ADVANCING));
    for (int32_t i = 0; i < n; i++)
        CUPLIST_addNumber(screen, listId(L_ADVANCING), u"%d", rows[i]);
    // The second row is preferred where there is one: 1 group of 16 teams offers 2, 4 and 8 and
    // starts on 4. A rebuild therefore discards the earlier choice.
    CUPLIST_select(screen, listId(L_ADVANCING), n >= 2 ? 1 : 0);
    koLegsState(screen);
}

void singleGroupsRow(Screen *screen, int32_t groups)
{
    g_setup.groups = (int16_t)groups;
    CUPLIST_clear(screen, listId(L_GROUPS));
    CUPLIST_addNumber(screen, listId(L_GROUPS), u"%d", groups);
}

// The format-0 groups: powers of two from `from` below the number of teams, up to 8.
void groupedRows(Screen *screen, int32_t from)
{
    // g_setup.teams must already hold the new count. For 8 teams from 1 the rows are 1, 2 and 4;
    // for 24 teams from 2 they are 2, 4 and 8.
    CUPLIST_clear(screen, listId(L_GROUPS));
    for (int32_t g = from; g <= 8 && g < g_setup.teams; g *= 2)
        CUPLIST_addNumber(screen, listId(L_GROUPS), u"%d", g);
}

// The row counts from a list that starts at 1 group. Teams of 4, 8, 16, 24 and 32 give rows 0, 1,
// 2, 2 and 3, that is 1, 2, 4, 4 and 8 groups: four teams in each, or six when there are 24.
int32_t defaultGroupsRow()
{
    int32_t row = g_setup.teams / 8;
    return row > 2 ? row - 1 : row;
}

void rebuildGroups(Screen *screen)
{
    switch (format(screen)) {
    case 0:
        groupedRows(screen, 1);
        CUPLIST_select(screen, listId(L_GROUPS), defaultGroupsRow());
        break;
    case 1: singleGroupsRow(screen, g_setup.teams / 2); break;
    default: singleGroupsRow(screen, 1); break;
    }
    rebuildAdvancing(screen);
}

} // namespace

ClubCupSetup *CUPCREATE_setup()
{
    return &g_setup;
}

void CUPCREATE_fillHumans(Screen *screen)
{
    uint32_t id = listId(L_HUMANS);
    int32_t kept = CUPLIST_position(screen, id);
    CUPLIST_clear(screen, id);
    int32_t rows = std::min<int32_t>(8, g_setup.teams);
    for (int32_t n = 1; n <= rows; n++)
        CUPLIST_addNumber(screen, id, u"%i", n);
    // A position the shorter list no longer has goes back to one human: with position 5 kept and 4
    // teams left, row 0 is selected.
    CUPLIST_select(screen, id, kept < rows - 1 ? kept : 0);
}

void CUPCREATE_groupsChanged(Screen *screen)
{
    int32_t f = format(screen);
    if (f == 1)
        singleGroupsRow(screen, g_setup.teams / 2);
    else if (f == 2)
        singleGroupsRow(screen, 1);
    rebuildAdvancing(screen);
}

void CUPCREATE_teamsChanged(Screen *screen)
{
    int32_t f = format(screen);
    if (f == 1)
        return;
    rebuildGroups(screen);
    // From 24 teams on a single group is not offered, so the rows start at 2 and the default moves
    // up by one: 32 teams go from row 3 to row 2, still 8 groups. storeSetup relies on the same
    // limit, a teams position above 2.
    if (f == 0 && position(screen, L_TEAMS) >= 3) {
        int32_t row = defaultGroupsRow();
        groupedRows(screen, 2);
        CUPLIST_select(screen, listId(L_GROUPS), std::max(row - 1, 0));
        rebuildAdvancing(screen);
    }
}

void CUPCREATE_rebuildList(Screen *screen, uint32_t id)
{
    if (id == listId(L_TEAMS)) {
        CUPLIST_clear(screen, id);
        int32_t f = format(screen);
        int32_t row16 = 2;
        if (f == 0) {
            fixedRows(screen, L_TEAMS, TEAMS_GROUPED, 5);
        } else if (f == 1) {
            fixedRows(screen, L_TEAMS, TEAMS_KNOCKOUT, 4);
        } else {
            for (int32_t n = 2; n <= 24; n++)
                CUPLIST_addNumber(screen, id, u"%d", n);
            row16 = 14;
        }
        CUPLIST_select(screen, id, row16);
        // This must be set before the two calls below, as both the human rows and the single
        // groups row are worked out from g_setup.teams.
        g_setup.teams = 16;
        CUPCREATE_fillHumans(screen);
        CUPCREATE_groupsChanged(screen);
    } else if (id == listId(L_GROUPS)) {
        rebuildGroups(screen);
    } else if (id == listId(L_ADVANCING)) {
        rebuildAdvancing(screen);
    }
}

// The knockout legs list is missing from the first two cases because rebuilding the teams list
// ends in koLegsState, which sets it. That function leaves format 2 alone, so the last case
// switches the list off itself.
void CUPCREATE_applyFormat(Screen *screen)
{
    switch (format(screen)) {
    case 0:
        for (int32_t list : {L_GROUPS, L_MEETINGS, L_ADVANCING, L_FINALLEGS})
            enable(screen, list, true);
        CUPCREATE_rebuildList(screen, listId(L_TEAMS));
        // In format 0 rebuilding the teams list does not refill the groups rows; this call does,
        // from the 16 teams just stored.
        CUPCREATE_teamsChanged(screen);
        break;
    case 1:
        for (int32_t list : {L_GROUPS, L_MEETINGS, L_ADVANCING})
            enable(screen, list, false);
        enable(screen, L_FINALLEGS, true);
        break;
    default:
        for (int32_t list : {L_GROUPS, L_ADVANCING, L_KOLEGS, L_FINALLEGS})
            enable(screen, list, false);
        enable(screen, L_MEETINGS, true);
        break;
    }
    CUPCREATE_rebuildList(screen, listId(L_TEAMS));
}

void CUPCREATE_updateAdvanceState(Screen *screen)
{
    if (format(screen) == 0)
        enable(screen, L_ADVANCING, CUPLIST_count(screen, listId(L_ADVANCING)) >= 2);
}

// Turns positions into values in dependency order: teams, then groups, then advancing. Right after
// a change of teams the groups rows still belong to the old count, so the stored groups are
// provisional; the list is rebuilt afterwards and forward stores again before leaving.
void CUPCREATE_storeSetup(Screen *screen)
{
    int32_t f = format(screen);
    g_setup.format = (int16_t)f;
    g_setup.teamPool = (int16_t)position(screen, L_POOL);
    int32_t p = position(screen, L_TEAMS);
    g_setup.teams = f == 1 ? pick(TEAMS_OF_KNOCKOUT, 4, p) : f == 0 ? pick(TEAMS_OF_GROUPED, 5, p) : p + 2;
    // With 24 or 32 teams the first row means 2 groups, hence the shift by one.
    g_setup.groups = (int16_t)pick(GROUPS_OF, 5, position(screen, L_GROUPS) + (p > 2 ? 1 : 0));
    if (f == 1) {
        singleGroupsRow(screen, g_setup.teams / 2);
    } else if (f == 0) {
        uint32_t id = listId(L_GROUPS);
        for (int32_t row = 0; row < CUPLIST_count(screen, id); row++) {
            if (CUPLIST_rowNumber(screen, id, row) == g_setup.groups) {
                CUPLIST_select(screen, id, row);
                break;
            }
        }
    } else {
        g_setup.groups = 1;
    }
    g_setup.humans = position(screen, L_HUMANS) + 1;
    g_setup.meetings = (int16_t)pick(MEETINGS_OF, 3, position(screen, L_MEETINGS));
    // With one group the advancing rows start at 2 instead of 1, so position 0 reads index 1. The
    // groups must be final by now, as the shift depends on them.
    g_setup.advancing = (int16_t)pick(ADVANCING_OF, 4, position(screen, L_ADVANCING) + (g_setup.groups == 1 ? 1 : 0));
    g_setup.knockoutLegs = (int16_t)(position(screen, L_KOLEGS) + 1);
    g_setup.finalLegs = (int16_t)(position(screen, L_FINALLEGS) + 1);
    g_setup.startMonth = (int16_t)position(screen, L_MONTH);
    CUPLIST_readName(screen, EDIT, g_setup.name, CUP_NAMEUNITS);
}

void CUPCREATE_fillFromSetup(Screen *screen)
{
    CUPLIST_clear(screen, listId(L_FORMAT));
    CUPLIST_addTextIds(screen, listId(L_FORMAT), FORMAT_TEXTS, 3);
    CUPLIST_select(screen, listId(L_FORMAT), g_setup.format);
    CUPLIST_clear(screen, listId(L_POOL));
    CUPLIST_addTextIds(screen, listId(L_POOL), POOL_TEXTS, 2);
    CUPLIST_select(screen, listId(L_POOL), g_setup.teamPool);
    static constexpr const char *MEETINGS[] = {"1", "2", "4"};
    static constexpr const char *LEGS[] = {"1", "2"};
    CUPLIST_clear(screen, listId(L_MEETINGS));
    fixedRows(screen, L_MEETINGS, MEETINGS, 3);
    // Halving reverses MEETINGS_OF: 1, 2 and 4 give rows 0, 1 and 2.
    CUPLIST_select(screen, listId(L_MEETINGS), g_setup.meetings / 2);
    CUPLIST_clear(screen, listId(L_KOLEGS));
    fixedRows(screen, L_KOLEGS, LEGS, 2);
    CUPLIST_select(screen, listId(L_KOLEGS), g_setup.knockoutLegs - 1);
    CUPLIST_clear(screen, listId(L_FINALLEGS));
    fixedRows(screen, L_FINALLEGS, LEGS, 2);
    CUPLIST_select(screen, listId(L_FINALLEGS), g_setup.finalLegs - 1);
    CUPLIST_clear(screen, listId(L_MONTH));
    CUPLIST_addMonths(screen, listId(L_MONTH));
    CUPLIST_select(screen, listId(L_MONTH), g_setup.startMonth);
    CUPCREATE_fillHumans(screen);
    g_setup.humans = 1;
    CUPLIST_setName(screen, EDIT, g_setup.name);
}

namespace {

void focus(Screen *screen, int32_t list)
{
    SCREENKIT_send(screen, listId(list), OMSG_FOCUS);
}

void activated(Screen *screen, uint32_t id, intptr_t value)
{
    int32_t list = listOf(id);
    if (list < 0 || list == L_HUMANS)
        return;
    // A value of 0 marks a changed choice. Other values on the teams and knockout legs lists just
    // move the focus past lists that the format has switched off.
    bool changed = value == 0;
    if (list == L_FORMAT && !changed)
        return;
    if (list == L_TEAMS && !changed) {
        focus(screen, g_setup.format == 0 ? L_GROUPS : L_KOLEGS);
        return;
    }
    if (list == L_KOLEGS && !changed) {
        focus(screen, g_setup.format == 0 ? L_ADVANCING : L_TEAMS);
        return;
    }
    // The store comes before the switch because the rebuilds read the new format's lists and team
    // count from it.
    CUPCREATE_storeSetup(screen);
    switch (list) {
    case L_FORMAT: CUPCREATE_applyFormat(screen); break;
    case L_POOL: return;
    case L_TEAMS:
        CUPCREATE_teamsChanged(screen);
        CUPCREATE_fillHumans(screen);
        break;
    case L_GROUPS: CUPCREATE_groupsChanged(screen); break;
    case L_ADVANCING: koLegsState(screen); break;
    default: break;
    }
    CUPCREATE_updateAdvanceState(screen);
}

void forward(Screen *screen)
{
    CUPCREATE_storeSetup(screen);
    FE_gotoScreen("ccteam", 0);
}

int32_t navButton(Screen *screen, uint32_t id)
{
    if (id == FEID("EXIT"))
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    else if (id == FEID("FRWD"))
        forward(screen);
    else if (id == FEID("IBAC"))
        FE_gotoScreen("matchsel", 0);
    return 1;
}

int32_t cccreat(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    int32_t result = 1;
    // The shared messages go first; what is left here is entry, changes and buttons. A focus move
    // is consumed without reaching the default handler.
    if (CUPLIST_commonMessage(screen, message, object, value, forward, &result))
        return result;
    switch (message) {
    case SMSG_ENTER:
        CUPCREATE_fillFromSetup(screen);
        CUPCREATE_applyFormat(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: activated(screen, SCREENKIT_objectId(object), value); return 1;
    case SMSG_FOCUSMOVED: return 1;
    case SMSG_NAVBUTTON: return navButton(screen, SCREENKIT_objectId(object));
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

void COMP_registerCupCreate()
{
    SCREEN_register("cccreat", cccreat, GROUP_CCUP);
}
