// The player editor's form: the team's players loaded into the editors'
// state, each control moved to the player's values, and each field written
// back into the player's override record.
#include "game/fe/screens/edit/xedit.h"

#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_table.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include <cstring>

namespace {

// Loads a team's players into the shared state, moves the form's controls to the chosen player's
// values and writes changed controls back into the record. XEDIT_loadPlayer has to run first,
// because the write path relies on the roster arrays, the unedited copy and the own-head fields it
// fills. XEDIT_writePlayerData then takes one changed field at a time, hands number, head and
// names to their own routines and stores the whole record. Position and number go to the club or
// the national pair, depending on the loaded team.
constexpr int32_t BOX_NOTICE = 0;
constexpr int32_t TEXT_PLAYERSFULL = 1098;
constexpr int32_t TEXT_OWNHEAD = 5973;
constexpr int32_t NAMECHARS = KVDB_PLAYERNAME - 1;
constexpr int32_t CODEWORD_FLAG = 1;

// Maps each attribute row to an index in the record. The first five rows agree in both tables; the
// last three are 3, 7 and 4 here but 9, 10 and 11 for a goalkeeper, so the same row edits another
// attribute when the layout changes.
constexpr int32_t OUTFIELD_ROWS[8] = {5, 1, 0, 2, 8, 3, 7, 4};
constexpr int32_t KEEPER_ROWS[8] = {5, 1, 0, 2, 8, 9, 10, 11};
constexpr uint32_t ATTRIBUTE_LISTS[8] = {FEID("ATR1"), FEID("ATR2"), FEID("ATR3"), FEID("ATR4"),
                                         FEID("ATR5"), FEID("ATR6"), FEID("ATR7"), FEID("ATR8")};

// The last three labels name other attributes for a goalkeeper.
struct SwitchedLabel {
    uint32_t id;
    int32_t text, keeperText;
};
constexpr SwitchedLabel SWITCHED_LABELS[] = {
    {FEID("HEAD"), 5510, 5963}, {FEID("BALL"), 5487, 5966}, {FEID("TACK"), 5552, 5969}};

XeditState &st()
{
    return *XEDIT_state();
}

// Reads the team record in the state, so that record must be loaded before pairPosition or
// pairNumber is used.
bool clubPair()
{
    return st().team.isClub != 0;
}

// A reference, so that loading and writing back go through the same choice of field.
uint8_t &pairPosition(KvdbPlayerRecord &p)
{
    return clubPair() ? p.clubPosition : p.nationalPosition;
}

uint8_t &pairNumber(KvdbPlayerRecord &p)
{
    return clubPair() ? p.clubNumber : p.nationalNumber;
}

void listTeam()
{
    XeditState &s = st();
    KVDB_getTeam(&s.team, (int32_t)s.currentTeam);
    KVDB_listPlayers((int32_t)s.currentTeam);
    // Sorted before the ids are copied, since playerIndex and the rows of the player list refer to
    // this order.
    KVDB_sortPlayers(KVDB_SORT_POSITION);
    KvdbTable *list = KVDB_table(KVDB_PLAYERLIST);
    s.playerCount = 0;
    for (uint32_t i = 0; list && i < list->count && s.playerCount < (uint32_t)XEDIT_PLAYERS; i++) {
        uint32_t id = KVDB_listEntry(list, (int32_t)i);
        KvdbPlayerRecord p{};
        // A player who cannot be read is left out without a gap, which keeps playerIds and numbers
        // in step.
        if (!KVDB_getTeamPlayer(&p, (int32_t)id, (int32_t)s.currentTeam))
            continue;
        s.playerIds[s.playerCount] = id;
        s.numbers[s.playerCount] = pairNumber(p);
        s.playerCount++;
    }
    // The selection survives a reload while it still fits; index 25 in a team of 20 goes back to
    // 0. In an empty team 0 is no valid entry either, so readers check playerCount as well.
    if (s.playerIndex >= s.playerCount)
        s.playerIndex = 0;
}

int32_t length(const char16_t *text)
{
    int32_t n = 0;
    while (text[n])
        n++;
    return n;
}

// SEL6 and SEL7 are off while the own head is chosen; SEL4 and SEL5 are not touched.
void showOwnHeadLooks(Screen *screen, bool enabled)
{
    XEDIT_enableObject(screen, FEID("SEL6"), enabled);
    XEDIT_enableObject(screen, FEID("SEL7"), enabled);
}

void showLooks(Screen *screen)
{
    KvdbPlayerRecord &p = st().player;
    XEDIT_selectRow(screen, FEID("SEL4"), XEDIT_looks1Row(p.pinfo6));
    XEDIT_selectRow(screen, FEID("SEL5"), p.pinfo7);
    XEDIT_selectRow(screen, FEID("SEL7"), p.pinfo5);
    XEDIT_selectRow(screen, FEID("SEL6"), p.pinfo8);
}

void showHead(Screen *screen)
{
    XeditState &s = st();
    KvdbPlayerRecord &p = s.player;
    // Taken from the unedited record, so the own head can still be offered after an override has
    // put another head in pinfo10.
    s.ownHeadId = s.unedited.pinfo10;
    s.ownHeadAvailable = s.ownHeadId != 0 && XEDIT_headExists(screen, s.ownHeadId);
    // Rows 0 to 18 are the common heads; row 19, XEDIT_HEADS, exists only when the own head does.
    XEDIT_fillTextRows(screen, FEID("SEL3"), TEXT_OWNHEAD, XEDIT_HEADS + (s.ownHeadAvailable ? 1 : 0));
    if (!s.ownHeadAvailable) {
        s.ownHeadChosen = 0;
        s.headValue = p.pinfo9;
        XEDIT_selectRow(screen, FEID("SEL3"), p.pinfo9);
    } else {
        // With an own head the choice is kept in pinfo10, otherwise in pinfo9. If the own head is
        // 250, a pinfo10 of 250 selects row 19 and a pinfo10 of 4 selects row 4.
        s.ownHeadChosen = p.pinfo10 == s.ownHeadId;
        s.headValue = p.pinfo10;
        XEDIT_selectRow(screen, FEID("SEL3"), s.ownHeadChosen ? XEDIT_HEADS : p.pinfo10);
    }
    showOwnHeadLooks(screen, !s.ownHeadChosen);
}

void setBoxText(Screen *screen, uint32_t id, const char16_t *text)
{
    SCREENKIT_send(screen, id, EDITBOX_SETTEXT, (intptr_t)text);
}

void tableFull(Screen *screen, int32_t text)
{
    MSGBOX_show(screen, LANG_text(text), BOX_NOTICE, 0, XEDIT_TAG_FULL, nullptr, 0);
}

} // namespace

