// The mouse pointer (kind 3) on the overlay screen.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

struct MousePointer {
    char file[16];
    uint32_t id;
    int16_t index; // -1 none
    TextureEntry *texture;
    uint32_t flip;
    float previous[2];
};

int32_t WIDGET_mouseHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_mouseLayout();
