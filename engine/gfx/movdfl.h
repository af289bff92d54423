// The 1:1 shape mover: a shape copied into the current window with its top
// left pixel at (x, y), clipped, row by row through a row table, converting
// the shape's pixel format to the window's on the way.
#pragma once

#include "engine/shape/convert.h"
#include "engine/shape/shapeheader.h"

#include <cstdint>

// A row copier: count pixels from source to destination.
using RowCopier = ConvRow;

// Row copiers for windows of 8, 15, 16, 24 and 32 bits, in that order.
enum : int32_t { MOV_ROW8, MOV_ROW15, MOV_ROW16, MOV_ROW24, MOV_ROW32, MOV_ROWS };

// What the mover draws with. mode 2 converts plainly and lets a one-step
// converter write the window's rows itself; modes 0 and 1 convert keyed,
// first into a staging row that the copier then takes (mode 1 colours a
// whole-shape conversion from the global palette). target 0: the window's type.
struct RowTable {
    RowCopier rows[MOV_ROWS];
    RowCopier forced; // used for every depth when set
    int32_t mode;
    int32_t target;
};

// The row slot of a window depth; -1 for a depth the mover does not draw.
int32_t MOV_rowslot(int32_t bits);
void movdfl(const ShapeHeader *shape, int32_t x, int32_t y, const RowTable *table);

// Copiers that skip transparent pixels: 16-bit 0, 24-bit three 0 bytes,
// 32-bit alpha 0.
void MOV_keyed16(void *destination, const void *source, int32_t count);
void MOV_keyed24(void *destination, const void *source, int32_t count);
void MOV_keyed32(void *destination, const void *source, int32_t count);
// 8-bit indexes through a 256-entry table of 16-bit colours (the low half of
// each word), index 255 skipped; remap (may be null) first translates each index.
void MOV_keyed8to16(void *destination, const void *source, int32_t count, const uint32_t *colours,
                    const uint8_t *remap);

// The shape drawer's two tables: transparent (8-bit indexes through the
// remap table with 255 skipped, 0 skipped otherwise) and opaque.
const RowTable *MOV_transparenttable();
const RowTable *MOV_opaquetable();
