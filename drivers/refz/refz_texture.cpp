// refz's textures: handles from 1 within a budget of bytes (every mip level
// counts), uploads kept as given, and level 0 decoded to ARGB for the
// sampler in refz_raster.cpp.
#include "drivers/refz/refz.h"

#include <cstring>

namespace refz {

namespace {

constexpr int32_t CLUT_ARGB = 4;
constexpr int32_t CLUT_BYTES = 1024;
constexpr int32_t MAX_SIZE = 4096;

// Bits per pixel of the texture types 0..17.
constexpr int32_t g_bits[] = {0, 4, 8, 16, 16, 24, 32, 16, 8, 16, 16, 16, 4, 8, 16, 24, 28, 32};

// The indexed type 2 needs its ARGB table format named; for the four direct-colour types accepted
// here, clut is ignored.
bool offered(int32_t type, int32_t clut)
{
    switch (type) {
    case 2: return clut == CLUT_ARGB;
    case 3: case 4: case 6: case 7: return true;
    default: return false;
    }
}

// Level 0 and each of the (mips & 255) smaller levels, a quarter each.
int64_t texturebytes(int32_t width, int32_t height, int32_t type, int32_t mips)
{
    // Widening before the multiplication keeps the whole product in 64 bits. A 64x64 16-bit
    // texture with mips 2 gives 8192 + 2048 + 512 = 10752 bytes.
    int64_t base = (int64_t)g_bits[type] * width * height / 8;
    int64_t total = base;
    for (int32_t level = 0; level < (mips & 255); level++) {
        base /= 4;
        total += base;
    }
    return total;
}

// Finds the exponent of an exact power of two, so 256 gives 8; a size such as 100 gives -1.
int32_t shiftof(int32_t size)
{
    for (int32_t s = 0; s < 31; s++) {
        if ((1 << s) == size)
            return s;
    }
    return -1;
}

uint32_t read16(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

uint32_t expand5(uint32_t c)
{
    // Repeating the top three bits in the low ones stretches 0..31 over the full 0..255: 31
    // becomes 255 and 16 becomes 132.
    return c << 3 | c >> 2;
}

uint32_t decode(const Texture &t, const uint8_t *p)
{
    switch (t.type) {
    case 2:
        return t.clut[*p];
    case 3: {
        uint32_t v = read16(p);
        return (v & 0x8000 ? 0xFF000000u : 0) | expand5(v >> 10 & 31) << 16 | expand5(v >> 5 & 31) << 8 |
               expand5(v & 31);
    }
    case 4:
        return unpackpixel(FORMAT_565, read16(p));
    case 6:
        return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    default: { // 7: 4:4:4:4
        uint32_t v = read16(p);
        // Multiplying a nibble by 0x11 repeats it in both halves of its byte, so 0xA becomes 0xAA.
        return (v >> 12 & 15) * 0x11000000u | (v >> 8 & 15) * 0x110000u | (v >> 4 & 15) * 0x1100u |
               (v & 15) * 0x11u;
    }
    }
}

void decodelevel0(Texture &t)
{
    int32_t bytes = g_bits[t.type] / 8;
    for (size_t i = 0; i < t.texels.size(); i++)
        t.texels[i] = decode(t, t.raw.data() + i * bytes);
}

// A slot whose bytes is 0 is free, so a freed handle gives null just like one out of range.
Texture *slot(int32_t handle)
{
    Driver &d = driver();
    if (handle < 1 || handle > (int32_t)d.textures.size() || d.textures[handle - 1].bytes == 0)
        return nullptr;
    return &d.textures[handle - 1];
}

} // namespace

const Texture *texture(intptr_t handle)
{
    // The range is checked before narrowing, since a wide value such as 0x100000001 could
    // otherwise turn into handle 1.
    if (handle < 1 || handle > INT32_MAX)
        return nullptr;
    return slot((int32_t)handle);
}

void resettextures()
{
    Driver &d = driver();
    d.textures.clear();
    d.textureused = 0;
    d.texturebudget = VIDEO_MEMORY;
}

} // namespace refz

using namespace refz;

int32_t BLINTH_talloc(int32_t width, int32_t height, int32_t type, int32_t cluttype, int32_t mips)
{
    Driver &d = driver();
    if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE || !offered(type, cluttype))
        return 0;
    int64_t bytes = texturebytes(width, height, type, mips);
    if (d.textureused + bytes > d.texturebudget)
        return 0;
    // The first free slot is reused before the list grows, so a freed handle number can come back
    // for a different texture.
    size_t index = 0;
    while (index < d.textures.size() && d.textures[index].bytes != 0)
        index++;
    if (index == d.textures.size())
        d.textures.emplace_back();
    Texture &t = d.textures[index];
    t = Texture();
    t.width = width;
    t.height = height;
    t.type = type;
    t.mips = mips;
    t.bytes = bytes;
    t.raw.assign((size_t)bytes, 0);
    t.texels.assign((size_t)width * height, 0);
    t.widthshift = shiftof(width);
    t.heightshift = shiftof(height);
    d.textureused += bytes;
    return (int32_t)index + 1;
}

int32_t BLINTH_tfree(int32_t handle)
{
    Texture *t = slot(handle);
    if (!t)
        return 0;
    Driver &d = driver();
    d.textureused -= t->bytes;
    *t = Texture();
    // A handle left selected here would pick up whichever texture next takes the slot.
    if (d.states[BLINTH_STATE_TEXTURE] == handle)
        d.states[BLINTH_STATE_TEXTURE] = 0;
    return 1;
}

// Every level's bytes from pixels, and for the indexed type its 256 ARGB
// entries from the table.
int32_t BLINTH_tupdate(int32_t handle, const void *pixels, const void *clut)
{
    Texture *t = slot(handle);
    if (!t)
        return 0;
    if (pixels)
        std::memcpy(t->raw.data(), pixels, (size_t)t->bytes);
    // A null pixels or clut leaves that part as it was.
    if (clut && t->type == 2)
        std::memcpy(t->clut, clut, CLUT_BYTES);
    // Texels hold final colours, not indices, so a new table alone also means decoding level 0
    // again.
    decodelevel0(*t);
    return 1;
}

int32_t BLINTH_treset()
{
    Driver &d = driver();
    // resettextures puts the budget back to VIDEO_MEMORY, so the current one is saved and restored
    // around it.
    int64_t budget = d.texturebudget;
    resettextures();
    d.texturebudget = budget;
    d.states[BLINTH_STATE_TEXTURE] = 0;
    return 1;
}

int32_t BLINTH_settexture(int32_t handle)
{
    driver().states[BLINTH_STATE_TEXTURE] = handle;
    return 1;
}
