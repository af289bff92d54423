// The picker's row formats: each code appends a piece of the loaded entry
// (a name, a number, a custom column's value, a column separator) to the
// row text, or moves on to the next entry or sends the row so far.
#include "game/fe/screens/picker/picker_internal.h"

#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/kinds/listbox_internal.h"
#include "game/fe/text/lang.h"

#include <cstdio>

namespace {

// Text ids of the position names by position code 0..18.
constexpr int32_t POSITION_TEXT[19] = {5845, 5548, 6047, 5855, 5864, 5846, 6048, 6049, 6050, 6051,
                                       5863, 5869, 5854, 6052, 6053, 5859, 5868, 5853, 6054};

// Builds the text of one list row by running a level's format codes over the records loaded for
// the current entry. PICKER_formatRow is the interpreter: its codes call the append helpers, which
// add to the single shared row buffer, and some codes load the next entry or send the row early.
// The caller must have loaded the first entry and cleared the row. Shirt numbers and slot
// positions also read the team and sheet that building the entries left in the shared buffers.
PickerRecords &records()
{
    return PICKER_state().records;
}

// Stops at the text's own end, after n units or when the row is full, whichever comes first. A
// null text adds nothing.
void appendUnits(const char16_t *text, int32_t n)
{
    PickerRecords &r = records();
    // The last unit stays the terminator: a longer row is cut.
    for (int32_t i = 0; text && i < n && text[i] && r.rowLength < PICKER_ROWUNITS - 1; i++)
        r.row[r.rowLength++] = text[i];
    r.row[r.rowLength] = 0;
}

void appendNumber(int32_t n)
{
    // Sixteen characters are enough for any 32-bit number: the longest, -2147483648, takes 11 and
    // the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", n);
    char16_t text[16];
    int32_t i = 0;
    for (; digits[i]; i++)
        text[i] = (char16_t)digits[i];
    text[i] = 0;
    PICKER_append(text);
}

void appendPosition(int32_t code)
{
    // A code outside 0..18 has no text and adds nothing to the row.
    if (code >= 0 && code < 19)
        PICKER_append(LANG_text(POSITION_TEXT[code]));
}

int32_t nameLength(const char16_t *name)
{
    int32_t n = 0;
    // The bound matters for a name that fills its whole array and has no terminator.
    while (n < KVDB_PLAYERNAME && name[n])
        n++;
    return n;
}

// The first name is the part before the separator; a surname-first player
// reads the other way round.
void appendFirstName(const KvdbPlayerRecord &p)
{
    // With "Ann Lee" the separator is at 3 and the length is 7, so the first name is units 0 to 2
    // and the last name the 3 units from 4. With pinfo12 set, "Lee Ann" is cut at the same places
    // but the parts swap roles. A separator at 0 or past the end means a single name, which counts
    // as the last name, so nothing is added here.
    int32_t sep = p.firstNameLength, length = nameLength(p.name);
    if (sep <= 0 || sep >= length)
        return;
    if (p.pinfo12)
        appendUnits(p.name + sep + 1, length - sep - 1);
    else
        appendUnits(p.name, sep);
}

void appendLastName(const KvdbPlayerRecord &p)
{
    int32_t sep = p.firstNameLength, length = nameLength(p.name);
    if (sep <= 0 || sep >= length)
        appendUnits(p.name, length);
    else if (p.pinfo12)
        appendUnits(p.name, sep);
    else
        appendUnits(p.name + sep + 1, length - sep - 1);
}

bool firstRequestIsTeam(const PickerLevel *l)
{
    return l->requests->count && (l->requests->items[0].type == PICK_TEAM || l->requests->items[0].type == PICK_TEAMLIST);
}

void appendShirtNumber(const PickerLevel *l)
{
    const PickerRecords &r = records();
    // Only a level whose first request names a team looks in the shared team record, which the
    // build left filled. A player not found there, or on another kind of level, shows the club
    // number of his own record.
    if (firstRequestIsTeam(l)) {
        int32_t count = r.team.playerCount < KVDB_SQUADMAX ? r.team.playerCount : KVDB_SQUADMAX;
        for (int32_t i = 0; i < count; i++) {
            if (r.team.playerIds[i] == r.player.id) {
                appendNumber(r.team.shirtNumbers[i]);
                return;
            }
        }
    }
    appendNumber(r.player.clubNumber);
}

void appendSlotPosition(const PickerLevel *l)
{
    const PickerRecords &r = records();
    const TacticSet &set = r.squad.tacticSets[r.squad.activeSet < SHEET_SETCOUNT ? r.squad.activeSet : 0];
    for (const LaneEntry &slot : set.slots) {
        // A converted sheet holds squad indexes, so each is turned into an id before it is
        // compared with the loaded player. A player in no used slot gets no position text.
        uint32_t id = FE_isInMatch() && r.squad.converted
                          ? (uint32_t)PICKER_matchPlayerId((int32_t)l->matchSide, slot.playerId)
                          : slot.playerId;
        if (slot.used && id == r.player.id) {
            appendPosition(slot.position);
            return;
        }
    }
}

void appendCustom(PickerLevel *l, int32_t j)
{
    if ((uint32_t)j >= l->columnCount || !l->columns[j])
        return;
    const PickerColumn *c = l->columns[j];
    // Once the counter passes the last value, the column stays blank for the remaining rows.
    // Showing a value does not move the counter; only format codes 36 to 43 do.
    if (l->counters[j] >= c->count)
        return;
    intptr_t value = c->values[l->counters[j]];
    switch (c->type) {
    case PICKER_COLNUMBER: appendNumber((int32_t)value); break;
    // The stored value is itself the pointer to the text, so the text must still exist whenever
    // the level is built.
    case PICKER_COLTEXT: PICKER_append(reinterpret_cast<const char16_t *>(value)); break;
    case PICKER_COLTEXTID:
        if (value)
            PICKER_append(LANG_text((int32_t)value));
        break;
    default: break;
    }
}

// The full name when it is narrower than the list box's current column in
// that column's font, else the short name.
const char16_t *fittingName(FrontEndObject *list, int32_t column)
{
    const KvdbTeamRecord &team = records().team;
    ListBoxPart *part = list ? LISTBOX_part(list) : nullptr;
    if (!part)
        return team.name;
    float width = part->itemWidth;
    // A column without a width of its own is measured against the width of the whole item. With a
    // width of 90, a name measuring 90 or more gives way to the short name.
    if (column < part->columns && part->column[column].given[GIVEN_WIDTH])
        width = part->column[column].width;
    return LISTBOX_measure(team.name, LISTBOX_columnFont(part, column)) < width ? team.name : team.shortName;
}

void appendTeamName(PickerLevel *l, FrontEndObject *list, const char16_t *name)
{
    // The name is added here only when PICKER_teamColour has not already added it, so it appears
    // once in either case.
    if (!PICKER_teamColour(l, list, name))
        PICKER_append(name);
}

} // namespace

