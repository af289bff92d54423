// The create, draw and load steps every kind shares.
#include "game/fe/kinds/kindbase.h"

#include "game/fe/core/anim.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/res/tex.h"

namespace {

constexpr uint32_t FEOBJ_FIXEDCLIP = 1u << 11;
// A whole draw clips to the object alone.
constexpr FeRect WHOLE_DISPLAY = {-100000.0f, -100000.0f, 100000.0f, 100000.0f};

} // namespace

int32_t WIDGET_createObject(intptr_t a, intptr_t b, uint32_t kindsize, FrontEndObject **made)
{
    auto *request = reinterpret_cast<FeCreateRequest *>(b);
    if (!request)
        return 0;
    Screen *owner = reinterpret_cast<Screen *>(a);
    FrontEndObject *object = FEOBJ_allocate(request->kind, owner, kindsize);
    if (object && owner)
        SCREEN_send(owner, SMSG_APPEND, (intptr_t)object, 0);
    request->made = object;
    if (made)
        *made = object;
    return object ? 1 : 0;
}

bool WIDGET_beginDraw(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (!object)
        return false;
    if (message == OMSG_DRAW && b)
        FEOBJ_markDirty(object);
    const FeRect *rect = message == OMSG_OVERLAP ? reinterpret_cast<const FeRect *>(a) : nullptr;
    int32_t state = FEDRAW_buttonState(object, rect ? &rect->x0 : nullptr);
    if (state != 1 && state != 2)
        return false;
    if (!rect)
        FEOBJ_settleMove(object);
    if (object->flags & FEOBJ_NOOVERLAP) {
        if (!FEOBJ_clipTo(object, rect))
            return false;
    } else {
        FEOBJ_setClip(object, rect ? *rect : WHOLE_DISPLAY);
    }
    FEDRAW_setOpacity(object->opacity);
    FEDRAW_setShapeFlags(object->shapeFlags);
    return true;
}

void WIDGET_stepAnimators(FrontEndObject *object)
{
    ANIM_updateProperties(object);
    ANIM_applyProperties(object);
}

void WIDGET_endDraw()
{
    FEDRAW_resetClip();
}

void WIDGET_loadClip(FrontEndObject *object)
{
    if (object && !(object->flags & FEOBJ_FIXEDCLIP)) {
        object->clip[0] = object->clip[1] = 0.0f;
        object->clip[2] = object->width;
        object->clip[3] = object->height;
    }
}

TextureEntry *WIDGET_picture(const char *file, uint32_t id)
{
    return id ? TEX_add(file, id, 0) : nullptr;
}
