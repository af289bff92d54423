// The choice cycler (kind 2): a caption and a picture per choice and state.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

// Room for the choices of one cycler; a layout record with more is refused.
constexpr int32_t CYCLER_CHOICES = 32;
constexpr uint16_t CHOICE_AVAILABLE = 1;
// A choice's picture and the caption's colour slot by state.
enum : int32_t { CYCLER_NORMAL, CYCLER_FOCUSED, CYCLER_ON, CYCLER_DISABLED };

struct CyclerChoice {
    uint16_t flags;
    char file[64];
    uint32_t ids[4]; // normal, focused, pressed or on, disabled
    TextureEntry *pictures[4];
};

struct ChoiceCycler {
    uint16_t locked;
    int16_t font;
    uint16_t captionId;
    char16_t *caption;
    uint16_t align;
    uint16_t colours[4];
    float captionX, captionY;
    int8_t count;
    int8_t current;
    CyclerChoice choices[CYCLER_CHOICES];
};

int32_t WIDGET_cyclerHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_cyclerLayout();
// The state whose picture and colour draw: on, disabled, pressed (as on),
// focused, normal, in that precedence.
int32_t WIDGET_cyclerState(const FrontEndObject *object);
