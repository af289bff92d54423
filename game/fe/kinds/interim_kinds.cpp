// Replaced by the object kinds' own modules: every kind id that has no module
// yet is served by one plain handler that creates a bare record, steps the
// object's animators on its tick, draws nothing, keeps the kind's fields as
// the file's bytes, and leaves the rest to the default object handler.
#include "game/fe/kinds/interim_kind.h"

#include "game/fe/core/feobj.h"

#include "game/fe/core/anim.h"
#include "game/fe/core/screen.h"

namespace {

constexpr uint8_t KIND_MOUSE = 3;

} // namespace

int32_t FEOBJ_plainKindHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    switch (message) {
    case OMSG_CREATE: {
        auto *request = reinterpret_cast<FeCreateRequest *>(b);
        Screen *owner = reinterpret_cast<Screen *>(a);
        uint8_t kind = request->kind;
        FrontEndObject *made = FEOBJ_allocate(kind, owner, 0);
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
