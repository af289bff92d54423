// Moving the selection with the directions and scrolling the list by
// rows, items, pixels and pages; what the scroll bar asks of the list.
#include "game/fe/kinds/listbox_internal.h"

#include "game/fe/core/feobj.h"
#include "game/fe/core/input.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"

#include <algorithm>

namespace {

// Turns directions and scroll messages into a new selection or new pixel offsets for a list laid
// out in rows of perRow items. LISTBOX_move picks the next item through target and lets intoView
// shift the offset just enough to show it, while LISTBOX_scroll changes the offsets and touches
// the selection only when paging up or down. An axis moves item by item when its flag,
// LIST_VERTICAL or LIST_HORIZONTAL, is set; without it a move becomes a fine scroll of a few
// pixels, and the clamp helpers leave that offset alone.
constexpr int32_t SOUND_MOVE = 4;
constexpr int32_t SOUND_END = 6;
constexpr float FINE_VERTICAL = 2.0f;
constexpr float FINE_HORIZONTAL = 8.0f;

// The largest offset that still fills the view: 10 rows of height 20 with 4 visible give (10 - 4)
// * 20 = 120. A list that fits gives 0, which keeps the bounds passed to std::clamp in order.
float verticalLimit(const ListBoxPart *l)
{
    return std::max(0.0f, (float)(LISTBOX_rowsNeeded(l) - l->visibleRows) * l->rowHeight);
}

// A list with fewer items than perRow has just those to scroll through: 3 items of width 50 with 2
// visible give 50, even when perRow is 5.
float horizontalLimit(const ListBoxPart *l)
{
    return std::max(0.0f, (float)(std::min<int32_t>(l->count, l->perRow) - l->visiblePerRow) * l->itemWidth);
}

// Does nothing without LIST_VERTICAL, so the fine scrolling of such a list has to set its own
// bounds.
void clampVertical(ListBoxPart *l)
{
    if (l->flags & LIST_VERTICAL)
        l->offsetY = std::clamp(l->offsetY, 0.0f, verticalLimit(l));
}

void clampHorizontal(ListBoxPart *l)
{
    if (l->flags & LIST_HORIZONTAL)
        l->offsetX = std::clamp(l->offsetX, 0.0f, horizontalLimit(l));
}

// The first item of the selected item's row and the row's length (the
// last row may be shorter).
void rowOf(const ListBoxPart *l, int32_t item, int32_t *start, int32_t *length)
{
    *start = item - item % l->perRow;
    *length = std::max(1, std::min<int32_t>(l->perRow, l->count - *start));
}

// The target of a move, or -1 when it is refused.
int32_t target(const ListBoxPart *l, uint32_t direction)
{
    bool wrap = (l->flags & LIST_WRAP) != 0;
    int32_t sel = l->selected;
    int32_t start = 0, length = 1;
    // perRow must not be 0 from here on, as rowOf divides by it.
    rowOf(l, sel, &start, &length);
    switch (direction) {
    case DIR_UP:
        if (sel - l->perRow >= 0)
            return sel - l->perRow;
        // Vertical wrapping goes to the last item of the list, not to the same column: with 7
        // items, 3 per row, up from item 1 gives item 6.
        return wrap ? l->count - 1 : -1;
    case DIR_DOWN:
        if (sel + l->perRow < l->count)
            return sel + l->perRow;
        return wrap ? 0 : -1;
    case DIR_RIGHT:
        if (sel + 1 < start + length)
            return sel + 1;
        // Sideways wrapping stays within the row. In a row of one item the answer is the selected
        // item itself, which LISTBOX_move takes as no move.
        return wrap ? start : -1;
    case DIR_LEFT:
        if (sel - 1 >= start)
            return sel - 1;
        return wrap ? start + length - 1 : -1;
    default:
        return -1;
    }
}

// The item's position brought into view on one axis.
void intoView(ListBoxPart *l, int32_t item, bool vertical)
{
    if (vertical) {
        // A row above the view becomes the top one, a row below it the bottom one, and a row
        // between leaves the offset as it is. With 4 visible rows of height 20 and offset 0, row 5
        // starts at 100, past 80, so the offset becomes 100 - 60 = 40 and rows 2 to 5 show.
        float top = (float)(item / l->perRow) * l->rowHeight;
        if (top < l->offsetY)
            l->offsetY = top;
        else if (top >= l->offsetY + (float)l->visibleRows * l->rowHeight)
            l->offsetY = top - (float)(l->visibleRows - 1) * l->rowHeight;
        clampVertical(l);
    } else {
        int32_t start = 0, length = 1;
        rowOf(l, item, &start, &length);
        // A short last row counts with its own length, so an item in it is placed by the items
        // that are really there.
        int32_t visible = std::min<int32_t>(length, l->visiblePerRow);
        float left = (float)(item % l->perRow) * l->itemWidth;
        if (left < l->offsetX)
            l->offsetX = left;
        else if (left >= l->offsetX + (float)visible * l->itemWidth)
            l->offsetX = left - (float)(visible - 1) * l->itemWidth;
        clampHorizontal(l);
    }
}

void scrolled(FrontEndObject *object)
{
    LISTBOX_part(object)->flags |= LIST_SCROLLED;
    LISTBOX_redraw(object);
}

// At an end both sound and priority are ignored: LISTBOX_bump plays its own sound and stops a key
// repeat.
void endSound(int32_t sound, int32_t priority, bool atEnd)
{
    if (atEnd)
        LISTBOX_bump();
    else
        WIDGET_playSound(sound, priority);
}

} // namespace

