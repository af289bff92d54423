// The knockout screens ("cmpknock" and its seven sisters): the viewed
// competition as a tree of rounds with both legs' scores, or its groups as
// one column, the winner's header once it is over, and the way on to the
// next match and the hub's other screens.
#include "game/fe/screens/comp.h"

#include "game/data/db/kvdb_team.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_results.h"
#include "game/data/tourn/tourn_season.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/input.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/kinds/tree.h"
#include "game/fe/screens/comp/comptext.h"
#include "game/fe/screens/screenkit.h"
#include "game/match/settings.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Draws the viewed competition as a tree of ties and leads on from it. On entry enter prepares
// titles and buttons and has KNOCKOUT_fillTree build the tree, where KNOCKOUT_cellSides turns the
// legs of a tie into two sides with scores. The fill also notes a cell with a user team in g_ko
// and scrolls to it. Afterwards cmpknock passes buttons and box answers on, and moveOn takes the
// cup forward. While g_ko.pending is set, the action key and the fixtures button wait for the
// result boxes.
constexpr int32_t TAG_SHORT = -885, TAG_OUT = -886, TAG_ENDROUND = -887, TAG_NEWS = -888;
constexpr uint32_t TAG_EXIT = FEID("EXIT"), TAG_IBAC = FEID("IBAC"), TAG_CAMP = FEID("CAMP");
constexpr uint32_t INPUT_FORWARD = 0x2000000;
constexpr int32_t MOST_LEGS = 3;

struct KnockoutState {
    // Nonzero after FETM_buildResultTexts returned 1. The answer to such a box asks again, and the
    // flag clears when that call returns something else.
    int32_t pending;
    // Column, place in the column and number of ties there, for the last cell found with a user
    // team. Later rounds overwrite earlier ones; all three are 0 when there is none.
    int32_t focusRound, focusTie, focusTies;
};
KnockoutState g_ko;

TournamentRecord *cup()
{
    return FETM_getCup();
}

int32_t gameMode()
{
    return SETTINGS_getGameMode(SETTINGS_get());
}

// Tests the same bit that FIXTURE_unpack reads as played; a missing fixture counts as unplayed.
bool played(const FixtureRecord *f)
{
    return f && (f->flagsMinute & 2);
}

// Drops the mark in the top bit for cup types 12 and 20, so 0x85 becomes 5. The values -1 and 255
// are let through, as masking would turn 255 into a score of 127.
int32_t kept(int32_t cupType, int32_t score)
{
    return (cupType == 12 || cupType == 20) && score != -1 && score != 255 ? score & 0x7F : score;
}

// The team text of a side: coloured for a user team, the full name when it
// fits the cell, the bye blank, an empty slot empty.
void teamText(FrontEndObject *tree, int32_t viewed, int32_t team, char16_t *out, int32_t size)
{
    // The constructor already ends the text, so the early return below leaves an empty string
    // rather than an unset buffer.
    CompText t(out, size);
    if (team < 0)
        return;
    if (team == TOURN_BYE) {
        t.put(u' ');
        return;
    }
    KvdbTeamRecord record;
    const char16_t *name = u"";
    if (KVDB_getTeam(&record, team)) {
        name = record.name;
        int32_t width = 0;
        // Set before measuring, so the width is that of the font the tree uses.
        FEDRAW_setFont(WIDGET_treeFont(tree));
        FEDRAW_measureText(record.name, nullptr, nullptr, &width, nullptr);
        // A name wider than the tree's team cell is replaced by the short one, not cut.
        if ((float)width > WIDGET_treeTeamWidth(tree))
            name = record.shortName;
    }
    t.colour(TOURN_hasTeam(cup(), viewed, team) ? 3 : 1).text(name);
}

// Legs lie one after another from fixturePtr: 12 with leg 1 is fixtures[13]. The result is null
// past the tie's own count or past the array, and callers treat that as a leg without data.
const FixtureRecord *groupFixture(CompetitionRecord *c, const GroupRecord *g, int32_t leg)
{
    if (!c || !g || leg >= g->fixtureCount || g->fixturePtr + (uint32_t)leg >= (uint32_t)TOURN_FIXTURES)
        return nullptr;
    return &c->fixtures[g->fixturePtr + (uint32_t)leg];
}