int32_t XEDIT_attributeOfRow(int32_t row, int32_t keeper)
{
    if (row < 0 || row >= 8)
        return -1;
    return keeper ? KEEPER_ROWS[row] : OUTFIELD_ROWS[row];
}

// Rows 0 to 12 give 1 to 13, and row 13 gives 15, so 14 is never written. XEDIT_looks1Row is the
// way back: 13 shows on row 12 and 15 on row 13.
uint8_t XEDIT_looks1Value(int32_t row)
{
    if (row >= 13)
        return 15;
    return (uint8_t)(row < 0 ? 1 : row + 1);
}

int32_t XEDIT_looks1Row(uint32_t value)
{
    // 0 and 14 have no row of their own and show as the first; 16 shows
    // with 15 on the last row.
    if (value == 0 || value == 14)
        return 0;
    if (value >= 15)
        return 13;
    return (int32_t)value - 1;
}

// Cuts at the stored separator index: "Ann Lee" with 3 gives "Ann" and "Lee", while an index of 0
// puts the whole name into last. Both buffers need room for KVDB_PLAYERNAME units.
void XEDIT_splitName(const KvdbPlayerRecord *record, char16_t *first, char16_t *last)
{
    int32_t sep = record->firstNameLength;
    if (sep > NAMECHARS)
        sep = NAMECHARS;
    int32_t n = 0;
    for (; n < sep && record->name[n]; n++)
        first[n] = record->name[n];
    first[n] = 0;
    int32_t from = n;
    // Skips one blank only, the one XEDIT_joinName puts in; any further blank belongs to the last
    // name.
    if (from < NAMECHARS && record->name[from] == u' ')
        from++;
    int32_t k = 0;
    for (int32_t i = from; i < NAMECHARS && record->name[i]; i++)
        last[k++] = record->name[i];
    last[k] = 0;
}

