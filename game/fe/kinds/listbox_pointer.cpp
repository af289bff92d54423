// The pointer choosing items, presses on disabled items, in-place editing
// of one cell, objects placed over the cells that name them, and the lists
// linked to follow this one's selection.
#include "game/fe/kinds/listbox_internal.h"

#include "engine/gfx/display.h"
#include "game/fe/core/anim.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns pointer positions, releases and keys into changes of a list's selection and of the one
// cell being edited, and fits other objects to the cells that name them. LISTBOX_tick stores the
// pointer's position, LISTBOX_press copies it on release, and LISTBOX_releaseColumn later works
// out the column from that copy. An edit runs from LISTBOX_editStart, which allocates the text,
// through keys in LISTBOX_press that rebuild the row, to LISTBOX_editEnd, which frees it. Lists
// joined by link are walked one after another until the chain ends, points to itself or returns to
// its start.
constexpr uint32_t OBJECT_HIGHLIGHT = 1u << 5;
constexpr int32_t SOUND_REFUSED = 0;
constexpr int32_t SOUND_LINKED = 1;
constexpr uint32_t POINTER_ONLY = 0x40000000;

// One value serves all lists, so going from a row of one list to the same row number of another
// plays no sound. Starting at -1 lets the first row pointed at be heard.
struct PointerState {
    int32_t lastRow = -1; // the row any list was last pointed at
};
PointerState g_pointer;

// Reads an 11-bit two's complement number, range -1024 to 1023: 0x3FF gives 1023, 0x400 gives 1024
// - 2048 = -1024 and 0x7FF gives -1. The callers take x from shift 0 and y from shift 11.
int16_t signedField(uint32_t word, int32_t shift)
{
    int32_t v = (int32_t)((word >> shift) & 0x7FF);
    return (int16_t)(v >= 0x400 ? v - 0x800 : v);
}

// Counts the whole items scrolled off to the left; a part-scrolled item is still the first one. A
// width of 0 gives 0 rather than a division by zero.
int32_t firstColumn(const ListBoxPart *l)
{
    return l->itemWidth > 0 ? (int32_t)(l->offsetX / l->itemWidth) : 0;
}

int32_t firstRow(const ListBoxPart *l)
{
    return l->rowHeight > 0 ? (int32_t)(l->offsetY / l->rowHeight) : 0;
}

// The text of a cell up to ';' or its end, into out (room for n).
void copyCell(const ListBoxPart *l, int32_t item, int32_t column, char16_t *out, int32_t n)
{
    // Cells lie item after item: with 3 columns, item 2 column 1 is cell 7. A list without columns
    // is treated as having one.
    int32_t columns = l->columns > 0 ? l->columns : 1;
    const char16_t *text = l->cells ? l->cells[(size_t)item * columns + column].text : nullptr;
    int32_t i = 0;
    for (; text && i < n - 1 && text[i] && text[i] != u';'; i++)
        out[i] = text[i];
    // Without cells or text the result is an empty string; n counts the terminator too.
    if (n > 0)
        out[i] = 0;
}

// Items are checked against the capacity, not the count, so a slot past the last item passes. A
// list with no columns has no valid cell.
bool cellValid(const ListBoxPart *l, int32_t item, int32_t column)
{
    return item >= 0 && item < l->capacity && column >= 0 && column < l->columns && l->cells;
}

void followRow(FrontEndObject *object, int32_t row)
{
    for (FrontEndObject *next = LISTBOX_part(object)->link; next && next != object;) {
        ListBoxPart *n = LISTBOX_part(next);
        if (!n)
            break;
        if (n->states && n->selected >= 0 && n->selected < n->capacity)
            n->states[n->selected] &= (uint8_t)~ITEM_SELECTED;
        // The follower selects the first item showing in that row by its own perRow and offset, so
        // linked lists may differ in layout. Their owners are not notified.
        n->selected = (int16_t)(row * n->perRow + firstColumn(n));
        LISTBOX_redraw(next);
        if (n->link == next)
            break;
        next = n->link;
    }
}

