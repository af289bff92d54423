// Glyph quads to the driver: the driver block's update, immediate prints,
// meshes laid out once and patched before each draw, the shared index
// buffer and the batch that spares the driver repeated selects.
#include "engine/debug/abort.h"
#include "engine/font/fontstate.h"
#include "engine/shape/shapeheader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Carries text from layout to the font driver. Immediate prints lay out into a scratch buffer,
// while meshes keep their own vertices and copy them there for each draw; both are then clipped,
// which fills the shared index buffer, and submitted. Submitting creates or updates the font's
// driver block when needed, selects it and draws. Setters on a mesh only record changes, which the
// next draw works into its vertices.
constexpr const char *SITE = "cmn\\fontdraw";
constexpr int32_t PRINTFBUFFER = 512;
// A mesh keeps room for twice the vertices a character can make.
constexpr int32_t MESHBYTESPERCHARACTER = 256;

// The driver may change what it is given, so it always gets a copy.
BlinthVertex *scratch(int32_t vertices)
{
    // One buffer serves every caller and only grows. A later call may move or overwrite it, so the
    // pointer is good for the current draw only.
    static std::vector<BlinthVertex> buffer;
    if ((int32_t)buffer.size() < vertices)
        buffer.resize((size_t)vertices);
    return buffer.data();
}

void clipandsubmit(Font *font, BlinthVertex *vertices, int32_t count)
{
    // A glyph has four vertices and four indices, so the vertex count is also the index room
    // needed. The buffer must grow before m.indices is read, because growing replaces it.
    FontModule &m = FONT_module();
    if (count <= 0 || !FONT_growindices(count))
        return;
    // Submitted once any glyph resulted, even when the clip left none: the
    // driver block is made and brought up to date either way.
    FONT_submit(font, FONT_clipquads(font, vertices, m.indices, count), vertices, m.indices);
}

} // namespace

int32_t FONT_tupdate(Font *font)
{
    if (!font->driverblock) {
        // The font remembers the driver that made its block, and later updates, selects and draws
        // go through that one even if the module's driver changes.
        font->driver = FONT_module().driver;
        font->driverblock = font->driver->create(SHAPE_width(font->sheet), SHAPE_height(font->sheet),
                                                 SHAPE_type(font->sheet));
        font->flags |= FONT_NEEDUPDATE;
        if (!font->driverblock)
            return 0;
    }
    uint32_t palette[16];
    FONT_palette(font, palette);
    int32_t result = font->driver->update(font->driverblock, SHAPE_pixels(font->sheet), palette);
    // The flag is cleared only on success, so after a failure the next submit tries again.
    if (result)
        font->flags &= ~FONT_NEEDUPDATE;
    else
        font->flags |= FONT_NEEDUPDATE;
    return result;
}

void FONT_initindices(int32_t capacity)
{
    // Freeing first sets the capacity to zero, so the grow below allocates exactly the size asked
    // for, even when that is smaller than before.
    FONT_freeindices();
    FONT_growindices(capacity > 0 ? capacity : FONT_DEFAULTINDICES);
}

// Makes room for at least the given number of indices. The old contents are lost when the buffer
// grows, so call it before filling.
int32_t FONT_growindices(int32_t need)
{
    FontModule &m = FONT_module();
    if (need <= m.capacity)
        return 1;
    // At least doubles, to keep reallocations rare: from 100, a need of 120 gives 200 and a need
    // of 250 gives 250.
    int32_t capacity = need > 2 * m.capacity ? need : 2 * m.capacity;
    FONT_freeindices();
    m.indices = static_cast<uint32_t *>(m.driver->allocate(capacity * (int32_t)sizeof(uint32_t)));
    // The old buffer is already gone here, leaving a null pointer and capacity 0, so a later call
    // starts afresh.
    if (!m.indices)
        return 0;
    m.capacity = capacity;
    m.indexdriver = m.driver;
    return 1;
}

