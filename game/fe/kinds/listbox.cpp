// The list box's handler: its private messages, the scroll protocol and
// the common object messages it answers itself.
#include "game/fe/kinds/listbox_internal.h"

#include "game/fe/core/feobj.h"
#include "game/fe/core/input.h"
#include "game/fe/core/screen.h"

#include <algorithm>

namespace {

// Answers the messages sent to a list box. Creation is handled first, because no list part exists
// yet; the scroll protocol's number range comes next, then the list's own and the common messages,
// and what remains goes to the default handler. The state lives in the object's ListBoxPart, which
// simple queries read directly, while larger jobs go to the LISTBOX functions. Moves and scroll
// protocol changes finish in afterMove, which may set the input repeat delay and tell the owner
// screen that the position changed.
void afterMove(FrontEndObject *object, bool repeat, bool position)
{
    ListBoxPart *l = LISTBOX_part(object);
    if (repeat && l->repeat >= 0)
        FE_setRepeatDelay(l->repeat);
    if (position && object->owner)
        SCREEN_send(object->owner, SMSG_CHANGED, 0, 0);
}

// Any message other than up, down or right comes out as left, so callers must pass only the four
// move messages.
uint32_t directionOf(int32_t message)
{
    switch (message) {
    case LIST_MOVEUP:
        return DIR_UP;
    case LIST_MOVEDOWN:
        return DIR_DOWN;
    case LIST_MOVERIGHT:
        return DIR_RIGHT;
    default:
        return DIR_LEFT;
    }
}

// Sizes set later never pass the buffers made at load.
int16_t clampCount(const ListBoxPart *l, int32_t n)
{
    // With capacity 40, a request for 50 gives 40 and -3 gives 0. Clamping in 32 bits before the
    // cast keeps a large number from wrapping in the 16-bit count.
    return (int16_t)std::clamp(n, 0, (int32_t)l->capacity);
}

// The caller gets the object through request->made, which is written on failure too, as null, so
// it never keeps a stale pointer.
int32_t create(Screen *owner, FeCreateRequest *request)
{
    FrontEndObject *made = FEOBJ_allocate(KIND_LISTBOX, owner, sizeof(ListBoxPart));
    if (made) {
        // The list part is set up before the screen is told of the object, so the screen never
        // receives a half-made list.
        LISTBOX_create(made);
        if (owner)
            SCREEN_send(owner, SMSG_APPEND, (intptr_t)made, 0);
    }
    request->made = made;
    return made ? 1 : 0;
}

int32_t scrollProtocol(FrontEndObject *object, ListBoxPart *l, int32_t message, intptr_t b)
{
    switch (message) {
    case SCROLL_CONTENTWIDTH:
        // A list that does not fill one row is only as wide as its items: 3 items of width 100
        // with 5 per row give 300, not 500.
        return l->itemWidth * std::min<int32_t>(l->count, l->perRow);
    case SCROLL_CONTENTHEIGHT:
        return l->rowHeight * LISTBOX_rowsNeeded(l);
    case SCROLL_VISIBLEWIDTH:
        // A list that scrolls this way reports whole items, so the figure can differ from the
        // object's own width.
        return (l->flags & LIST_HORIZONTAL) ? l->visiblePerRow * l->itemWidth : (int32_t)object->width;
    case SCROLL_VISIBLEHEIGHT:
        return (l->flags & LIST_VERTICAL) ? l->visibleRows * l->rowHeight : (int32_t)object->height;
    case SCROLL_OFFSETX:
        return (int32_t)l->offsetX;
    case SCROLL_OFFSETY:
        return (int32_t)l->offsetY;
    case SCROLL_SETX:
    case SCROLL_SETY:
        LISTBOX_setOffset(object, message == SCROLL_SETY, (float)b);
        afterMove(object, false, true);
        return 0;
    default:
        LISTBOX_scroll(object, message);
        // The numbering matters here: 1208 to 1211 are the single steps, which set the repeat
        // delay, while the page and snap messages above them do not.
        afterMove(object, message <= SCROLL_LEFT, true);
        return 0;
    }
}

} // namespace

