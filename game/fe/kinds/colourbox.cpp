// The colour box: its data block and the screen's hooks do all the work.
#include "game/fe/kinds/colourbox.h"

#include "game/fe/core/feobj.h"
#include "game/fe/kinds/widgetdraw.h"

#include <cstring>

namespace {

// Forwards front end messages to function pointers kept beside a 72-byte data block in the
// object's kind part. The layout reader fills the block and leaves the hooks empty, so a hook
// takes effect from the moment message 2001 installs it. Load, unload, tick, draw and the queries
// hand over the stored block, while a data change hands over the sender's own pointer.
constexpr int32_t MSG_SETDATA = 2000, MSG_SETHOOK = 2001, MSG_QUERYA = 2002, MSG_QUERYB = 2003;

int32_t readBox(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *box = static_cast<ColourBox *>(object->kindPart);
    *box = ColourBox{};
    // The block is the record's bytes 184 to 255, copied unread.
    for (uint32_t i = 0; i < COLOURBOX_DATA; i++)
        box->data[i] = r.u8(184 + i);
    return 1;
}

int32_t call(ColourBox *box, int32_t hook, void *data, intptr_t value)
{
    // An empty slot answers 0, so a query without a hook also returns 0.
    return box->hooks[hook] ? box->hooks[hook](data, value) : 0;
}

const FeKindLayout LAYOUT = {readBox, sizeof(ColourBox), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_colourBoxLayout()
{
    return &LAYOUT;
}

int32_t WIDGET_colourBoxHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(ColourBox));
    ColourBox *box = WIDGET_part<ColourBox>(object);
    if (!box)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        call(box, COLOURBOX_LOAD, box->data, b);
        FEOBJ_markDirty(object);
        return 0;
    case OMSG_UNLOAD:
        call(box, COLOURBOX_UNLOAD, box->data, 0);
        return 0;
    case OMSG_TICK:
        FEOBJ_markDirty(object);
        WIDGET_tickProperties(object);
        call(box, COLOURBOX_TICK, box->data, b);
        return 0;
    case OMSG_DRAW:
        if (!(object->flags & FEOBJ_HIDDEN)) {
            FEOBJ_settleMove(object);
            // A rectangle this large cuts nothing itself, leaving the extent of the drawing to the
            // hook.
            FEOBJ_setClip(object, FeRect{-1.0e9f, -1.0e9f, 1.0e9f, 1.0e9f});
            call(box, COLOURBOX_DRAW, box->data, 0);
            WIDGET_endDraw();
        }
        return 0;
    case OMSG_OVERLAP:
        return 0;
    case MSG_SETDATA:
        if (a) {
            // Reads exactly 72 bytes from the sender. The copy comes before the call, so the hook
            // finds the stored block already changed.
            std::memcpy(box->data, reinterpret_cast<const void *>(a), COLOURBOX_DATA);
            call(box, COLOURBOX_CHANGED, reinterpret_cast<void *>(a), 0);
        }
        return 0;
    case MSG_SETHOOK:
        // Slot 4 is refused and so stays empty. A null pointer in a removes a hook.
        if (b >= 0 && b < COLOURBOX_HOOKS && b != COLOURBOX_FIXED)
            box->hooks[b] = reinterpret_cast<ColourBoxHook>(a);
        return 0;
    case MSG_QUERYA:
    case MSG_QUERYB:
        return call(box, message == MSG_QUERYA ? COLOURBOX_QUERYA : COLOURBOX_QUERYB, box->data, b);
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}
