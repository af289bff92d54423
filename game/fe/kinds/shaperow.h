// The shape row (kind 29): a row of pictures chosen by the text language.
#pragma once

#include "game/fe/kinds/picture.h"

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;

constexpr int32_t SHAPEROW_GROUPS = 16;
constexpr int32_t SHAPEROW_PERGROUP = 4;
constexpr int32_t SHAPEROW_PICTURES = 80;

struct ShapeRow {
    char file[64];
    int16_t count;
    uint8_t direction; // 0 left to right (the width follows), 1 right to left from x
    int16_t groupCounts[SHAPEROW_GROUPS];
    int16_t groups[SHAPEROW_GROUPS][SHAPEROW_PERGROUP];
    PictureFrame pictures[SHAPEROW_PICTURES];
};

int32_t WIDGET_shapeRowHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_shapeRowLayout();
// The language every shape row shows (above 13: 0).
void WIDGET_setShapeRowLanguage(int32_t language);