// One cell from its legs; 1 when a user team is in it.
bool addCell(FrontEndObject *tree, TreeColumn *column, int32_t viewed, const FixtureRecord *const *legs,
             int32_t legCount)
{
    KnockoutSide a, b;
    KNOCKOUT_cellSides(TOURN_getType(cup()), legs, legCount, &a, &b);
    TreeCell *cell = WIDGET_treeNewCell(column);
    // Without a cell nothing was shown, so the tie must not become the focus either.
    if (!cell)
        return false;
    char16_t text[TREE_TEXTSIZE];
    teamText(tree, viewed, a.team, text, TREE_TEXTSIZE);
    WIDGET_bracketSetText(cell, text, a.scores, 0);
    teamText(tree, viewed, b.team, text, TREE_TEXTSIZE);
    WIDGET_treeSetCellText(cell, text, b.scores, 0);
    WIDGET_treeSetScoreCount(&cell->sides[0], a.scoreCount);
    WIDGET_treeSetScoreCount(&cell->sides[1], b.scoreCount);
    // An empty side carries -1 and is left out of the membership test.
    return (a.team >= 0 && TOURN_hasTeam(cup(), viewed, a.team)) ||
           (b.team >= 0 && TOURN_hasTeam(cup(), viewed, b.team));
}

// Without a winner's header, the focused round becomes the last visible column and the row goes to
// the middle: round 3 with 3 columns visible moves one column step, row 6 with 8 rows visible
// moves two row steps. With a header the view goes to the final round and is centred vertically.
void scrollToFocus(FrontEndObject *tree, int32_t columns, int32_t rows, int32_t round, int32_t row)
{
    (void)rows;
    float cs = WIDGET_treeColumnStep(tree), rs = WIDGET_treeRowStep(tree);
    float x = 0, y = 0;
    if (!WIDGET_treeHasHeader(tree)) {
        // A step of 0 counts as nothing visible, which avoids dividing by it.
        int32_t visibleColumns = cs > 0 ? (int32_t)(tree->width / cs) : 0;
        int32_t visibleRows = rs > 0 ? (int32_t)(tree->height / rs) : 0;
        x = round >= visibleColumns ? (float)(round - visibleColumns + 1) * cs : 0.0f;
        y = std::max(0.0f, (float)(row - visibleRows / 2) * rs);
    } else {
        float w, h;
        WIDGET_treeContent(tree, &w, &h);
        // The columns passed in leave out the winner's column, so 4 rounds scroll three steps and
        // the last round opens the view.
        x = (float)(columns - 1) * cs;
        y = (h - tree->height) * 0.5f;
    }
    FEOBJ_send(tree, TREE_SETX, 0, (intptr_t)(int32_t)x);
    FEOBJ_send(tree, TREE_SETY, 0, (intptr_t)(int32_t)y);
}

// Processes the round first, then stops if the squad check reports something. That box answers
// with TAG_SHORT, and answer continues through FETM_finishMatch. Mode 11 advances its stage; other
// modes ask for the next screen.
void moveOn(Screen *screen)
{
    FETM_processRound();
    if (FETM_checkShortSquads(screen, (uint32_t)TAG_SHORT))
        return;
    if (gameMode() == 11)
        FETM_advanceStage();
    else
        FETM_gotoNextScreen();
}

// Null means the mode has no such screen, and button then does nothing.
const char *fixturesScreen(int32_t mode)
{
    switch (mode) {
    case 11: return "cmpfix";
    case 7: return "ccfix";
    case 12: return "u22fix";
    case 13:
    case 14:
    case 15: return "toufix";
    default: return nullptr;
    }
}

const char *statisticsScreen(int32_t mode)
{
    switch (mode) {
    case 11: return "cmpperf";
    case 12: return "u22perf";
    case 7: return "ccperf";
    case 13:
    case 14:
    case 15: return "touperf";
    default: return nullptr;
    }
}

// Buttons either act at once or name a target, which the end of the function opens. While results
// are pending, the fixtures button matches no branch and has no effect.
void button(Screen *screen, uint32_t id)
{
    int32_t mode = gameMode();
    const char *target = nullptr;
    if (id == FEID("OPTN"))
        target = "options";
    else if (id == FEID("FIXT") && !g_ko.pending)
        target = fixturesScreen(mode);
    else if (id == FEID("PERF"))
        target = statisticsScreen(mode);
    else if (id == FEID("SAVE"))
        target = "save";
    else if (id == FEID("TEAM"))
        target = "tmmain";
    else if (id == FEID("TRAN"))
        target = "transfrs";
    else if (id == FEID("FRWD"))
        moveOn(screen);
    else if (id == FEID("CAMP"))
        COMP_chooseCampaignComp(screen);
    else if (id == FEID("EXIT") || id == FEID("QUIT"))
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    else if (id == FEID("IBAC"))
        MSGBOX_quitPrompt(screen, TAG_IBAC);
    if (target)
        COMP_goto(target, false);
}

