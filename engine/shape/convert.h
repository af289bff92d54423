// Pixel-format conversion: one row worker per pair of the eight conversion
// formats in two 8 x 8 tables (keyed: alpha below 0x40 or the value 0 becomes
// 0 and opaque colours never do; plain: colours only), the colour table of a
// shape in a fixed form, the one-step row converter for drawing, whole-shape
// conversion and raw texture conversion.
//
// Conversion formats (rows and columns of the tables): 0 4-bit indexed (122),
// 1 8-bit indexed (123), 2 1:5:5:5 (126), 3 5:6:5 (120), 4 24-bit blue,
// green, red (127), 5 32-bit ARGB (125), 6 4:4:4:4 (109), 7 5:5:5 with red
// and blue exchanged (66). 16-bit pixels are little-endian words, 32-bit
// ARGB words 0xAARRGGBB.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

// The index of the texture-type name table.
enum TextureType : int32_t {
    TEXTURE_NA = 0,
    TEXTURE_INDEX_4,
    TEXTURE_INDEX_8,
    TEXTURE_ARGB_1555,
    TEXTURE_RGB_565,
    TEXTURE_RGB_888,
    TEXTURE_ARGB_8888,
    TEXTURE_ARGB_4444,
    TEXTURE_ALPHAINTENSITY_44,
    TEXTURE_ALPHAINDEX_88,
    TEXTURE_YUV_8888,
    TEXTURE_RGB_555,
    TEXTURE_TEX_565,
    TEXTURE_TEX_4565,
    TEXTURE_MPEG_555,
    TEXTURE_MPEG_888,
    TEXTURE_MPEG_4888,
    TEXTURE_MPEG_8888,
};

constexpr int32_t CONV_FORMATS = 8;
constexpr int32_t CONV_CLUTENTRIES = 256;

// A row worker: count pixels from source to destination.
using ConvRow = void (*)(void *destination, const void *source, int32_t count);

// The worker of a letter of the worker list ('A'..'Z', 'a'..'h'), null for none.
ConvRow CONV_worker(char letter);
// The cell of the keyed or plain table, and the type code one step from the
// source format towards the target format gives.
ConvRow CONV_cell(int32_t keyed, int32_t sourceformat, int32_t targetformat);
int32_t CONV_steptype(int32_t sourceformat, int32_t targetformat);

// 256 entries of the shape's colour table (none: the global palette) as ARGB,
// as 16-bit 5:6:5, and as 5:6:5 with the alpha in the top byte. The result
// is the caller's buffer or the table itself; entries past the table's count
// are left as the buffer had them, but for entry 255, which becomes 0.
const uint32_t *getclutptr(const ShapeHeader *shape, uint32_t *buffer);
const uint16_t *getclut16ptr(const ShapeHeader *shape, uint16_t *buffer);
const uint32_t *getclut16aptr(const ShapeHeader *shape, uint32_t *buffer);

// The worker of a one-step conversion from the shape's type to the target
// type code, with the shared colour tables made ready for it; 0 when the
// pair takes more than one step.
ConvRow SHAPE_rowconverter(const ShapeHeader *shape, int32_t target, int32_t keyed);
// A new shape block of the target type (freed with MEM_free), converted in
// as many steps as it takes (at most 10), its indexed steps coloured by the
// global palette through the 8-bit remap table or by the shape's own table;
// null when the types cannot be converted or a block cannot be had.
ShapeHeader *SHAPE_converttype(const ShapeHeader *shape, int32_t target, int32_t useglobal, int32_t keyed);
ShapeHeader *SHAPE_convert(const ShapeHeader *shape, int32_t target);
ShapeHeader *SHAPE_convertdepth(const ShapeHeader *shape, int32_t depth);

// The type's entry of the name table ("TEXTURE_NA" ... "TEXTURE_MPEG_8888";
// "TEXTURE_NA" outside it).
const char *TEXTURE_typename(int32_t texturetype);
int32_t TEXTURE_convformat(int32_t texturetype);
int32_t TEXTURE_fromformat(int32_t format);
// Bits per pixel of a texture type (0 for none).
int32_t TEXTURE_bits(int32_t texturetype);
// count pixels (and, for indexed types, their colour tables) from one
// texture type to another; 1 done, 0 when it cannot be done.
int32_t TEXTURE_converttype(int32_t sourcetype, int32_t sourceclut, int32_t targettype, int32_t targetclut,
                            const void *sourcepixels, void *targetpixels, const void *sourcetable,
                            void *targettable, int32_t count);

// 1 when TEXTURE_converttype can bring pixels of the one type into the
// other (whatever the colour tables), 0 when its steps never get there.
int32_t TEXTURE_reachable(int32_t sourcetype, int32_t targettype);

// The 8-bit remap table the conversions read (the identity until a copy
// is put in).
uint8_t *CONV_remaptable();
void CONV_setremap(const uint8_t *table);
