// Procedural pieces of the player models. Triangles are wound anticlockwise
// seen from outside, as the render core culls.
#include "tools/zantdata/players/meshmaker.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Builds meshes by appending pieces to a MeshMaker. Each piece adds vertices through vertex(),
// wraps them in texture-mapped outputs through output(), and joins those with triangle(), which
// settles the winding and records one texture per triangle. PM_box is made of PM_quad faces, while
// PM_tube and PM_sphere lay out grids of their own. PM_take comes last: it copies the maker into a
// RavMesh and sorts the triangles into groups by texture.
constexpr float PI = 3.14159265358979323846f;

constexpr auto sub = PM_sub;
constexpr auto cross = PM_cross;
constexpr auto dot = PM_dot;

// A zero-length vector gives +y instead of a division by zero, so a tube whose two ends coincide
// still gets a direction.
PmVec unit(PmVec a)
{
    float l = std::sqrt(dot(a, a));
    return l > 0 ? PmVec{a[0] / l, a[1] / l, a[2] / l} : PmVec{0, 1, 0};
}

// Normalises the normal but stores the influences as given, so the caller must pass weights that
// add up to 1.
uint32_t vertex(MeshMaker *m, PmVec p, PmVec n, std::vector<RavInfluence> influences)
{
    m->vertices.push_back({p, unit(n), std::move(influences)});
    return (uint32_t)m->vertices.size() - 1;
}

// Returns the output's index, not the vertex's. Triangles are made of these, and triangle() goes
// through the output to reach the position and normal.
uint32_t output(MeshMaker *m, uint32_t v, float u, float w, uint8_t material)
{
    m->outputs.push_back({v, u, w, 0xFFFFFFFFu, material});
    return (uint32_t)m->outputs.size() - 1;
}

// Keeps the triangle facing the way its vertices' normals do.
void triangle(MeshMaker *m, uint32_t a, uint32_t b, uint32_t c, int32_t texture)
{
    // Only the triangle is dropped; the outputs made for its corners stay in the mesh.
    if (texture == -1)
        return;
    const RavVertex &va = m->vertices[m->outputs[a].vertex], &vb = m->vertices[m->outputs[b].vertex],
                    &vc = m->vertices[m->outputs[c].vertex];
    PmVec face = cross(sub(vb.position, va.position), sub(vc.position, va.position));
    PmVec n = {va.normal[0] + vb.normal[0] + vc.normal[0], va.normal[1] + vb.normal[1] + vc.normal[1],
               va.normal[2] + vb.normal[2] + vc.normal[2]};
    // Lets callers list corners in either turn: PM_box uses one corner order for both sides of an
    // axis, and the swap puts right the side where it runs clockwise. A triangle without area
    // gives 0 and is kept as listed.
    if (dot(face, n) < 0)
        std::swap(b, c);
    // The two lists grow together, since PM_take pairs them by position.
    m->triangles.push_back({a, b, c});
    m->triangleTexture.push_back(texture);
}

} // namespace