void FONT_freeindices()
{
    FontModule &m = FONT_module();
    // Released through the driver that allocated it, which may no longer be the current one.
    if (m.indices)
        m.indexdriver->release(m.indices);
    m.indices = nullptr;
    m.capacity = 0;
}

int32_t FONT_indexcapacity()
{
    FontModule &m = FONT_module();
    return m.capacity;
}

uint32_t *FONT_indices()
{
    FontModule &m = FONT_module();
    return m.indices;
}

void FONT_submit(Font *font, int32_t indexcount, BlinthVertex *vertices, const uint32_t *indices)
{
    FontModule &m = FONT_module();
    // The update has to come before the select and draw, which use the block it creates or
    // refreshes.
    if ((font->flags & FONT_NEEDUPDATE) || !font->driverblock)
        FONT_tupdate(font);
    if (!font->driverblock)
        return;
    // Outside a batch every submit selects; inside one, only a change of block does.
    if (!m.batching || font->driverblock != m.lastblock) {
        font->driver->select(font->driverblock);
        m.lastblock = font->driverblock;
    }
    // Four indices make a quad. The count may be 0 when clipping removed everything.
    font->driver->draw(indexcount / 4, vertices, indices);
}

void FONT_print(Font *font, float x, float y, const void *text)
{
    int32_t characters = FONT_length(font, text);
    if (characters == 0 || !FONT_growindices(4 * characters))
        return;
    BlinthVertex *vertices = scratch(4 * characters);
    int32_t count = FONT_layout(font, vertices, x, y, text, nullptr, nullptr);
    clipandsubmit(font, vertices, count);
}

void FONT_printf(Font *font, float x, float y, const char *format, ...)
{
    char text[PRINTFBUFFER];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 characters and still terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    FONT_print(font, x, y, text);
}

FontMesh *FONT_createmesh(Font *font, float x, float y, const void *text)
{
    FontModule &m = FONT_module();
    int32_t characters = FONT_length(font, text);
    if (!FONT_growindices(4 * characters))
        return nullptr;
    FontMesh *mesh = static_cast<FontMesh *>(m.driver->allocate(sizeof(FontMesh)));
    if (!mesh)
        return nullptr;
    std::memset(mesh, 0, sizeof *mesh);
    // Empty text still gets room for one vertex, so the allocation is never of zero bytes; such a
    // mesh is valid and draws nothing.
    int32_t bytes = characters > 0 ? characters * MESHBYTESPERCHARACTER : (int32_t)sizeof(BlinthVertex);
    mesh->vertices = static_cast<BlinthVertex *>(m.driver->allocate(bytes));
    if (!mesh->vertices) {
        m.driver->release(mesh);
        return nullptr;
    }
    // The mesh keeps only a pointer, so the font must outlive it.
    mesh->font = font;
    mesh->vertexcount = FONT_layout(font, mesh->vertices, x, y, text, &mesh->endx, &mesh->leastx);
    // The layout position is where the vertices now stand, the request where they should be at the
    // next draw.
    mesh->layoutx = mesh->requestx = x;
    mesh->layouty = mesh->requesty = y;
    mesh->z = font->z;
    mesh->w = font->w;
    std::memcpy(mesh->corners, font->corners, sizeof mesh->corners);
    return mesh;
}

// Takes the new position, not an offset.
void FONT_movemesh(FontMesh *mesh, float x, float y)
{
    if (x == mesh->layoutx && y == mesh->layouty)
        return;
    mesh->requestx = x;
    mesh->requesty = y;
    mesh->changes |= FONT_MESHMOVED;
}

