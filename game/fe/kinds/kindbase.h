// What the remaining kinds add to the shared drawing steps: the whole draw
// around a kind's own drawing, the animator step of every tick, and the
// create step that hands the new record back.
#pragma once

#include "game/fe/kinds/widgetdraw.h"

#include <cstdint>

// Message 256 (WIDGET_create), the new object also in *made.
int32_t WIDGET_createObject(intptr_t a, intptr_t b, uint32_t kindsize, FrontEndObject **made = nullptr);
// 262 (b non-zero marks the object first) and 283: the kind's drawing
// between the draw decision and the clip's reset.
template <typename F> void WIDGET_draw(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b, F draw)
{
    if (message == OMSG_DRAW && b)
        FEOBJ_markDirty(object);
    if (WIDGET_beginDraw(object, message, a)) {
        draw();
        WIDGET_endDraw();
    }
}
// The object's property animators stepped and applied (every kind's tick).
void WIDGET_stepAnimators(FrontEndObject *object);
