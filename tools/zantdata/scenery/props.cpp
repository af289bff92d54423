// Sizes are in the match's units (16 to a foot); the pitch the boards stand
// round is the largest one, so they never stand on a smaller pitch.
#include "tools/zantdata/scenery/props.h"

#include "tools/zantdata/rav_shapes.h"
#include "tools/zantdata/scenefiles.h"
#include "tools/zantdata/scenery/geometry.h"
#include "tools/zantdata/txb_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Builds the small objects' models and paints their textures, all in memory; the caller writes
// them out. A model function gathers quads, tubes or a lathe in a MeshMaker, PM_take turns that
// into a mesh, and the mesh joins texture names, a material and a model in a RavFile. Triangles
// point into the texture list by index, -1 for none, so the list's order has to match the numbers
// given to the geometry calls. The texture functions fill ARGB pixels row by row and pass them to
// SCENEF_shape.
constexpr float PI = 3.14159265358979323846f;
// The largest pitch's half sizes (85 x 118 yards, 48 units a yard).
constexpr float kHalfWidth = 85 * 48 / 2.0f, kHalfLength = 118 * 48 / 2.0f;
constexpr float kArrowSegment = 24, kArrowWidth = 10;
constexpr float kBoardHeight = 48, kBoardPanel = 288, kBoardGap = 180;

// Depends on nothing but its arguments, so a texture comes out the same on each run; the sums are
// unsigned, so overflow simply wraps.
uint32_t hashNoise(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

RavFile oneMesh(const std::vector<std::string> &textures, MeshMaker &m, const std::string &model)
{
    RavFile f;
    f.textures = textures;
    f.materials.push_back(RavMaterial{});
    f.meshes.push_back(PM_take(m));
    f.models.push_back(RAVS_model(model));
    return f;
}

// A filled shape of one colour with a soft dark border, for cloth and marks.
std::vector<uint32_t> fill(int32_t w, int32_t h, uint32_t argb)
{
    return std::vector<uint32_t>((size_t)w * (size_t)h, argb);
}

// Goes from a at t = 0 to b at t = 1, alpha included. Clamping before the shift keeps a channel
// from spilling into its neighbour.
uint32_t mix(uint32_t a, uint32_t b, float t)
{
    auto ch = [&](int s) {
        float x = (float)(a >> s & 255) * (1 - t) + (float)(b >> s & 255) * t;
        return (uint32_t)std::clamp(x, 0.0f, 255.0f) << s;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

// A cloth frame: a waving band of colour, its wave shifted by the phase.
std::vector<uint32_t> clothFrame(int32_t w, int32_t h, uint32_t colour, float phase)
{
    std::vector<uint32_t> px((size_t)w * (size_t)h, 0);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            float t = (float)x / (float)(w - 1);
            // The factor t holds the column at the pole still and lets the swing grow towards the
            // free end.
            float wave = std::sin(t * 2 * PI + phase) * 0.15f * t;
            float v = (float)y / (float)(h - 1) + wave;
            float shade = 0.75f + 0.25f * std::cos(t * 2 * PI + phase);
            // Before the wave, the band spans 0.05 to 0.95 at t = 0 and narrows to 0.05 to 0.65 at
            // t = 1. Pixels outside it stay transparent.
            if (v >= 0.05f && v <= 0.95f - 0.3f * t)
                px[(size_t)y * w + x] = mix(0xFF000000u, colour, shade);
        }
    return px;
}

// A competition's mark: a ring and a star of its colour on white.
std::vector<uint32_t> logo(int32_t size, uint32_t colour, int32_t points)
{
    std::vector<uint32_t> px((size_t)size * size, 0);
    float c = (float)(size - 1) / 2;
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++) {
            float dx = (float)x - c, dy = (float)y - c, r = std::sqrt(dx * dx + dy * dy) / c;
            float a = std::atan2(dy, dx);
            // The star's edge swings between 0.15 and 0.55 of the radius, so it stays clear of the
            // ring at 0.8. A whole number of points makes it close where atan2 jumps from pi to
            // -pi.
            float star = 0.35f + 0.2f * std::cos(a * (float)points);
            uint32_t p = 0;
            if (r < 1.0f)
                p = 0xFFFFFFFFu;
            if (r > 0.8f && r < 0.95f)
                p = colour;
            if (r < star)
                p = colour;
            px[(size_t)y * size + x] = p;
        }
    return px;
}

} // namespace

