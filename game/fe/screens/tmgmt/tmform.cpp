// The formation screen: the formations the team's player count allows, the
// shape of each line, the slider of the active tactic set, all drawn on the
// formation diagram and stored as they are chosen.
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmgmt/tmedit.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"

#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_table.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/formation.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/text.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/tmlist.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <cstdio>
#include <cstring>

namespace {

// Each triple adds up to one less than the player count, as the keeper is not in it: 4-4-2 gives
// 10 of 11, and 3-2-1 in SEVEN gives 6 of 7. The order is also the row order of "NUMS", because
// c.formation indexes this table and is sent to that list as the selected row. A name may have at
// most 7 characters, the limit of the buffer in fillFormations.
constexpr FormationChoice ELEVEN[] = {{"3-4-3", {3, 4, 3}}, {"3-5-2", {3, 5, 2}}, {"4-3-3", {4, 3, 3}},
                                      {"4-4-2", {4, 4, 2}}, {"4-5-1", {4, 5, 1}}, {"5-3-2", {5, 3, 2}},
                                      {"5-4-1", {5, 4, 1}}};
constexpr FormationChoice TEN[] = {{"3-3-3", {3, 3, 3}}, {"3-4-2", {3, 4, 2}}, {"3-5-1", {3, 5, 1}},
                                   {"4-3-2", {4, 3, 2}}, {"4-4-1", {4, 4, 1}}, {"5-3-1", {5, 3, 1}}};
constexpr FormationChoice NINE[] = {{"3-3-2", {3, 3, 2}}, {"3-4-1", {3, 4, 1}}, {"4-3-1", {4, 3, 1}}};
constexpr FormationChoice EIGHT[] = {{"3-2-2", {3, 2, 2}}, {"3-3-1", {3, 3, 1}}};
constexpr FormationChoice SEVEN[] = {{"3-2-1", {3, 2, 1}}};

// The shape numbers a line may take at each strength, in the order the arrows step through them.
// c.styleIndex holds a position in one of these arrays, while TacticSet::lineShapes holds the
// number found there. In DEF5 the two part ways: position 1 is shape 7 and position 2 is shape 6.
constexpr uint8_t DEF3[] = {0, 1}, DEF4[] = {2, 3, 4}, DEF5[] = {5, 7, 6, 8};
constexpr uint8_t MID2[] = {0}, MID3[] = {1, 2, 3}, MID4[] = {4, 5, 6, 7, 8}, MID5[] = {9, 10, 11, 12};
constexpr uint8_t ATT1[] = {0}, ATT2[] = {1, 2}, ATT3[] = {3, 4, 5};

// Takes the array by reference, so the length comes from the type at compile time; a plain pointer
// would not compile here.
template <typename T, size_t N> constexpr int32_t count(const T (&)[N])
{
    return (int32_t)N;
}

constexpr int32_t INSTALL_LANGUAGE_HIDESBTN1 = 11;
constexpr int32_t FORMATION_VIEW = 4;
constexpr int32_t SLIDER_SET = 1300, SLIDER_GET = 1301;
constexpr int32_t TEXT_SET = 5883;
constexpr int32_t LINE_TEXTS[] = {5577, 5876, 6069};
constexpr uint32_t LINE_IDS[] = {FEID("DFNC"), FEID("MIDS"), FEID("FORW")};
constexpr uint32_t SET_LABELS[] = {FEID("IG01"), FEID("IG02"), FEID("IG03")};
// Both arrows of all six pairs that activate() answers to; enter() disables them in a match when
// c.lock is set. A new arrow pair has to be added here as well to be locked.
constexpr uint32_t LOCKED[] = {FEID("ARL1"), FEID("ARR1"), FEID("ARL7"), FEID("ARR7"), FEID("ARL5"), FEID("ARR5"),
                               FEID("ARL4"), FEID("ARR4"), FEID("ARL3"), FEID("ARR3"), FEID("ARL6"), FEID("ARR6")};

// A style arrow pair and the line it moves.
struct StyleArrow {
    // Stepping back lowers the line's style index by one and forward raises it, wrapping at both
    // ends.
    uint32_t back, forward;
    int32_t line;
};
constexpr StyleArrow STYLE_ARROWS[] = {
    {FEID("ARL5"), FEID("ARR5"), 0}, {FEID("ARL4"), FEID("ARR4"), 1}, {FEID("ARL3"), FEID("ARR3"), 2}};

} // namespace