// The row text of the edited item again: the cells joined by ';', the
// edited column giving the edit line's text.
void rebuildRow(FrontEndObject *object)
{
    ListBoxPart *l = LISTBOX_part(object);
    // Room for the old row, the longest edit text, a separator per column and the terminator.
    int32_t room = l->charsPerItem + l->editLongest + l->columns + 1;
    auto *row = static_cast<char16_t *>(FERES_alloc("listrow", room * (int32_t)sizeof(char16_t), 0));
    if (!row)
        return;
    int32_t n = 0;
    for (int32_t c = 0; c < l->columns; c++) {
        if (c > 0 && n < room - 1)
            row[n++] = u';';
        // The edited column comes from the edit line, as its cell still holds the old text: cells
        // Tom, 7 and x with 42 typed in the second give "Tom;42;x".
        const char16_t *text = c == l->editColumn ? l->edit.text : l->cells[(size_t)l->editItem * l->columns + c].text;
        for (; text && *text && n < room - 1; text++)
            row[n++] = *text;
    }
    row[n] = 0;
    LISTBOX_setRow(object, row, l->editItem);
    FERES_free(row);
    // Taken after LISTBOX_setRow, so the width measured from the edit text with the edit font is
    // the one that stays.
    ListCell &cell = l->cells[(size_t)l->editItem * l->columns + l->editColumn];
    cell.width = LISTBOX_measure(l->edit.text, l->edit.font);
    LISTBOX_redraw(object);
}

} // namespace

// Tells the owning screen which list changed; a list without an owner changes silently.
void LISTBOX_notify(FrontEndObject *object)
{
    if (object && object->owner)
        SCREEN_send(object->owner, SMSG_LISTSELECTION, (intptr_t)object, 0);
}

void LISTBOX_redraw(FrontEndObject *object)
{
    FEOBJ_markDirty(object);
}

// Follows the links forward from this list only, so a list that links to this one without being
// linked back is not seen.
int32_t LISTBOX_chainFocused(FrontEndObject *object)
{
    for (FrontEndObject *o = object; o;) {
        if (FEOBJ_hasFocus(o))
            return 1;
        ListBoxPart *l = LISTBOX_part(o);
        if (!l || !l->link || l->link == o || l->link == object)
            break;
        o = l->link;
    }
    return 0;
}

void LISTBOX_pointer(FrontEndObject *object, uint32_t word)
{
    ListBoxPart *l = LISTBOX_part(object);
    // While a cell is edited or the list is held, the pointer must not carry the selection away.
    if (!LISTBOX_usable(object) || !FEOBJ_hasFocus(object) || (l->flags & (LIST_EDITING | LIST_HOLD)))
        return;
    if (l->itemWidth <= 0 || l->rowHeight <= 0)
        return;
    float dx = (float)signedField(word, 0) - object->x;
    float dy = (float)signedField(word, 11) - object->y;
    // Rounded down, not toward zero: 5 pixels left of the list with width 50 gives -1 and is
    // refused, where a plain cast would give column 0.
    int32_t column = (int32_t)std::floor(dx / l->itemWidth);
    int32_t row = (int32_t)std::floor(dy / l->rowHeight);
    if (column < 0 || column >= std::min<int32_t>(l->count, l->visiblePerRow))
        return;
    // The + 1 admits a part-filled last row. When the rows come out even it lets one row too many
    // through, and the item test below refuses that.
    if (row < 0 || row >= std::min<int32_t>(l->visibleRows, l->count / l->perRow + 1))
        return;
    int32_t listRow = firstRow(l) + row;
    // With 3 per row, 2 rows scrolled off and nothing sideways, pointing at row 1, column 2 gives
    // listRow 3 and item 3 * 3 + 2 = 11.
    int32_t item = listRow * l->perRow + firstColumn(l) + column;
    if (item >= l->count || item == l->selected)
        return;
    if (l->states && l->selected >= 0 && l->selected < l->capacity)
        l->states[l->selected] &= (uint8_t)~ITEM_SELECTED;
    // With LIST_ROWPOINT, pointing anywhere in a row selects the first item showing in it.
    l->selected = (int16_t)((l->flags & LIST_ROWPOINT) ? listRow * l->perRow + firstColumn(l) : item);
    if (l->states && l->selected < l->capacity)
        l->states[l->selected] |= ITEM_SELECTED;
    if ((object->flags & OBJECT_HIGHLIGHT) && l->highlight && (l->highlight->flags & TEX_LOADED)) {
        followRow(object, listRow);
        // With LIST_ROWPOINT, moving along a row passes the test against the selection again and
        // again; comparing rows keeps that silent.
        if (listRow != g_pointer.lastRow)
            WIDGET_playSound(SOUND_LINKED, 2);
        g_pointer.lastRow = listRow;
    }
    LISTBOX_redraw(object);
    LISTBOX_notify(object);
}