// The first name is placed first and the last name gets what is left of NAMECHARS, so a long first
// name can push the last one out. "Ann" and "Lee" give "Ann Lee" with separator 3; an empty first
// name gives "Lee" with 0.
void XEDIT_joinName(KvdbPlayerRecord *record, const char16_t *first, const char16_t *last)
{
    char16_t joined[KVDB_PLAYERNAME] = {};
    int32_t n = 0;
    int32_t f = length(first);
    for (int32_t i = 0; i < f && n < NAMECHARS; i++)
        joined[n++] = first[i];
    // Taken before the blank is added, so it is the blank's own index, as XEDIT_splitName expects.
    int32_t separator = n;
    if (f > 0 && n < NAMECHARS)
        joined[n++] = u' ';
    for (int32_t i = 0; last[i] && n < NAMECHARS; i++)
        joined[n++] = last[i];
    joined[n] = 0;
    // Copies the whole zero-filled buffer, so no tail of a longer former name stays in the record.
    std::memcpy(record->name, joined, sizeof joined);
    record->firstNameLength = (uint16_t)separator;
}

void XEDIT_showAttributeLabels(Screen *screen)
{
    bool keeper = st().keeperLayout != 0;
    for (const SwitchedLabel &l : SWITCHED_LABELS)
        SCREENKIT_setText(screen, l.id, LANG_text(keeper ? l.keeperText : l.text));
}

void XEDIT_showAttributes(Screen *screen)
{
    XeditState &s = st();
    for (int32_t row = 0; row < 8; row++) {
        int32_t value = s.player.attributes[XEDIT_attributeOfRow(row, (int32_t)s.keeperLayout)];
        // The limit applies to the row shown; the record keeps its value until that row is written
        // back.
        XEDIT_selectRow(screen, ATTRIBUTE_LISTS[row], value > KVDB_MAXATTRIBUTE ? KVDB_MAXATTRIBUTE : value);
    }
}

void XEDIT_loadPlayer(Screen *screen, int32_t preview, int32_t reloadTeam)
{
    XeditState &s = st();
    if (reloadTeam)
        listTeam();
    // An empty team gives player 0, on which XEDIT_writePlayerData does nothing.
    s.currentPlayer = s.playerCount ? s.playerIds[s.playerIndex] : 0;
    // Cleared before the reads, so that a read that fills nothing cannot leave the former player's
    // values in the form.
    s.player = KvdbPlayerRecord{};
    s.unedited = KvdbPlayerRecord{};
    KVDB_getTeamPlayer(&s.player, (int32_t)s.currentPlayer, (int32_t)s.currentTeam);
    KVDB_getPlayerForEdit(&s.unedited, (int32_t)s.currentPlayer);
    char16_t first[KVDB_PLAYERNAME], last[KVDB_PLAYERNAME];
    XEDIT_splitName(&s.player, first, last);
    setBoxText(screen, FEID("NAM4"), first);
    setBoxText(screen, FEID("NAM3"), last);
    XEDIT_selectRow(screen, FEID("SEL2"), pairNumber(s.player));
    XEDIT_selectRow(screen, FEID("SEL1"), pairPosition(s.player));
    // Position 0 means the goalkeeper layout. It has to be set before XEDIT_showAttributes, which
    // picks the attributes by it.
    s.keeperLayout = pairPosition(s.player) == 0;
    // Limited in the record itself and before showLooks, so the row shown and the next store both
    // use at most 3.
    if (s.player.pinfo5 > 3)
        s.player.pinfo5 = 3;
    showHead(screen);
    showLooks(screen);
    XEDIT_showAttributes(screen);
    if (preview)
        XEDIT_refreshPreview(screen);
}

