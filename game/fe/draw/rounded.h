// Rounded shapes: quarter, half and whole ellipses picked by a four-bit
// corner mask, filled as a fan round a centre, and the point tables they
// share with the layer's quads.
#pragma once

#include <cstdint>

constexpr int32_t ROUNDED_ARCPOINTS = 8;
constexpr int32_t ROUNDED_MAXPOINTS = 33;

void FEDRAW_initBoxTables();
// The 8 points of one quarter (bit 1, 2, 4 or 8) round the centre: 8.
int32_t FEDRAW_quarterArc(int32_t *points, int32_t bit, float cx, float cy, float rx, float ry);
int32_t FEDRAW_roundedBoxFill(int32_t mask, int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t *colours);
void FEDRAW_roundedBoxArcs(int32_t mask, int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t *colours);
void FEDRAW_roundedBoxCorners(int32_t mask, int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t *colours);
void FEDRAW_roundedShape(int32_t mask, float x, float y, float w, float h, const uint32_t colours[2]);
void FEDRAW_roundedShapeCorners(int32_t mask, float x, float y, float w, float h, const uint32_t colours[2]);
void FEDRAW_roundedShapeArcs(int32_t mask, float x, float y, float w, float h, const uint32_t colours[2]);
// Fills the fan of count points (entry 0 the centre): what flatpoly answers
// off screen, 1 through the driver.
int32_t FEDRAW_polygon(int32_t count, const int32_t *points, uint32_t colour);
// The shape point table and its count as the last rounded call left it.
const int32_t *FEDRAW_shapePoints(int32_t *count);
