// The create step and the animator step the remaining kinds share.
#include "game/fe/kinds/kindbase.h"

#include "game/fe/core/anim.h"

int32_t WIDGET_createObject(intptr_t a, intptr_t b, uint32_t kindsize, FrontEndObject **made)
{
    if (!b)
        return 0;
    int32_t answer = WIDGET_create(nullptr, a, b, kindsize);
    if (made)
        *made = reinterpret_cast<FeCreateRequest *>(b)->made;
    return answer;
}

void WIDGET_stepAnimators(FrontEndObject *object)
{
    ANIM_updateProperties(object);
    ANIM_applyProperties(object);
}