void FONT_setmeshattr(FontMesh *mesh, int32_t id, uint32_t value)
{
    int32_t first, last;
    if (id == FONT_ATTR_CORNERS) {
        first = 0;
        last = 3;
    } else if (id >= FONT_ATTR_TOPLEFT && id <= FONT_ATTR_BOTTOMLEFT) {
        // Relies on the four corner ids being consecutive, in the order of the corners array.
        first = last = id - FONT_ATTR_TOPLEFT;
    } else {
        return;
    }
    for (int32_t i = first; i <= last; i++) {
        if (mesh->corners[i] != value) {
            mesh->corners[i] = value;
            mesh->changes |= FONT_MESHCOLOURS;
        }
    }
}

// Asking for all corners returns the first, which speaks for the others only while they are equal.
uint32_t FONT_getmeshattr(const FontMesh *mesh, int32_t id)
{
    if (id == FONT_ATTR_CORNERS)
        return mesh->corners[0];
    if (id >= FONT_ATTR_TOPLEFT && id <= FONT_ATTR_BOTTOMLEFT)
        return mesh->corners[id - FONT_ATTR_TOPLEFT];
    return 0;
}

void FONT_setmeshattrf(FontMesh *mesh, int32_t id, float value)
{
    float *slot = id == FONT_ATTR_Z ? &mesh->z : id == FONT_ATTR_W ? &mesh->w : nullptr;
    if (slot && *slot != value) {
        *slot = value;
        mesh->changes |= FONT_MESHDEPTH;
    }
}

float FONT_getmeshattrf(const FontMesh *mesh, int32_t id)
{
    return id == FONT_ATTR_Z ? mesh->z : id == FONT_ATTR_W ? mesh->w : 0.0f;
}

void FONT_drawmesh(FontMesh *mesh)
{
    if (!mesh) {
        DBG_fail(SITE, __LINE__, "FONT_drawmesh - NULL mesh\n");
        return;
    }
    if (mesh->vertexcount <= 0)
        return;
    BlinthVertex *v = mesh->vertices;
    if (mesh->changes & FONT_MESHMOVED) {
        // Moves by the difference: laid out at 10 and requested at 25, each x grows by 15. The
        // layout position is then brought up to date, or the next move would add this one again.
        const float dx = mesh->requestx - mesh->layoutx, dy = mesh->requesty - mesh->layouty;
        for (int32_t i = 0; i < mesh->vertexcount; i++) {
            v[i].x += dx;
            v[i].y += dy;
        }
        mesh->layoutx = mesh->requestx;
        mesh->layouty = mesh->requesty;
    }
    // Vertices come in fours in corner order, so vertex 6 takes corner 2.
    if (mesh->changes & FONT_MESHCOLOURS)
        for (int32_t i = 0; i < mesh->vertexcount; i++)
            v[i].colour = mesh->corners[i & 3];
    if (mesh->changes & FONT_MESHDEPTH)
        for (int32_t i = 0; i < mesh->vertexcount; i++) {
            v[i].z = mesh->z;
            v[i].w = mesh->w;
        }
    mesh->changes = 0;
    BlinthVertex *copy = scratch(mesh->vertexcount);
    // Drawing from a copy keeps the mesh's vertices intact, since later moves add to them.
    std::memcpy(copy, v, (size_t)mesh->vertexcount * sizeof *copy);
    clipandsubmit(mesh->font, copy, mesh->vertexcount);
}

void FONT_freemesh(FontMesh *mesh)
{
    if (!mesh) {
        DBG_fail(SITE, __LINE__, "FONT_freemesh - NULL mesh\n");
        return;
    }
    FontModule &m = FONT_module();
    // The mesh does not record its driver, so free it while the one that allocated it is current.
    // The vertices go first, as their pointer lives in the mesh.
    m.driver->release(mesh->vertices);
    m.driver->release(mesh);
}

void FONT_beginbatch()
{
    FontModule &m = FONT_module();
    // Forgetting the last block makes the first submit of the batch select its font, whatever was
    // drawn before.
    m.lastblock = nullptr;
    m.batching = 1;
}

void FONT_endbatch()
{
    FONT_module().batching = 0;
}
