// The procedural meshes: vertices laid out by parameter, each triangle turned
// so its face looks along its vertices' normals.
#include "tools/zantdata/rav_shapes.h"

#include <cmath>

namespace {

constexpr float PI = 3.14159265358979323846f;
using Vec = std::array<float, 3>;

Vec sub(const Vec &a, const Vec &b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Vec cross(const Vec &a, const Vec &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const Vec &a, const Vec &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Collects one mesh in three steps that depend on each other: vertex adds a position with its
// normal and returns its index, output adds a drawn corner that refers to such an index, and
// triangle takes output indexes, not vertex ones. Several outputs may share one vertex.
struct Builder {
    RavMesh mesh;
    uint8_t node;

    uint32_t vertex(const Vec &p, const Vec &n)
    {
        // Binds the vertex to the builder's single node with full weight; RAVS_skinnedCylinder
        // replaces this afterwards.
        mesh.vertices.push_back({p, n, {{node, 1.0f}}});
        return (uint32_t)mesh.vertices.size() - 1;
    }
    uint32_t output(uint32_t v, float u, float w, uint8_t material)
    {
        mesh.outputs.push_back({v, u, w, 0xFFFFFFFFu, material});
        return (uint32_t)mesh.outputs.size() - 1;
    }
    // Seen from outside (along the normals) a kept triangle runs
    // anticlockwise on the screen, which in this left-handed space makes
    // (b - a) x (c - a) point into the surface.
    void triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        auto at = [&](uint32_t o) { return mesh.vertices[mesh.outputs[o].vertex]; };
        // The three normals are added without being scaled to unit length, since only the sign of
        // the dot product below matters.
        Vec n = at(a).normal;
        for (int j = 0; j < 3; j++)
            n[j] += at(b).normal[j] + at(c).normal[j];
        Vec face = cross(sub(at(b).position, at(a).position), sub(at(c).position, at(a).position));
        std::vector<uint32_t> &indexes = mesh.groups[0].indexes;
        // For a (0, 0, 0), b (1, 0, 0) and c (0, 0, 1) with normals along +y, the cross product is
        // (0, -1, 0), the dot product is negative and the order stays a, b, c. With b and c
        // exchanged it is positive and they are swapped back. Callers can therefore pass corners
        // in either direction, but the normals must be right before this is called.
        if (dot(face, n) > 0)
            indexes.insert(indexes.end(), {a, c, b});
        else
            indexes.insert(indexes.end(), {a, b, c});
    }
    // The corners must follow each other around the edge, as the quad is split along a to c; given
    // crosswise, the triangles would overlap.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        triangle(a, b, c);
        triangle(a, c, d);
    }
};

Builder start(const std::string &name, uint8_t node)
{
    Builder b{{}, node};
    b.mesh.name = name;
    // The triangle method writes to groups[0], so the group has to exist before the first face is
    // added.
    b.mesh.groups.resize(1);
    return b;
}

// A ring of segments + 1 output vertices around y at height h; the last
// shares the first's source vertex (the seam: u = 1 there).
std::vector<uint32_t> ring(Builder &b, float radius, float h, float v, int32_t segments, uint8_t material)
{
    std::vector<uint32_t> out;
    uint32_t first = 0;
    for (int32_t s = 0; s <= segments; s++) {
        float a = 2 * PI * (float)(s % segments) / (float)segments;
        Vec n = {std::cos(a), 0, std::sin(a)};
        // With 8 segments this makes 8 vertices but 9 outputs. The last pass reuses the vertex
        // remembered at s = 0 and gives it u = 1; without that extra output the final quad would
        // run its texture backwards from 7/8 to 0.
        uint32_t vertex = s < segments ? b.vertex({radius * n[0], h, radius * n[2]}, n) : first;
        if (s == 0)
            first = vertex;
        out.push_back(b.output(vertex, (float)s / (float)segments, v, material));
    }
    return out;
}

// The rim gets vertices of its own, because the wall's normals point sideways and the cap's point
// along y; sharing them would round off the edge in the lighting. The texture coordinates map the
// disc to a circle of radius 0.5 around (0.5, 0.5).
void cap(Builder &b, float radius, float h, int32_t segments, uint8_t material, float facing)
{
    uint32_t centre = b.output(b.vertex({0, h, 0}, {0, facing, 0}), 0.5f, 0.5f, material);
    std::vector<uint32_t> rim;
    for (int32_t s = 0; s < segments; s++) {
        float a = 2 * PI * (float)s / (float)segments;
        rim.push_back(b.output(b.vertex({radius * std::cos(a), h, radius * std::sin(a)}, {0, facing, 0}),
                               0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), material));
    }
    for (int32_t s = 0; s < segments; s++)
        b.triangle(centre, rim[s], rim[(s + 1) % segments]);
}

