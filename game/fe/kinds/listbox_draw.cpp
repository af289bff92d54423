// Drawing the visible items: the fill callback for items without text,
// the item's colour by its state, the highlight behind the selected item,
// each cell clipped to its column, and the cursor of a cell being edited.
#include "game/fe/kinds/listbox_internal.h"

#include "game/fe/core/feobj.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/res/tex.h"

#include <algorithm>

namespace {

// Draws the visible part of a list, starting at the item its scroll offsets point to. LISTBOX_draw
// decides whether to draw at all, settles the clip and highlight for the whole pass, and has the
// fill callback supply missing texts just before drawItem reads the cells. The scrolled flag
// steers that filling and is cleared once the pass ends. The dirty mark is cleared only by a
// regular draw outside 3D mode.
constexpr uint32_t OBJECT_HIGHLIGHT = 1u << 5;
constexpr uint32_t SHAPE_BOX = 2;
constexpr float RIGHT_MARGIN = 5.0f;
constexpr float CURSOR_DROP = 16.0f;

// Holds two corners in the same coordinates as the object's position, not a corner and a size.
struct Clip {
    float x0, y0, x1, y1;
};

Clip intersect(const Clip &a, const Clip &b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool textureLoaded(const TextureEntry *entry)
{
    return entry && (entry->flags & TEX_LOADED);
}

// The order of the tests is the priority: marked beats selected, and selected beats disabled. The
// answer -1 tells drawItem that column and cell colours may apply.
int32_t itemColour(const FrontEndObject *object, const ListBoxPart *l, int32_t item, bool selectedColour)
{
    uint8_t state = l->states ? l->states[item] : 0;
    if (state & ITEM_MARKED)
        return l->markedColour;
    if (item == l->selected && selectedColour)
        return l->selectedColour;
    if (FEOBJ_isDisabled(object) || (state & ITEM_DISABLED))
        return l->disabledColour;
    return -1; // plain
}

// Copies the text up to the edit cursor into a terminated buffer, since the measuring call takes a
// whole string. At most 256 characters are counted.
float editTextWidth(const ListBoxPart *l, int32_t font)
{
    if (!l->edit.text)
        return 0.0f;
    char16_t before[LIST_FORMATCHARS] = {};
    int32_t n = 0;
    for (; n < l->edit.cursor && n < LIST_FORMATCHARS - 1 && l->edit.text[n]; n++)
        before[n] = l->edit.text[n];
    return LISTBOX_measure(before, font);
}

void drawItem(FrontEndObject *object, ListBoxPart *l, int32_t item, float left, float top, const Clip &clip,
              bool highlight, bool selectedColour)
{
    int32_t colour = itemColour(object, l, item, selectedColour);
    bool plain = colour < 0;
    if (plain)
        colour = l->plainColour;
    FEDRAW_setClip(clip.x0, clip.y0, clip.x1, clip.y1);
    if (item == l->selected && l->count > 0 && highlight) {
        // The picture wins when both styles are set, and the box stands in while the picture is
        // not loaded.
        if ((l->style & HIGHLIGHT_TEXTURE) && textureLoaded(l->highlight)) {
            FEDRAW_drawShape(l->highlight, left + l->box[0], top + l->box[1]);
        } else if (l->style & HIGHLIGHT_BOX) {
            uint32_t flags = FEDRAW_getShapeFlags();
            if (l->style & HIGHLIGHT_SHAPEFLAG)
                FEDRAW_setShapeFlags(flags | SHAPE_BOX);
            FEDRAW_fillBox(left + l->box[0], top + l->box[1], l->box[2], l->box[3], l->boxColours[0],
                           l->boxColours[1], l->boxColours[2], l->boxColours[3]);
            // Puts the earlier flags back so that the box flag does not affect later drawing.
            FEDRAW_setShapeFlags(flags);
        }
    }
    int32_t columns = l->columns > 0 ? l->columns : 1;
    // Cells lie item after item: with 4 columns, item 3 starts at cell 12.
    const ListCell *cells = l->cells + (size_t)item * (size_t)columns;
    float width = 0.0f, x = 0.0f, y = 0.0f;
    uint8_t align = ALIGN_LEFT;
    int32_t font = l->font;
    int32_t textColour = colour;
    bool editing = (l->flags & LIST_EDITING) && l->editItem == item && FEOBJ_hasFocus(object) &&
                   textureLoaded(l->edit.cursorPicture) && l->edit.phase == 1;
    for (int32_t c = 0; c < l->columns; c++) {
        const ColumnFormat &f = l->column[c];
        // Column settings carry over until a later column gives its own. This step must come
        // before the width is replaced, as it needs the previous column's width: widths 100 and 50
        // put the third column at 150.
        if (c > 0 && !f.given[GIVEN_X])
            x += width;
        if (f.given[GIVEN_WIDTH])
            width = f.width;
        if (f.given[GIVEN_X])
            x = f.x;
        if (f.given[GIVEN_Y])
            y = f.y;
        if (f.given[GIVEN_ALIGN])
            align = f.align;
        if (f.given[GIVEN_FONT])
            font = f.font;
        if (f.given[GIVEN_COLOUR] && plain)
            textColour = f.colour;
        if (f.cellKind == CELL_NONE || !cells)
            continue;
        const ListCell &cell = cells[c];
        // A cell's own colour beats the column's, but neither shows on a marked, selected or
        // disabled item.
        int32_t drawColour = plain && (cell.flags & 1) ? cell.colour : textColour;
        Clip cellClip = intersect(clip, {left + x, top, left + x + width, top + object->clip[3]});
        FEDRAW_setClip(cellClip.x0, cellClip.y0, cellClip.x1, cellClip.y1);
        float offset = 0.0f;
        // Text wider than its column stays at the left, so its beginning remains visible. In a
        // column of 100, a text of 40 is moved by 30 when centred and by 55 when right-aligned.
        if (cell.width <= width) {
            if (align == ALIGN_CENTRE)
                offset = (width - cell.width) * 0.5f;
            else if (align == ALIGN_RIGHT)
                offset = width - cell.width - RIGHT_MARGIN;
        }
        FEDRAW_setFont(font);
        FEDRAW_setTextColour(drawColour);
        if (cell.text && cell.text[0])
            FEDRAW_drawText(cell.text, left + x + offset, top + y);
        if (editing && c == l->editColumn)
            FEDRAW_drawShape(l->edit.cursorPicture, left + x + offset + editTextWidth(l, font),
                             top + y + CURSOR_DROP);
    }
}

} // namespace

int32_t LISTBOX_draw(FrontEndObject *object, const float *rect)
{
    ListBoxPart *l = LISTBOX_part(object);
    if (!l || FEOBJ_isHidden(object) || FEDRAW_buttonState(object, rect) == 3)
        return 0;
    // An overlap draw goes ahead even when the list is not marked, because something else caused
    // the redraw.
    if (!rect && !FEOBJ_isDirty(object))
        return 0;
    if (!rect)
        FEOBJ_settleMove(object);
    FEDRAW_setOpacity(object->opacity);
    FEDRAW_setShapeFlags(object->shapeFlags);
    l->ringSlot = 0;
    Clip clip = {object->x + object->clip[0], object->y + object->clip[1], object->x + object->clip[2],
                 object->y + object->clip[3]};
    if (rect)
        clip = intersect(clip, {rect[0], rect[1], rect[2], rect[3]});
    bool focused = LISTBOX_chainFocused(object) && (object->flags & OBJECT_HIGHLIGHT);
    bool highlight = (l->style & HIGHLIGHT_ALWAYS) || focused || (l->flags & LIST_HOLD);
    // With only the picture style and no loaded picture, there is nothing to draw as a highlight.
    if ((l->style & HIGHLIGHT_TEXTURE) && !(l->style & HIGHLIGHT_BOX) && !textureLoaded(l->highlight))
        highlight = false;
    bool selectedColour = (l->style & HIGHLIGHT_TEXTCOLOUR) && FEOBJ_hasFocus(object) &&
                          (object->flags & OBJECT_HIGHLIGHT);
    int32_t first = 0;
    // With 4 per row and row height 20, an offset of 60 starts at item 12; two columns scrolled
    // sideways make it 14.
    if (l->rowHeight > 0)
        first = (int32_t)(l->offsetY / l->rowHeight) * l->perRow;
    if (l->itemWidth > 0)
        first += (int32_t)(l->offsetX / l->itemWidth);
    bool ringFilling = (l->flags & LIST_RING) && (l->flags & LIST_SCROLLED);
    int32_t used = 0;
    bool stop = false;
    for (int32_t r = 0; r < l->visibleRows && !stop; r++) {
        for (int32_t c = 0; c < l->visiblePerRow; c++) {
            int32_t item = first + r * l->perRow + c;
            if (item >= l->count) {
                if (!(l->flags & LIST_WRAP) || l->count == 0) {
                    // The break leaves only the inner loop, so the flag is needed to end the rows
                    // as well.
                    stop = true;
                    break;
                }
                item = 0;
            }
            // Must come before the states are read, as they are indexed by capacity slot.
            if (item >= l->capacity)
                continue;
            // After a scroll every item reached is filled again, even if it is marked as set;
            // otherwise only items not yet set are.
            if (l->fill && ((l->flags & LIST_SCROLLED) || !(l->states[item] & ITEM_SET))) {
                // Each fill counts as one text slot, so a ring list without wrapping stops once a
                // pass has used them all.
                if (ringFilling && used >= l->ringSlots && !(l->flags & LIST_WRAP)) {
                    stop = true;
                    break;
                }
                l->fill(object, item);
                used++;
            }
            drawItem(object, l, item, object->x + (float)c * l->itemWidth, object->y + (float)r * l->rowHeight,
                     clip, highlight, selectedColour);
        }
    }
    // Cleared only after the loops, because the fill test reads it for each item.
    l->flags &= (uint16_t)~LIST_SCROLLED;
    FEDRAW_resetClip();
    // In 3D mode (a menu over a playing replay) every frame is drawn anew,
    // so the list must find itself marked again next frame.
    if (!rect && !FEDRAW_get3DMode())
        FEOBJ_clearDirty(object);
    return 0;
}
