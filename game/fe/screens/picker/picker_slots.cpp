// The picker's slots and levels: creating and freeing them, reading a
// screen's set-up list into a level, the hooks and the custom columns.
#include "game/fe/screens/picker/picker_internal.h"

#include "engine/debug/dbgcon.h"
#include "game/fe/res/feres.h"

#include <cstring>

namespace {

// Owns all picker state: the table of slots and levels, the shared record buffers and the cup.
// Screens create a slot, may set its hooks, match side and columns, then hand over a set-up list,
// which is decoded into requests and format codes; setting up level 0 also builds the slot's
// current level. Hooks, side and columns therefore have to be in place before that set-up if the
// first build is to use them. Each level owns its requests, entries and columns until its slot is
// freed.
PickerState g_picker;

// Every access by slot and level number goes through this check, so a bad number gives null just
// as an empty place does.
PickerLevel *level(int32_t slot, int32_t n)
{
    if (slot < 0 || slot >= PICKER_SLOTS || n < 0 || n >= PICKER_LEVELS)
        return nullptr;
    return g_picker.slots[slot][n];
}

void freeColumns(PickerLevel *l)
{
    // A column's values lie in the same block as its header, so one free releases both.
    for (PickerColumn *&column : l->columns) {
        if (column)
            FERES_free(column);
        column = nullptr;
    }
    l->columnCount = 0;
}

// The null checks let this also clear up a level whose requests or entries could not be allocated.
void freeLevel(PickerLevel *l)
{
    freeColumns(l);
    if (l->entries)
        FERES_free(l->entries);
    if (l->requests)
        FERES_free(l->requests);
    FERES_free(l);
}

PickerLevel *newLevel(uint32_t kind)
{
    PickerLevel *l = static_cast<PickerLevel *>(FERES_alloc("LTPLIST", sizeof(PickerLevel), 0));
    if (!l)
        return nullptr;
    // Clearing must come before the two allocations: if one fails, freeLevel walks the column
    // pointers and needs them null.
    std::memset(l, 0, sizeof *l);
    l->requests = static_cast<PickerRequestList *>(FERES_alloc("LTPLIST R", sizeof(PickerRequestList), 0));
    l->entries = static_cast<PickerEntryList *>(FERES_alloc("LTPLIST E", sizeof(PickerEntryList), 0));
    if (!l->requests || !l->entries) {
        freeLevel(l);
        return nullptr;
    }
    l->requests->count = 0;
    l->entries->count = 0;
    l->kind = kind;
    return l;
}

bool addRequest(PickerLevel *l, uint32_t code, uint32_t value)
{
    if (l->requests->count >= (uint32_t)PICKER_REQUESTS) {
        DBG_printf("PICKER: more than %d requests, set-up stopped\n", PICKER_REQUESTS);
        return false;
    }
    l->requests->items[l->requests->count++] = {code, value};
    return true;
}

// Codes 9 to 11: every id of the list up to the terminator, as code 5 to 7.
bool addIdList(PickerLevel *l, uint32_t code, const intptr_t *ids, intptr_t terminator)
{
    // Each id is stored under the list's own code, 9 to 11. A null list adds nothing.
    for (const intptr_t *id = ids; id && *id != terminator; id++) {
        if (!addRequest(l, code, (uint32_t)*id))
            return false;
    }
    return true;
}

bool addFormat(PickerLevel *l, uint32_t code)
{
    if (l->formatCount >= (uint32_t)PICKER_FORMATS) {
        DBG_printf("PICKER: more than %d format codes, set-up stopped\n", PICKER_FORMATS);
        return false;
    }
    l->format[l->formatCount++] = code;
    return true;
}

// A null text gives an empty title, and a long one is cut to 131 units.
void setTitle(PickerLevel *l, const char16_t *text)
{
    int32_t n = 0;
    for (; text && text[n] && n < PICKER_TITLE - 1; n++)
        l->title[n] = text[n];
    l->title[n] = 0;
}

} // namespace

PickerState &PICKER_state()
{
    return g_picker;
}

PickerLevel *PICKER_current(int32_t slot)
{
    PickerLevel *first = level(slot, 0);
    if (!first)
        return nullptr;
    // The slot's current level number is kept in its level 0 alone; the field means nothing in the
    // other levels.
    return level(slot, (int32_t)first->currentLevel);
}

void PICKER_initAll()
{
    // The pointers are cleared without freeing anything, so slots still in use must go through
    // PICKER_freeAll first.
    std::memset(g_picker.slots, 0, sizeof g_picker.slots);
    g_picker.active = 1;
}

int32_t PICKER_freeAll()
{
    if (!g_picker.active)
        return -1;
    for (int32_t slot = 0; slot < PICKER_SLOTS; slot++)
        PICKER_freeSlot(slot);
    g_picker.active = 0;
    return 0;
}

int32_t PICKER_create(int32_t slot, uint32_t kind, int32_t levels)
{
    // Level 0 marks a slot as taken, so a slot must be freed before it can be created again.
    if (slot < 0 || slot >= PICKER_SLOTS || levels < 1 || levels > PICKER_LEVELS || g_picker.slots[slot][0])
        return -1;
    for (int32_t n = 0; n < levels; n++) {
        g_picker.slots[slot][n] = newLevel(kind);
        if (!g_picker.slots[slot][n]) {
            PICKER_freeSlot(slot);
            return -1;
        }
    }
    return slot;
}