// Rounds up, so a part-filled last row counts: 7 items, 3 per row, give (7 + 2) / 3 = 3. A perRow
// of 0 gives 0 instead of a division by zero.
int32_t LISTBOX_rowsNeeded(const ListBoxPart *l)
{
    return l->perRow > 0 ? (l->count + l->perRow - 1) / l->perRow : 0;
}

int32_t LISTBOX_usable(const FrontEndObject *object)
{
    return !FEOBJ_isHidden(object) && !FEOBJ_isDisabled(object);
}

// Stopping the repeat keeps a held key from asking for the same refused move again and again.
void LISTBOX_bump()
{
    if (FE_isRepeating())
        FE_stopRepeat();
    WIDGET_playSound(SOUND_END, 2);
}

// Sets the selection directly: unlike LISTBOX_move it does not ask LISTBOX_usable, plays no sound
// and sends no LISTBOX_notify, so a caller that wants the owner told must do that itself. An index
// outside the list is held to its nearest end, and an empty list selects 0.
void LISTBOX_select(FrontEndObject *object, int32_t item, int32_t scroll)
{
    ListBoxPart *l = LISTBOX_part(object);
    int32_t chosen = std::clamp(item, 0, std::max(0, l->count - 1));
    // The old item loses its bit before selected is overwritten, since its index is gone
    // afterwards. Selecting the same item again leaves the bit as it is.
    if (l->states && l->selected >= 0 && l->selected < l->capacity && l->selected != chosen)
        l->states[l->selected] &= (uint8_t)~ITEM_SELECTED;
    l->selected = (int16_t)chosen;
    if (scroll) {
        // The offsets are kept for comparison, so LIST_SCROLLED is raised only when bringing the
        // item into view really shifted something.
        float x = l->offsetX, y = l->offsetY;
        intoView(l, chosen, true);
        intoView(l, chosen, false);
        if (x != l->offsetX || y != l->offsetY)
            l->flags |= LIST_SCROLLED;
    }
    LISTBOX_redraw(object);
}

