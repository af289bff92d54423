// The normals come from the corners (a quad is flat), so a piece's faces
// light apart; a tiled quad measures its own sides for the repeat.
#include "tools/zantdata/scenery/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265358979323846f;

PmVec sub(const PmVec &a, const PmVec &b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// The cross product of the edges p0-p1 and p0-p3; p2 is not read. If those edges span no area the
// normal is +y, which avoids a division by zero. A lathe band that starts at radius 0 has p0 equal
// to p1 and takes this path.
PmVec normalOf(const std::array<PmVec, 4> &p)
{
    PmVec a = sub(p[1], p[0]), b = sub(p[3], p[0]);
    PmVec n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return l > 0 ? PmVec{n[0] / l, n[1] / l, n[2] / l} : PmVec{0, 1, 0};
}

float length(const PmVec &a, const PmVec &b)
{
    PmVec d = sub(b, a);
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

uint32_t vertex(MeshMaker *m, const PmVec &p, const PmVec &n, uint8_t node)
{
    m->vertices.push_back(RavVertex{p, n, {{node, 1.0f}}});
    return (uint32_t)m->vertices.size() - 1;
}

// Here w is the texture's v coordinate, since v already names the vertex index.
uint32_t output(MeshMaker *m, uint32_t v, float u, float w, uint32_t colour)
{
    RavOutput o;
    o.vertex = v, o.u = u, o.v = w, o.colour = colour;
    m->outputs.push_back(o);
    return (uint32_t)m->outputs.size() - 1;
}

void triangle(MeshMaker *m, uint32_t a, uint32_t b, uint32_t c, int32_t texture)
{
    // The two lists run in parallel, one texture for each triangle, so they must grow together.
    m->triangles.push_back({a, b, c});
    m->triangleTexture.push_back(texture);
}

} // namespace

void GEOM_quad(MeshMaker *m, const std::array<PmVec, 4> &p, const QuadUVs &uv, int32_t texture, uint8_t node,
               uint32_t colour)
{
    PmVec n = normalOf(p);
    uint32_t o[4];
    // Each quad adds four vertices of its own, even where it touches another, because a shared
    // vertex could hold only one face's normal.
    for (size_t c = 0; c < 4; c++)
        o[c] = output(m, vertex(m, p[c], n, node), uv[c][0], uv[c][1], colour);
    triangle(m, o[0], o[1], o[2], texture);
    triangle(m, o[0], o[2], o[3], texture);
}

void GEOM_tiledQuad(MeshMaker *m, const std::array<PmVec, 4> &p, float tile, int32_t texture, uint8_t node)
{
    // Repeats are whole, and at least one, so the texture ends on a tile edge: a side of 240 with
    // tile 100 gets 2 repeats of 120 units. Only p0-p1 and p1-p2 are measured, so opposite sides
    // should be equally long.
    float u = std::max(1.0f, std::round(length(p[0], p[1]) / tile));
    float v = std::max(1.0f, std::round(length(p[1], p[2]) / tile));
    GEOM_quad(m, p, {{{0, v}, {u, v}, {u, 0}, {0, 0}}}, texture, node);
}

void GEOM_block(MeshMaker *m, PmVec lo, PmVec hi, float tile, int32_t texture)
{
    // Each face lists its corners anticlockwise from outside, which holds only while lo is below
    // hi on every axis: swapping the x values alone would turn the +z face's normal to -z.
    float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    GEOM_tiledQuad(m, {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}}, tile, texture); // +z
    GEOM_tiledQuad(m, {{{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}}, tile, texture); // -z
    GEOM_tiledQuad(m, {{{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}}, tile, texture); // +x
    GEOM_tiledQuad(m, {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}}, tile, texture); // -x
    GEOM_tiledQuad(m, {{{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}}, tile, texture); // top
}

void GEOM_lathe(MeshMaker *m, const std::vector<std::array<float, 2>> &profile, int32_t segments, int32_t texture)
{
    // Writing i + 1 < size keeps an empty profile from wrapping round, and a single point draws
    // nothing, so the division by size - 1 below is never by zero.
    for (size_t i = 0; i + 1 < profile.size(); i++) {
        float r0 = profile[i][0], y0 = profile[i][1], r1 = profile[i + 1][0], y1 = profile[i + 1][1];
        for (int32_t s = 0; s < segments; s++) {
            float a0 = 2 * PI * (float)s / (float)segments, a1 = 2 * PI * (float)(s + 1) / (float)segments;
            float u0 = (float)s / (float)segments, u1 = (float)(s + 1) / (float)segments;
            // v is shared out by point number, not by height: with 5 points each band takes a
            // quarter of the texture.
            float v0 = (float)i / (float)(profile.size() - 1), v1 = (float)(i + 1) / (float)(profile.size() - 1);
            // Angles start at +z and turn towards +x. A band whose height rises along the profile
            // therefore faces outwards, and a level one whose radius shrinks faces up; reversing
            // the profile reverses both.
            std::array<PmVec, 4> q = {{{r0 * std::sin(a0), y0, r0 * std::cos(a0)},
                                       {r0 * std::sin(a1), y0, r0 * std::cos(a1)},
                                       {r1 * std::sin(a1), y1, r1 * std::cos(a1)},
                                       {r1 * std::sin(a0), y1, r1 * std::cos(a0)}}};
            GEOM_quad(m, q, {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}}, texture);
        }
    }
}