RavFile PROPS_arrow()
{
    RavFile f;
    f.textures = {"arro"};
    f.materials.push_back(RavMaterial{});
    MeshMaker m;
    m.name = "arro";
    for (int32_t k = 0; k < 5; k++) {
        float x0 = (float)k * kArrowSegment, x1 = x0 + kArrowSegment;
        // Segments 0 to 3 are a shaft 5 to each side; segment 4 is the head, from 18 each side at
        // x = 96 down to 0.5 at x = 120.
        float w0 = k == 4 ? kArrowWidth * 1.8f : kArrowWidth / 2, w1 = k == 4 ? 0.5f : kArrowWidth / 2;
        float v0 = (float)k / 5, v1 = (float)(k + 1) / 5;
        GEOM_quad(&m, {{{x0, 0, -w0}, {x0, 0, w0}, {x1, 0, w1}, {x1, 0, -w1}}},
                  {{{0, v0}, {1, v0}, {1, v1}, {0, v1}}}, 0, (uint8_t)(k + 1));
    }
    f.meshes.push_back(PM_take(m));
    RavModel model = RAVS_model("kickarrw");
    for (int32_t k = 1; k <= 5; k++) {
        RavNode n{-1, RAV_IDENTITY, RAV_IDENTITY};
        n.rest[9] = k == 1 ? 0 : kArrowSegment;
        // The offset takes back the sum of the rests so far. Node 3 sits at 0 + 24 + 24 = 48 and
        // has offset -48, so the two cancel in the rest pose and the vertices can be given in
        // model space.
        n.offset[9] = -(float)(k - 1) * kArrowSegment;
        model.nodes.push_back(n);
    }
    f.models.push_back(model);
    return f;
}

// Starts from the finished arrow, so it keeps the same nodes and can bend with it. Once the
// texture list is empty each group has to be set to -1, or its index would point past the end.
RavFile PROPS_arrowShadow()
{
    RavFile f = PROPS_arrow();
    f.textures.clear();
    for (RavGroup &g : f.meshes[0].groups)
        g.texture = -1;
    for (RavVertex &v : f.meshes[0].vertices)
        v.position[1] = 0.5f; // just above the grass
    f.meshes[0].name = "arrs";
    f.models[0].name = "arrwshdw";
    return f;
}

RavFile PROPS_lineFlag()
{
    MeshMaker m;
    m.name = "flag";
    TubeShape stick;
    stick.a = {0, 0, 0}, stick.b = {0, 26, 0};
    stick.ra = stick.rb = 0.5f;
    stick.segments = 5, stick.rings = 1, stick.node = 0;
    // -2 keeps the stick's triangles (-1 would leave them out); they are then
    // drawn untextured.
    PM_tube(&m, stick, [](float, bool, const void *) { return -2; }, nullptr);
    for (int32_t &t : m.triangleTexture)
        t = t < 0 ? -1 : t;
    // Repeating the last corner makes the quad a triangle, as its second half has no area. This is
    // the upper left half of a 16 x 14 cloth; the next is the lower right.
    GEOM_quad(&m, {{{0, 12, 0}, {16, 26, 0}, {0, 26, 0}, {0, 26, 0}}}, {{{0, 1}, {1, 0}, {0, 0}, {0, 0}}}, 0);
    GEOM_quad(&m, {{{0, 12, 0}, {16, 12, 0}, {16, 26, 0}, {16, 26, 0}}}, {{{0, 1}, {1, 1}, {1, 0}, {1, 0}}}, 1);
    return oneMesh({"red", "yel"}, m, "lineflag");
}

RavFile PROPS_cornerFlag()
{
    MeshMaker m;
    m.name = "cflg";
    TubeShape pole;
    pole.a = {0, 0, 0}, pole.b = {0, 80, 0};
    pole.ra = pole.rb = 0.8f;
    pole.segments = 6, pole.rings = 1, pole.node = 0;
    PM_tube(&m, pole, [](float, bool, const void *) { return 1; }, nullptr);
    // The cloth's u is 0 at the pole, which is the edge clothFrame keeps still.
    GEOM_quad(&m, {{{0, 62, 0}, {24, 62, 0}, {24, 80, 0}, {0, 80, 0}}}, {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}}, 0);
    return oneMesh({"cfl0", "cpol"}, m, "crnrflag");
}

// The track bears the texture name the flag model uses and the keys are shapes from
// PROPS_miscShapes, so a renamed frame has to change in all of these.
bool PROPS_cornerFlagAnimation(std::vector<uint8_t> *block, std::string *error)
{
    // Four frames about eight times a second of game time, for ever.
    return TXBW_build("animation flutter\n"
                      "track cfl0 start=0 repeats=0 speed=34\n"
                      "key cfl0 0\nkey cfl1 0\nkey cfl2 0\nkey cfl3 0\n",
                      block, error);
}

