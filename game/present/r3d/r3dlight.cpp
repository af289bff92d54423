// Lights and their shadow grids. The light list owns every light; a grid is
// shared through a counted holder and freed with its last reference.
#include "game/present/r3d/r3dcore.h"

#include <cmath>

namespace {

struct Lights {
    std::vector<RenderLight *> list;
    // Runs at program exit while the list still exists; after R3D_endScene the list is already
    // empty and nothing is freed twice.
    ~Lights() { r3d::deleteLights(); }
};
Lights g_lights;

LightGrid *active(const RenderLight *light)
{
    return light->grid ? light->grid->grid : nullptr;
}

// A position on the grid in cells, clamped to 0 .. count - 1 before it
// becomes an integer (truncated toward zero, as the cells run from 0).
int32_t cell(float cells, int32_t count)
{
    // Written as a negation so that NaN also lands on cell 0 and never reaches the integer cast.
    if (!(cells >= 0))
        return 0;
    // Compared as floats first, because casting a value beyond the integer range is undefined.
    // With count 8, 6.9 gives 6, and 7.0 or more gives 7.
    return cells >= (float)(count - 1) ? count - 1 : (int32_t)cells;
}

} // namespace

RenderLight *R3D_createLight()
{
    const float d = 1.0f / std::sqrt(3.0f);
    RenderLight *light = new RenderLight{{d, d, d}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr, {d, d, d}};
    // The list holds pointers, so a light's address stays valid as the list grows.
    g_lights.list.push_back(light);
    return light;
}

uint32_t R3D_lightCount()
{
    return (uint32_t)g_lights.list.size();
}

RenderLight *R3D_light(uint32_t index)
{
    return index < g_lights.list.size() ? g_lights.list[index] : nullptr;
}

void R3D_setLightDirection(RenderLight *light, float x, float y, float z)
{
    float length = std::sqrt(x * x + y * y + z * z);
    light->direction[0] = x / length;
    light->direction[1] = y / length;
    light->direction[2] = z / length;
}

// The third row of R3D_matrixFromAngles(a, b, c), without touching its scratch matrix.
void R3D_setLightAngles(RenderLight *light, float a, float b, float c)
{
    // A row of a rotation already has unit length, so nothing is normalised here; all angles 0
    // give (0, 0, 1).
    float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c), cc = std::cos(c);
    light->direction[0] = sb * ca * cc + sc * sa;
    light->direction[1] = sb * ca * sc - cc * sa;
    light->direction[2] = cb * ca;
}

void R3D_setLightColour(RenderLight *light, float r, float g, float b)
{
    light->colour[0] = r;
    light->colour[1] = g;
    light->colour[2] = b;
}

void R3D_setLightAmbient(RenderLight *light, int32_t r, int32_t g, int32_t b)
{
    light->ambient[0] = r;
    light->ambient[1] = g;
    light->ambient[2] = b;
}

void R3D_retainLightGrid(LightGridHolder *holder)
{
    if (holder)
        holder->references++;
}

void R3D_releaseLightGrid(LightGridHolder *holder)
{
    // The cells array belongs to the caller and is not freed with the grid.
    if (holder && --holder->references == 0) {
        delete holder->grid;
        delete holder;
    }
}

void R3D_setLightGrid(RenderLight *light, int32_t width, int32_t height, const uint8_t *cells)
{
    // Zeroed, so placed is 0 and lookups give 255 until R3D_placeLightGrid has run.
    LightGrid *grid = new LightGrid{};
    grid->width = width;
    grid->height = height;
    grid->cells = cells;
    // Sideways shift per unit of height: direction (0.6, 0.8, 0) gives shearX 0.75. Turning the
    // light later leaves these values as they are.
    grid->shearX = light->direction[0] / light->direction[1];
    grid->shearZ = light->direction[2] / light->direction[1];
    // Drops only this light's reference, so another holder of the old grid keeps it alive. The
    // parked grid is untouched.
    R3D_releaseLightGrid(light->grid);
    light->grid = new LightGridHolder{1, grid};
}

void R3D_placeLightGrid(RenderLight *light, float x0, float z0, float sizeX, float sizeZ)
{
    LightGrid *grid = active(light);
    if (!grid)
        return;
    grid->x0 = x0;
    grid->z0 = z0;
    if (sizeX != 0) {
        grid->sizeX = sizeX;
        // 64 cells over a size of 128 give 0.5 cells per unit.
        grid->cellsPerUnitX = (float)grid->width / sizeX;
    }
    if (sizeZ != 0) {
        grid->sizeZ = sizeZ;
        grid->cellsPerUnitZ = (float)grid->height / sizeZ;
    }
    grid->placed = 1;
}

void R3D_setLightGridColours(RenderLight *light, float r, float g, float b, int32_t ar, int32_t ag, int32_t ab)
{
    LightGrid *grid = active(light);
    if (!grid)
        return;
    grid->shadowColour[0] = r;
    grid->shadowColour[1] = g;
    grid->shadowColour[2] = b;
    grid->shadowAmbient[0] = ar;
    grid->shadowAmbient[1] = ag;
    grid->shadowAmbient[2] = ab;
}

// A grid moved onto a slot that holds one releases that one, so none is lost.
void R3D_enableLightGrid(RenderLight *light, int32_t on)
{
    // References to the two slots let one path serve both directions. The light's reference moves
    // with the pointer, so the count stays the same.
    LightGridHolder *&from = on ? light->parkedGrid : light->grid;
    LightGridHolder *&to = on ? light->grid : light->parkedGrid;
    // Repeating a call finds the source slot empty and must leave the other slot's grid alone.
    if (!from)
        return;
    R3D_releaseLightGrid(to);
    to = from;
    from = nullptr;
}

uint8_t R3D_lightGridCell(const LightGrid *grid, float x, float y, float z)
{
    // The size checks matter to cell(), which could return -1 for a count of 0.
    if (!grid || !grid->placed || !grid->cells || grid->width <= 0 || grid->height <= 0)
        return 255;
    // Slides the point along the light's direction down to y = 0, then scales to cells. With
    // shearX 0.75, x0 0 and 0.5 cells per unit, x 10 at y 4 becomes 7, then 3.5, so column 3.
    int32_t cx = cell((x - y * grid->shearX - grid->x0) * grid->cellsPerUnitX, grid->width);
    int32_t cz = cell((z - y * grid->shearZ - grid->z0) * grid->cellsPerUnitZ, grid->height);
    return grid->cells[cz * grid->width + cx];
}

void r3d::updateLightViews()
{
    const float *m = R3D_viewMatrix(0)->m;
    for (RenderLight *light : g_lights.list) {
        // Only the rotation rows are applied, since a direction must not pick up the view's
        // translation.
        const float *d = light->direction;
        for (int j = 0; j < 3; j++)
            light->viewDirection[j] = d[0] * m[j] + d[1] * m[3 + j] + d[2] * m[6 + j];
    }
}

void r3d::deleteLights()
{
    for (RenderLight *light : g_lights.list) {
        // Each slot holds its own reference, so both are released; an empty slot is ignored.
        R3D_releaseLightGrid(light->grid);
        R3D_releaseLightGrid(light->parkedGrid);
        delete light;
    }
    g_lights.list.clear();
}
