// The clip pipeline's inside, shared by its source files: the one state
// record, the outcode comparisons, index slots and the five submission
// functions every path ends in. Nothing outside engine/clip uses this.
#pragma once

#include "engine/clip/clip.h"

#include <bit>
#include <cstdint>

namespace clip {

ClipState &state();
ClipView &view();

// Viewport comparisons on the floats' bit patterns as signed integers: the
// same as float comparisons for the non-negative viewport, except that -0.0
// counts as below 0.
inline int32_t bits(float f)
{
    return std::bit_cast<int32_t>(f);
}

inline uint8_t edgebits(const ClipView &view, float x, float y)
{
    uint8_t code = 0;
    if (bits(x) < bits(view.left))
        code |= CLIP_LEFT;
    else if (bits(x) > bits(view.right))
        code |= CLIP_RIGHT;
    if (bits(y) < bits(view.top))
        code |= CLIP_TOP;
    else if (bits(y) > bits(view.bottom))
        code |= CLIP_BOTTOM;
    return code;
}

// The same with float comparisons, for vertices the clippers make.
inline uint8_t edgebitsf(const ClipView &view, float x, float y)
{
    uint8_t code = 0;
    if (x < view.left)
        code |= CLIP_LEFT;
    else if (x > view.right)
        code |= CLIP_RIGHT;
    if (y < view.top)
        code |= CLIP_TOP;
    else if (y > view.bottom)
        code |= CLIP_BOTTOM;
    return code;
}

inline uint8_t leftrightf(const ClipView &view, float x)
{
    return x < view.left ? CLIP_LEFT : x > view.right ? CLIP_RIGHT : 0;
}

// The vertex number in index slot k: the slot's low 16 bits (its byte for
// 1-byte slots), read the same on any byte order.
inline uint32_t vertexnumber(const void *indexes, int32_t size, int32_t k)
{
    const uint8_t *slot = static_cast<const uint8_t *>(indexes) + (size_t)k * (size_t)size;
    return size == 1 ? slot[0] : (uint32_t)slot[0] | (uint32_t)slot[1] << 8;
}

} // namespace clip

// The submission functions: the installed replacement, else the driver entry.
// Without a replacement the two meshes are sent with 32-bit indexes (render
// state 70 = 4) and state 70 goes back to the index size afterwards.
int32_t CLIP_submitquad(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c, const BlinthVertex *d);
int32_t CLIP_submitquadmesh(int32_t count, const BlinthVertex *vertices, const void *indexes);
int32_t CLIP_submittri(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c);
int32_t CLIP_submittrimesh(int32_t count, const BlinthVertex *vertices, const void *indexes);
int32_t CLIP_submitline(const BlinthVertex *a, const BlinthVertex *b);
