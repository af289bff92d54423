// The colour box (kind 19): drawn and fed entirely through hooks a screen
// installs.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;

// Every hook takes the box's data block (the new data for hook 5) and a
// value: the load value, the frame time, or the query's argument.
using ColourBoxHook = int32_t (*)(void *data, intptr_t value);
constexpr int32_t COLOURBOX_DATA = 72;
constexpr int32_t COLOURBOX_HOOKS = 8;
enum : int32_t {
    COLOURBOX_LOAD,
    COLOURBOX_UNLOAD,
    COLOURBOX_TICK,
    COLOURBOX_DRAW,
    COLOURBOX_FIXED,
    COLOURBOX_CHANGED,
    COLOURBOX_QUERYA,
    COLOURBOX_QUERYB
};

struct ColourBox {
    uint8_t data[COLOURBOX_DATA];
    ColourBoxHook hooks[COLOURBOX_HOOKS];
};

int32_t WIDGET_colourBoxHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_colourBoxLayout();
