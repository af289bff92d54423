// The slider (kind 9): a back picture by state and a knob dragged along a
// track between a minimum and a maximum.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

enum : int32_t { SLIDER_BACKNORMAL, SLIDER_BACKFOCUSED, SLIDER_BACKON, SLIDER_BACKDISABLED, SLIDER_KNOB };
constexpr uint16_t SLIDER_OVERKNOB = 1, SLIDER_OVERBACK = 2, SLIDER_ATEND = 4;

struct Slider {
    char file[64];
    uint32_t ids[5];
    TextureEntry *pictures[5];
    uint16_t flags;
    uint8_t vertical;
    float backX, backY;
    float knobX, knobY;
    float hitW, hitH;
    float knobW, knobH;
    float trackStart, trackEnd;
    int32_t minimum, maximum, value;
    float pointerX, pointerY;
    float lastX, lastY;
};

int32_t WIDGET_sliderHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_sliderLayout();
// The back picture by state: on, focused, pressed (as on), disabled, normal
// in that precedence.
int32_t WIDGET_sliderBack(const FrontEndObject *object);
