// Drawing the flares: each lamp projected, its visibility measured in the
// depth buffer round it, and its sprites laid along the line from the lamp
// through the view centre, shrinking and fading towards the display's edge.
#include "game/present/flare/flare.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/gfx/displayprofile.h"
#include "engine/math/fmath.h"
#include "game/present/r3d/r3d.h"
#include "game/present/tpage/tpage.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns each lamp in view into a row of screen sprites, sized by how much of its depth sample lies
// behind the lamp. FLARE_drawAll drives it: it projects a lamp, FLARE_occlusion reads the depth
// window for the covered share, FLARE_sprites works out the layout and drawSprite submits each
// quad. Occlusion runs from 0 (clear) to 1 (wholly covered). The depth window has to be unlocked
// and the back window selected again before any sprite is drawn. FLARE_depthOcclusion and
// FLARE_sprites work from their arguments alone and leave render state untouched.
constexpr int32_t kDepthWindow = 3, kBackWindow = 2;
constexpr uint32_t kObjectsLayer = 11;
// The nearest and farthest depth a lamp is compared at, in a buffer's units.
constexpr float kNearest = 1.0f / 65535.0f, kFarthest = 0.99998474f;

struct DepthFormat {
    int32_t code, bits, size; // depth bits, pixel size in bits
};
// By the locked surface's pixel-format code; code 1 has no readable depth.
constexpr DepthFormat kFormats[] = {{1, 4, 4},   {2, 8, 8},   {3, 15, 16}, {11, 15, 16}, {4, 16, 16}, {5, 24, 24},
                                    {6, 24, 32}, {10, 24, 32}, {7, 12, 16}, {8, 4, 8},   {9, 8, 16}};

// An unknown code gives nullptr, which FLARE_depthOcclusion turns into "not covered".
const DepthFormat *formatOf(int32_t code)
{
    for (const DepthFormat &f : kFormats)
        if (f.code == code)
            return &f;
    return nullptr;
}

uint32_t readPixel(const uint8_t *p, int32_t bytes)
{
    // Lowest byte first: bytes 34 12 (hex) give 0x1234.
    uint32_t v = 0;
    for (int32_t k = 0; k < bytes; k++)
        v |= (uint32_t)p[k] << (8 * k);
    return v;
}

// Our projection's depth is linear in view distance, so a z-buffer and a
// w-buffer hold the same value for the lamp: its depth times the mask.
float reference(float z, uint32_t mask)
{
    // The upper clamp keeps the reference below the mask itself, so a pixel holding the full mask
    // value is not counted as in front, however far the lamp is.
    return (float)mask * std::clamp(z, kNearest, kFarthest);
}

// x, y is the rectangle's top-left corner. It is clipped to the surface here, but the caller
// divides by the unclipped area, so samples off the edge count as clear: a rectangle half outside
// and otherwise covered gives 0.5.
float countInFront(const BlinthLockInfo &lock, const DepthFormat &f, int32_t x, int32_t y, int32_t w, int32_t h,
                   float ref)
{
    // A shift by 32 would be undefined, hence the separate case for full-width depth.
    uint32_t mask = f.bits >= 32 ? 0xFFFFFFFFu : (1u << f.bits) - 1;
    int32_t bytes = f.size / 8;
    int32_t x1 = std::min(x + w, lock.width), y1 = std::min(y + h, lock.height);
    int32_t count = 0;
    for (int32_t row = std::max(y, 0); row < y1; row++) {
        const uint8_t *line = static_cast<const uint8_t *>(lock.pixels) + (size_t)row * lock.pitch;
        for (int32_t col = std::max(x, 0); col < x1; col++)
            if ((float)(readPixel(line + (size_t)col * bytes, bytes) & mask) <= ref)
                count++;
    }
    return (float)count;
}

// The render core leaves the driver's depth test off after its layers, so
// the depth buffer's kind is the one the objects' layer drew it with.
intptr_t depthMode()
{
    // If neither the live state nor the layer's record gives a mode, 0 is returned and the lamp
    // counts as unobstructed.
    intptr_t mode = BLINTH_getstate(BLINTH_STATE_DEPTH);
    if (mode == 0)
        if (RenderLayer *objects = R3D_getLayer(kObjectsLayer))
            if (const intptr_t *drawn = R3D_findState(&objects->states, BLINTH_STATE_DEPTH))
                mode = *drawn;
    return mode;
}