void PICKER_append(const char16_t *text)
{
    appendUnits(text, PICKER_ROWUNITS);
}

int32_t PICKER_teamColour(PickerLevel *l, FrontEndObject *list, const char16_t *name)
{
    // Colouring needs flag bit 0, a list box level and a competition request in first place;
    // otherwise the row gets no colour code and the caller adds the plain name.
    if (!(l->flags & 1) || l->outputMode != 1 || !l->requests->count)
        return 0;
    const PickerPair &first = l->requests->items[0];
    if (first.type != PICK_COMPTEAMS && first.type != PICK_ALLCOMPTEAMS)
        return 0;
    TournamentRecord *cup = PICKER_state().cup;
    int32_t n = first.type == PICK_COMPTEAMS ? (int32_t)first.value : 0;
    ListBoxPart *part = list ? LISTBOX_part(list) : nullptr;
    bool listed = cup && TOURN_hasTeam(cup, n, records().team.id);
    char code[16];
    // The colour goes into the row as text: a markedColour of 7 gives "{c7}" in front of a listed
    // team's name. Without a list box the number is 0.
    std::snprintf(code, sizeof code, "{c%i}", part ? (listed ? part->markedColour : part->plainColour) : 0);
    char16_t text[16];
    int32_t i = 0;
    for (; code[i]; i++)
        text[i] = (char16_t)code[i];
    text[i] = 0;
    PICKER_append(text);
    if (!listed)
        return 0;
    PICKER_append(name);
    return 1;
}

