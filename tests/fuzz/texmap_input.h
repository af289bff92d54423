// The software mappers' fuzz input, shared by the fuzz entry and the seeds
// check: byte 0 picks the window's depth (8, 16, 15, 32), byte 1 the
// shape's type (8-bit with a colour table, 5:6:5, ARGB), bytes 2 and 3 its
// width and height (1..64), byte 4 the mode (0..15, past 7 refused), byte 5
// the point count, byte 6 the winding; then per point x and y (i16) and u
// and v (i32, 16.16), little-endian, 0 where the input has ended; the rest
// cycles through the shape's pixels. The polygon goes to the textured
// filler, its first four points to the quad mapper and its first three to
// the four triangle mappers, on a 96 x 64 window clipped 8 pixels in from
// each side: nothing outside the clip may change, nothing outside the shape
// may be read.
// The filler's answer, or 2 when the input is too short to hold a polygon.
#pragma once

#include "engine/gfx/texmap.h"
#include "engine/gfx/texpoly.h"
#include "engine/gfx/window.h"
#include "engine/shape/shapetype.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

inline int32_t texmap_feed(const uint8_t *data, size_t size)
{
    constexpr int32_t W = 96, H = 64, INSET = 8, HEAD = 7, POINT = 12;
    if (size < HEAD)
        return 2;
    static const int32_t depths[4] = {8, 16, 15, 32};
    static const uint8_t types[3] = {SHAPE_TYPE_8, SHAPE_TYPE_565, SHAPE_TYPE_8888};
    auto at = [&](size_t i) { return i < size ? data[i] : (uint8_t)0; };
    auto le = [&](size_t i, int n) {
        uint32_t v = 0;
        for (int k = 0; k < n; k++)
            v |= (uint32_t)at(i + (size_t)k) << (8 * k);
        return v;
    };
    uint8_t type = types[data[1] % 3];
    int32_t width = data[2] % 64 + 1, height = data[3] % 64 + 1, mode = data[4] & 15, count = data[5] % 70;
    int32_t winding = (int8_t)data[6];
    std::vector<PolyPoint> points((size_t)count + 4);
    std::vector<PolyUV> uvs((size_t)count + 4);
    size_t p = HEAD;
    for (int32_t i = 0; i < count; i++, p += POINT) {
        points[(size_t)i] = {(int16_t)le(p, 2), (int16_t)le(p + 2, 2)};
        uvs[(size_t)i] = {(int32_t)le(p + 4, 4), (int32_t)le(p + 8, 4)};
    }
    // The shape: its rows, then for 8 bits a 256-entry ARGB colour table.
    int32_t bytes = SHAPE_storagebits(type) / 8, stride = width * bytes;
    int32_t pixels = (stride * height + 3) & ~3;
    bool clut = type == SHAPE_TYPE_8;
    std::vector<uint8_t> shape((size_t)(SHAPE_HEADERSIZE + pixels + (clut ? SHAPE_HEADERSIZE + 1024 : 0)), 0);
    auto *header = reinterpret_cast<ShapeHeader *>(shape.data());
    SHAPE_setfields(header, {type, clut ? (uint32_t)(SHAPE_HEADERSIZE + pixels) : 0u, width, height, 0, 0, 0});
    for (int32_t i = 0; i < stride * height; i++)
        shape[(size_t)(SHAPE_HEADERSIZE + i)] = p < size ? data[p + (size_t)i % (size - p)] : (uint8_t)i;
    if (clut) {
        ShapeHeader *table = SHAPE_nextblock(header);
        SHAPE_setfields(table, {SHAPE_CLUT_8888, 0, 256, 1, 0, 0, 0});
        for (int32_t i = 0; i < 1024; i++)
            SHAPE_pixels(table)[i] = (uint8_t)(i * 37 + 11);
    }
    Window *w = WINDOW_create(W, H, depths[data[0] % 4], 0);
    if (!w)
        std::abort();
    std::memset(w->pixels, 0x5A, (size_t)w->pitch * H);
    WINDOW_set(w);
    WINDOW_setclip(INSET, INSET, W - INSET, H - INSET);
    PolyTextured polygon = {uvs.data(), points.data(), winding, mode};
    int32_t drawn = POLY_drawtextured(header, count, &polygon);
    PolyPoint corners[4];
    for (int32_t i = 0; i < 4; i++)
        corners[i] = {points[(size_t)i].x, points[(size_t)i].y};
    SHAPE_mapquad(header, uvs.data(), corners);
    // The 16.16 forms: the points' whole pixels with a fraction from the
    // texture coordinates, which are mostly outside the shape (refused).
    PolyPoint fine[3];
    for (int32_t i = 0; i < 3; i++)
        fine[i] = {(int32_t)((uint32_t)corners[i].x << 16) | (uvs[(size_t)i].v & 0xFFFF),
                   (int32_t)((uint32_t)corners[i].y << 16) | (uvs[(size_t)i].u & 0xFFFF)};
    SHAPE_maptri(header, uvs.data(), fine);
    SHAPE_maptritrans(header, uvs.data(), fine);
    // The int forms take whole values, here folded onto the shape and its edge.
    PolyUV whole[3];
    for (int32_t i = 0; i < 3; i++)
        whole[i] = {(int32_t)(uvs[(size_t)i].u & 0x7FFFFFFF) % (width + 1),
                    (int32_t)(uvs[(size_t)i].v & 0x7FFFFFFF) % (height + 1)};
    SHAPE_maptriint(header, whole, corners);
    SHAPE_maptritransint(header, whole, corners);
    // The guard band round the clip is as it was.
    int32_t pixelbytes = w->storagebits / 8;
    for (int32_t y = 0; y < H; y++) {
        for (int32_t x = 0; x < W; x++) {
            if (x >= INSET && x < W - INSET && y >= INSET && y < H - INSET)
                continue;
            const uint8_t *q = w->pixels + (intptr_t)w->pitch * y + (intptr_t)x * pixelbytes;
            for (int32_t b = 0; b < pixelbytes; b++) {
                if (q[b] != 0x5A)
                    std::abort();
            }
        }
    }
    WINDOW_setnone();
    WINDOW_free(w);
    return drawn;
}
