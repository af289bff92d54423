// The animated flag (kind 7): a looping frame animation, from a frame list
// of the loaded packages or from a shape-sequence file of its own played
// through a front-end sprite slot.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;

constexpr int32_t FLAG_HOLD = 2100;
constexpr int32_t FLAG_RELEASE = 2101;
// A restart, as the team selects send it: stop holds the animation on its
// first frame, start plays it again from there.
constexpr int32_t FLAG_START = 512;
constexpr int32_t FLAG_STOP = 513;

int32_t WIDGET_animFlagHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_animFlagLayout();
// The flag's current frame, and its sprite slot (-1 none).
int32_t WIDGET_flagFrame(FrontEndObject *flag);
int32_t WIDGET_flagSlot(FrontEndObject *flag);
// The folder a sequence file is read from: "flags" for the national and
// competition flags, "anims" for every other name.
const char *WIDGET_flagFolder(const char *name);