void PICKER_sendRow(const PickerLevel *level, FrontEndObject *list)
{
    if (list && level->outputMode == 1)
        FEOBJ_send(list, LIST_APPEND, (intptr_t)records().row, 0);
    // The row is cleared even when nothing was sent, so the next one starts empty in every output
    // mode.
    records().rowLength = 0;
    records().row[0] = 0;
}

int32_t PICKER_formatRow(PickerLevel *l, int32_t *entry, FrontEndObject *list)
{
    PickerRecords &r = records();
    // Counts the separators so far, so that code 5 measures the team name against the column it
    // will stand in.
    int32_t column = 0;
    for (uint32_t k = 0; k < l->formatCount; k++) {
        uint32_t code = l->format[k];
        switch (code) {
        case 0:
        case 1: PICKER_append(r.league.name); break;
        case 2: appendTeamName(l, list, r.team.name); break;
        case 3: appendTeamName(l, list, r.team.shortName); break;
        case 4: appendTeamName(l, list, r.team.abbreviation); break;
        case 5: appendTeamName(l, list, fittingName(list, column)); break;
        case 6: {
            const char16_t initial[2] = {r.player.name[0], 0};
            PICKER_append(initial);
            break;
        }
        case 7: appendFirstName(r.player); break;
        case 8:
        case 9: appendLastName(r.player); break;
        case 10: appendUnits(r.player.name, nameLength(r.player.name)); break;
        case 12: appendShirtNumber(l); break;
        case 13: appendPosition(r.player.clubPosition); break;
        case 14: appendSlotPosition(l); break;
        case 27: {
            // Codes 15 to 26 show each of twelve attributes one higher than stored; starting at 12
            // makes the total agree with those numbers. Twelve attributes stored as 5 show as 6
            // and add up to 72.
            int32_t sum = 12;
            for (uint8_t a : r.player.attributes)
                sum += a;
            appendNumber(sum);
            break;
        }
        case 44:
            PICKER_append(u";");
            column++;
            break;
        case 45: PICKER_append(u" "); break;
        case 46:
            // A row that needs an entry past the end is dropped whole. With 5 entries shown in
            // pairs, 0 with 1 and 2 with 3 are sent, and entry 4 alone returns -1.
            if ((uint32_t)*entry + 1 >= l->entries->count) {
                r.rowLength = 0;
                r.row[0] = 0;
                return -1;
            }
            ++*entry;
            PICKER_loadEntry(l, *entry);
            break;
        // Sends a row in the middle of the format and goes on with the same entry. The row hook
        // does not run for it, as PICKER_build calls the hook only after the end code.
        case 47:
            PICKER_sendRow(l, list);
            column = 0;
            break;
        case 48: return 1;
        default:
            // Codes 28 to 35 show custom columns 0 to 7 and codes 36 to 43 step the same columns
            // on, so a format that should move down column 1 needs both 29 and 37. Other codes are
            // skipped.
            if (code >= 15 && code <= 26)
                appendNumber(r.player.attributes[code - 15] + 1);
            else if (code >= 28 && code <= 35)
                appendCustom(l, (int32_t)code - 28);
            else if (code >= 36 && code <= 43 && code - 36 < (uint32_t)PICKER_COLUMNS)
                l->counters[code - 36]++;
            break;
        }
    }
    return 0;
}