// The meaning of value depends on the box: 1 confirms, 0 matters only for TAG_ENDROUND, and 3 to 5
// choose a competition.
void answer(Screen *screen, intptr_t tag, intptr_t value)
{
    if (value == 1) {
        if (tag == TAG_ENDROUND && !g_ko.pending) {
            FETM_processRound();
            moveOn(screen);
        } else if (tag == (intptr_t)TAG_EXIT) {
            FE_setExitCode(FE_EXIT_QUIT);
        } else if (tag == (intptr_t)TAG_IBAC || tag == TAG_OUT) {
            COMP_goto("matchsel", false);
        } else if (tag == TAG_NEWS) {
            // Asks for the next result text; pending stays set for as long as one is shown.
            g_ko.pending = FETM_buildResultTexts(screen) == 1;
        } else if (tag == TAG_SHORT) {
            FETM_finishMatch();
        }
    } else if (value == 0 && tag == TAG_ENDROUND) {
        COMP_goto("matchsel", false);
    } else if (value >= 3 && value <= 5 && tag == (intptr_t)TAG_CAMP) {
        // Maps 3, 4 and 5 to competitions 0, 1 and 2.
        FETM_setViewedComp((int32_t)value - 3);
    }
}

uint32_t secondBox(int32_t type)
{
    switch (type) {
    case 31:
    case 32: return FEID("COPP");
    case 34: return FEID("WCUP");
    case 35:
    case 36: return FEID("EURO");
    default: {
        // For the remaining types EURO needs a qualification kind of 1 or 2 and a viewed
        // competition other than 1; otherwise 0U22 is taken.
        int32_t word = TOURN_getQualificationKind(cup());
        return FETM_getViewedComp() != 1 && (word == 1 || word == 2) ? FEID("EURO") : FEID("0U22");
    }
    }
}

void enter(Screen *screen)
{
    FETM_updateCupState();
    // The state is refreshed just before, so a pending cup has its fixtures and save buttons
    // disabled from the start.
    if (FETM_getCupState() == FETM_PENDING) {
        SCREENKIT_send(screen, FEID("FIXT"), OMSG_DISABLE);
        SCREENKIT_send(screen, FEID("SAVE"), OMSG_DISABLE);
    }
    if (!cup())
        return;
    int32_t type = TOURN_getType(cup());
    FrontEndObject *tree = FEOBJ_findChild(screen, FEID("PLOF"));
    if (tree)
        WIDGET_treeSetSecondBox(tree, secondBox(type));
    // Type 34 switches the entry off twice, as a button on the screen and as a navigation item.
    if (type == 34) {
        SCREENKIT_send(screen, FEID("TRAN"), OMSG_DISABLE);
        NAV_setItemState(FEID("TRAN"), 0);
    }
    char16_t lines[3][256];
    FETM_getTitleTexts(lines[0], lines[1], lines[2], 1);
    // These types use the first title line. For the rest, competition 1 takes the second line and
    // the others the third.
    bool firstLine = type == 35 || type == 36 || type == 34 || type == 12 || type == 20 || type == 31 || type == 32;
    int32_t line = firstLine ? 0 : FETM_getViewedComp() == 1 ? 1 : 2;
    SCREENKIT_setText(screen, FEID("COMP"), lines[line]);
    if (type == 12 || type == 20)
        SCREENKIT_send(screen, FEID("CAMP"), OMSG_DISABLE);
    KNOCKOUT_buildTree(screen);
    // g_ko outlives the screen, so the flag is set afresh here instead of keeping an earlier
    // visit's value.
    g_ko.pending = FETM_buildResultTexts(screen) == 1;
}