// panels must be at least 1, since each board's picture is a remainder of it.
RavFile PROPS_boards(int32_t panels)
{
    RavFile f;
    for (int32_t k = 1; k <= panels; k++)
        f.textures.push_back("adb" + std::to_string(k));
    f.materials.push_back(RavMaterial{});
    MeshMaker m;
    m.name = "adbd";
    int32_t next = 0;
    // Along each side, panels facing the pitch.
    auto side = [&](PmVec from, PmVec to) {
        float dx = to[0] - from[0], dz = to[2] - from[2];
        float len = std::sqrt(dx * dx + dz * dz);
        // Panels stretch or shrink to fill the side exactly: a long side of 5624 gives 19.53, so
        // 20 panels of 281.2. The least of 1 avoids dividing by zero on a short side.
        int32_t count = std::max(1, (int32_t)std::round(len / kBoardPanel));
        for (int32_t i = 0; i < count; i++) {
            float t0 = (float)i / (float)count, t1 = (float)(i + 1) / (float)count;
            PmVec a = {from[0] + dx * t0, 0, from[2] + dz * t0}, b = {from[0] + dx * t1, 0, from[2] + dz * t1};
            // next runs on from side to side, so with 8 pictures the second side starts at 20 % 8
            // = 4.
            GEOM_quad(&m, {{a, b, {b[0], kBoardHeight, b[2]}, {a[0], kBoardHeight, a[2]}}},
                      {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}}, next++ % panels);
        }
    };
    float x = kHalfWidth + kBoardGap, z = kHalfLength + kBoardGap;
    // Each side runs so that its panels face the pitch.
    side({-x, 0, z - 200}, {-x, 0, -z + 200});
    side({x, 0, -z + 200}, {x, 0, z - 200});
    side({-x + 300, 0, -z}, {x - 300, 0, -z});
    side({x - 300, 0, z}, {-x + 300, 0, z});
    f.meshes.push_back(PM_take(m));
    f.models.push_back(RAVS_model("adbd"));
    return f;
}

RavFile PROPS_boardShadow()
{
    MeshMaker m;
    m.name = "adbs";
    float x = kHalfWidth + kBoardGap, z = kHalfLength + kBoardGap, d = 36, y = 0.4f;
    const QuadUVs uv = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    // Behind each board, away from the pitch, as the high sun throws it.
    GEOM_quad(&m, {{{-x - d, y, -z}, {-x - d, y, z}, {-x, y, z}, {-x, y, -z}}}, uv, -1);
    GEOM_quad(&m, {{{x, y, -z}, {x, y, z}, {x + d, y, z}, {x + d, y, -z}}}, uv, -1);
    GEOM_quad(&m, {{{-x, y, z}, {x, y, z}, {x, y, z + d}, {-x, y, z + d}}}, uv, -1);
    GEOM_quad(&m, {{{-x, y, -z - d}, {x, y, -z - d}, {x, y, -z}, {-x, y, -z}}}, uv, -1);
    RavFile f = oneMesh({}, m, "adbds");
    return f;
}

RavFile PROPS_trophy(const std::string &name)
{
    // Each cup its own silhouette: base, stem, bowl and lid heights.
    struct Shape {
        const char *name;
        float base, stem, bowl, top;
        bool lid;
    };
    static const Shape kShapes[] = {{"wcup", 3.5f, 1.2f, 3.2f, 16, false},
                                    {"euro", 3.0f, 1.0f, 4.0f, 14, true},
                                    {"copp", 4.0f, 1.5f, 3.6f, 15, true},
                                    {"u22", 3.0f, 0.9f, 2.8f, 12, false}};
    // A name missing from the table gets the wcup silhouette but keeps its own name on mesh,
    // texture and model.
    Shape s = kShapes[0];
    for (const Shape &k : kShapes)
        if (name == k.name)
            s = k;
    std::vector<std::array<float, 2>> profile = {{0, 0},
                                                 {s.base, 0},
                                                 {s.base, 1.2f},
                                                 {s.stem, 2.5f},
                                                 {s.stem, s.top * 0.4f},
                                                 {s.bowl, s.top * 0.7f},
                                                 {s.bowl * 1.1f, s.top}};
    // Both branches end at radius 0, which closes the top of the cup.
    if (s.lid)
        profile.insert(profile.end(), {{s.bowl * 0.6f, s.top + 1.5f}, {0.5f, s.top + 3}, {0, s.top + 3}});
    else
        profile.push_back({0, s.top});
    MeshMaker m;
    m.name = name;
    GEOM_lathe(&m, profile, 12, 0);
    for (float side : {-1.0f, 1.0f}) {
        TubeShape handle;
        handle.a = {side * s.bowl, s.top * 0.55f, 0};
        handle.b = {side * (s.bowl + 2.0f), s.top * 0.8f, 0};
        handle.ra = handle.rb = 0.4f;
        handle.segments = 5, handle.rings = 2, handle.node = 0;
        PM_tube(&m, handle, [](float, bool, const void *) { return 0; }, nullptr);
        // Copied once the lower tube is complete, so it shares the radius and starts where that
        // one ends, 2 units outside the bowl.
        TubeShape upper = handle;
        upper.a = handle.b;
        upper.b = {side * s.bowl * 1.05f, s.top * 0.95f, 0};
        PM_tube(&m, upper, [](float, bool, const void *) { return 0; }, nullptr);
    }
    return oneMesh({name}, m, name);
}