// 1 when the press or release was swallowed.
int32_t LISTBOX_press(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    (void)a;
    ListBoxPart *l = LISTBOX_part(object);
    bool disabledItem = l->states && l->selected >= 0 && l->selected < l->capacity &&
                        (l->states[l->selected] & ITEM_DISABLED);
    // The whole of b is compared, not a single bit. Both press and release are swallowed on a
    // disabled item, but the refusal is heard once, on the press.
    if ((uint32_t)b == POINTER_ONLY && disabledItem) {
        if (message == OMSG_PRESS)
            WIDGET_playSound(SOUND_REFUSED, 2);
        return 1;
    }
    if (message != OMSG_RELEASE)
        return 0;
    // The release itself brings no position here, so the last one stored by LISTBOX_tick is used.
    l->releaseX = l->pointerX;
    l->releaseY = l->pointerY;
    int32_t code = (int32_t)((uint32_t)b & 0xFFFF);
    if ((l->flags & LIST_EDITING) && code && l->edit.text) {
        // An answer of 0 means the edit line took the key, so the row is rebuilt at once and the
        // key goes no further. Any other answer leaves the key to the caller.
        if (EDIT_key(&l->edit, code, l->filter) == 0) {
            rebuildRow(object);
            return 1;
        }
    }
    return 0;
}

void LISTBOX_tick(FrontEndObject *object, const uint32_t *pointer, uint32_t frameTime)
{
    ANIM_updateProperties(object);
    ANIM_applyProperties(object);
    ListBoxPart *l = LISTBOX_part(object);
    // Without a pointer the last known position stays, and a later release still uses it.
    if (pointer) {
        l->pointerX = signedField(*pointer, 0);
        l->pointerY = signedField(*pointer, 11);
    }
    if ((l->flags & LIST_EDITING) && EDIT_blink(&l->edit, frameTime))
        LISTBOX_redraw(object);
}

void LISTBOX_focus(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    // Focus may not change during a text entry.
    if (!LISTBOX_usable(object) || FE_inTextEntry())
        return;
    FEOBJ_defaultHandler(object, message, a, b);
    // The linked lists are redrawn as well, because LISTBOX_chainFocused counts a list as focused
    // when one further along its chain is.
    for (FrontEndObject *o = object; o;) {
        LISTBOX_redraw(o);
        ListBoxPart *l = LISTBOX_part(o);
        if (!l || !l->link || l->link == o || l->link == object)
            break;
        o = l->link;
    }
    LISTBOX_notify(object);
}

void LISTBOX_editStart(FrontEndObject *object, int32_t item, int32_t column)
{
    ListBoxPart *l = LISTBOX_part(object);
    // A second start during an edit would overwrite edit.text, the pointer LISTBOX_editEnd has to
    // free.
    if ((l->flags & LIST_EDITING) || !cellValid(l, item, column))
        return;
    EDIT_setup(&l->edit, 0);
    l->columns = (uint8_t)LISTBOX_parseFormat(l->format, l->column);
    float width = 0.0f;
    // A column without a width takes the last one given before it: with widths 100, none and 40,
    // the second column is edited at 100. The parser clears the given marks but not old values, so
    // the mark must be tested.
    for (int32_t c = 0; c <= column; c++) {
        if (l->column[c].given[GIVEN_WIDTH])
            width = l->column[c].width;
    }
    l->edit.font = (int8_t)LISTBOX_columnFont(l, column);
    l->edit.boxWidth = width;
    l->edit.longest = l->editLongest > 0 ? l->editLongest : 0;
    l->edit.lines = 1;
    int32_t room = l->edit.longest + 1;
    l->edit.text = static_cast<char16_t *>(FERES_alloc("listed", room * (int32_t)sizeof(char16_t), 0));
    // LIST_EDITING is not set yet, so a failed allocation leaves the list out of editing and no
    // text entry begun.
    if (!l->edit.text)
        return;
    std::memset(l->edit.text, 0, (size_t)room * sizeof(char16_t));
    copyCell(l, item, column, l->edit.text, room);
    l->edit.cursor = (uint16_t)EDIT_length(l->edit.text);
    l->editItem = (int16_t)item;
    l->editColumn = (int16_t)column;
    l->flags |= LIST_EDITING;
    FE_beginTextEntry();
    LISTBOX_redraw(object);
}

// Nothing is stored here, since the row was rebuilt with each key the edit line took. Call it only
// for an edit that really started, as FE_endTextEntry runs regardless.
void LISTBOX_editEnd(FrontEndObject *object)
{
    ListBoxPart *l = LISTBOX_part(object);
    l->flags &= (uint16_t)~LIST_EDITING;
    FERES_free(l->edit.text);
    l->edit.text = nullptr;
    FE_endTextEntry();
    LISTBOX_redraw(object);
}

// The cell is not checked here but when LISTBOX_copyRemembered reads it, so the list may change in
// between.
void LISTBOX_remember(FrontEndObject *object, int32_t item, int32_t column)
{
    ListBoxPart *l = LISTBOX_part(object);
    l->rememberedItem = (int16_t)item;
    l->rememberedColumn = (int16_t)column;
}

