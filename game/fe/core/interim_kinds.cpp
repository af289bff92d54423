// Replaced by the object kinds' own modules: every kind id a layout may use
// that has no module yet is served by one plain handler that creates a bare
// record, steps the object's animators on its tick, draws nothing, keeps the
// kind's fields as the file's bytes, and leaves the rest to the default
// object handler.
#include "game/fe/core/feobj.h"

#include "game/fe/core/anim.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/animflag.h"
#include "game/fe/kinds/chatbox.h"
#include "game/fe/kinds/formation.h"
#include "game/fe/kinds/group.h"
#include "game/fe/kinds/scroll.h"
#include "game/fe/kinds/tree.h"
#include "game/fe/kinds/video.h"

namespace {

constexpr uint8_t KINDS[] = {2, 15, 4, 12, 13, 28, 1, 23, 20, 0, 5, 8, 7, 9, 6, 19, 17, 18, 22, 10, 14, 29, 24, 25, 27, 26, 3, 21};
constexpr uint8_t KIND_MOUSE = 3;

int32_t plainHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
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

} // namespace

// In the table's order; a kind with its own module registers itself.
void FEOBJ_registerAllKinds()
{
    for (uint8_t kind : KINDS) {
        switch (kind) {
        case 15: WIDGET_registerFormation(); break;
        case 20: WIDGET_registerGroup(); break;
        case 7: WIDGET_registerAnimFlag(); break;
        case 6: WIDGET_registerScrollBar(); break;
        case 17: WIDGET_registerTree(); break;
        case 18: WIDGET_registerVideo(); break;
        case 21: WIDGET_registerChat(); break;
        default: FEOBJ_registerKind(kind, plainHandler); break;
        }
    }
    WIDGET_resetChat();
}