int32_t LISTBOX_handler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return create(reinterpret_cast<Screen *>(a), reinterpret_cast<FeCreateRequest *>(b));
    ListBoxPart *l = LISTBOX_part(object);
    if (!l)
        return FEOBJ_defaultHandler(object, message, a, b);
    // This range test needs the scroll messages to stay numbered without a foreign message between
    // them.
    if (message >= SCROLL_CONTENTWIDTH && message <= SCROLL_SNAP)
        return scrollProtocol(object, l, message, b);
    switch (message) {
    case OMSG_DESTROY:
        // Unloading works through the object, so it has to come before the record is freed.
        LISTBOX_unload(object);
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        return LISTBOX_load(object);
    case OMSG_UNLOAD:
        LISTBOX_unload(object);
        return 0;
    case OMSG_DRAW:
        // A null rectangle means the regular draw; the overlap message passes the area to redraw
        // instead.
        return LISTBOX_draw(object, nullptr);
    case OMSG_OVERLAP:
        return LISTBOX_draw(object, reinterpret_cast<const float *>(a));
    case OMSG_TICK:
        LISTBOX_tick(object, reinterpret_cast<const uint32_t *>(a), (uint32_t)b);
        return 0;
    case OMSG_PRESS:
    case OMSG_RELEASE:
        // A non-zero answer means the list used the press or release itself; otherwise the default
        // handler gets it.
        if (LISTBOX_press(object, message, a, b))
            return 0;
        return FEOBJ_defaultHandler(object, message, a, b);
    case OMSG_POINTER:
        if (const uint32_t *word = reinterpret_cast<const uint32_t *>(a))
            LISTBOX_pointer(object, *word);
        return 0;
    case OMSG_FOCUS:
    case OMSG_UNFOCUS:
        LISTBOX_focus(object, message, a, b);
        return 0;
    case LIST_SCROLLUP:
    case LIST_SCROLLDOWN:
        LISTBOX_scroll(object, message);
        // Unlike the scroll protocol, this scroll does not report a changed position to the
        // screen.
        afterMove(object, true, false);
        return 0;
    case LIST_SETFORMAT:
        LISTBOX_setFormat(object, reinterpret_cast<const char16_t *>(a));
        return 0;
    case LIST_APPEND:
        return LISTBOX_append(object, reinterpret_cast<const char16_t *>(a));
    case LIST_DELETE:
        return LISTBOX_delete(object, (int32_t)b);
    case LIST_EMPTY:
        LISTBOX_empty(object);
        return 0;
    case LIST_VISIBLEROWS:
        return l->visibleRows;
    case LIST_VISIBLEPERROW:
        return l->visiblePerRow;
    case LIST_COUNT:
        return l->count;
    case LIST_CAPACITY:
        return l->capacity;
    case LIST_SETROW:
        // Only existing rows can be replaced; new ones have to come through LIST_APPEND.
        if (b < 0 || b >= l->count)
            return 0;
        return LISTBOX_setRow(object, reinterpret_cast<const char16_t *>(a), (int32_t)b);
    case LIST_SELECT:
    case LIST_SELECTONLY:
        LISTBOX_select(object, (int32_t)b, message == LIST_SELECT);
        return 0;
    case LIST_CLAMPSELECTION:
        // For an empty list the upper bound would be -1, below the lower one, which std::clamp
        // does not allow; max keeps it at 0, so the answer is then 0.
        l->selected = (int16_t)std::clamp<int32_t>(l->selected, 0, std::max(0, l->count - 1));
        return l->selected;
    case LIST_RELEASECOLUMN:
        return LISTBOX_releaseColumn(object);
    case LIST_MOVEUP:
    case LIST_MOVEDOWN:
    case LIST_MOVERIGHT:
    case LIST_MOVELEFT:
        LISTBOX_move(object, directionOf(message));
        afterMove(object, true, true);
        return 0;
    case LIST_FINEUP:
    case LIST_FINEDOWN:
    case LIST_FINERIGHT:
    case LIST_FINELEFT:
        LISTBOX_scroll(object, message);
        return 0;
    case LIST_FIRSTCOLUMN:
        // Counts the whole columns scrolled past: offset 250 with width 100 gives 2. A zero width
        // must not reach the division.
        return l->itemWidth > 0 ? (int32_t)(l->offsetX / l->itemWidth) : 0;
    case LIST_FIRSTROW:
        return l->rowHeight > 0 ? (int32_t)(l->offsetY / l->rowHeight) : 0;
    case LIST_SETPERROW:
        // A grid larger than the buffers is refused and the old value stays: with capacity 40 and
        // 10 rows, 4 per row is taken and 5 is not. The count is set to the full grid in either
        // case.
        if (b > 0 && b * l->rows <= l->capacity)
            l->perRow = (int16_t)b;
        l->count = clampCount(l, l->rows * l->perRow);
        return 0;
    case LIST_SETROWS:
        if (b > 0 && b * l->perRow <= l->capacity)
            l->rows = (int16_t)b;
        l->count = clampCount(l, l->rows * l->perRow);
        return 0;
    case LIST_SETSTATE:
    case LIST_CLEARSTATE:
        // States are kept per capacity slot, so an item past the current count may be changed. The
        // array can be null.
        if (a < 0 || a >= l->capacity || !l->states)
            return 0;
        if (message == LIST_SETSTATE)
            l->states[a] |= (uint8_t)b;
        else
            l->states[a] &= (uint8_t)~b;
        LISTBOX_redraw(object);
        return 0;
    case LIST_GETSTATE:
        return a >= 0 && a < l->capacity && l->states ? l->states[a] : 0;
    case LIST_ITEMTEXT:
        // An address does not fit the 32-bit answer; the text goes to the
        // buffer a points to when one is given.
        if (b >= 0 && b < l->capacity && a)
            *reinterpret_cast<char16_t **>(a) = LISTBOX_slot(l, (l->flags & LIST_RING) ? 0 : (int32_t)b);
        return 0;
    case LIST_EDITSTART:
        LISTBOX_editStart(object, (int32_t)a, (int32_t)b);
        return 0;
    case LIST_EDITEND:
        // Ending an edit twice does nothing the second time, because the flag is tested first.
        if (l->flags & LIST_EDITING)
            LISTBOX_editEnd(object);
        return 0;
    case LIST_ISEDITING:
        return (l->flags & LIST_EDITING) ? 1 : 0;
    case LIST_REMEMBER:
        LISTBOX_remember(object, (int32_t)a, (int32_t)b);
        return 0;
    case LIST_COPYREMEMBERED:
        LISTBOX_copyRemembered(object, reinterpret_cast<char16_t *>(a));
        return 0;
    case LIST_CANMOVE:
        return LISTBOX_canMove(object, (uint32_t)b);
    case LIST_CANSCROLL:
        return LISTBOX_canScroll(object, (uint32_t)b);
    case LIST_SETFILTER:
        l->filter = reinterpret_cast<EditFilter>(a);
        return 0;
    case LIST_HOLDON:
        l->flags |= LIST_HOLD;
        return 0;
    case LIST_HOLDOFF:
        l->flags &= (uint16_t)~LIST_HOLD;
        return 0;
    case LIST_ISHELD:
        return (l->flags & LIST_HOLD) ? 1 : 0;
    case LIST_SETFILL:
        // The callback is taken only when b is 0; any other value leaves the present one in place.
        if (b == 0)
            l->fill = reinterpret_cast<ListFillCallback>(a);
        return 0;
    case LIST_SETCOUNT:
        // Only the count changes. The selection may then lie past the end until
        // LIST_CLAMPSELECTION is sent.
        l->count = clampCount(l, (int32_t)b);
        return 0;
    case LIST_PLACEOBJECT:
        return LISTBOX_placeObject(object, reinterpret_cast<FrontEndObject *>(a));
    case LIST_LINK:
        l->link = reinterpret_cast<FrontEndObject *>(a);
        return 0;
    case LIST_ROWPOINTING:
        l->flags |= LIST_ROWPOINT;
        return 0;
    case LIST_PERROW:
        return l->perRow;
    case LIST_ROWS:
        return l->rows;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}