std::vector<FshShape> PROPS_trophyShapes(const std::string &name)
{
    const int32_t w = 32, h = 32;
    std::vector<uint32_t> px((size_t)w * h);
    uint32_t silver = name == "euro" ? 1 : 0;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            // One full sine over w columns, not w - 1, so the shine has no seam where the picture
            // repeats. It stays between 0.2 and 1.
            float shine = 0.6f + 0.4f * std::sin((float)x / (float)w * 2 * PI);
            uint32_t base = silver ? 0xFFD8D8E0u : 0xFFE0B040u;
            px[(size_t)y * w + x] = mix(0xFF302010u, base, shine);
        }
    return {SCENEF_shape(name, SCENEF_565, w, h, px)};
}

std::vector<FshShape> PROPS_lineShapes()
{
    // White across the line, fading at its two edges; v repeats along it.
    const int32_t w = 8, h = 32;
    std::vector<uint32_t> px((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            // From either edge inwards this gives 0.25, 0.75, then 1.25, which the clamp cuts to
            // 1.
            float edge = std::min((float)x + 0.5f, (float)w - 0.5f - (float)x) / 2.0f;
            float a = std::clamp(edge, 0.0f, 1.0f) * (0.85f + 0.15f * (float)(hashNoise(x, y, 5) & 255) / 255.0f);
            px[(size_t)y * w + x] = (uint32_t)(a * 255) << 24 | 0xFFFFFFu;
        }
    return {SCENEF_shape("line", SCENEF_4444, w, h, px)};
}

std::vector<FshShape> PROPS_miscShapes()
{
    std::vector<FshShape> out;
    out.push_back(SCENEF_shape("LOGR", SCENEF_4444, 32, 32, logo(32, 0xFF2040A0u, 5)));
    out.push_back(SCENEF_shape("LOGS", SCENEF_4444, 32, 32, logo(32, 0xFFB02020u, 8)));
    // 565 has no alpha, so it serves opaque swatches; pictures with clear pixels need 4444.
    out.push_back(SCENEF_shape("RED1", SCENEF_565, 8, 8, fill(8, 8, 0xFFD01818u)));
    out.push_back(SCENEF_shape("YEL1", SCENEF_565, 8, 8, fill(8, 8, 0xFFF0D020u)));
    // The net: thin white mesh lines on nothing, repeating over the cloth.
    std::vector<uint32_t> net(64 * 64, 0);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++)
            if (x % 4 == 0 || y % 4 == 0)
                net[(size_t)y * 64 + x] = 0xE0F0F0F0u;
    out.push_back(SCENEF_shape("nett", SCENEF_4444, 64, 64, net));
    out.push_back(SCENEF_shape("sbar", SCENEF_565, 8, 8, fill(8, 8, 0xFFB0B0B0u)));
    out.push_back(SCENEF_shape("arro", SCENEF_4444, 16, 32, fill(16, 32, 0xFFFFFFFFu)));
    out.push_back(SCENEF_shape("cpol", SCENEF_565, 8, 8, fill(8, 8, 0xFFE8E8E8u)));
    // The phases are quarter turns, so the step from cfl3 back to cfl0 is as large as the others
    // and the loop shows no jump.
    for (int32_t k = 0; k < 4; k++)
        out.push_back(SCENEF_shape("cfl" + std::to_string(k), SCENEF_4444, 32, 32,
                                   clothFrame(32, 32, 0xFFF04010u, (float)k * PI / 2)));
    return out;
}