int32_t cmpknock(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    // Answers carry a reply tag where the others carry the object.
    uint32_t id = message == SMSG_ACTIVATED || message == SMSG_NAVBUTTON ? SCREENKIT_objectId(object) : 0;
    switch (message) {
    case SMSG_ENTER: enter(screen); return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: {
        constexpr uint32_t ARROWS[4] = {FEID("AR01"), FEID("AR02"), FEID("AR03"), FEID("AR04")};
        // Paired with ARROWS by position. The last two are not in rising order: AR03 sends bit 29
        // and AR04 bit 28.
        constexpr uint32_t DIRECTIONS[4] = {1u << 26, 1u << 27, 1u << 29, 1u << 28};
        for (int32_t i = 0; i < 4; i++) {
            if (id == ARROWS[i])
                SCREENKIT_send(screen, FEID("PLOF"), TREE_MOVE, 0, (intptr_t)DIRECTIONS[i]);
        }
        return 1;
    }
    case SMSG_ACTION:
        // The press is swallowed while result boxes are pending, so the cup does not move on
        // beneath them.
        if (!g_ko.pending)
            moveOn(screen);
        return 1;
    case SMSG_NAVBUTTON:
        if ((uint32_t)value == INPUT_FORWARD && !g_ko.pending)
            moveOn(screen);
        button(screen, id);
        return 1;
    case SMSG_BACK: MSGBOX_quitPrompt(screen, TAG_IBAC); return 1;
    case SMSG_ANSWER: answer(screen, object, value); return 1;
    case SMSG_SPECIALKEY: FE_commonScreenMessage(screen, (int32_t)value); return 1;
    // Both messages end here and do not reach the default handler.
    case SMSG_FOCUSMOVED:
    case TREE_SETX: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

} // namespace

// Puts the home team of the first leg on side a. Say X beats Y 2-1 at home, then wins 3-0 away:
// the last leg has Y at home, so sa collects Y's 1 and 0 and sb collects X's 2 and 3. With two
// legs the sides are exchanged, giving a = X with 2, 3 and b = Y with 1, 0.
void KNOCKOUT_cellSides(int32_t cupType, const FixtureRecord *const *legs, int32_t legCount, KnockoutSide *a,
                        KnockoutSide *b)
{
    *a = {-1, {-1, -1, -1}, 0};
    *b = {-1, {-1, -1, -1}, 0};
    // A count of 0 becomes 1, so legs must have at least one entry, which may be null.
    legCount = std::clamp(legCount, 1, MOST_LEGS);
    int32_t sa[3] = {-1, -1, -1}, sb[3] = {-1, -1, -1};
    for (int32_t l = 0; l < legCount; l++) {
        const FixtureRecord *f = legs[l];
        // Unplayed legs keep -1 in both score lists.
        if (!played(f))
            continue;
        // Which legs the first side played at home.
        bool swapped = (legCount == 2 && l == 0) || (legCount == 3 && l == 1);
        sa[l] = kept(cupType, swapped ? f->awayScore : f->homeScore);
        sb[l] = kept(cupType, swapped ? f->homeScore : f->awayScore);
    }
    // The teams are read from the last leg; if it is missing, both sides stay empty even when an
    // earlier leg was played.
    const FixtureRecord *last = legs[legCount - 1];
    if (!last)
        return;
    int32_t t1 = (int16_t)last->homeTeam, t2 = (int16_t)last->awayTeam;
    // In a single leg with the bye at home, the exchange brings the real team to side a.
    bool secondFirst = legCount == 2 || (legCount == 1 && t1 == TOURN_BYE);
    const int32_t *first = secondFirst ? sb : sa, *second = secondFirst ? sa : sb;
    a->team = secondFirst ? t2 : t1;
    b->team = secondFirst ? t1 : t2;
    std::copy(first, first + 3, a->scores);
    std::copy(second, second + 3, b->scores);
    bool bye = t1 == TOURN_BYE || t2 == TOURN_BYE;
    // A tie against the bye reports no scores to show, though the lists are still copied.
    a->scoreCount = b->scoreCount = bye ? 0 : legCount;
}

void KNOCKOUT_buildTree(Screen *screen)
{
    KNOCKOUT_fillTree(FEOBJ_findChild(screen, FEID("PLOF")));
}

// Adds one column per round or a single one for groups, then the winner's cell, and only then sets
// size and scroll position.
void KNOCKOUT_fillTree(FrontEndObject *tree)
{
    TournamentRecord *c = cup();
    if (!tree || !c)
        return;
    int32_t viewed = FETM_getViewedComp();
    CompetitionRecord *comp = TOURN_getComp(c, viewed);
    if (!comp)
        return;
    // Cleared first, or a focus found for an earlier tree would steer this one.
    g_ko.focusRound = g_ko.focusTie = g_ko.focusTies = 0;
    int32_t columns = 0, rows = 0;
    if (TOURN_getStageKind(c, viewed) == 1) {
        // The tree size is one less than the rounds. A size of 3 gives 4 rounds and 16 slots,
        // hence columns of 8, 4, 2 and 1 ties.
        int32_t rounds = TOURN_getTreeSize(c, viewed) + 1;
        int32_t slots = 1 << rounds, k = 0;
        for (int32_t r = 0; r < rounds; r++) {
            // The column is added even if none of its ties is set up yet, so later rounds keep
            // their place.
            TreeColumn *column = WIDGET_treeNewGroup(tree);
            int32_t ties = slots >> (r + 1);
            rows = std::max(rows, ties);
            for (int32_t j = 0; j < ties; j++, k++) {
                // Ties are numbered round after round, as the columns run.
                const GroupRecord *tie = k < comp->stage.tieTotal ? TOURN_getGroup(c, viewed, k) : nullptr;
                // Skipping adds no cell, but k still moves on, so the following ties keep their
                // numbers.
                if (!tie || !tie->tieSetUp || !column)
                    continue;
                // The clamp keeps the loop below inside f, whose unused entries stay null.
                int32_t legs = std::clamp<int32_t>(tie->fixtureCount, 1, MOST_LEGS);
                const FixtureRecord *f[MOST_LEGS] = {};
                for (int32_t l = 0; l < legs; l++)
                    f[l] = groupFixture(comp, tie, l);
                if (addCell(tree, column, viewed, f, legs))
                    g_ko.focusRound = r, g_ko.focusTie = j, g_ko.focusTies = ties;
            }
            columns = r + 1;
        }
    } else {
        TreeColumn *column = WIDGET_treeNewGroup(tree);
        int32_t groups = std::min(TOURN_getGroupCount(c, viewed), TOURN_GROUPS);
        for (int32_t g = 0; g < groups && column; g++) {
            const GroupRecord *group = TOURN_getGroup(c, viewed, g);
            // Passes the first two fixtures of a group as two legs; one beyond the group's count
            // comes back null.
            const FixtureRecord *f[2] = {groupFixture(comp, group, 0), groupFixture(comp, group, 1)};
            if (addCell(tree, column, viewed, f, 2))
                g_ko.focusRound = 0, g_ko.focusTie = g, g_ko.focusTies = groups;
        }
        columns = 1;
        rows = groups;
    }
    // Depends on the competition being complete, not on the screen's name; stage kind 2 shows no
    // winner's cell.
    bool header = comp->complete && TOURN_getStageKind(c, viewed) != 2;
    if (header) {
        TreeColumn *column = WIDGET_treeNewGroup(tree);
        if (TreeCell *cell = column ? WIDGET_treeNewCell(column) : nullptr) {
            int32_t winner = TOURN_getWinner(c, viewed);
            KvdbTeamRecord record;
            char16_t text[TREE_TEXTSIZE];
            CompText(text, TREE_TEXTSIZE)
                .colour(TOURN_hasTeam(c, viewed, winner) ? 3 : 1)
                .text(KVDB_getTeam(&record, winner) ? record.name : u"");
            WIDGET_bracketSetText(cell, text, nullptr, TREE_HEADERCELL);
        }
    }
    // Must precede scrollToFocus, which asks the tree whether it has a header.
    WIDGET_treeSetHeader(tree, header ? 1 : 0);
    WIDGET_treeSetSize(tree, columns, rows);
    // Shorter columns are counted as centred against the tallest: with 8 rows, tie 1 of 2 gives 1
    // + 1 + (8 - 2) / 2 = 5.
    int32_t focusRow = g_ko.focusTie + 1 + (rows - g_ko.focusTies) / 2;
    scrollToFocus(tree, columns, rows, g_ko.focusRound, focusRow);
}

// The running and finished names share one handler, which tells them apart only by the state of
// the cup.
void COMP_registerKnockout()
{
    SCREEN_register("cmpknock", cmpknock, 2);
    SCREEN_register("cmpfknoc", cmpknock, 2);
    SCREEN_register("ccknock", cmpknock, 9);
    SCREEN_register("ccfknoc", cmpknock, 9);
    SCREEN_register("u22knock", cmpknock, 5);
    SCREEN_register("u22fknoc", cmpknock, 5);
    SCREEN_register("touknock", cmpknock, 28);
    SCREEN_register("toufknoc", cmpknock, 28);
}
