// The captioned button (kind 8): a frame-step picture per state and a caption.
#pragma once

#include "game/fe/text/framestep.h"

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

constexpr int32_t BUTTON_FRAMES = 65;
// The counters by state.
enum : int32_t { BUTTON_NORMAL, BUTTON_FOCUSED, BUTTON_PRESSED, BUTTON_DISABLED };

struct CaptionedButton {
    uint8_t held;
    char list[64];
    TextureEntry *frames[BUTTON_FRAMES];
    uint16_t frameCount;
    FrameStep steps[4];
    int16_t font;
    uint16_t captionId;
    char16_t *caption;
    int16_t align;
    uint16_t colours[4];
    float captionX, captionY;
};

int32_t WIDGET_buttonHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_buttonLayout();
// The state whose counter and colour show now: disabled, pressed, focused, normal.
int32_t WIDGET_buttonState(const FrontEndObject *object);