// One row per lineup size from 7 to 11. The pointers lead to the constant tables above, so the
// context can keep the address of a row for as long as it likes. The header declares both tables
// with their sizes, which must be changed together with the rows.
const FormationList FormationChoices[] = {
    {11, ELEVEN, count(ELEVEN)}, {10, TEN, count(TEN)}, {9, NINE, count(NINE)},
    {8, EIGHT, count(EIGHT)},    {7, SEVEN, count(SEVEN)},
};
const StyleList LineStyleChoices[] = {
    {0, 3, DEF3, count(DEF3)}, {0, 4, DEF4, count(DEF4)}, {0, 5, DEF5, count(DEF5)}, {1, 2, MID2, count(MID2)},
    {1, 3, MID3, count(MID3)}, {1, 4, MID4, count(MID4)}, {1, 5, MID5, count(MID5)}, {2, 1, ATT1, count(ATT1)},
    {2, 2, ATT2, count(ATT2)}, {2, 3, ATT3, count(ATT3)},
};

namespace {

// Null when the table has no row for that line and strength, for example four forwards. Callers
// keep the null in c.styles and test it before use.
const StyleList *styleList(int32_t line, uint32_t players)
{
    for (const StyleList &l : LineStyleChoices) {
        if (l.line == line && l.players == players)
            return &l;
    }
    return nullptr;
}

// Null stands for "no formation of the list": TMGMT_NOFORMATION is 99 and so fails the range check
// like any other index outside the table. The functions below rely on this null to leave the line
// counts alone.
const FormationChoice *currentFormation(const TeamMgmtContext &c)
{
    if (!c.formations || c.formation < 0 || c.formation >= c.formations->count)
        return nullptr;
    return &c.formations->choices[c.formation];
}

void takeStyleLists(TeamMgmtContext &c, const FormationChoice &f)
{
    for (int32_t line = 0; line < 3; line++)
        c.styles[line] = styleList(line, f.lines[line]);
}

// Step 9 of entering: the formation whose triple the active set holds.
void findFormation(TeamMgmtContext &c)
{
    // Starts from "none", so a set whose counts match no entry ends with TMGMT_NOFORMATION. The
    // active set's lineCounts[0] is forced to 1 in the working copy and takes no part in the
    // comparison. Counts 1, 4, 4, 2 with eleven players give index 3, "4-4-2". The triples within
    // a table differ, so at most one can match.
    c.formation = TMGMT_NOFORMATION;
    TacticSet &set = TMGMT_activeSet(&c.working);
    for (int32_t i = 0; c.formations && i < c.formations->count; i++) {
        set.lineCounts[0] = 1;
        const uint8_t *t = c.formations->choices[i].lines;
        if (set.lineCounts[1] == t[0] && set.lineCounts[2] == t[1] && set.lineCounts[3] == t[2])
            c.formation = i;
    }
}

void sendSheet(Screen *screen, TeamMgmtContext &c)
{
    SCREENKIT_send(screen, FEID("TMFL"), FORMATION_SHOWSETTING, 0, FORMATION_VIEW);
    SCREENKIT_send(screen, FEID("TMFL"), FORMATION_SETSHEET, (intptr_t)&c.working);
}

// Needs c.working to be read first, for its lineupSize. A size outside 7 to 11 matches no row and
// leaves c.formations as it was.
void takeFormations(TeamMgmtContext &c)
{
    for (const FormationList &l : FormationChoices) {
        if (l.players == c.working.lineupSize)
            c.formations = &l;
    }
}

void fillFormations(Screen *screen, TeamMgmtContext &c)
{
    FrontEndObject *nums = FEOBJ_findChild(screen, FEID("NUMS"));
    if (!nums)
        return;
    // Emptied first, so that entering the screen again does not append the names a second time.
    FEOBJ_send(nums, LIST_EMPTY, 0, 0);
    char16_t name[8];
    for (int32_t i = 0; c.formations && i < c.formations->count; i++) {
        const char *n = c.formations->choices[i].name;
        int32_t k = 0;
        for (; n[k] && k < 7; k++)
            name[k] = (char16_t)(uint8_t)n[k];
        name[k] = 0;
        FEOBJ_send(nums, LIST_APPEND, (intptr_t)name, 0);
    }
    // Comes after the rows are in, and after findFormation has set the index; without a match the
    // value sent is 99.
    FEOBJ_send(nums, LIST_SELECT, 0, c.formation);
}

void sliderToSheet(Screen *screen, FrontEndObject *slider)
{
    TeamMgmtContext &c = *TMGMT_context();
    int32_t value = slider ? FEOBJ_send(slider, SLIDER_GET, 0, 0) : 0;
    // The slider runs opposite to the style value: position 0 is style 4 and position 4 is style
    // 0. The SLIDER_SET calls use the same 4 minus value in the other direction, so both must
    // change together. Without a slider the position counts as 0, which gives style 4.
    c.slider = (uint32_t)(4 - value);
    TMGMT_applyFormation(screen, 0);
}

// Steps an index round a list of the given length. The length is added before the second remainder
// because C++ keeps the sign of a negative dividend: from 0 back by one in a list of 7 is -1, then
// 6. An empty list leaves the index unchanged.
void move(int32_t *index, int32_t length, int32_t step)
{
    if (length <= 0)
        return;
    *index = ((*index + step) % length + length) % length;
}

void activate(Screen *screen, intptr_t object)
{
    TeamMgmtContext &c = *TMGMT_context();
    uint32_t id = SCREENKIT_objectId(object);
    if (id == FEID("ARL1") || id == FEID("ARR1")) {
        TMGMT_switchTacticSet(screen);
        TMGMT_showTacticSets(screen);
        // Formation, slider and line styles are taken from the sheet before TMGMT_applyFormation
        // runs, as that function writes all three back into the active set. Left at the previous
        // set's values, they would be laid over the new set. Both arrows do the same thing here.
        findFormation(c);
        c.slider = TMGMT_activeSet(&c.working).style;
        TMGMT_syncLineStyles();
        // The 1 means show only: nothing is stored and the changed flag is not raised by looking
        // at another set.
        TMGMT_applyFormation(screen, 1);
        SCREENKIT_send(screen, FEID("THUM"), SLIDER_SET, 0, 4 - (intptr_t)c.slider);
        c.working.activeSet = (uint8_t)c.tacticSet;
        findFormation(c);
        SCREENKIT_send(screen, FEID("NUMS"), LIST_SELECT, 0, c.formation);
        return;
    }
    if (id == FEID("ARL7") || id == FEID("ARR7")) {
        // With no formation selected, the start is placed one step before the wanted end: forward
        // goes from n - 1 to 0, the first entry, and back goes from 0 to n - 1, the last.
        int32_t n = c.formations ? c.formations->count : 0;
        if (c.formation == TMGMT_NOFORMATION)
            c.formation = id == FEID("ARR7") ? n - 1 : 0;
        move(&c.formation, n, id == FEID("ARR7") ? 1 : -1);
        if (const FormationChoice *f = currentFormation(c)) {
            // The style lists depend on the line strengths, so they are replaced and the indices
            // go back to 0. An old index could lie outside the new list: position 4 exists for
            // four midfielders but not for three.
            takeStyleLists(c, *f);
            for (int32_t &s : c.styleIndex)
                s = 0;
        }
        SCREENKIT_send(screen, FEID("NUMS"), LIST_SELECT, 0, c.formation);
        TMGMT_applyFormation(screen, 0);
        return;
    }
    for (const StyleArrow &a : STYLE_ARROWS) {
        if (id == a.back || id == a.forward) {
            // A line without a style list passes length 0, so its index stays put, though the
            // sheet is still applied.
            const StyleList *l = c.styles[a.line];
            move(&c.styleIndex[a.line], l ? l->count : 0, id == a.forward ? 1 : -1);
            TMGMT_applyFormation(screen, 0);
            return;
        }
    }
    if (id == FEID("ARL6") || id == FEID("ARR6") || id == FEID("THUM"))
        sliderToSheet(screen, FEOBJ_findChild(screen, FEID("THUM")));
}

void enter(Screen *screen)
{
    TeamMgmtContext &c = *TMGMT_context();
    SCREENKIT_show(screen, SETTINGS_getInstallLanguage() == INSTALL_LANGUAGE_HIDESBTN1 ? FEID("BTN1") : FEID("BTN2"),
                   false);
    for (int32_t line = 0; line < 3; line++) {
        SCREENKIT_send(screen, LINE_IDS[line], LIST_APPEND, (intptr_t)LANG_text(LINE_TEXTS[line]));
        SCREENKIT_send(screen, LINE_IDS[line], LIST_SELECT, 0, 0);
    }
    // The rows must be in "IGMS" before its selection is asked for. The remainder keeps the answer
    // a valid index into the tactic sets.
    TMGMT_fillSets(screen, TEXT_SET);
    c.tacticSet = (uint32_t)SCREENKIT_send(screen, FEID("IGMS"), LIST_CLAMPSELECTION) % SHEET_SETCOUNT;
    TMGMT_readSheet(&c.working);
    // TMGMT_readSheet fills the whole sheet, its activeSet included, so the set chosen on this
    // screen is put back after each read into c.working. Left out, the later steps could work on
    // another set than the one shown.
    c.working.activeSet = (uint8_t)c.tacticSet;
    c.slider = TMGMT_activeSet(&c.working).style;
    sendSheet(screen, c);
    SCREENKIT_send(screen, FEID("THUM"), SLIDER_SET, 0, 4 - (intptr_t)c.slider);
    takeFormations(c);
    SCREENKIT_send(screen, FEID("TMNM"), KMSG_SETTEXT, (intptr_t)TMGMT_teamRecord());
    std::memset(&c.entry, 0, sizeof c.entry);
    TMGMT_readSheet(&c.working);
    TMGMT_readSheet(&c.entry);
    // What a discard gives back in the match: the sheet as the screen found it.
    c.discard = c.entry;
    c.working.activeSet = (uint8_t)c.tacticSet;
    // The order matters: takeFormations above has picked the table, findFormation sets the index
    // that fillFormations selects, and TMGMT_syncLineStyles needs that index to find the style
    // lists. TMGMT_applyFormation comes last because it writes the results over the sheet.
    findFormation(c);
    fillFormations(screen, c);
    TMGMT_readSheet(&c.working);
    c.working.activeSet = (uint8_t)c.tacticSet;
    TMGMT_syncLineStyles();
    TMGMT_applyFormation(screen, 1);
    TMGMT_setExitScreen(1);
    c.leaving = 0;
    TMGMT_showTacticSets(screen);
    if (c.inMatch) {
        SCREENKIT_send(screen, FEID("TEEM"), KMSG_SETTEXT, (intptr_t)TMGMT_teamRecord());
        if (c.lock) {
            for (uint32_t id : LOCKED)
                SCREENKIT_send(screen, id, OMSG_DISABLE);
        }
        c.changed = 0;
        TMGMT_showMatchOverlay(screen, c.overlay);
    }
}

void answer(Screen *screen, intptr_t tag, intptr_t value)
{
    TeamMgmtContext &c = *TMGMT_context();
    // Any reply but 1 leaves the screen and the edits as they are.
    if (value != 1)
        return;
    switch (tag) {
    case TMGMT_TAGEXIT:
        TMGMT_release(screen);
        FE_setExitCode(1);
        break;
    case TMGMT_TAGKEEP:
        // The formation was already written when it was chosen. In the front end that went into
        // the squads table, which still has to be committed; in a match it went to the side, so
        // nothing is left to do.
        if (!c.inMatch)
            KVDB_commitTable(KVDB_table(KVDB_SQUADS));
        TMGMT_goMain();
        break;
    case TMGMT_TAGDISCARD:
        // The front end takes back the table's uncommitted changes. A match has no table to undo,
        // so the sheet saved by enter() is applied to the side again.
        if (!c.inMatch) {
            TMGMT_applyFormation(screen, 1);
            KVDB_undoTable(KVDB_table(KVDB_SQUADS));
        } else {
            TMGMT_writeSheet(&c.discard);
        }
        TMGMT_goMain();
        break;
    default: break;
    }
}

} // namespace