// Starts at the chosen row and moves in the direction of searchUp past 0 and the teammates'
// numbers. With 10 and 11 taken, choosing 10 upwards ends on 12; downwards from a taken 1 it
// passes 0 and goes on at 99.
void XEDIT_pickShirtNumber(Screen *screen)
{
    XeditState &s = st();
    int32_t chosen = XEDIT_listRow(screen, FEID("SEL2"));
    // A player without teammates keeps any choice, 0 included.
    bool mates = s.playerCount > 1;
    auto taken = [&](int32_t number) {
        for (uint32_t i = 0; i < s.playerCount; i++) {
            if (i != s.playerIndex && s.numbers[i] == number)
                return true;
        }
        return false;
    };
    // The search wraps by itself whatever the list's own wrap flag, and
    // gives up after one round.
    int32_t row = chosen;
    int32_t steps = 0;
    while (mates && (row == 0 || taken(row)) && steps < XEDIT_NUMBERS) {
        // Downwards adds 99 instead of taking 1 away, so 0 becomes 99 and the remainder is never
        // negative.
        row = s.searchUp ? (row + 1) % XEDIT_NUMBERS : (row + XEDIT_NUMBERS - 1) % XEDIT_NUMBERS;
        steps++;
    }
    // By now all hundred numbers have been tried, so the choice stands although it is taken or 0.
    if (steps == XEDIT_NUMBERS)
        row = chosen;
    XEDIT_selectRow(screen, FEID("SEL2"), row);
    // The roster's copy must follow the record, or a teammate's next search would go by the old
    // number.
    if (s.playerIndex < s.playerCount)
        s.numbers[s.playerIndex] = (uint8_t)row;
    pairNumber(s.player) = (uint8_t)row;
}

void XEDIT_readNameBox(Screen *screen, uint32_t box)
{
    XeditState &s = st();
    char16_t text[64];
    XEDIT_boxText(screen, box, text);
    // The team name goes into the state's record only; the caller stores it.
    if (s.mode == XEDIT_TEAMMODE) {
        std::memset(s.team.name, 0, sizeof s.team.name);
        for (int32_t i = 0; i < 31 && text[i]; i++)
            s.team.name[i] = text[i];
        return;
    }
    // Only these two spellings match, not mixed case, and the text still becomes part of the name
    // below.
    if (XEDIT_sameText(text, u"WINTERLY") || XEDIT_sameText(text, u"winterly"))
        SETTINGS_setEditCodeFlag(SETTINGS_get(), CODEWORD_FLAG, 1);
    char16_t first[64], last[64];
    // Both boxes are read whichever one was given, since the joined name and its separator depend
    // on the two together.
    XEDIT_boxText(screen, FEID("NAM4"), first);
    XEDIT_boxText(screen, FEID("NAM3"), last);
    XEDIT_joinName(&s.player, first, last);
}

void XEDIT_pickHead(Screen *screen)
{
    XeditState &s = st();
    int32_t row = XEDIT_listRow(screen, FEID("SEL3"));
    if (s.ownHeadAvailable && row == XEDIT_HEADS) {
        s.headBeforeOwn = s.headValue;
        s.headValue = s.ownHeadId;
        s.player.pinfo10 = s.ownHeadId;
        s.ownHeadChosen = 1;
        // The own head brings back the looks of the unedited record, with the same limit of 3 as
        // on loading, and the lists are then moved to match.
        s.player.pinfo5 = s.unedited.pinfo5 > 3 ? 3 : s.unedited.pinfo5;
        s.player.pinfo6 = s.unedited.pinfo6;
        s.player.pinfo7 = s.unedited.pinfo7;
        s.player.pinfo8 = s.unedited.pinfo8;
        showLooks(screen);
        showOwnHeadLooks(screen, false);
        return;
    }
    s.headValue = (uint16_t)row;
    s.player.pinfo10 = (uint16_t)row;
    // The two lists were switched off only for the own head, so they come back only on leaving it;
    // the flag is therefore cleared afterwards.
    if (s.ownHeadChosen)
        showOwnHeadLooks(screen, true);
    s.ownHeadChosen = 0;
}

