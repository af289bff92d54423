// INTERIM page textures: the dynamic texture manager is not built yet, so a
// page's texture is a shape block of its size and type in system memory that
// the uploads draw into; nothing reaches the driver. The texture manager's
// own entries replace these once it exists.
#include "game/present/tpage/tpagestate.h"

#include "engine/mem/heap.h"
#include "engine/shape/shapetype.h"

#include <cstring>

// Supplies the page code with a table of texture services, handed out by TPAGE_dtexServices.
// create links each new texture, with its zeroed shape, into one global list; getinfo gives out
// the shape and pixel addresses; reset frees the whole list, so those addresses must not be used
// after it. The remaining entries do nothing or return a fixed answer.
struct DtexTexture {
    DtexTexture *next;
    ShapeHeader *shape;
    int32_t serial;
    int32_t type;
};

namespace {

DtexTexture *g_textures = nullptr;
int32_t g_serial = 0;

DtexTexture *create(int32_t width, int32_t height, int32_t type, int32_t cluttype, int32_t mips, const char *name)
{
    (void)cluttype;
    (void)mips;
    int32_t code = TEXTURE_shapetype(type);
    int32_t bits = SHAPE_storagebits(code);
    if (!code || bits <= 0 || width <= 0 || height <= 0)
        return nullptr;
    // Rounds a row up to whole bytes: 5 pixels of 4 bits are 20 bits and take 3 bytes.
    int32_t stride = (bits * width + 7) / 8;
    auto *texture = static_cast<DtexTexture *>(MEM_alloc(name, (int32_t)sizeof(DtexTexture), MEM_defaultflags));
    if (!texture)
        return nullptr;
    int32_t size = SHAPE_HEADERSIZE + stride * height;
    texture->shape = static_cast<ShapeHeader *>(MEM_alloc(name, size, MEM_defaultflags));
    if (!texture->shape) {
        // The record is not on the list yet, so reset would never free it.
        MEM_free(texture);
        return nullptr;
    }
    std::memset(static_cast<void *>(texture->shape), 0, (size_t)size);
    SHAPE_setfields(texture->shape, ShapeFields{code, 0, width, height, 0, 0, 0});
    // reset does not restart the count, so a texture made after it still gets a new number.
    texture->serial = ++g_serial;
    texture->type = type;
    texture->next = g_textures;
    g_textures = texture;
    return texture;
}

int32_t getinfo(const DtexTexture *texture, intptr_t out[6])
{
    if (!texture)
        return 0;
    out[0] = texture->serial;
    out[1] = reinterpret_cast<intptr_t>(texture->shape);
    out[2] = reinterpret_cast<intptr_t>(SHAPE_pixels(texture->shape));
    out[3] = 0;
    out[4] = texture->type;
    out[5] = texture->type;
    return 1;
}

void update(DtexTexture *, const void *, const void *) {}
void markused(DtexTexture *) {}
int32_t loadvram()
{
    return 0;
}

void reset()
{
    while (DtexTexture *texture = g_textures) {
        // The link is read before the record holding it is freed.
        g_textures = texture->next;
        MEM_free(texture->shape);
        MEM_free(texture);
    }
}

int32_t choose(int32_t *, int32_t *)
{
    return 1;
}

void settypeparam(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

} // namespace

const TpageTextureServices &TPAGE_dtexServices()
{
    static const TpageTextureServices services = {create, getinfo, update, markused, loadvram, reset, choose,
                                                  settypeparam};
    return services;
}
