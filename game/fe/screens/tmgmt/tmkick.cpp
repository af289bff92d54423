// The set-piece takers screen: the team's players, the four set-piece
// takers and the five penalty takers in pickers, the attributes of the
// player under the cursor; a player chosen in the team list is placed by
// accepting on a takers row.
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmgmt/tmedit.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"

#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/shapes.h"
#include "game/fe/core/widget.h"
#include "game/fe/screens/picker.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <initializer_list>

namespace {

// The picker slots, which also index the first dimension of KickState::setups.
enum : int32_t { SLOT_TEAM = 0, SLOT_ATTRIBUTES = 1, SLOT_KICKERS = 2, SLOT_PENALTIES = 3 };
constexpr intptr_t VALUE_POINTER = 0x40000000, VALUE_ACTIVATE = 0x40000;
constexpr uint8_t MARK = 2;
constexpr int32_t CARD_MARKERS = 11;
constexpr uint32_t COLOUR_RED = 0xFFFF0000, COLOUR_YELLOW = 0xFFFFFF00;
constexpr int32_t SOUND_MOVE = 4;
constexpr int32_t INSTALL_LANGUAGE_HIDESBTN1 = 11;
// One heading per column, in the order of the format codes createPickers gives the attribute
// levels: HEADERS_A goes with the outfield row and HEADERS_B with the keeper row. Both pairs agree
// in the first five columns and differ in the last three, so a column moved in one place has to
// move in the other.
constexpr int32_t HEADERS_A[] = {6065, 6003, 5949, 5951, 5957, 5953, 5955, 5960};
constexpr int32_t HEADERS_B[] = {6065, 6003, 5949, 5951, 5957, 5961, 5964, 5967};

// Each id list has one element more than it holds, for the -1 that PICK_TERMINATOR names as its
// end: four takers in kickers, five in penalties, one team. The set-ups contain the addresses of
// these lists, which is why they live together in one object that stays in place. chosen is the
// player waiting to be placed, -1 for none.
struct KickState {
    intptr_t team[2];
    intptr_t kickers[5];
    intptr_t penalties[6];
    intptr_t setups[4][6][64];
    int32_t chosen = -1;
};
KickState g_kick;

// A level's set-up: the leading word, the pairs given, then its row format.
void setup(intptr_t *out, std::initializer_list<intptr_t> pairs, std::initializer_list<int32_t> format)
{
    int32_t k = 0;
    out[k++] = 0;
    for (intptr_t v : pairs)
        out[k++] = v;
    for (int32_t f : format) {
        out[k++] = PICK_FORMAT;
        out[k++] = f;
    }
    out[k++] = PICK_END;
    out[k] = 0;
}

void makePicker(int32_t slot, uint32_t kind, int32_t levels)
{
    PICKER_create(slot, kind, levels);
    // The team is set on every level, not just the first, and only after the picker exists.
    for (int32_t level = 0; level < levels; level++)
        PICKER_setMatchSide(slot, level, (int32_t)TMGMT_context()->team);
}

// Expects takeTakers to have filled the taker lists, since the set-ups point at them. The
// attribute picker is made last because its levels follow the other three slots.
void createPickers()
{
    KickState &k = g_kick;
    makePicker(SLOT_KICKERS, PICKER_ROSTER, 1);
    setup(k.setups[SLOT_KICKERS][0],
          {PICK_TERMINATOR, -1, PICK_PLAYERLIST, (intptr_t)k.kickers, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("KIKR")},
          {9, 48});
    PICKER_setup(SLOT_KICKERS, 0, k.setups[SLOT_KICKERS][0]);
    makePicker(SLOT_PENALTIES, PICKER_ROSTER, 1);
    setup(k.setups[SLOT_PENALTIES][0],
          {PICK_TERMINATOR, -1, PICK_PLAYERLIST, (intptr_t)k.penalties, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("PNNM")},
          {9, 48});
    PICKER_setup(SLOT_PENALTIES, 0, k.setups[SLOT_PENALTIES][0]);
    k.team[0] = (intptr_t)TMGMT_context()->team;
    k.team[1] = -1;
    makePicker(SLOT_TEAM, PICKER_LINEUP, 1);
    setup(k.setups[SLOT_TEAM][0],
          {PICK_TERMINATOR, -1, PICK_TEAMLIST, (intptr_t)k.team, PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("PLYR")},
          {12, 44, 10, 44, 14, 44, 48});
    PICKER_setup(SLOT_TEAM, 0, k.setups[SLOT_TEAM][0]);
    makePicker(SLOT_ATTRIBUTES, PICKER_ROSTER, 6);
    constexpr intptr_t FOLLOWS[] = {SLOT_TEAM, SLOT_KICKERS, SLOT_PENALTIES, SLOT_TEAM, SLOT_TEAM, SLOT_TEAM};
    for (int32_t level = 0; level < 6; level++) {
        // Levels 0 to 2 get the outfield columns and 3 to 5 the keeper columns. setup() copies the
        // codes, so these lists need to last only for the call.
        std::initializer_list<int32_t> outfield = {20, 44, 16, 44, 15, 44, 17, 44, 23, 44, 18, 44, 22, 44, 19, 44, 48};
        std::initializer_list<int32_t> keeper = {20, 44, 16, 44, 15, 44, 17, 44, 23, 44, 24, 44, 25, 44, 26, 44, 48};
        setup(k.setups[SLOT_ATTRIBUTES][level],
              {PICK_TERMINATOR, -1, PICK_FOLLOW, FOLLOWS[level], PICK_OUTPUTMODE, 1, PICK_OUTPUTID, FEID("ATRI")},
              level < 3 ? outfield : keeper);
        PICKER_setup(SLOT_ATTRIBUTES, level, k.setups[SLOT_ATTRIBUTES][level]);
    }
}

// The edit record keeps all nine takers in one row: 0 to 3 are the set pieces and 4 to 8 the
// penalties. They are split here into two lists of picker ids, each closed with -1. place() uses
// the same split for its base.
void takeTakers()
{
    KickState &k = g_kick;
    uint32_t takers[SHEET_TAKERCOUNT];
    TMEDIT_getTakers(takers);
    int32_t team = (int32_t)TMGMT_context()->team;
    for (int32_t i = 0; i < 4; i++)
        k.kickers[i] = PICKER_matchPlayerId(team, (int32_t)takers[i]);
    k.kickers[4] = -1;
    for (int32_t i = 0; i < 5; i++)
        k.penalties[i] = PICKER_matchPlayerId(team, (int32_t)takers[4 + i]);
    k.penalties[5] = -1;
}

// Brings the two takers lists back in line with the edit record. It hands over the set-ups built
// by createPickers again, so it must not run before that; the lists have to be refilled before the
// pickers are set up and refreshed.
void refreshTakers()
{
    KickState &k = g_kick;
    takeTakers();
    PICKER_setup(SLOT_KICKERS, 0, k.setups[SLOT_KICKERS][0]);
    PICKER_setup(SLOT_PENALTIES, 0, k.setups[SLOT_PENALTIES][0]);
    PICKER_refresh(SLOT_KICKERS);
    PICKER_refresh(SLOT_PENALTIES);
}

void showCards(Screen *screen)
{
    int32_t rows = PICKER_getCount(SLOT_TEAM, 0);
    for (int32_t i = 0; i < CARD_MARKERS; i++) {
        // Builds "CR01" to "CR11" from the row number plus one: row 9 gives '1' and '0', thus
        // "CR10". The cast only adds const, to fit the array type FEID takes.
        char id[5] = {'C', 'R', (char)('0' + (i + 1) / 10), (char)('0' + (i + 1) % 10), 0};
        uint32_t marker = FEID(*reinterpret_cast<const char(*)[5]>(id));
        KvdbStatsRecord stats{};
        // A row past the end of the team, or one without a stats record, counts as not booked, so
        // its marker is hidden. A red card wins when the player has both colours.
        bool booked = i < rows && PICKER_getStatsRecord(SLOT_TEAM, i, &stats) && (stats.yellowCards || stats.redCards);
        if (booked) {
            SCREENKIT_send(screen, marker, KMSG_PICTURE, 0, (intptr_t)(stats.redCards ? FEID("RED1") : FEID("YEL1")));
            SCREENKIT_show(screen, marker, true);
            // The pause archive's markers are plain shapes in the card's colour.
            if (TMGMT_context()->inMatch)
                SCREENKIT_send(screen, marker, SHAPE_RECOLOUR, 0, stats.redCards ? COLOUR_RED : COLOUR_YELLOW);
        } else {
            SCREENKIT_show(screen, marker, false);
            SCREENKIT_send(screen, marker, OMSG_MARKDIRTY);
        }
    }
}

// Shows the player under the cursor of whichever list has the focus; anything but "KIKR" and
// "PNNM", no focus included, means the team list. A player counts as a keeper only when his record
// was found with clubPosition 0, so an unknown player gets the outfield headings.
void showAttributes(Screen *screen)
{
    PICKER_refresh(SLOT_ATTRIBUTES);
    FrontEndObject *focused = SCREEN_focusedObject();
    uint32_t focus = focused ? focused->id : 0;
    int32_t k = focus == FEID("KIKR") ? 1 : focus == FEID("PNNM") ? 2 : 0;
    int32_t slot = k == 1 ? SLOT_KICKERS : k == 2 ? SLOT_PENALTIES : SLOT_TEAM;
    KvdbPlayerRecord player{};
    bool known = PICKER_getPlayerRecord(slot, PICKER_getSelectedRow(slot), &player) != 0;
    bool keeper = known && player.clubPosition == 0;
    char16_t header[256];
    int32_t n = 0;
    for (int32_t t : keeper ? HEADERS_B : HEADERS_A) {
        if (n)
            header[n++] = u';';
        // Text stops at 240 characters. After that each further heading can add only its
        // separator, at most 7, so the end mark still fits into the 256.
        for (const char16_t *s = LANG_text(t); s && *s && n < 240; s++)
            header[n++] = *s;
    }
    header[n] = 0;
    // The picker's level empties "ATRI" as it fills it: the heading goes
    // in front of the player's row it wrote.
    PICKER_setLevel(SLOT_ATTRIBUTES, keeper ? k + 3 : k);
    FrontEndObject *list = FEOBJ_findChild(screen, FEID("ATRI"));
    if (!list)
        return;
    char16_t values[256];
    int32_t v = 0;
    const ListBoxPart *part = LISTBOX_part(list);
    // The cells belong to the list and go with LIST_EMPTY below, so the row is joined into a local
    // text first, with ';' between columns as in the heading.
    for (int32_t c = 0; part && part->count > 0 && c < part->columns; c++) {
        if (c)
            values[v++] = u';';
        for (const char16_t *t = part->cells[c].text; t && *t && v < 250; t++)
            values[v++] = *t;
    }
    values[v] = 0;
    FEOBJ_send(list, LIST_EMPTY, 0, 0);
    FEOBJ_send(list, LIST_APPEND, (intptr_t)header, 0);
    // An empty row is not appended; the heading then stands alone.
    if (v)
        FEOBJ_send(list, LIST_APPEND, (intptr_t)values, 0);
}

void clearMarks(Screen *screen)
{
    FrontEndObject *list = FEOBJ_findChild(screen, FEID("PLYR"));
    int32_t count = list ? LISTBOX_part(list)->count : 0;
    for (int32_t r = 0; r < count; r++)
        FEOBJ_send(list, LIST_CLEARSTATE, r, MARK);
}

// Puts the chosen player on the selected row. The base turns the row into an index of the edit
// record: row 2 of the penalties is 4 + 2 = 6. Only a result of 0 raises the changed flag. Whether
// accepted, refused or with nobody chosen, the lists are reloaded and the choice and its mark are
// dropped, so the next placing needs a new choice.
void place(Screen *screen, int32_t slot, int32_t base)
{
    KickState &k = g_kick;
    if (k.chosen >= 0 && TMEDIT_setTaker(base + PICKER_getSelectedRow(slot), (uint32_t)k.chosen) == 0)
        TMGMT_setChanged(1);
    refreshTakers();
    k.chosen = -1;
    clearMarks(screen);
}

void activate(Screen *screen, intptr_t object, intptr_t value)
{
    KickState &k = g_kick;
    uint32_t id = SCREENKIT_objectId(object);
    if (id == FEID("PLYR")) {
        // With value 1 only the attributes are updated; other values choose the player of the
        // selected row. The old mark is cleared first, so one row at most carries it.
        if (value != 1) {
            FrontEndObject *list = FEOBJ_findChild(screen, id);
            int32_t row = PICKER_getSelectedRow(SLOT_TEAM);
            clearMarks(screen);
            if (list) {
                FEOBJ_send(list, LIST_SELECT, 0, row);
                FEOBJ_send(list, LIST_SETSTATE, row, MARK);
                FEOBJ_send(list, LIST_SELECTONLY, 0, row);
                FEOBJ_markDirty(list);
            }
            k.chosen = (int32_t)PICKER_getSelected(SLOT_TEAM);
        }
        showAttributes(screen);
        return;
    }
    if (id != FEID("KIKR") && id != FEID("PNNM"))
        return;
    bool kickers = id == FEID("KIKR");
    // A pointer value places the chosen player, VALUE_ACTIVATE drops the choice, and any other
    // value is handled as cursor movement.
    if (value == VALUE_POINTER) {
        place(screen, kickers ? SLOT_KICKERS : SLOT_PENALTIES, kickers ? 0 : 4);
    } else if (value == VALUE_ACTIVATE) {
        k.chosen = -1;
        clearMarks(screen);
    } else {
        // Moving past the end of one takers list enters the other.
        int32_t row = SCREENKIT_send(screen, id, LIST_CLAMPSELECTION);
        uint32_t other = 0;
        // Row 3 is the last of the four set-piece takers and row 0 the first penalty taker. On
        // other rows, or when the other list is not on the screen, the focus stays and no sound is
        // played.
        if (kickers && row == 3)
            other = FEID("PNNM");
        else if (!kickers && row == 0)
            other = FEID("KIKR");
        if (FrontEndObject *next = other ? FEOBJ_findChild(screen, other) : nullptr) {
            FEOBJ_send(next, OMSG_FOCUS, 0, 0);
            WIDGET_playSound(next, SOUND_MOVE, 0);
        }
    }
}

void enter(Screen *screen)
{
    TeamMgmtContext &c = *TMGMT_context();
    bool hideFirst = SETTINGS_getInstallLanguage() == INSTALL_LANGUAGE_HIDESBTN1;
    SCREENKIT_show(screen, hideFirst ? FEID("BTN4") : FEID("BTN1"), false);
    SCREENKIT_show(screen, hideFirst ? FEID("BTN3") : FEID("BTN2"), false);
    SCREENKIT_send(screen, FEID("TMNM"), KMSG_SETTEXT, (intptr_t)TMGMT_teamRecord());
    // The lists are filled before createPickers hands over set-ups that point at them. The choice
    // is reset because g_kick outlives the screen and could still hold a player from the last
    // visit. Cards and attributes read the pickers, so they come last.
    takeTakers();
    createPickers();
    g_kick.chosen = -1;
    refreshTakers();
    showCards(screen);
    showAttributes(screen);
    if (c.inMatch)
        TMGMT_showMatchOverlay(screen, c.overlay);
    c.leaving = 0;
    TMGMT_setExitScreen(4);
}

void answer(intptr_t tag, intptr_t value)
{
    if (value != 1)
        return;
    if (tag == TMGMT_TAGEXIT) {
        FE_setExitCode(1);
        return;
    }
    // Keeping stores the edit record. Discarding, or the reply to TMGMT_TAGFULL, loads it again,
    // with null for both blocks because this screen has no use for the formations. All three go on
    // to the main screen; an unknown tag stays here.
    if (tag == TMGMT_TAGKEEP)
        TMEDIT_store();
    else if (tag == TMGMT_TAGDISCARD || tag == TMGMT_TAGFULL)
        TMEDIT_reload(nullptr, nullptr);
    else
        return;
    TMGMT_goMain();
}

} // namespace

int32_t tmkick(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        TMGMT_prepare(screen);
        enter(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_ACTIVATED: activate(screen, object, value); return 1;
    case SMSG_LISTSELECTION:
        // "ATRI" is not among them, as showAttributes refills that list itself.
        if (TMGMT_isId(object, "KIKR") || TMGMT_isId(object, "PLYR") || TMGMT_isId(object, "PNNM"))
            showAttributes(screen);
        return 1;
    case SMSG_NAVBUTTON:
        if (TMGMT_isId(object, "EXIT"))
            TMGMT_navExit(screen);
        else if (TMGMT_isId(object, "FRWD") || TMGMT_isId(object, "IBAC"))
            TMGMT_leave(screen);
        return 1;
    case SMSG_BACK: TMGMT_leave(screen); return 1;
    case SMSG_SPECIALKEY: return TMGMT_special(screen, value);
    case SMSG_ANSWER: answer(object, value); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void TMGMT_registerKickers()
{
    SCREEN_register("tmkick", tmkick, TMGMT_GROUP);
}
