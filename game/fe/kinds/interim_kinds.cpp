// Replaced by the object kinds' own modules: every kind id that has no module
// yet is served by one plain handler that creates a bare record, steps the
// object's animators on its tick, draws nothing, keeps the kind's fields as
// the file's bytes, and leaves the rest to the default object handler; the
// group containers remember their current member.
#include "game/fe/kinds/interim_kind.h"

#include "game/fe/core/feobj.h"

#include "game/fe/core/anim.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"

namespace {

constexpr uint8_t KIND_MOUSE = 3;
constexpr uint8_t KIND_GROUP = 20;
constexpr uint32_t GROUP_KINDSIZE = sizeof(FrontEndObject *);

} // namespace

int32_t FEOBJ_plainKindHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    switch (message) {
    case OMSG_CREATE: {
        auto *request = reinterpret_cast<FeCreateRequest *>(b);
        Screen *owner = reinterpret_cast<Screen *>(a);
        uint8_t kind = request->kind;
        FrontEndObject *made = FEOBJ_allocate(kind, owner, kind == KIND_GROUP ? GROUP_KINDSIZE : 0);
        if (made && kind == KIND_GROUP)
            made->flags = 0;
        if (made && owner)
            SCREEN_send(owner, kind == KIND_MOUSE ? SMSG_APPENDPOINTER : SMSG_APPEND, (intptr_t)made, 0);
        request->made = made;
        return made ? 1 : 0;
    }
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return 0;
    case OMSG_TICK:
        ANIM_updateProperties(object);
        ANIM_applyProperties(object);
        return 0;
    case OMSG_LOAD:
    case OMSG_UNLOAD:
    case OMSG_PROPERTY:
    case OMSG_DRAW:
    case OMSG_POINTER:
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

void WIDGET_groupJoin(FrontEndObject *object)
{
    if (!object || !object->navGroup)
        return;
    FrontEndObject *group = FEOBJ_findChild(SCREEN_overlay(), object->navGroup);
    if (group && group->kind == KIND_GROUP && group->kindPart)
        *static_cast<FrontEndObject **>(group->kindPart) = object;
}
