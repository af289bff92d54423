// The check box (kind 10): a back picture by state and a mark on or off.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

enum : int32_t { CHECK_NORMAL, CHECK_FOCUSED, CHECK_PRESSED, CHECK_DISABLED, CHECK_MARKON, CHECK_MARKOFF };

struct CheckBox {
    int32_t checked;
    char file[64];
    uint32_t ids[6];
    TextureEntry *pictures[6];
};

int32_t WIDGET_checkBoxHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_checkBoxLayout();
// The back picture by state: disabled, pressed, focused, normal in that
// precedence (a missing one draws the normal back).
int32_t WIDGET_checkBoxBack(const FrontEndObject *object);