void LISTBOX_move(FrontEndObject *object, uint32_t direction)
{
    ListBoxPart *l = LISTBOX_part(object);
    if (!LISTBOX_usable(object))
        return;
    bool vertical = direction == DIR_UP || direction == DIR_DOWN;
    // With no item-wise movement on this axis the direction scrolls the content by pixels and the
    // selection stays.
    if (vertical && !(l->flags & LIST_VERTICAL)) {
        LISTBOX_scroll(object, direction == DIR_UP ? LIST_FINEUP : LIST_FINEDOWN);
        return;
    }
    if (!vertical && !(l->flags & LIST_HORIZONTAL)) {
        LISTBOX_scroll(object, direction == DIR_RIGHT ? LIST_FINERIGHT : LIST_FINELEFT);
        return;
    }
    int32_t to = target(l, direction);
    // A refused move changes nothing and the owner is not told.
    if (to < 0) {
        LISTBOX_bump();
        return;
    }
    if (to == l->selected)
        return;
    if (l->states && l->selected >= 0 && l->selected < l->capacity)
        l->states[l->selected] &= (uint8_t)~ITEM_SELECTED;
    l->selected = (int16_t)to;
    float x = l->offsetX, y = l->offsetY;
    // Only the axis of the move is brought into view; the other offset stays where it was.
    intoView(l, to, vertical);
    if (x != l->offsetX || y != l->offsetY)
        l->flags |= LIST_SCROLLED;
    WIDGET_playSound(SOUND_MOVE, 2);
    // Sent after the selection and offsets are settled, so an owner that reads the list in answer
    // finds the new values.
    LISTBOX_notify(object);
    LISTBOX_redraw(object);
}

// Tells beforehand whether LISTBOX_move would act, without changing the list. A wrapping list
// answers 1 without looking further, and so does one lacking the axis flag, because there the move
// turns into a fine scroll.
int32_t LISTBOX_canMove(FrontEndObject *object, uint32_t direction)
{
    ListBoxPart *l = LISTBOX_part(object);
    if (!LISTBOX_usable(object))
        return 0;
    if (direction != DIR_UP && direction != DIR_DOWN && direction != DIR_RIGHT && direction != DIR_LEFT)
        return 0;
    if (l->flags & LIST_WRAP)
        return 1;
    bool vertical = direction == DIR_UP || direction == DIR_DOWN;
    if (!(l->flags & (vertical ? LIST_VERTICAL : LIST_HORIZONTAL)))
        return 1;
    return target(l, direction) >= 0 ? 1 : 0;
}

int32_t LISTBOX_canScroll(FrontEndObject *object, uint32_t direction)
{
    ListBoxPart *l = LISTBOX_part(object);
    if (!LISTBOX_usable(object))
        return 0;
    if (l->flags & LIST_WRAP)
        return 1;
    switch (direction) {
    case DIR_LEFT:
        // Sideways and upward, a whole item or row must still fit: with width 50 and a limit of
        // 100, right is possible from offset 50 but not from 60.
        return !(l->flags & LIST_HORIZONTAL) || l->offsetX - l->itemWidth >= 0.0f;
    case DIR_RIGHT:
        return !(l->flags & LIST_HORIZONTAL) || l->itemWidth + l->offsetX <= horizontalLimit(l);
    case DIR_UP:
        return !(l->flags & LIST_VERTICAL) || l->offsetY - l->rowHeight >= 0.0f;
    case DIR_DOWN:
        return !(l->flags & LIST_VERTICAL) ||
               l->rowHeight + l->offsetY < (float)LISTBOX_rowsNeeded(l) * l->rowHeight;
    default:
        return 0;
    }
}

// The offset is held to the list's limits only on an axis that has its flag; otherwise it is
// stored as given.
void LISTBOX_setOffset(FrontEndObject *object, int32_t vertical, float offset)
{
    ListBoxPart *l = LISTBOX_part(object);
    if (!LISTBOX_usable(object))
        return;
    if (vertical) {
        l->offsetY = offset;
        clampVertical(l);
    } else {
        l->offsetX = offset;
        clampHorizontal(l);
    }
    scrolled(object);
}

