// Render-state blocks and the state cache in front of the driver. A block
// is applied by swapping it with the cache, so applying it a second time
// restores both; a commit then sends only what differs from what the
// driver, DTEX_settexture and the clip pipeline last got.
#include "game/present/r3d/r3d.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/dtex/dtex.h"

#include <bit>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t UNSET = 0xFFFFFFFFu;
constexpr int32_t FIRST_SENT = 2; // driver codes 0 and 1 are the core's own

struct States {
    RenderStateCache cache = {};
    RenderStateBlock defaults; // the frame's
    States()
    {
        // The driver has been told nothing yet: the first commit of every code sends it.
        for (uint32_t &v : cache.applied)
            v = UNSET;
        reset();
    }
    void reset();
};
States g_states;

intptr_t floatword(float f)
{
    return (intptr_t)std::bit_cast<uint32_t>(f);
}

void States::reset()
{
    std::memset(cache.dirty, 0, sizeof cache.dirty);
    for (uint32_t &v : cache.driver)
        v = UNSET;
    cache.texture = cache.clipMode = cache.vertexFormat = -1;
    intptr_t bias = cache.core[R3D_STATE_DEPTHBIAS];
    for (intptr_t &v : cache.core)
        v = 0;
    cache.core[R3D_STATE_MESHTEST] = 1;
    cache.core[R3D_STATE_TRAILS] = 1;
    cache.core[R3D_STATE_VERTEXFORMAT] = 1;
    cache.core[R3D_STATE_NEARZ] = floatword(0.001f);
    cache.core[R3D_STATE_FARZ] = floatword(65535.0f);
    cache.core[R3D_STATE_DEPTHBIAS] = bias;
}

// Core state 16 is an s32 and driver states are u32, kept as such so that
// two applications give the block back bit for bit.
intptr_t normalised(bool core, uint32_t k, intptr_t value)
{
    if (!core)
        return (intptr_t)(uint32_t)value;
    return k == R3D_STATE_DEPTHBIAS ? (intptr_t)(int32_t)value : value;
}

int32_t add32(intptr_t a, intptr_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

} // namespace

RenderStateBlock *R3D_defaultStates()
{
    return &g_states.defaults;
}

intptr_t *R3D_findState(RenderStateBlock *block, uint32_t code)
{
    if (!block)
        block = &g_states.defaults;
    bool core = code & R3D_CORE;
    uint32_t k = code & ~R3D_CORE;
    size_t first = core ? 0 : block->coreCount, end = core ? block->coreCount : block->pairs.size();
    for (size_t i = first; i < end; i++) {
        if (block->pairs[i].code == k)
            return &block->pairs[i].value;
    }
    return nullptr;
}

void R3D_setState(RenderStateBlock *block, uint32_t code, intptr_t value)
{
    if (!block)
        block = &g_states.defaults;
    bool core = code & R3D_CORE;
    uint32_t k = code & ~R3D_CORE;
    value = normalised(core, k, value);
    if (intptr_t *found = R3D_findState(block, code)) {
        *found = value;
        return;
    }
    // Core entries stay ahead of the driver entries.
    if (core)
        block->pairs.insert(block->pairs.begin() + block->coreCount++, {k, value});
    else
        block->pairs.push_back({k, value});
}

void R3D_setStatef(RenderStateBlock *block, uint32_t code, float value)
{
    R3D_setState(block, code, floatword(value));
}

void R3D_applyStates(RenderStateBlock *block)
{
    RenderStateCache &c = g_states.cache;
    for (uint32_t i = 0; i < block->pairs.size(); i++) {
        RenderStatePair &p = block->pairs[i];
        if (i < block->coreCount) {
            if (p.code >= (uint32_t)R3D_CORESTATES)
                continue;
            if (p.code == R3D_STATE_DEPTHBIAS) {
                // The bias adds up through nested blocks; the entry keeps what undoes it.
                c.core[p.code] = add32(c.core[p.code], p.value);
                p.value = (int32_t)(0u - (uint32_t)p.value);
            } else if (c.core[p.code] != p.value) {
                std::swap(c.core[p.code], p.value);
            }
        } else if (p.code < (uint32_t)R3D_DRIVERSTATES && c.driver[p.code] != (uint32_t)p.value) {
            uint32_t old = c.driver[p.code];
            c.driver[p.code] = (uint32_t)p.value;
            p.value = (intptr_t)old;
            c.dirty[p.code] = 1;
        }
    }
}

void R3D_commitStates()
{
    RenderStateCache &c = g_states.cache;
    // Bit 0 of a handle marks it hidden and is no part of the texture.
    intptr_t texture = R3D_boundTexture() & ~(intptr_t)1;
    if (texture != c.texture) {
        DTEX_settexture(texture);
        c.texture = texture;
    }
    if (c.core[R3D_STATE_CLIPMODE] != c.clipMode) {
        c.clipMode = c.core[R3D_STATE_CLIPMODE];
        CLIP_setmode((int32_t)c.clipMode);
    }
    if (c.core[R3D_STATE_VERTEXFORMAT] != c.vertexFormat) {
        c.vertexFormat = c.core[R3D_STATE_VERTEXFORMAT];
        CLIP_setvertexformat((uint32_t)c.vertexFormat);
    }
    for (int32_t code = FIRST_SENT; code < R3D_DRIVERSTATES; code++) {
        if (!c.dirty[code])
            continue;
        c.dirty[code] = 0;
        if (c.driver[code] != c.applied[code]) {
            BLINTH_setstate(code, (intptr_t)c.driver[code]);
            c.applied[code] = c.driver[code];
        }
    }
}

void R3D_resetStates()
{
    g_states.reset();
}

intptr_t R3D_boundTexture()
{
    const RenderStateCache &c = g_states.cache;
    const auto *table = reinterpret_cast<const TextureHandleTable *>(c.core[R3D_STATE_TEXTURES]);
    uint32_t index = c.driver[R3D_DRIVER_TEXTUREINDEX];
    return table && index < table->count ? table->handles[index] : 0;
}

const RenderStateCache *R3D_stateCache()
{
    return &g_states.cache;
}

float R3D_coreStatef(uint32_t n)
{
    return n < (uint32_t)R3D_CORESTATES ? std::bit_cast<float>((uint32_t)g_states.cache.core[n]) : 0.0f;
}

int32_t R3D_setTexture(intptr_t texture)
{
    int32_t result = DTEX_settexture(texture);
    g_states.cache.texture = texture;
    return result;
}

void R3D_sendState(uint32_t code, intptr_t value)
{
    RenderStateCache &c = g_states.cache;
    if (code >= (uint32_t)R3D_DRIVERSTATES)
        return;
    // Dirty: the next commit compares the table's value with this one again.
    if ((uint32_t)value != c.applied[code]) {
        BLINTH_setstate((int32_t)code, value);
        c.applied[code] = (uint32_t)value;
        c.dirty[code] = 1;
    }
}

void R3D_setTextureBlend(intptr_t texture, uint32_t blend)
{
    RenderStateCache &c = g_states.cache;
    if (texture != c.texture) {
        DTEX_settexture(texture);
        c.texture = texture;
    }
    R3D_sendState(BLINTH_STATE_BLEND, blend);
}

void R3D_setTextureBlendCull(intptr_t texture, uint32_t blend, uint32_t cull)
{
    R3D_setTextureBlend(texture, blend);
    R3D_sendState(BLINTH_STATE_CULL, cull);
}