// Lays rings + 1 rings of segments + 1 outputs from a to b, then joins neighbouring rings with two
// triangles per cell. Both counts are divisors here, so each must be at least 1.
void PM_tube(MeshMaker *m, const TubeShape &s, TextureOf textureOf, const void *context)
{
    PmVec axis = sub(s.b, s.a);
    PmVec dir = unit(axis);
    // The cross-section's axes: across the body (x) where the tube allows.
    PmVec side = std::fabs(dir[0]) > 0.9f ? PmVec{0, 0, 1} : PmVec{1, 0, 0};
    // Takes out of side its part along the tube, leaving e1 square to it. For a tube pointing
    // straight down, e1 is +x and e2 is +z, so the ring starts at +x and reaches the front a
    // quarter of the way round.
    PmVec e1 = unit(sub(side, {dir[0] * dot(side, dir), dir[1] * dot(side, dir), dir[2] * dot(side, dir)}));
    PmVec e2 = cross(dir, e1);
    int32_t n = s.segments;
    std::vector<std::vector<uint32_t>> rings((size_t)s.rings + 1);
    for (int32_t r = 0; r <= s.rings; r++) {
        float t = (float)r / (float)s.rings;
        float radius = s.ra + (s.rb - s.ra) * t;
        // Each weight fades to 0 at the middle, so at most one of them is above 0 and the sum
        // stays 1. With blendA 0.5 and 3 rings, before gets 0.5 at t = 0, about 0.17 at t = 1/3
        // and nothing further on.
        float wp = t < 0.5f ? s.blendA * (1 - 2 * t) : 0, wn = t > 0.5f ? s.blendB * (2 * t - 1) : 0;
        std::vector<RavInfluence> inf = {{s.node, 1 - wp - wn}};
        if (wp > 0)
            inf.push_back({s.before, wp});
        if (wn > 0)
            inf.push_back({s.after, wn});
        PmVec c = {s.a[0] + axis[0] * t, s.a[1] + axis[1] * t, s.a[2] + axis[2] * t};
        // The last step repeats the position of the first with u = 1. Sharing the first output
        // instead would run the texture backwards across the closing cell.
        for (int32_t k = 0; k <= n; k++) {
            float ang = 2 * PI * (float)k / (float)n;
            float cx = std::cos(ang), sz = std::sin(ang);
            PmVec off = {(e1[0] * cx + e2[0] * sz), (e1[1] * cx + e2[1] * sz), (e1[2] * cx + e2[2] * sz)};
            PmVec p = {c[0] + off[0] * radius * s.squash[0], c[1] + off[1] * radius * s.squash[1],
                       c[2] + off[2] * radius * s.squash[2]};
            uint32_t v = vertex(m, p, off, inf);
            rings[(size_t)r].push_back(output(m, v, (float)k / (float)n, t, s.material));
        }
    }
    for (int32_t r = 0; r < s.rings; r++) {
        // The texture is chosen at the middle of the cell, so both its triangles agree. With 2
        // rings textureOf sees t = 0.25 and 0.75, never 0 or 1.
        float t = ((float)r + 0.5f) / (float)s.rings;
        for (int32_t k = 0; k < n; k++) {
            uint32_t a = rings[(size_t)r][(size_t)k], b = rings[(size_t)r][(size_t)k + 1];
            uint32_t c = rings[(size_t)r + 1][(size_t)k + 1], d = rings[(size_t)r + 1][(size_t)k];
            float ang = 2 * PI * ((float)k + 0.5f) / (float)n;
            PmVec off = {e1[0] * std::cos(ang) + e2[0] * std::sin(ang), e1[1] * std::cos(ang) + e2[1] * std::sin(ang),
                         e1[2] * std::cos(ang) + e2[2] * std::sin(ang)};
            int32_t texture = textureOf(t, off[2] > 0, context);
            triangle(m, a, b, c, texture);
            triangle(m, a, c, d, texture);
        }
    }
    for (int end = 0; end < 2; end++) {
        if (!(end ? s.capB : s.capA))
            continue;
        const std::vector<uint32_t> &ring = rings[end ? (size_t)s.rings : 0];
        PmVec normal = end ? dir : PmVec{-dir[0], -dir[1], -dir[2]};
        std::vector<uint32_t> cap;
        // A cap gets vertices of its own, because the ring's normals point outwards and the cap's
        // must point along the tube. It takes n corners, leaving out the repeated last one.
        for (int32_t k = 0; k < n; k++) {
            // A copy, not a reference: vertex() appends to the same vector and may move its
            // elements.
            const RavVertex src = m->vertices[m->outputs[ring[(size_t)k]].vertex];
            cap.push_back(output(m, vertex(m, src.position, normal, src.influences), 0.5f, 0.5f, s.material));
        }
        int32_t texture = textureOf(end ? 1.0f : 0.0f, true, context);
        // A fan from the first corner, n - 2 triangles: 6 for 8 segments.
        for (int32_t k = 1; k + 1 < n; k++)
            triangle(m, cap[0], cap[(size_t)k], cap[(size_t)k + 1], texture);
    }
}