// The buffer needs room for charsPerItem characters, terminator included, and at least one. A
// remembered cell that is no longer valid gives an empty string.
void LISTBOX_copyRemembered(FrontEndObject *object, char16_t *buffer)
{
    ListBoxPart *l = LISTBOX_part(object);
    if (!buffer)
        return;
    buffer[0] = 0;
    if (cellValid(l, l->rememberedItem, l->rememberedColumn))
        copyCell(l, l->rememberedItem, l->rememberedColumn, buffer, l->charsPerItem);
}

int32_t LISTBOX_releaseColumn(FrontEndObject *object)
{
    ListBoxPart *l = LISTBOX_part(object);
    float dx = (float)l->releaseX - object->x + l->offsetX;
    if (dx < 0.0f || l->itemWidth <= 0)
        return -1;
    // Folds the position into a single item, as all items share one column layout: 450 with an
    // item width of 200 becomes 50.
    dx = std::fmod(dx, (float)l->itemWidth);
    float x = 0.0f, width = 0.0f;
    for (int32_t c = 0; c < l->columns; c++) {
        const ColumnFormat &f = l->column[c];
        // The previous column's width is added before this column's replaces it. Widths 100 and
        // 60, then a column with just x 200, cover 0 to 100, 100 to 160 and 200 to 260; a release
        // at 180 falls in the gap and gives -1.
        if (c > 0 && !f.given[GIVEN_X])
            x += width;
        if (f.given[GIVEN_WIDTH])
            width = f.width;
        if (f.given[GIVEN_X])
            x = f.x;
        if (dx >= x && dx < x + width)
            return c;
    }
    return -1;
}

// Moves other over the first object cell that names it and answers 1 if its place changed. Columns
// are searched from the left, each through all items, so with duplicates the leftmost column wins,
// then the lowest item.
int32_t LISTBOX_placeObject(FrontEndObject *object, FrontEndObject *other)
{
    ListBoxPart *l = LISTBOX_part(object);
    if (!other)
        return 0;
    int32_t columns = l->columns > 0 ? l->columns : 1;
    float x = 0.0f, width = 0.0f;
    for (int32_t c = 0; c < l->columns && l->cells; c++) {
        const ColumnFormat &f = l->column[c];
        if (c > 0 && !f.given[GIVEN_X])
            x += width;
        if (f.given[GIVEN_WIDTH])
            width = f.width;
        if (f.given[GIVEN_X])
            x = f.x;
        if (f.cellKind != CELL_OBJECT)
            continue;
        for (int32_t item = 0; item < l->count; item++) {
            const char16_t *text = l->cells[(size_t)item * columns + c].text;
            // An empty cell or a lone "0" names no object.
            if (!text || !text[0] || (text[0] == u'0' && !text[1]))
                continue;
            uint32_t id = 0;
            bool ended = false;
            for (int32_t k = 0; k < 4; k++) {
                // Once the text has ended, the rest of the id is filled with spaces and nothing
                // past the terminator is read: "ab" becomes 0x61622020. Characters after the
                // fourth are ignored.
                ended = ended || !text[k];
                id = id << 8 | (ended ? (uint32_t)' ' : (uint32_t)(text[k] & 0xFF));
            }
            if (id != other->id)
                continue;
            float position[3] = {object->x - l->offsetX + x,
                                 object->y - l->offsetY + (float)(item / l->perRow) * l->rowHeight, other->z};
            // Compared before the send, which may already change other's position.
            bool moved = position[0] != other->x || position[1] != other->y;
            FEOBJ_send(other, OMSG_SETPOS, (intptr_t)position, 0);
            // The list's rectangle, in the placed object's own frame.
            float from[2] = {object->x - position[0], object->y - position[1]};
            // With the list at x 100, the cell at 150 and clip[2] at 200, the horizontal range
            // runs from -50 to 150, so the object is cut at the list's edges and not at its own.
            float to[2] = {object->x + object->clip[2] - position[0], object->y + object->clip[3] - position[1]};
            FEOBJ_send(other, OMSG_SETCLIP, (intptr_t)from, (intptr_t)to);
            return moved ? 1 : 0;
        }
    }
    // An object no cell names is put at the display's bottom right corner, out of view; the answer
    // is 0 even if this moved it.
    float away[3] = {(float)DISPLAY_width(), (float)DISPLAY_height(), other->z};
    FEOBJ_send(other, OMSG_SETPOS, (intptr_t)away, 0);
    return 0;
}
