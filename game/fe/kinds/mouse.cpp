// The mouse pointer: its picture follows the pointer word; with partial
// redraw it blacks out where it was (the objects there redraw over it) and
// marks both places for the zone manager.
#include "game/fe/kinds/mouse.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/input.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/textid.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A property block holds two strings: the key at its start and the value 512 bytes in.
constexpr uint32_t PROPERTY_VALUE = 512;
// Only a first guess: draw replaces it with the texture's real size once there is a texture.
constexpr float POINTER_SIZE = 32.0f;
constexpr uint32_t SHAPEFLAGS_FRONTEND = 137, SHAPEFLAGS_INMATCH = 9;
// Added on all four sides, so a 32 by 32 picture is erased with a box of 36 by 36.
constexpr float BOX_MARGIN = 2.0f;
constexpr uint32_t BLACK = 0xFF000000;

int32_t readMouse(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *m = static_cast<MousePointer *>(object->kindPart);
    *m = MousePointer{};
    r.name(184, m->file, sizeof m->file);
    m->id = r.u32(200);
    // Zero counts as a given index, so a record too short to hold the field gets -1 instead.
    m->index = r.holds(204, 2) ? (int16_t)r.u16(204) : -1;
    m->flip = r.u32(212);
    return 1;
}

// Only stores the value: the texture stays as it is until the next OMSG_LOAD. A file name longer
// than 15 characters is cut, and an unknown key returns 0.
int32_t property(MousePointer *m, const char *block)
{
    const char *key = block, *value = block + PROPERTY_VALUE;
    if (std::strcmp(key, "FNAME") == 0)
        std::snprintf(m->file, sizeof m->file, "%s", value);
    else if (std::strcmp(key, "SHAPEID") == 0)
        m->id = TEXT_toId(value);
    else if (std::strcmp(key, "SHAPEINDEX") == 0)
        m->index = (int16_t)std::atoi(value);
    else if (std::strcmp(key, "FLIPXY") == 0)
        m->flip = (uint32_t)std::atoi(value);
    else
        return 0;
    return 1;
}

void load(FrontEndObject *o, MousePointer *m)
{
    if (m->file[0]) {
        // An index takes precedence over the id: the name of the shape at that index is looked up
        // and turned into the id. If no name comes back, the id from the layout or a property
        // stays in use.
        if (m->index != -1) {
            char name[8] = {};
            FERES_fileShapeName(FERES_findPackageFile(m->file), m->index, name);
            if (name[0])
                m->id = TEXT_toId(name);
        }
        // With neither an index nor an id there is nothing to look for, and the texture is left
        // alone.
        if (m->index != -1 || m->id != 0)
            m->texture = WIDGET_texture(m->file, m->id);
    }
    o->width = o->height = POINTER_SIZE;
    o->shapeFlags = FE_isInMatch() ? SHAPEFLAGS_INMATCH : SHAPEFLAGS_FRONTEND;
    // No picture has been drawn yet, so the old place starts off to the left. For a 32 wide
    // picture the first erase box runs from -34 to 2.
    m->previous[0] = -POINTER_SIZE;
    m->previous[1] = 0.0f;
    o->flags &= ~WIDGET_ABSOLUTECLIP;
}

// The order matters: erase the old place, let the objects there redraw, draw the new picture, then
// remember where it went.
void draw(FrontEndObject *o, MousePointer *m)
{
    // Returns before `previous` is touched, so a pointer that was hidden has its last place erased
    // by the next draw that gets through.
    if (o->flags & (FEOBJ_HIDDEN | FEOBJ_SUSPENDED))
        return;
    // Comes before the box is worked out, because the box uses this size.
    if (m->texture) {
        o->width = (float)m->texture->width;
        o->height = (float)m->texture->height;
    }
    // A 32 by 32 picture last drawn at (100, 50) gives a box from (98, 48) to (134, 84).
    float bx = m->previous[0] - BOX_MARGIN, by = m->previous[1] - BOX_MARGIN;
    float bw = o->width + 2 * BOX_MARGIN, bh = o->height + 2 * BOX_MARGIN;
    if (SCREEN_backdropEnabled()) {
        // What lay under the whole erased box draws itself again there; told
        // only about the pointer's own rectangle, a resting pointer kept a
        // black frame round it and a moving one left black trails.
        FEDRAW_fillBox(bx, by, bw, bh, BLACK, BLACK, BLACK, BLACK);
        // Has to follow the fill, or the black box would cover what the objects draw.
        FEOBJ_notifyArea(o, FeRect{bx, by, bx + bw, by + bh});
    }
    FEDRAW_markDirty(bx, by, bw, bh);
    FEDRAW_setShapeFlags(o->shapeFlags);
    FEDRAW_setOpacity(1.0f);
    FEDRAW_drawShape(m->texture, o->x, o->y);
    FEDRAW_markDirty(o->x, o->y, o->width, o->height);
    // Updated last, since the erase box above still needs the old position.
    m->previous[0] = o->x;
    m->previous[1] = o->y;
}

// Takes the object out of its screen's doubly linked list. Its own links keep their values, which
// is enough because it is freed straight afterwards.
void unlink(FrontEndObject *o)
{
    Screen *owner = o->owner;
    // Without a predecessor the object is either the head or not linked at all, so the head moves
    // only if it really is this object.
    if (o->prev)
        o->prev->next = o->next;
    else if (owner && owner->first == o)
        owner->first = o->next;
    if (o->next)
        o->next->prev = o->prev;
    if (owner && owner->count > 0)
        owner->count--;
}

const FeKindLayout LAYOUT = {readMouse, sizeof(MousePointer), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_mouseLayout()
{
    return &LAYOUT;
}

int32_t WIDGET_mouseHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    // Handled ahead of the part lookup because the pointer does not exist yet: `a` is the owning
    // screen and `b` the request.
    if (message == OMSG_CREATE) {
        auto *request = reinterpret_cast<FeCreateRequest *>(b);
        Screen *owner = reinterpret_cast<Screen *>(a);
        FrontEndObject *made = FEOBJ_allocate(request->kind, owner, sizeof(MousePointer));
        // Stored even when null, so the request also shows a failed allocation.
        request->made = made;
        if (!made)
            return 0;
        auto *m = static_cast<MousePointer *>(made->kindPart);
        *m = MousePointer{};
        // A zeroed part would hold index 0, which load takes as a given index.
        m->index = -1;
        if (owner)
            SCREEN_send(owner, SMSG_APPENDPOINTER, (intptr_t)made, 0);
        return 1;
    }
    MousePointer *m = WIDGET_part<MousePointer>(object);
    if (!m)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        // Must come before the free, as it reads the object's links and owner.
        unlink(object);
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        load(object, m);
        return 0;
    case OMSG_UNLOAD:
        // Drops only the reference; the texture itself is not freed here.
        m->texture = nullptr;
        return 0;
    case OMSG_PROPERTY:
        return a ? property(m, reinterpret_cast<const char *>(a)) : 0;
    case OMSG_SETPOS:
        // `a` points at one packed word that holds both coordinates. A null pointer leaves the
        // position as it was.
        if (const uint32_t *word = reinterpret_cast<const uint32_t *>(a)) {
            object->x = (float)FE_pointerX(*word);
            object->y = (float)FE_pointerY(*word);
            FEOBJ_markDirty(object);
        }
        return 0;
    case OMSG_TICK:
        // Marks the pointer on each tick, even when it has not moved.
        FEOBJ_markDirty(object);
        return 0;
    case OMSG_DRAW:
        draw(object, m);
        return 0;
    case OMSG_OVERLAP:
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}
