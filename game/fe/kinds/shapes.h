// The shapes that only show colour: plain shapes (kinds 12, 13, 28), rounded
// shapes (kinds 24, 25, 27) and the plain object (kind 26).
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;

// A plain shape takes one colour for its four corners.
constexpr int32_t SHAPE_RECOLOUR = 515;

struct PlainShape {
    uint32_t colours[4]; // ARGB, top-left, top-right, bottom-right, bottom-left
    uint32_t hookWords[6];
};

struct RoundedShape {
    uint32_t corners; // 1, 2, 4, 8 the corners, 15 all
    uint32_t colours[2];
};

int32_t WIDGET_shapeHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_shapeLayout();
int32_t WIDGET_roundedHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_roundedLayout();
int32_t WIDGET_plainHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
