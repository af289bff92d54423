// The list's record: what a layout gives it, its buffers from load to
// unload, and the row texts that fill the item slots cell by cell.
#include "game/fe/kinds/listbox_internal.h"

#include "game/fe/core/feobj.h"
#include "game/fe/core/layout.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"

#include <cstring>
#include <new>

namespace {

// Offsets in the layout's record, from the record's start.
constexpr uint32_t OFF_FLAGS = 184;
// These offsets count from the start of the whole record, but readList is handed only what follows
// the common part. Go through its `at` helper, which subtracts FEOBJ_COMMONSIZE, and never index
// `part` with them directly.
constexpr uint32_t OFF_FONT = 2300;
constexpr uint32_t OFF_COLOURS = 2301;
constexpr uint32_t OFF_FORMAT = 2306;
constexpr uint32_t OFF_COUNT = 2832;
constexpr uint32_t OFF_CHARS = 2836;
constexpr uint32_t OFF_PERROW = 2838;
constexpr uint32_t OFF_ROWS = 2840;
constexpr uint32_t OFF_ROWHEIGHT = 2842;
constexpr uint32_t OFF_ITEMWIDTH = 2844;
constexpr uint32_t OFF_VISIBLEPERROW = 2846;
constexpr uint32_t OFF_VISIBLEROWS = 2848;
constexpr uint32_t OFF_SELECTED = 2850;
constexpr uint32_t OFF_STYLE = 2864;
constexpr uint32_t OFF_BOX = 2868;
constexpr uint32_t OFF_HIGHLIGHTNAME = 2884;
constexpr uint32_t OFF_HIGHLIGHTSHAPE = 2948;
constexpr uint32_t OFF_BOXCOLOURS = 2956;
constexpr uint32_t OFF_CURSORNAME = 2972;
constexpr uint32_t OFF_CURSORSHAPE = 3036;
constexpr uint32_t OFF_LONGEST = 3044;
constexpr uint32_t OFF_REPEAT = 3100;
constexpr uint32_t RECORD_SIZE = 3120;
// Both names fill their space exactly: 2884 + 64 = 2948, where the highlight's shape starts, and
// 2972 + 64 = 3036, where the cursor's does.
constexpr uint32_t NAME_BYTES = 64;

// Puts the value together byte by byte, low byte first, so the record needs no alignment. Bytes 01
// 02 00 00 give 513.
uint32_t u32at(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int16_t i16at(const uint8_t *p)
{
    // The cast brings the sign back: bytes FF FF add up to 65535 and come out as -1.
    return (int16_t)(p[0] | p[1] << 8);
}

float f32at(const uint8_t *p)
{
    uint32_t bits = u32at(p);
    float f;
    // The bits are copied, not read through a cast pointer, which the language's aliasing rules
    // forbid.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// `out` must have room for 64 bytes. The last one is overwritten with zero, so a name that fills
// its field is cut to 63 characters.
void nameAt(char *out, const uint8_t *p)
{
    std::memcpy(out, p, NAME_BYTES);
    out[NAME_BYTES - 1] = 0;
}

int32_t readList(FrontEndObject *object, const uint8_t *part, uint32_t size, const LayoutReader *layout)
{
    (void)layout;
    // `size` leaves out the common part, so that is added back before the comparison. A short
    // record is refused before the object's part is touched.
    if (size + FEOBJ_COMMONSIZE < RECORD_SIZE)
        return 0;
    auto at = [&](uint32_t offset) { return part + (offset - FEOBJ_COMMONSIZE); };
    // Builds the part in storage the object already owns. The format loop below writes no
    // terminator itself, so it relies on the fresh value-initialised part for the zero after the
    // text.
    auto *list = new (object->kindPart) ListBoxPart{};
    list->flags = (uint16_t)(at(OFF_FLAGS)[0] | at(OFF_FLAGS)[1] << 8);
    list->font = (int8_t)*at(OFF_FONT);
    list->plainColour = at(OFF_COLOURS)[0];
    list->selectedColour = at(OFF_COLOURS)[1];
    list->markedColour = at(OFF_COLOURS)[2];
    list->disabledColour = at(OFF_COLOURS)[3];
    // The 8-bit format text, turned into UTF-16.
    for (uint32_t i = 0; i < LIST_FORMATBYTES - 1 && at(OFF_FORMAT)[i]; i++)
        list->format[i] = at(OFF_FORMAT)[i];
    list->count = i16at(at(OFF_COUNT));
    list->charsPerItem = i16at(at(OFF_CHARS));
    list->perRow = i16at(at(OFF_PERROW));
    list->rows = i16at(at(OFF_ROWS));
    list->rowHeight = i16at(at(OFF_ROWHEIGHT));
    list->itemWidth = i16at(at(OFF_ITEMWIDTH));
    list->visiblePerRow = i16at(at(OFF_VISIBLEPERROW));
    list->visibleRows = i16at(at(OFF_VISIBLEROWS));
    list->selected = i16at(at(OFF_SELECTED));
    list->style = u32at(at(OFF_STYLE));
    // Four floats and four colours of 4 bytes each, so either block takes 16 bytes: the box runs
    // from 2868 to 2884, the colours from 2956 to 2972.
    for (int32_t i = 0; i < 4; i++) {
        list->box[i] = f32at(at(OFF_BOX) + 4 * i);
        list->boxColours[i] = u32at(at(OFF_BOXCOLOURS) + 4 * i);
    }
    nameAt(list->highlightName, at(OFF_HIGHLIGHTNAME));
    list->highlightShape = u32at(at(OFF_HIGHLIGHTSHAPE));
    nameAt(list->cursorName, at(OFF_CURSORNAME));
    list->cursorShape = u32at(at(OFF_CURSORSHAPE));
    list->editLongest = i16at(at(OFF_LONGEST));
    list->repeat = (int32_t)u32at(at(OFF_REPEAT));
    return 1;
}

// Every cell starts empty rather than with no text, so that drawing and
// copying never meet a null.
char16_t g_emptyCell[1] = {0};

// A format without columns still counts as one, so the cell table has at least one cell per item
// and the step from item to item is never zero.
int32_t columnsOf(const ListBoxPart *list)
{
    return list->columns > 0 ? list->columns : 1;
}

// Gives zeroed memory for at least one element even when asked for none. The result can be null,
// and no constructor runs, so T has to be a type for which all-zero bytes are a valid start.
template <typename T> T *allocate(const char *tag, int32_t n)
{
    if (n <= 0)
        n = 1;
    auto *block = static_cast<T *>(FERES_alloc(tag, n * (int32_t)sizeof(T), 0));
    if (block)
        std::memset(static_cast<void *>(block), 0, (size_t)n * sizeof(T));
    return block;
}

// A ring list keeps text for its visible rows plus one and reuses those slots in turn. With 100
// items and 8 visible rows it has 9 slots, where a plain list has 100. States and cells are sized
// by capacity in both cases.
int32_t slotCount(const ListBoxPart *list)
{
    return (list->flags & LIST_RING) ? list->visibleRows + 1 : list->capacity;
}

} // namespace

const FeKindLayout LISTBOX_layout = {readList, sizeof(ListBoxPart), nullptr, 0};

// Gives null for a null object, another kind or an object without its part, so one test covers all
// three in the functions below.
ListBoxPart *LISTBOX_part(FrontEndObject *object)
{
    return object && object->kind == KIND_LISTBOX && object->kindPart ? static_cast<ListBoxPart *>(object->kindPart)
                                                                       : nullptr;
}

void LISTBOX_create(FrontEndObject *object)
{
    new (object->kindPart) ListBoxPart{};
}

// Walks capacity times columns, so the table must already have been made for the current column
// count. A missing table is skipped.
void LISTBOX_clearCells(ListBoxPart *list)
{
    int32_t n = list->capacity * columnsOf(list);
    for (int32_t i = 0; list->cells && i < n; i++)
        list->cells[i] = ListCell{g_emptyCell, 0.0f, 0, 0};
}

int32_t LISTBOX_load(FrontEndObject *object)
{
    ListBoxPart *list = LISTBOX_part(object);
    if (!list)
        return 0;
    object->clip[0] = object->clip[1] = 0.0f;
    object->clip[2] = object->width;
    object->clip[3] = object->height;
    list->highlight = list->highlightName[0] ? TEX_add(list->highlightName, list->highlightShape, 0) : nullptr;
    list->edit.cursorPicture = list->cursorName[0] ? TEX_add(list->cursorName, list->cursorShape, 0) : nullptr;
    // These minimums keep the capacity at one or more, and leave each slot at least the one unit
    // that LISTBOX_setRow needs for its terminator.
    if (list->perRow < 1)
        list->perRow = 1;
    if (list->rows < 1)
        list->rows = 1;
    if (list->charsPerItem < 1)
        list->charsPerItem = 1;
    list->capacity = (int16_t)(list->perRow * list->rows);
    // The sizes fixed here bound every count and index later.
    LISTBOX_unload(object);
    // LISTBOX_slot checks against this number in both modes, not only for a ring list.
    list->ringSlots = (int16_t)slotCount(list);
    // One block holds all slots end to end, each charsPerItem units long.
    list->items = allocate<char16_t>("itembuffer", list->ringSlots * list->charsPerItem);
    list->states = allocate<uint8_t>("itemStatus", list->capacity);
    // The layout's count is forced into 0 to capacity, since LISTBOX_append and LISTBOX_delete use
    // it as an index.
    if (list->count > list->capacity)
        list->count = list->capacity;
    if (list->count < 0)
        list->count = 0;
    list->flags |= LIST_WHOLE;
    if (list->perRow > 1)
        list->flags |= LIST_HORIZONTAL;
    if (list->rows > 1)
        list->flags |= LIST_VERTICAL;
    list->fill = nullptr;
    object->opacity = 1.0f;
    // The format has to be parsed before the cells are allocated, because it decides the table's
    // size: 30 items with 4 columns need 120 cells.
    list->columns = (uint8_t)LISTBOX_parseFormat(list->format, list->column);
    list->cells = allocate<ListCell>("itemp", list->capacity * columnsOf(list));
    LISTBOX_clearCells(list);
    // The layout's selection is tested against the capacity, not the count, so an item that has no
    // row yet can start out selected. A negative selection marks nothing.
    if (list->states && list->selected >= 0 && list->selected < list->capacity)
        list->states[list->selected] |= ITEM_SELECTED;
    LISTBOX_redraw(object);
    return 0;
}

void LISTBOX_unload(FrontEndObject *object)
{
    ListBoxPart *list = LISTBOX_part(object);
    if (!list)
        return;
    // Editing is ended first, while the buffers are still there.
    if (list->flags & LIST_EDITING)
        LISTBOX_editEnd(object);
    list->highlight = nullptr;
    list->edit.cursorPicture = nullptr;
    FERES_free(list->items);
    FERES_free(list->states);
    FERES_free(list->cells);
    list->items = nullptr;
    list->states = nullptr;
    list->cells = nullptr;
}

// `item` is a slot number here. For a plain list that is the item's own number; for a ring list it
// is the place LISTBOX_setRow took from ringSlot.
char16_t *LISTBOX_slot(ListBoxPart *list, int32_t item)
{
    if (!list->items || item < 0 || item >= list->ringSlots)
        return nullptr;
    return list->items + (size_t)item * (size_t)list->charsPerItem;
}

// A font given for one column carries on to the columns after it. With list font 2 and font 5
// given in column 1, column 0 uses 2 and columns 1 and 2 use 5.
int32_t LISTBOX_columnFont(const ListBoxPart *list, int32_t column)
{
    int32_t font = list->font;
    for (int32_t c = 0; c <= column && c < list->columns; c++) {
        if (list->column[c].given[GIVEN_FONT])
            font = list->column[c].font;
    }
    return font;
}

// Leaves `font` set as the current drawing font, so code that draws afterwards must choose its
// own. Null or empty text returns before that.
float LISTBOX_measure(const char16_t *text, int32_t font)
{
    if (!text || !text[0])
        return 0.0f;
    FEDRAW_setFont(font);
    int32_t width = 0;
    FEDRAW_measureText(text, nullptr, nullptr, &width, nullptr);
    return (float)width;
}

// Cuts `row` at semicolons and pours the fields into the column templates in order. Row "Red;12"
// with templates "%s" and "No %s" fills the slot with "Red" and "No 12", each ended by a zero, and
// points the cells at them. The result is 0 on every path, so it tells the caller nothing.
int32_t LISTBOX_setRow(FrontEndObject *object, const char16_t *row, int32_t item)
{
    ListBoxPart *list = LISTBOX_part(object);
    if (!list || !list->items || !list->cells || item < 0 || item >= list->capacity)
        return 0;
    list->flags |= LIST_SCROLLED;
    int32_t slotIndex = item;
    // In a ring the text goes to the next slot in turn whatever the item's number, while state and
    // cells stay under the item. With 9 slots the place after 8 is 0, so the ninth later call
    // overwrites this text.
    if (list->flags & LIST_RING) {
        slotIndex = list->ringSlot;
        list->ringSlot = (int16_t)((list->ringSlot + 1) % list->ringSlots);
    }
    char16_t *slot = LISTBOX_slot(list, slotIndex);
    if (!slot)
        return 0;
    // The last unit of the slot is kept for a terminator: a row longer than
    // its slot is cut there, every cell still ended.
    char16_t *last = slot + list->charsPerItem - 1;
    // One write position serves the whole row: each cell starts where the one before it ended.
    char16_t *write = slot;
    list->states[item] |= ITEM_SET;
    // A null row acts as an empty one: the placeholders add nothing, but the fixed text of the
    // templates still appears.
    const char16_t *field = row ? row : g_emptyCell;
    bool fieldsLeft = true;
    // Takes one field and moves `field` past its semicolon. When the row ends instead, fieldsLeft
    // goes false and later placeholders stay empty.
    auto nextField = [&](bool colourCodes, ListCell *cell) {
        if (!fieldsLeft)
            return;
        const char16_t *p = field;
        while (*p && *p != u';') {
            // The tests run left to right and stop at the first mismatch, so a row ending in the
            // middle of a code is not read past its zero. "{c3}" sets colour 3 and adds no text;
            // the last code in a cell wins.
            if (colourCodes && p[0] == u'{' && p[1] == u'c' && p[2] >= u'0' && p[2] <= u'9' && p[3] == u'}') {
                cell->flags |= 1;
                cell->colour = (uint8_t)(p[2] - u'0');
                p += 4;
                continue;
            }
            // A full slot only stops the copying. The scan goes on to the semicolon, so the next
            // field still starts in the right place.
            if (write < last)
                *write++ = *p;
            p++;
        }
        if (*p == u';')
            field = p + 1;
        else
            fieldsLeft = false;
    };
    ListCell *cells = list->cells + (size_t)item * (size_t)columnsOf(list);
    for (int32_t c = 0; c < list->columns; c++) {
        ListCell *cell = &cells[c];
        cell->text = write;
        cell->flags = 0;
        cell->colour = 0;
        const char16_t *t = list->column[c].cellTemplate;
        // A column of kind CELL_NONE gets an empty text and uses up no field of the row.
        if (list->column[c].cellKind != CELL_NONE) {
            while (*t) {
                // Both forms take a field, but only %s reads colour codes; %o copies them as plain
                // text.
                if (t[0] == u'%' && (t[1] == u's' || t[1] == u'o')) {
                    nextField(t[1] == u's', cell);
                    t += 2;
                    continue;
                }
                // Any other percent sign is dropped and what follows is looked at afresh, so "%d"
                // leaves "d".
                if (t[0] == u'%') {
                    t++;
                    continue;
                }
                if (write < last)
                    *write++ = *t;
                t++;
            }
        }
        *write = 0;
        // Measured here, after the terminator is in place, with the font that holds for this
        // column.
        cell->width = LISTBOX_measure(cell->text, LISTBOX_columnFont(list, c));
        // Steps over the terminator to the next cell's start. In a slot of 8 units "Red" takes 0
        // to 3, so "No 12" starts at 4 and is cut to "No " with its zero at 7. Cells after that
        // share unit 7 and are empty.
        if (write < last)
            write++;
    }
    if (list->columns == 0)
        *write = 0;
    return 0;
}

int32_t LISTBOX_append(FrontEndObject *object, const char16_t *row)
{
    ListBoxPart *list = LISTBOX_part(object);
    if (!list || list->count >= list->capacity)
        return 0;
    int32_t item = list->count;
    LISTBOX_setRow(object, row, item);
    // LISTBOX_setRow has just set ITEM_SET, and this clears it again: an appended item starts with
    // no state bits. The order of the two matters.
    list->states[item] = 0;
    list->count++;
    return 0;
}

int32_t LISTBOX_delete(FrontEndObject *object, int32_t item)
{
    ListBoxPart *list = LISTBOX_part(object);
    if (!list || !list->states || item < 0 || item >= list->count)
        return 0;
    int32_t columns = columnsOf(list);
    // The number of items behind the deleted one: with 5 items, deleting item 1 moves 3.
    int32_t after = list->count - item - 1;
    if (after > 0) {
        std::memmove(list->states + item, list->states + item + 1, (size_t)after);
        // A ring list's texts are not stored in item order, so only its states move down.
        if (!(list->flags & LIST_RING)) {
            char16_t *to = LISTBOX_slot(list, item);
            std::memmove(to, to + list->charsPerItem, (size_t)after * list->charsPerItem * sizeof(char16_t));
            ListCell *cells = list->cells + (size_t)item * columns;
            std::memmove(cells, cells + columns, (size_t)after * columns * sizeof(ListCell));
            // The moved cells point into the slot they came from.
            for (int32_t i = 0; i < after * columns; i++) {
                // The texts moved down by one slot, so the pointers must follow. The shared empty
                // cell lies outside the buffer and keeps its address.
                if (cells[i].text != g_emptyCell)
                    cells[i].text -= list->charsPerItem;
            }
        }
    }
    // The count drops first, so that it is the index of the freed last place, whose state is then
    // cleared for the next append.
    list->count--;
    list->states[list->count] = 0;
    return 0;
}

void LISTBOX_empty(FrontEndObject *object)
{
    ListBoxPart *list = LISTBOX_part(object);
    if (!list)
        return;
    // Keeps the buffers. The old texts stay in their slots, but no cell points at them any more.
    list->count = 0;
    if (list->states)
        std::memset(list->states, 0, (size_t)list->capacity);
    LISTBOX_clearCells(list);
}

void LISTBOX_setFormat(FrontEndObject *object, const char16_t *format)
{
    ListBoxPart *list = LISTBOX_part(object);
    if (!list)
        return;
    int32_t n = 0;
    for (; format && format[n] && n < LIST_FORMATCHARS - 1; n++)
        list->format[n] = format[n];
    list->format[n] = 0;
    // Read before the parse, which overwrites the column count.
    int32_t before = columnsOf(list);
    list->columns = (uint8_t)LISTBOX_parseFormat(list->format, list->column);
    // The cell records were made for the columns at load: more columns get
    // a new table (every cell empty, as a reparse leaves them).
    if (columnsOf(list) > before && list->capacity > 0) {
        FERES_free(list->cells);
        list->cells = allocate<ListCell>("itemp", list->capacity * columnsOf(list));
    }
    // Needed even when the table is kept: a new column count changes where each item's cells lie.
    // The rows must be set again after a format change.
    LISTBOX_clearCells(list);
    LISTBOX_redraw(object);
}