void PM_box(MeshMaker *m, PmVec centre, PmVec half, uint8_t node, int32_t texture, uint8_t material)
{
    for (int axis = 0; axis < 3; axis++) {
        for (float side : {-1.0f, 1.0f}) {
            // The other two axes in cyclic order, which makes the corners run anticlockwise on the
            // positive side only; triangle() turns the negative side. Faces share no vertices, so
            // the edges stay sharp: 24 vertices a box.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            PmVec normal = {0, 0, 0};
            normal[axis] = side;
            std::array<PmVec, 4> p;
            const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
            for (int c = 0; c < 4; c++) {
                p[(size_t)c][(size_t)axis] = centre[(size_t)axis] + side * half[(size_t)axis];
                p[(size_t)c][(size_t)u] = centre[(size_t)u] + us[c] * half[(size_t)u];
                p[(size_t)c][(size_t)v] = centre[(size_t)v] + vs[c] * half[(size_t)v];
            }
            PM_quad(m, p, normal, node, texture, material);
        }
    }
}

void PM_quad(MeshMaker *m, const std::array<PmVec, 4> &p, PmVec normal, uint8_t node, int32_t texture,
             uint8_t material)
{
    // v is 1 at p0 and p1 and 0 at p2 and p3, so the top of the texture lies along the p3 to p2
    // edge.
    const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
    uint32_t o[4];
    for (int c = 0; c < 4; c++)
        o[c] = output(m, vertex(m, p[(size_t)c], normal, {{node, 1.0f}}), us[c], vs[c], material);
    triangle(m, o[0], o[1], o[2], texture);
    triangle(m, o[0], o[2], o[3], texture);
}

void PM_sphere(MeshMaker *m, PmVec centre, PmVec r, int32_t segments, int32_t rings, uint8_t node,
               int32_t frontTexture, int32_t backTexture, uint8_t material)
{
    std::vector<std::vector<uint32_t>> at((size_t)rings + 1);
    for (int32_t i = 0; i <= rings; i++) {
        // Rows run from the top pole (+y) at 0 down to the bottom pole at PI; th = 0 points to +z.
        float phi = PI * (float)i / (float)rings;
        for (int32_t k = 0; k <= segments; k++) {
            float th = 2 * PI * (float)k / (float)segments;
            PmVec n = {std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th)};
            PmVec p = {centre[0] + n[0] * r[0], centre[1] + n[1] * r[1], centre[2] + n[2] * r[2]};
            // The front texture spans the front half (u 0..1 from one side to the other).
            float u = std::clamp((float)k / (float)segments * 2.0f - 0.5f, 0.0f, 1.0f);
            at[(size_t)i].push_back(output(m, vertex(m, p, n, {{node, 1.0f}}), u, (float)i / (float)rings, material));
        }
    }
    for (int32_t i = 0; i < rings; i++) {
        for (int32_t k = 0; k < segments; k++) {
            float th = 2 * PI * ((float)k + 0.5f) / (float)segments;
            int32_t texture = std::cos(th) > 0 ? frontTexture : backTexture;
            uint32_t a = at[(size_t)i][(size_t)k], b = at[(size_t)i][(size_t)k + 1];
            uint32_t c = at[(size_t)i + 1][(size_t)k + 1], d = at[(size_t)i + 1][(size_t)k];
            // In the first row a and b meet at the pole, and in the last c and d do, so the
            // triangle that would have no area is skipped. 8 segments and 4 rings give 48
            // triangles, not 64.
            if (i > 0)
                triangle(m, a, b, c, texture);
            if (i + 1 < rings)
                triangle(m, a, c, d, texture);
        }
    }
}

RavMesh PM_take(const MeshMaker &m)
{
    RavMesh mesh;
    mesh.name = m.name;
    mesh.vertices = m.vertices;
    mesh.outputs = m.outputs;
    // Maps a texture to its place in mesh.groups, and holds only until the sort below moves the
    // groups.
    std::map<int32_t, size_t> group;
    for (size_t t = 0; t < m.triangles.size(); t++) {
        int32_t texture = m.triangleTexture[t];
        auto it = group.find(texture);
        if (it == group.end()) {
            it = group.emplace(texture, mesh.groups.size()).first;
            mesh.groups.push_back(RavGroup{texture, {}, {}});
        }
        // Three indexes per triangle, flat; PLAYERS_hair walks the groups in threes and relies on
        // it.
        for (uint32_t i : m.triangles[t])
            mesh.groups[it->second].indexes.push_back(i);
    }
    std::sort(mesh.groups.begin(), mesh.groups.end(),
              [](const RavGroup &a, const RavGroup &b) { return a.texture < b.texture; });
    return mesh;
}
