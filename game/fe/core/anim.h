// Property animators: a layout's objects move or fade over time, in timer
// ticks (100 a second), linear or along a cubic curve, after a delay, and
// relative to the object's base position when asked.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct PropertyAnimator;
struct Screen;

void ANIM_startProperty(FrontEndObject *object, uint32_t id);
void ANIM_updateProperties(FrontEndObject *object);
void ANIM_applyProperties(FrontEndObject *object);
void ANIM_applyProperty(FrontEndObject *object, PropertyAnimator *animator);
void SCREEN_endTransition(Screen *screen);