// Each row holds its player's name, so that a name typed shows in the
// list at once.
void XEDIT_fillPlayerList(Screen *screen)
{
    XeditState &s = st();
    SCREENKIT_send(screen, FEID("EDIT"), LIST_EMPTY);
    for (uint32_t i = 0; i < s.playerCount; i++) {
        KvdbPlayerRecord p{};
        // An unreadable or nameless player still gets a row with a blank, so that row numbers keep
        // matching playerIds.
        char16_t row[KVDB_PLAYERNAME] = u" ";
        if (KVDB_getPlayer(&p, (int32_t)s.playerIds[i]) && p.name[0]) {
            for (int32_t k = 0; k < NAMECHARS; k++)
                row[k] = p.name[k];
            row[NAMECHARS] = 0;
        }
        SCREENKIT_send(screen, FEID("EDIT"), LIST_APPEND, (intptr_t)row);
    }
    XEDIT_selectRow(screen, FEID("EDIT"), (int32_t)s.playerIndex);
}

void XEDIT_writePlayerData(Screen *screen, int32_t field)
{
    XeditState &s = st();
    if (!s.currentPlayer)
        return;
    if (field >= 0 && field < 8) {
        // The field is within 0 to 7 here, so the -1 for unknown rows cannot come back as an
        // index.
        int32_t attribute = XEDIT_attributeOfRow(field, (int32_t)s.keeperLayout);
        s.player.attributes[attribute] = (uint8_t)XEDIT_listRow(screen, ATTRIBUTE_LISTS[field]);
    }
    switch (field) {
    case XEDIT_POSITION: {
        int32_t position = XEDIT_listRow(screen, FEID("SEL1"));
        pairPosition(s.player) = (uint8_t)position;
        // A new position can swap the meaning of the last three rows, so labels and values are
        // both shown again.
        s.keeperLayout = position == 0;
        XEDIT_showAttributeLabels(screen);
        XEDIT_showAttributes(screen);
        break;
    }
    case XEDIT_NUMBER: XEDIT_pickShirtNumber(screen); break;
    case XEDIT_LOOKS1: s.player.pinfo6 = XEDIT_looks1Value(XEDIT_listRow(screen, FEID("SEL4"))); break;
    case XEDIT_LOOKS2: s.player.pinfo7 = (uint8_t)XEDIT_listRow(screen, FEID("SEL5")); break;
    case XEDIT_LOOKS4: s.player.pinfo5 = (uint8_t)XEDIT_listRow(screen, FEID("SEL7")); break;
    case XEDIT_HEAD: XEDIT_pickHead(screen); break;
    case XEDIT_LOOKS3: s.player.pinfo8 = (uint8_t)XEDIT_listRow(screen, FEID("SEL6")); break;
    case XEDIT_NAMES: XEDIT_readNameBox(screen, FEID("NAM3")); break;
    default: break;
    }
    // Runs for every field. Loading put pinfo9 into headValue, so it changes something only after
    // a new head was picked.
    if (!s.ownHeadAvailable)
        s.player.pinfo9 = (uint8_t)s.headValue;
    KvdbTable *table = KVDB_table(KVDB_EDITEDPLAYERS);
    // As for teams, an existing override counts as room in a full table. XEDIT_hasEditedRecord
    // goes by the mode, so this expects player mode.
    bool room = (table && KVDB_getFreeCount(table) > 0) || XEDIT_hasEditedRecord();
    if (!KVDB_storePlayer(&s.player, (int32_t)s.currentPlayer))
        tableFull(screen, TEXT_PLAYERSFULL);
    if (room) {
        s.changesStored = 1;
        s.playerDirty = 1;
    }
    // Fields 11 to 17 refresh the preview; attributes and names are stored without it.
    if (field >= XEDIT_POSITION && field <= XEDIT_LOOKS3)
        XEDIT_refreshPreview(screen);
}