// Joins neighbouring rings with quads. Each ring already ends with its seam output, so nothing
// wraps around, and all rings must have the same number of outputs. Fewer than two rings add no
// faces.
void tube(Builder &b, const std::vector<std::vector<uint32_t>> &rings)
{
    for (size_t r = 0; r + 1 < rings.size(); r++) {
        for (size_t s = 0; s + 1 < rings[r].size(); s++)
            b.quad(rings[r][s], rings[r][s + 1], rings[r + 1][s + 1], rings[r + 1][s]);
    }
}

} // namespace

RavMesh RAVS_box(const std::string &name, std::array<float, 3> half, uint8_t material, uint8_t node)
{
    Builder b = start(name, node);
    for (int axis = 0; axis < 3; axis++) {
        for (float side : {-1.0f, 1.0f}) {
            // The other two axes follow in cyclic order: for axis 1 (y), u is 2 (z) and v is 0
            // (x). The same corner order serves both sides of the box, since the triangle method
            // settles the winding from the normal.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec n = {0, 0, 0};
            n[axis] = side;
            uint32_t corner[4];
            const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
            for (int c = 0; c < 4; c++) {
                Vec p;
                p[axis] = side * half[axis];
                p[u] = us[c] * half[u];
                p[v] = vs[c] * half[v];
                corner[c] = b.output(b.vertex(p, n), (us[c] + 1) / 2, (vs[c] + 1) / 2, material);
            }
            b.quad(corner[0], corner[1], corner[2], corner[3]);
        }
    }
    return b.mesh;
}

RavMesh RAVS_grid(const std::string &name, float width, float depth, int32_t cellsX, int32_t cellsZ,
                  uint8_t materialA, uint8_t materialB, uint8_t node)
{
    Builder b = start(name, node);
    // outputs[z][x] for the cell to the left (0) and to the right (1) of column edge x.
    std::vector<std::vector<std::array<uint32_t, 2>>> at(cellsZ + 1, std::vector<std::array<uint32_t, 2>>(cellsX + 1));
    for (int32_t z = 0; z <= cellsZ; z++) {
        for (int32_t x = 0; x <= cellsX; x++) {
            float u = (float)x / (float)cellsX, v = (float)z / (float)cellsZ;
            uint32_t vertex = b.vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0});
            // The cell to the left of edge x is x - 1, the one to the right is x. At x = 1 they
            // are cells 0 and 1, so left is materialA and right is materialB. At x = 0 the left
            // value means nothing, and the test below keeps it from being used.
            uint8_t left = (x - 1) % 2 ? materialB : materialA, right = x % 2 ? materialB : materialA;
            if (x > 0)
                at[z][x][0] = b.output(vertex, u, v, left);
            // Cells side by side alternate, so an inner edge can share one output only when both
            // materials are the same.
            if (x < cellsX)
                at[z][x][1] = x > 0 && left == right ? at[z][x][0] : b.output(vertex, u, v, right);
        }
    }
    for (int32_t z = 0; z < cellsZ; z++) {
        for (int32_t x = 0; x < cellsX; x++)
            b.quad(at[z][x][1], at[z][x + 1][0], at[z + 1][x + 1][0], at[z + 1][x][1]);
    }
    return b.mesh;
}

void RAVS_addWaves(RavMesh *grid, int32_t keys, float amplitude)
{
    float left = INFINITY, right = -INFINITY;
    for (const RavVertex &v : grid->vertices) {
        left = std::min(left, v.position[0]);
        right = std::max(right, v.position[0]);
    }
    // Falls back to 1 when the vertices all share one x or there are none, so that the division
    // below is never by zero.
    float span = right > left ? right - left : 1;
    for (int32_t k = 0; k < keys; k++) {
        std::vector<std::array<float, 3>> key;
        for (const RavVertex &v : grid->vertices) {
            // One full wave spans the width. At the middle the turn is 0.5 in key 0, giving a
            // height of 0, and 0.75 in key 1, giving -amplitude. The wave replaces the vertex's y
            // instead of adding to it, which suits a flat grid at y = 0.
            float turn = (v.position[0] - left) / span + 0.25f * (float)k;
            key.push_back({v.position[0], amplitude * std::sin(2 * PI * turn), v.position[2]});
        }
        grid->keys.push_back(key);
    }
}

