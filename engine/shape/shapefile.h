// Shape files (".fsh"): loading one whole, checking that every offset in it
// stays inside it, finding entries by name; and the sizes and creation of new
// shapes.
//
// File layout (little-endian): "SHPI" or "SHPS", u32 total size (not
// checked), i32 entry count, four-character group code, then per entry a
// four-byte name and a u32 offset from the file's start to its shape.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

// Names of at most this many characters load (".fsh" and the terminator
// must fit the 128-byte name buffer).
constexpr int32_t SHAPE_MAXNAME = 123;

// Loads a shape file (".fsh" added to a name without an extension) into a
// block of the memory flags that the caller frees; null when it cannot be
// read, has another signature or is damaged, each reported when report is set.
void *SHAPE_loadfile(const char *name, int32_t memflags, int32_t report);
void *SHAPE_load(const char *name, int32_t memflags);
void *SHAPE_tryload(const char *name, int32_t memflags);
// 1 when the size bytes at block are a shape file whose directory, every
// entry's header and pixel rows (or packed data, which must unpack inside
// it), every block of each entry's chain and each colour table's entries lie
// inside it; 0 otherwise. The signature is not looked at.
int32_t SHAPE_checkfile(const void *block, int32_t size);

// The shape of the last entry whose four name bytes equal name's first four;
// null when none.
ShapeHeader *SHAPE_find(void *file, const char *name);
ShapeHeader *SHAPE_findentry(void *file, const char *name);

// Bytes of a new shape of the size and depth (0: the display's), header
// included; 0 for a width outside 0..16384, a height outside 0..8192 or a
// depth without a type code.
int32_t SHAPE_size(int32_t width, int32_t height, int32_t depth);
void SHAPE_initheader(ShapeHeader *header, int32_t width, int32_t height, int32_t depth);
// A new shape block "SHP<w>x<h>x<depth>", its pixels uncleared; null when
// refused or out of memory.
ShapeHeader *SHAPE_create(int32_t width, int32_t height, int32_t depth, int32_t memflags);

// A packed shape (type bit 7) unpacked into a new block "unshp" that the
// caller frees, its chain continuing at the packed shape's attached blocks;
// any other shape as it is; null when it does not unpack or those blocks
// lie out of a forward 24-bit offset's reach.
ShapeHeader *SHAPE_unpack(ShapeHeader *shape);
// The same without the chain (the copy's next offset 0), for code that
// wants the rows alone: it does not depend on where the blocks lie.
ShapeHeader *SHAPE_unpackrows(const ShapeHeader *shape);