// Applies one scroll message: the cases compute an offset, clamp it and play a move or end sound,
// then meet at scrolled. Reaching an end still raises LIST_SCROLLED and redraws, even if the
// offset did not change.
void LISTBOX_scroll(FrontEndObject *object, int32_t message)
{
    ListBoxPart *l = LISTBOX_part(object);
    if (!LISTBOX_usable(object))
        return;
    bool wrap = (l->flags & LIST_WRAP) != 0;
    bool vertical = (l->flags & LIST_VERTICAL) != 0;
    bool horizontal = (l->flags & LIST_HORIZONTAL) != 0;
    float rh = l->rowHeight, iw = l->itemWidth;
    float needed = (float)LISTBOX_rowsNeeded(l) * rh;
    float vlimit = verticalLimit(l), hlimit = horizontalLimit(l);
    // Done before the switch, so that the row and item cases below can rely on their axis flag and
    // on the clamp taking effect.
    if ((message == LIST_SCROLLUP || message == SCROLL_UP) && !vertical)
        message = LIST_FINEUP;
    if ((message == LIST_SCROLLDOWN || message == SCROLL_DOWN) && !vertical)
        message = LIST_FINEDOWN;
    if (message == SCROLL_RIGHT && !horizontal)
        message = LIST_FINERIGHT;
    if (message == SCROLL_LEFT && !horizontal)
        message = LIST_FINELEFT;
    switch (message) {
    case LIST_SCROLLUP:
    case SCROLL_UP: {
        float y = l->offsetY - rh;
        bool end = y < 0.0f;
        // The last row's own position is past the limit when several rows are visible, and the
        // clamp corrects it: 10 rows of height 20 with 4 visible give 180, then 120.
        if (end)
            y = wrap ? (float)(LISTBOX_rowsNeeded(l) - 1) * rh : 0.0f;
        l->offsetY = y;
        clampVertical(l);
        endSound(SOUND_MOVE, 0, end && !wrap);
        // Wrapping sounds like a normal move but still ends the repeat, so a held key halts at the
        // turn instead of circling.
        if (end && wrap && FE_isRepeating())
            FE_stopRepeat();
        break;
    }
    case LIST_FINEUP: {
        float y = l->offsetY - FINE_VERTICAL;
        bool end = y < 0.0f;
        l->offsetY = end ? 0.0f : y;
        clampVertical(l);
        endSound(SOUND_MOVE, 0, end);
        break;
    }
    case LIST_SCROLLDOWN:
    case SCROLL_DOWN: {
        float y = l->offsetY + rh;
        if (wrap && y >= needed) {
            l->offsetY = 0.0f;
            if (FE_isRepeating())
                FE_stopRepeat();
            WIDGET_playSound(SOUND_MOVE, 0);
        } else if (y > vlimit) {
            endSound(SOUND_MOVE, 0, !wrap);
        } else {
            l->offsetY = y;
            WIDGET_playSound(SOUND_MOVE, 0);
        }
        clampVertical(l);
        break;
    }
    case LIST_FINEDOWN: {
        float y = l->offsetY + FINE_VERTICAL;
        // The end is measured in pixels against the object's height, not in visible rows: 200
        // needed in a height of 90 stops at 110. Without LIST_VERTICAL this is the only bound, and
        // the max keeps a list shorter than the object at 0.
        float end = needed - object->height;
        bool atEnd = y > end;
        l->offsetY = atEnd ? std::max(0.0f, end) : y;
        clampVertical(l);
        endSound(SOUND_MOVE, 2, atEnd);
        break;
    }
    case SCROLL_RIGHT: {
        float x = l->offsetX + iw;
        // Without wrapping, a step past the limit still covers the rest of the way: from 80 with
        // width 50 and limit 100 the offset becomes 100, with the end sound.
        bool end = x > hlimit;
        if (end)
            x = wrap ? 0.0f : hlimit;
        l->offsetX = x;
        clampHorizontal(l);
        endSound(SOUND_MOVE, 2, end && !wrap);
        if (end && wrap && FE_isRepeating())
            FE_stopRepeat();
        break;
    }
    case LIST_FINERIGHT: {
        float x = l->offsetX + FINE_HORIZONTAL;
        float end = iw * l->perRow - object->width;
        bool atEnd = x >= end;
        l->offsetX = atEnd ? std::max(0.0f, end) : x;
        clampHorizontal(l);
        endSound(SOUND_MOVE, 2, atEnd);
        break;
    }
    case SCROLL_LEFT: {
        float x = l->offsetX - iw;
        bool end = x < 0.0f;
        if (end)
            x = wrap ? hlimit : 0.0f;
        l->offsetX = x;
        clampHorizontal(l);
        endSound(SOUND_MOVE, 2, end && !wrap);
        if (end && wrap && FE_isRepeating())
            FE_stopRepeat();
        break;
    }
    case LIST_FINELEFT: {
        float x = l->offsetX - FINE_HORIZONTAL;
        bool end = x < 0.0f;
        l->offsetX = end ? 0.0f : x;
        clampHorizontal(l);
        endSound(SOUND_MOVE, 2, end);
        break;
    }
    case SCROLL_PAGEUP:
    case SCROLL_PAGEDOWN: {
        // Leaves before scrolled, so a list too short to page is neither flagged nor redrawn.
        if (l->count <= l->visibleRows) {
            LISTBOX_bump();
            return;
        }
        bool end = false;
        if (message == SCROLL_PAGEUP) {
            float y = l->offsetY - (float)l->visibleRows * rh;
            end = y < 0.0f;
            l->offsetY = end ? 0.0f : y;
        } else {
            float y = l->offsetY + (float)l->visibleRows * rh;
            // The end is reported when a full page would pass all rows, not when the offset is
            // merely cut to the limit. With 10 rows of height 20 and 4 visible, paging goes 0, 80,
            // 120 with the move sound, and the next page, reaching 200, gives the end sound.
            end = y >= needed;
            l->offsetY = std::min(y, vlimit);
        }
        clampVertical(l);
        endSound(SOUND_MOVE, 0, end);
        // Paging pulls a selection left outside the view to its nearest edge: after paging down to
        // offset 80 with height 20, firstRow is 4 and a selection of 1 becomes 4. No
        // LISTBOX_notify goes out for this.
        int32_t firstRow = rh > 0 ? (int32_t)(l->offsetY / rh) : 0;
        int32_t lastRow = firstRow + l->visibleRows - 1;
        // The rows' indexes are compared with the selection as items.
        if (message == SCROLL_PAGEUP && l->selected > lastRow)
            l->selected = (int16_t)lastRow;
        if (message == SCROLL_PAGEDOWN && l->selected < firstRow)
            l->selected = (int16_t)firstRow;
        l->selected = (int16_t)std::clamp<int32_t>(l->selected, 0, std::max(0, l->count - 1));
        break;
    }
    case SCROLL_PAGERIGHT: {
        bool end = false;
        if (horizontal) {
            // A page is taken while more than one item's width remains. With width 50, 3 visible
            // and a limit of 200, offset 0 goes to 150, and the next page lands on 200 as the end.
            if (l->offsetX + iw < hlimit) {
                l->offsetX += (float)l->visiblePerRow * iw;
            } else {
                l->offsetX = hlimit;
                end = true;
            }
            clampHorizontal(l);
        } else {
            // Here a page is a third of the item's width, up to where its right edge meets the
            // object's: an item 300 wide in a width of 200 stops at 100.
            float x = l->offsetX + iw / 3.0f;
            float limit = std::max(0.0f, iw - object->width);
            end = x > limit;
            l->offsetX = end ? limit : x;
        }
        endSound(SOUND_MOVE, 0, end);
        break;
    }
    case SCROLL_PAGELEFT: {
        float x = l->offsetX - (horizontal ? (float)l->visiblePerRow * iw : iw / 3.0f);
        bool end = x < 0.0f;
        l->offsetX = end ? 0.0f : x;
        clampHorizontal(l);
        endSound(SOUND_MOVE, 0, end);
        break;
    }
    case SCROLL_SNAP:
        // Drops the part of an item or row scrolled beyond a whole one: offset 130 with width 50
        // becomes 100. An axis without a size is skipped, as it would divide by zero.
        if (iw > 0)
            l->offsetX = (float)(int32_t)(l->offsetX / iw) * iw;
        if (rh > 0)
            l->offsetY = (float)(int32_t)(l->offsetY / rh) * rh;
        break;
    default:
        // An unknown message leaves the list unflagged and not redrawn.
        return;
    }
    scrolled(object);
}
