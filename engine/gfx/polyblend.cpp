// Blending one ARGB (or alpha + 5:6:5) colour into a 16-bit pixel. Colours
// are premultiplied, so a channel never passes 255; a sum that would is held
// there rather than carried into its neighbour.
#include "engine/gfx/poly.h"

#include <algorithm>
#include <cstring>

namespace {

// Sorts each blend by source alpha: below 0x10 the pixel is untouched, from 0xFC the source is
// stored as it is, and between them the pixel is scaled by 255 - alpha and the source added
// unscaled, being premultiplied. All three functions return the address 2 bytes on, even when
// nothing is stored, so a caller can step along a row.
constexpr uint32_t LEAVE_BELOW = 0x10;
constexpr uint32_t REPLACE_FROM = 0xFC;

uint32_t load(const uint8_t *p)
{
    // Copying bytes lets the pixel sit at an odd address.
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void store(uint8_t *p, uint32_t v)
{
    uint16_t h = (uint16_t)v;
    std::memcpy(p, &h, 2);
}

// d x (255 - alpha) / 256 + s, at most 255.
uint32_t mix(uint32_t d, uint32_t s, uint32_t alpha)
{
    // With d 248, s 128 and alpha 128, 248 x 127 / 256 gives 123 and the sum is 251.
    return std::min<uint32_t>(255, (d * (255 - alpha) >> 8) + s);
}

} // namespace

uint8_t *POLY_blend16(uint8_t *pixel, uint32_t value)
{
    uint32_t alpha = value >> 24;
    if (alpha >= REPLACE_FROM) {
        store(pixel, value);
    } else if (alpha >= LEAVE_BELOW) {
        uint32_t p = load(pixel), keep = 255 - alpha;
        // Blended at the pixel's own precision: red 31 under alpha 128 keeps 31 x 127 / 256 = 15,
        // to which the source's red is added.
        uint32_t r = std::min<uint32_t>(31, (value >> 11 & 31) + ((p >> 11 & 31) * keep >> 8));
        uint32_t g = std::min<uint32_t>(63, (value >> 5 & 63) + ((p >> 5 & 63) * keep >> 8));
        uint32_t b = std::min<uint32_t>(31, (value & 31) + ((p & 31) * keep >> 8));
        store(pixel, r << 11 | g << 5 | b);
    }
    return pixel + 2;
}

uint8_t *POLY_blend565(uint8_t *pixel, uint32_t argb)
{
    uint32_t alpha = argb >> 24;
    uint32_t sr = argb >> 16 & 255, sg = argb >> 8 & 255, sb = argb & 255;
    if (alpha >= LEAVE_BELOW && alpha < REPLACE_FROM) {
        uint32_t p = load(pixel);
        sr = mix((p >> 11 & 31) << 3, sr, alpha);
        sg = mix((p >> 5 & 63) << 2, sg, alpha);
        sb = mix((p & 31) << 3, sb, alpha);
    }
    // A replacing colour skipped the mixing and is packed here unchanged; a mixed one loses its
    // low bits only now.
    if (alpha >= LEAVE_BELOW)
        store(pixel, (sr >> 3) << 11 | (sg >> 2) << 5 | sb >> 3);
    return pixel + 2;
}

uint8_t *POLY_blend555(uint8_t *pixel, uint32_t argb)
{
    uint32_t alpha = argb >> 24;
    uint32_t sr = argb >> 16 & 255, sg = argb >> 8 & 255, sb = argb & 255;
    if (alpha >= LEAVE_BELOW && alpha < REPLACE_FROM) {
        uint32_t p = load(pixel);
        sr = mix((p >> 10 & 31) << 3, sr, alpha);
        sg = mix((p >> 5 & 31) << 3, sg, alpha);
        sb = mix((p & 31) << 3, sb, alpha);
    }
    // Bit 15 is set on each pixel stored and ignored when one is read.
    if (alpha >= LEAVE_BELOW)
        store(pixel, 0x8000 | (sr >> 3) << 10 | (sg >> 3) << 5 | sb >> 3);
    return pixel + 2;
}