void corner(BlinthVertex &v, float x, float y, float u, float t, uint32_t colour)
{
    v = BlinthVertex{x, y, 0.0f, 1.0f, colour, 0, u, t};
}

void drawSprite(const FlareSprite &s)
{
    TextureSlot *slot = TPAGE_getSlot(s.slot);
    if (!slot || !slot->page)
        return;
    // Texture coordinates are fractions of the page: a slot at 64, 32 wide, on a 256-wide page
    // spans 0.25 to 0.375.
    float pw = (float)slot->page->width, ph = (float)slot->page->height;
    float u0 = (float)slot->u / pw, u1 = (float)(slot->u + slot->width) / pw;
    float v0 = (float)slot->v / ph, v1 = (float)(slot->v + slot->height) / ph;
    float sine = 0, cosine = 1;
    if (s.turns != 0)
        MATH_sincosrev(s.turns, &sine, &cosine);
    // Corners run round the quad, and the texture arrays follow the same order; change them
    // together.
    const float dx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, dy[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    BlinthVertex v[4];
    for (int k = 0; k < 4; k++) {
        float ox = dx[k] * (float)s.width, oy = dy[k] * (float)s.height;
        // The corner offset is rotated about the sprite's centre, which is what s.x and s.y hold.
        corner(v[k], (float)s.x + ox * cosine - oy * sine, (float)s.y + ox * sine + oy * cosine, us[k], vs[k],
               s.colour);
    }
    TPAGE_bindSlot(s.slot);
    // This blend mode stays set until FLARE_drawAll puts it back to 0 after the last lamp.
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    CLIP_drawquad(&v[0], &v[1], &v[2], &v[3]);
}

int32_t isqrt(int64_t n)
{
    // Capped before the cast, so a sum over 32 bits saturates instead of wrapping.
    return n <= 0 ? 0 : (int32_t)MATH_isqrt((uint32_t)std::min<int64_t>(n, 0xFFFFFFFF));
}

} // namespace

float FLARE_depthOcclusion(const BlinthLockInfo *lock, intptr_t depthMode, int32_t x, int32_t y, float z,
                           int32_t sampleWidth, int32_t sampleHeight)
{
    int64_t n = (int64_t)sampleWidth * sampleHeight;
    const DepthFormat *f = lock ? formatOf(lock->format) : nullptr;
    // Whatever cannot be measured reads as clear, so the flare shows at full strength. Code 1 must
    // stop here: its 4-bit pixels would make a size of 0 bytes.
    if (n <= 0 || !f || f->code == 1 || !lock->pixels || (depthMode != 1 && depthMode != 2))
        return 0.0f;
    uint32_t mask = f->bits >= 32 ? 0xFFFFFFFFu : (1u << f->bits) - 1;
    return countInFront(*lock, *f, x, y, sampleWidth, sampleHeight, reference(z, mask)) / (float)n;
}

float FLARE_occlusion(int32_t x, int32_t y, float z, int32_t sampleWidth, int32_t sampleHeight)
{
    if ((int64_t)sampleWidth * sampleHeight <= 0)
        return 0.0f;
    BLINTH_window(kDepthWindow);
    BlinthLockInfo *lock = BLINTH_lockwindow();
    float o = 0.0f;
    if (lock) {
        o = FLARE_depthOcclusion(lock, depthMode(), x, y, z, sampleWidth, sampleHeight);
        BLINTH_unlockwindow(lock);
    }
    // Reached after a failed lock too, so the back window is selected again either way.
    BLINTH_window(kBackWindow);
    return o;
}