// Turns the shapes stored in the active set into positions in the style lists, so that the arrows
// continue from what is shown. With four midfielders and shape 6 the position is 2, as MID4 starts
// at 4. A shape missing from its list leaves the old position, and without a current formation
// nothing is touched.
void TMGMT_syncLineStyles()
{
    TeamMgmtContext &c = *TMGMT_context();
    const FormationChoice *f = currentFormation(c);
    if (!f)
        return;
    takeStyleLists(c, *f);
    const TacticSet &set = TMGMT_activeSet(&c.working);
    for (int32_t line = 0; line < 3; line++) {
        const StyleList *l = c.styles[line];
        for (int32_t i = 0; l && i < l->count; i++) {
            if (l->styles[i] == set.lineShapes[line])
                c.styleIndex[line] = i;
        }
    }
}

// Lays the screen's choices, which are the slider, the formation and a style per line, over a
// freshly read sheet, so the rest of the sheet keeps its stored values. Callers must have
// c.slider, c.formation, c.styles and c.styleIndex right beforehand. With refreshOnly 0 the result
// is stored or applied to the side and marked as changed.
void TMGMT_applyFormation(Screen *screen, int32_t refreshOnly)
{
    TeamMgmtContext &c = *TMGMT_context();
    TMGMT_readSheet(&c.working);
    c.working.activeSet = (uint8_t)c.tacticSet;
    TacticSet &set = TMGMT_activeSet(&c.working);
    set.style = (uint8_t)c.slider;
    // Without a formation of the list the lines stay as the sheet has them.
    if (const FormationChoice *f = currentFormation(c)) {
        for (int32_t line = 0; line < 3; line++) {
            // Shifted by one because lineCounts[0] lies before the three lines, while lineShapes
            // starts at the defence.
            set.lineCounts[line + 1] = f->lines[line];
            const StyleList *l = c.styles[line];
            if (l && c.styleIndex[line] >= 0 && c.styleIndex[line] < l->count)
                set.lineShapes[line] = l->styles[c.styleIndex[line]];
        }
    }
    if (!c.inMatch) {
        if (refreshOnly) {
            KVDB_clampSquad(&c.working, (int32_t)c.team);
        } else {
            c.changed = 1;
            KVDB_storeSquad(&c.working, (int32_t)c.team);
        }
    } else if (!refreshOnly) {
        TMGMT_writeSheet(&c.working);
        c.changed = 1;
    }
    // Read once more so that the diagram and labels show what the database or the side now holds,
    // not what was asked for.
    TMGMT_readSheet(&c.working);
    c.working.activeSet = (uint8_t)c.tacticSet;
    sendSheet(screen, c);
    TMGMT_showTacticSets(screen);
}