void PICKER_freeSlot(int32_t slot)
{
    for (int32_t n = 0; n < PICKER_LEVELS; n++) {
        if (PickerLevel *l = level(slot, n))
            freeLevel(l);
        if (slot >= 0 && slot < PICKER_SLOTS)
            g_picker.slots[slot][n] = nullptr;
    }
}

void PICKER_setup(int32_t slot, int32_t n, const intptr_t *list)
{
    PickerLevel *l = level(slot, n);
    if (!l || !list)
        return;
    // The list is kept by pointer for PICKER_refresh to read again, so it must live as long as the
    // level is used. Output settings, flags, title, hooks and columns are not reset here and carry
    // over from an earlier set-up.
    l->setupList = list;
    l->requests->count = 0;
    l->entries->count = 0;
    l->formatCount = 0;
    intptr_t terminator = 0;
    bool going = true;
    // The leading word is skipped, and the end code is looked for only in the code position, so a
    // value of 21 does not end the list.
    for (const intptr_t *p = list + 1; going && p[0] != PICK_END; p += 2) {
        uint32_t code = (uint32_t)p[0];
        intptr_t value = p[1];
        switch (code) {
        case PICK_FOLLOW:
        case PICK_COMPTEAMS:
        case PICK_ALLCOMPTEAMS:
        case PICK_LEAGUE:
        case PICK_TEAM:
        case PICK_PLAYER:
        case PICK_VALUE: going = addRequest(l, code, (uint32_t)value); break;
        case PICK_LEAGUELIST:
        case PICK_TEAMLIST:
        case PICK_PLAYERLIST:
            // The terminator is the one known so far, 0 at the start, so a list that ends in
            // another value needs its code 20 pair before it.
            going = addIdList(l, code, reinterpret_cast<const intptr_t *>(value), terminator);
            break;
        case PICK_FORMAT: going = addFormat(l, (uint32_t)value); break;
        case PICK_TITLE: setTitle(l, reinterpret_cast<const char16_t *>(value)); break;
        case PICK_OUTPUTID:
            // The output id is taken only once a mode of 1 to 4 is set, so a new level's list must
            // give code 18 before code 17.
            if (l->outputMode >= 1 && l->outputMode <= 4)
                l->outputId = (uint32_t)value;
            break;
        case PICK_OUTPUTMODE: l->outputMode = (uint32_t)value; break;
        case PICK_FLAGS: l->flags |= (uint32_t)value; break;
        case PICK_TERMINATOR: terminator = value; break;
        default: break;
        }
    }
    if (n == 0)
        PICKER_build(slot);
}

void PICKER_setLevel(int32_t slot, int32_t n)
{
    PickerLevel *first = level(slot, 0);
    if (!first || !level(slot, n))
        return;
    // The number goes into level 0 before the build, because PICKER_build works on whichever level
    // is current.
    first->currentLevel = (uint32_t)n;
    PICKER_build(slot);
}

int32_t PICKER_getCount(int32_t slot, int32_t n)
{
    PickerLevel *l = level(slot, n);
    return l ? (int32_t)l->entries->count : 0;
}

PickerLevel *PICKER_getLevel(int32_t slot, int32_t n)
{
    return level(slot, n);
}

void PICKER_setSortHook(int32_t slot, int32_t n, PickerSortHook hook)
{
    if (PickerLevel *l = level(slot, n))
        l->sort = hook;
}

void PICKER_setRowHook(int32_t slot, int32_t n, PickerRowHook hook)
{
    if (PickerLevel *l = level(slot, n))
        l->row = hook;
}

void PICKER_setMatchSide(int32_t slot, int32_t n, int32_t side)
{
    if (PickerLevel *l = level(slot, n))
        l->matchSide = side == 1 ? 1u : 0u;
}

int32_t PICKER_addColumn(int32_t slot, int32_t n, uint32_t type, const intptr_t *values, intptr_t terminator)
{
    PickerLevel *l = level(slot, n);
    if (!l || !values)
        return 0;
    if (l->columnCount >= (uint32_t)PICKER_COLUMNS) {
        DBG_printf("PICKER: more than %d custom columns, column refused\n", PICKER_COLUMNS);
        return 0;
    }
    uint32_t count = 0;
    // The values must contain the terminator, as nothing else ends the count; the terminator
    // itself is not stored.
    while (values[count] != terminator)
        count++;
    // Header and values share one block: with a 16-byte header and 8-byte values, a column of 3
    // takes 16 + 24 = 40 bytes. The values are copied, so the caller's array may go, but texts
    // they point to are not.
    auto *column = static_cast<PickerColumn *>(
        FERES_alloc("LTPLIST CUSTOM", (int32_t)(sizeof(PickerColumn) + count * sizeof(intptr_t)), 0));
    if (!column)
        return 0;
    column->count = count;
    column->type = type;
    column->values = reinterpret_cast<intptr_t *>(column + 1);
    std::memcpy(column->values, values, count * sizeof(intptr_t));
    // The order of adding gives the column its number: the first one added is column 0, shown by
    // format code 28.
    l->columns[l->columnCount++] = column;
    return 1;
}

void PICKER_setTournament(TournamentRecord *cup)
{
    // Only the pointer is kept, so the cup must outlive the builds that read it. Lists already
    // built change at their next build.
    g_picker.cup = cup;
}