int32_t FLARE_sprites(const FlareDefinition *d, int32_t x, int32_t y, int32_t cx, int32_t cy, float o, int32_t width,
                      int32_t height, FlareSprite out[FLARE_ELEMENTS])
{
    int32_t d0 = isqrt((int64_t)cx * cx + (int64_t)cy * cy);
    if (!d || d0 <= 0 || width <= 0 || height <= 0)
        return 0;
    int64_t ox = x - cx, oy = y - cy;
    // d0 is the distance from the display's origin to the centre, 400 for a centre of 320, 240. A
    // lamp 240 pixels from the centre then has nearness 160, or 0.4 of full size and alpha.
    int32_t nearness = d0 - isqrt(ox * ox + oy * oy);
    int32_t r = isqrt((int64_t)x * x + (int64_t)y * y);
    int32_t diagonal = isqrt((int64_t)width * width + (int64_t)height * height);
    int32_t limit = (int32_t)((float)width * d->maxSize), base = (int32_t)((float)height * d->baseSize);
    float turns = diagonal ? (float)d->spinRate * (float)r / 360.0f / (float)diagonal : 0.0f;
    // Brings the angle into one turn: -0.25 becomes 0.75.
    if (turns < 0 || turns > 1)
        turns -= std::floor(turns);
    // The lamp mirrored through the centre: x 100 with cx 320 gives 540. An element's position of
    // 0 lies on the lamp, 0.5 on the centre and 1 on the mirrored point.
    int32_t mx = 2 * cx - x, my = 2 * cy - y, count = 0;
    int32_t n = std::clamp(d->elementCount, 0, FLARE_ELEMENTS);
    for (int32_t k = 0; k < n; k++) {
        const FlareElement &e = d->elements[k];
        int32_t s = (int32_t)(e.scale * (float)base * (float)nearness / (float)d0);
        // The cap comes before the occlusion, so even a capped sprite shrinks as the lamp is
        // covered: 80 at occlusion 0.25 becomes 60.
        s = (int32_t)((float)std::min(s, limit) * (1.0f - o));
        if (s <= 1)
            continue;
        // The index advances only for sprites kept, so out has no gaps and the count returned
        // covers exactly the filled entries.
        FlareSprite &sprite = out[count++];
        sprite.x = (int32_t)((float)x + e.position * (float)(mx - x));
        sprite.y = (int32_t)((float)y + e.position * (float)(my - y));
        sprite.width = s;
        // Corrects for displays that are not 4:3: a width of 60 stays 60 high at 640x480 but
        // becomes 45 at 1280x720.
        sprite.height = (int32_t)((int64_t)height * s * 320 / ((int64_t)width * 240));
        int64_t alpha = (int64_t)(e.colour >> 24) * std::max(nearness, 0) / d0;
        sprite.colour = (e.colour & 0xFFFFFFu) | (uint32_t)std::clamp<int64_t>(alpha, 0, 255) << 24;
        sprite.turns = turns;
        sprite.slot = e.slot;
    }
    return count;
}

void FLARE_draw(const FlareDefinition *definition, int32_t x, int32_t y, int32_t cx, int32_t cy, float o)
{
    const RenderProjection *p = R3D_projection();
    FlareSprite sprites[FLARE_ELEMENTS];
    int32_t n = FLARE_sprites(definition, x, y, cx, cy, o, (int32_t)p->width, (int32_t)p->height, sprites);
    for (int32_t k = 0; k < n; k++)
        drawSprite(sprites[k]);
}

void FLARE_drawAll()
{
    if (DISPLAY_issoftware())
        return;
    const RenderProjection *p = R3D_projection();
    int32_t width = (int32_t)p->width, height = (int32_t)p->height;
    for (int32_t i = 0; i < FLARE_lightCapacity(); i++) {
        const FlareLight *l = FLARE_light(i);
        if (!l->definition)
            continue;
        float at[3];
        R3D_transformProject(0, 1, l->position, at);
        // Written as a negated "inside" test so that a coordinate that is not a number also skips
        // the lamp, before the casts to integer.
        if (!(at[0] >= 0 && at[0] < (float)width && at[1] >= 0 && at[1] < (float)height && at[2] > 0))
            continue;
        int32_t x = (int32_t)at[0], y = (int32_t)at[1];
        float o = FLARE_occlusion(x, y, at[2], l->sampleWidth, l->sampleHeight);
        if (o < 1.0f)
            FLARE_draw(l->definition, x, y, width / 2, height / 2, o);
    }
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
}