void TMGMT_showTacticSets(Screen *screen)
{
    TeamMgmtContext &c = *TMGMT_context();
    int32_t current = SCREENKIT_send(screen, FEID("IGMS"), LIST_CLAMPSELECTION);
    for (int32_t n = 0; n < SHEET_SETCOUNT; n++) {
        TeamSheet sheet{};
        // Each label is built from the stored sheet and not from c.working, so choices must be
        // written before this call to be seen.
        TMGMT_readSheet(&sheet);
        const uint8_t *lines = sheet.tacticSets[n].lineCounts;
        char16_t text[16];
        char digits[16];
        // Three byte values take at most 11 characters, as in "255-255-255", so both 16-element
        // buffers have room for the text and its end.
        std::snprintf(digits, sizeof digits, "%d-%d-%d", lines[1], lines[2], lines[3]);
        int32_t k = 0;
        for (; digits[k]; k++)
            text[k] = (char16_t)digits[k];
        text[k] = 0;
        FrontEndObject *label = FEOBJ_findChild(screen, SET_LABELS[n]);
        if (!label)
            continue;
        FEOBJ_send(label, KMSG_SETTEXT, (intptr_t)text, 0);
        // Only a child of kind 1 is treated as static text; for other kinds the cast would be
        // wrong, so they keep their colour. The selected set and the others have separate colours
        // in each mode.
        if (StaticText *t = label->kind == 1 ? WIDGET_part<StaticText>(label) : nullptr)
            t->colour = (uint8_t)(n == current ? (c.inMatch ? 7 : 3) : (c.inMatch ? 0 : 1));
    }
}

