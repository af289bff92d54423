// The text kinds: static text (kind 1) and text item (kind 22).
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;

struct StaticText {
    int16_t textId;
    char16_t *text; // "otext" block
    int8_t font;
    uint8_t align; // bits 0-1 alignment, bit 7 wrap
    uint8_t colour;
};

constexpr int32_t TEXTITEM_LINES = 32;

struct TextItem {
    char16_t *lines[TEXTITEM_LINES]; // "ftext_item" blocks
    int8_t font;
    uint8_t align;
    uint8_t colours[TEXTITEM_LINES];
    uint8_t counter, length, mode;
    int32_t count;
    uint8_t lineHeight;
};

int32_t WIDGET_staticTextHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
int32_t WIDGET_textItemHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_staticTextLayout();
const FeKindLayout *WIDGET_textItemLayout();