RavMesh RAVS_cylinder(const std::string &name, float radius, float height, int32_t segments, int32_t rings,
                      uint8_t material, uint8_t node)
{
    Builder b = start(name, node);
    std::vector<std::vector<uint32_t>> around;
    // There is one more ring of vertices than there are bands, and rings must be at least 1
    // because t divides by it. With 8 segments and 1 ring the mesh has 16 wall vertices and 9 for
    // each cap, 34 in all.
    for (int32_t r = 0; r <= rings; r++) {
        float t = (float)r / (float)rings;
        around.push_back(ring(b, radius, t * height, t, segments, material));
    }
    tube(b, around);
    cap(b, radius, 0, segments, material, -1);
    cap(b, radius, height, segments, material, 1);
    return b.mesh;
}

RavMesh RAVS_sphere(const std::string &name, float radius, int32_t segments, int32_t rings, uint8_t material,
                    uint8_t node)
{
    Builder b = start(name, node);
    uint32_t south = b.vertex({0, -radius, 0}, {0, -1, 0}), north = b.vertex({0, radius, 0}, {0, 1, 0});
    std::vector<std::vector<uint32_t>> around;
    // Only the rings between the poles are built here: rings = 4 gives latitudes of -45, 0 and 45
    // degrees. At least 2 are needed, since the pole triangles below read the first and last of
    // them.
    for (int32_t r = 1; r < rings; r++) {
        float lat = PI * ((float)r / (float)rings - 0.5f);
        float c = std::cos(lat), s = std::sin(lat);
        std::vector<uint32_t> one = ring(b, radius * c, radius * s, (float)r / (float)rings, segments, material);
        for (int32_t k = 0; k < segments; k++) { // the last output is the seam's second drawing of the first
            RavVertex &v = b.mesh.vertices[b.mesh.outputs[one[k]].vertex];
            // The ring method gives level normals; this tilts them to the latitude and keeps their
            // length at 1. Visiting the seam's output as well would scale the first vertex by c a
            // second time. It has to come before the tube call, which winds the faces by these
            // normals.
            v.normal = {v.normal[0] * c, s, v.normal[2] * c};
        }
        around.push_back(one);
    }
    tube(b, around);
    for (int32_t s = 0; s < segments; s++) {
        // Each pole triangle gets its own output with u halfway across its segment, 0.0625 for the
        // first of 8, so the texture is not skewed towards one side.
        float u = ((float)s + 0.5f) / (float)segments;
        b.triangle(b.output(south, u, 0, material), around.front()[s], around.front()[s + 1]);
        b.triangle(b.output(north, u, 1, material), around.back()[s], around.back()[s + 1]);
    }
    return b.mesh;
}

RavMesh RAVS_strip(const std::string &name, float length, float width, int32_t quads, uint8_t material,
                   uint8_t node)
{
    Builder b = start(name, node);
    std::vector<std::vector<uint32_t>> sides(2);
    for (int32_t i = 0; i <= quads; i++) {
        float u = (float)i / (float)quads;
        for (int side = 0; side < 2; side++) {
            // Side 0 lies at z = -width / 2 with v = 0 and side 1 at z = width / 2 with v = 1.
            uint32_t v = b.vertex({u * length, 0, (side - 0.5f) * width}, {0, 1, 0});
            sides[side].push_back(b.output(v, u, (float)side, material));
        }
    }
    for (int32_t i = 0; i < quads; i++)
        b.quad(sides[0][i], sides[0][i + 1], sides[1][i + 1], sides[1][i]);
    return b.mesh;
}

RavMesh RAVS_skinnedCylinder(const std::string &name, float radius, float length, int32_t segments, int32_t rings,
                             uint8_t a, uint8_t b, uint8_t material)
{
    RavMesh mesh = RAVS_cylinder(name, radius, length, segments, rings, material, a);
    for (RavVertex &v : mesh.vertices) {
        // The weight comes from the vertex's height, so the caps are covered too: the bottom
        // follows node a alone, the top node b alone, and a vertex halfway up takes 0.5 of each.
        // The length must not be zero.
        float t = v.position[1] / length;
        v.influences = {{a, 1 - t}, {b, t}};
    }
    return mesh;
}

RavModel RAVS_model(const std::string &name)
{
    return {name, {RavNode{}}, true, std::nullopt, {}};
}

RavModel RAVS_bar(const std::string &name, float length)
{
    // RAVS_model already supplies the root as node 0, so the order of the two push_back calls
    // makes lower node 1 and upper node 2.
    RavModel model = RAVS_model(name);
    RavNode lower{-1, RAV_IDENTITY, RAV_IDENTITY}, upper{-1, RAV_IDENTITY, RAV_IDENTITY};
    // Element 10 holds the height. For a length of 100, rest raises the bone by 50 and offset
    // lowers by 50; the two cancel, so the mesh keeps its shape until the node is turned. Both
    // must change together.
    upper.rest[10] = length / 2;
    upper.offset[10] = -length / 2;
    model.nodes.push_back(lower);
    model.nodes.push_back(upper);
    return model;
}