int32_t tmform(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        // Comes before enter(), which works on the context from its first line.
        TMGMT_prepare(screen);
        enter(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: activate(screen, object); return 1;
    case SMSG_CHANGED:
        // Only a change made while the slider has the focus is stored. Other change messages are
        // answered with 1 and have no effect. The object of the message is taken as the slider
        // itself.
        if (FrontEndObject *thumb = FEOBJ_findChild(screen, FEID("THUM")); thumb && SCREEN_focusedObject() == thumb) {
            sliderToSheet(screen, reinterpret_cast<FrontEndObject *>(object));
            SCREENKIT_send(screen, FEID("TBR6"), OMSG_MARKDIRTY);
        }
        return 1;
    case SMSG_NAVBUTTON:
        if (TMGMT_isId(object, "EXIT"))
            TMGMT_navExit(screen);
        else if (TMGMT_isId(object, "FRWD") || TMGMT_isId(object, "IBAC"))
            TMGMT_leave(screen);
        return 1;
    case SMSG_BACK: TMGMT_leave(screen); return 1;
    case SMSG_SPECIALKEY: return TMGMT_special(screen, value);
    case SMSG_ANSWER: answer(screen, object, value); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void TMGMT_registerFormation()
{
    SCREEN_register("tmform", tmform, TMGMT_GROUP);
}
