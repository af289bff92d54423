// Sizes are in the match's units, 16 to a foot: a figure stands about 100
// high. Every model faces +z (its front), the game turning it into place.
#include "tools/zantdata/props/sideline_models.h"

#include "tools/zantdata/players/meshmaker.h"
#include "tools/zantdata/rav_shapes.h"
#include "tools/zantdata/scenefiles.h"
#include "tools/zantdata/scenery/geometry.h"

#include <cmath>

namespace {

// The texture names every sideline model may use, in this order.
const std::vector<std::string> kTextures = {"skin", "hair", "dark", "secu", "home", "away", "offi",
                                            "came", "bnch", "botl", "gcan", "cshd"};
// Each value is the index of its name in kTextures, so a texture added or moved there must be
// added or moved here as well.
enum : int32_t { kSkin, kHair, kDark, kSecu, kHome, kAway, kOffi, kCame, kBnch, kBotl, kGcan, kCshd };

// Chooses the hip and knee heights in person, from which the rest of the body is built.
enum class Pose { Standing, Sitting, Crouching };

// A capped, six-sided limb from a to b, of radius ra at a and rb at b. The texture reaches the
// callback through a pointer to this function's own parameter, which is valid only until the
// function returns.
void tube(MeshMaker &m, PmVec a, PmVec b, float ra, float rb, int32_t texture)
{
    TubeShape t;
    t.a = a, t.b = b, t.ra = ra, t.rb = rb;
    t.segments = 6, t.rings = 1, t.node = 0;
    t.capA = t.capB = true;
    PM_tube(&m, t, [](float, bool, const void *c) { return *static_cast<const int32_t *>(c); }, &texture);
}

// A person in a pose, jacket and trousers of their textures.
void person(MeshMaker &m, Pose pose, int32_t jacket, int32_t trousers, float x = 0, float z = 0)
{
    // Everything above the legs is measured from the hip: the chest is 32 higher and the head's
    // centre another 12. Standing that gives 50, 82 and 94; crouching gives 24, 56 and 68, which
    // is why the photographer's camera sits at height 68.
    float hip = pose == Pose::Standing ? 50 : pose == Pose::Sitting ? 28 : 24;
    float knee = pose == Pose::Standing ? 26 : pose == Pose::Sitting ? 28 : 30;
    // Sitting and crouching push the knee 18 forward. Sitting also keeps it level with the hip at
    // 28, so the thigh lies flat and the shin drops straight down, while a crouching shin slopes
    // back to z + 4.
    float kneeZ = pose == Pose::Standing ? 0 : 18;
    for (float side : {-6.0f, 6.0f}) {
        tube(m, {x + side, hip, z}, {x + side, knee, z + kneeZ}, 4.5f, 3.8f, trousers);
        tube(m, {x + side, knee, z + kneeZ}, {x + side, 2, z + (pose == Pose::Crouching ? 4 : kneeZ)}, 3.8f, 3.0f,
             trousers);
        PM_box(&m, {x + side, 1.5f, z + kneeZ + 3}, {3, 1.5f, 6}, 0, kDark);
    }
    float lean = pose == Pose::Crouching ? 10 : 0;
    float chest = hip + 32;
    tube(m, {x, hip, z}, {x, chest, z + lean}, 9, 10.5f, jacket);
    // The arms hang 28 down from just below the chest, reaching 6 forward and spreading from 13 to
    // 14.3 to each side.
    for (float side : {-13.0f, 13.0f})
        tube(m, {x + side, chest - 2, z + lean}, {x + side * 1.1f, chest - 30, z + lean + 6}, 3.5f, 3.0f, jacket);
    tube(m, {x, chest, z + lean}, {x, chest + 5, z + lean}, 3.5f, 3.5f, kSkin);
    PM_sphere(&m, {x, chest + 12, z + lean}, {6.5f, 8, 7}, 8, 5, 0, kSkin, kHair);
}

// The lean keys of a figure: the body above the hips swayed a little to
// each side, the feet kept.
void idleKeys(RavMesh &mesh)
{
    // Makes one key per direction, each with one position per mesh vertex in the mesh's own order,
    // so the mesh must be complete before this runs.
    for (float way : {-1.0f, 1.0f}) {
        std::vector<std::array<float, 3>> key;
        for (const RavVertex &v : mesh.vertices) {
            // Vertices at height 30 or below do not move, and the shift grows with the height
            // above that. At the standing head's centre, 94, up is 64: x moves 3.84 to one side or
            // the other and z moves 1.92 forward in both keys.
            float up = std::max(0.0f, v.position[1] - 30.0f);
            key.push_back({v.position[0] + way * 0.06f * up, v.position[1], v.position[2] + 0.03f * up});
        }
        mesh.keys.push_back(key);
    }
}

// Wraps the finished geometry as a file of one material, one mesh and one model. Every file made
// here carries the whole of kTextures, so the texture indexes mean the same in all of them.
RavFile file(MeshMaker &m, const std::string &name, bool idle)
{
    RavFile f;
    f.textures = kTextures;
    f.materials.push_back(RavMaterial{});
    RavMesh mesh = PM_take(m);
    if (idle)
        idleKeys(mesh);
    f.meshes.push_back(mesh);
    f.models.push_back(RAVS_model(name));
    return f;
}

RavFile figure(const std::string &name, Pose pose, int32_t jacket, int32_t trousers, bool idle)
{
    MeshMaker m;
    m.name = name;
    person(m, pose, jacket, trousers);
    return file(m, name, idle);
}

// A camera on a tripod, its operator behind it.
RavFile cameraman()
{
    MeshMaker m;
    m.name = "came";
    // The operator stands 22 behind the camera, whose lens points to +z.
    person(m, Pose::Standing, kDark, kDark, 0, -22);
    // The angles are in radians, about a third of a turn apart. The legs meet at height 62 and
    // their feet stand on a circle of radius 14.
    for (float a : {0.0f, 2.1f, 4.2f})
        tube(m, {0, 62, 0}, {14 * std::sin(a), 0, 14 * std::cos(a)}, 1.2f, 1.2f, kCame);
    PM_box(&m, {0, 72, 6}, {7, 8, 16}, 0, kCame);
    // The box reaches 16 to either side of z = 6, so the lens starts exactly at its front, z = 22.
    tube(m, {0, 72, 22}, {0, 72, 32}, 5, 5, kCame);
    return file(m, "came", false);
}

// A photographer kneeling with a long lens.
RavFile photographer()
{
    MeshMaker m;
    m.name = "foto";
    person(m, Pose::Crouching, kOffi, kDark);
    PM_box(&m, {0, 68, 20}, {5, 4, 4}, 0, kCame);
    tube(m, {0, 68, 24}, {0, 68, 40}, 3, 3.5f, kCame);
    return file(m, "foto", false);
}

// A bench of seats for n sitters under a clear roof, open to +z.
void bench(MeshMaker &m, int32_t seats)
{
    // Each seat takes 26 of width, the same spacing at which benchWith places the sitters. Four
    // seats give a half width of 52, and the side walls add 4 beyond that at each end.
    float half = (float)seats * 13;
    GEOM_block(&m, {-half, 0, -16}, {half, 20, 8}, 64, kBnch);
    GEOM_block(&m, {-half, 20, -16}, {half, 60, -10}, 64, kBnch);
    GEOM_block(&m, {-half - 4, 0, -18}, {-half, 80, 12}, 64, kBnch);
    GEOM_block(&m, {half, 0, -18}, {half + 4, 80, 12}, 64, kBnch);
    GEOM_block(&m, {-half - 4, 80, -18}, {half + 4, 84, 14}, 64, kBnch);
}

RavFile benchWith(const std::string &name, int32_t seats, int32_t kit)
{
    MeshMaker m;
    m.name = name;
    bench(m, seats);
    // A negative kit leaves the bench empty. The sitters are centred on x = 0: four of them sit at
    // -39, -13, 13 and 39.
    for (int32_t k = 0; kit >= 0 && k < seats; k++)
        person(m, Pose::Sitting, kit, kDark, (float)(k * 26 - (seats - 1) * 13), -4);
    return file(m, name, false);
}

RavFile bottle()
{
    MeshMaker m;
    m.name = "botl";
    // The profile is a list of radius and height pairs. It starts and ends at radius 0, which
    // closes the bottle at the bottom and the top.
    GEOM_lathe(&m, {{0, 0}, {2.4f, 0}, {2.4f, 9}, {1.0f, 12}, {1.0f, 14}, {0, 14}}, 8, kBotl);
    return file(m, "botl", false);
}

RavFile canister()
{
    MeshMaker m;
    m.name = "gcan";
    GEOM_block(&m, {-8, 0, -5}, {8, 24, 5}, 32, kGcan);
    tube(m, {-4, 24, 0}, {4, 24, 0}, 1.5f, 1.5f, kDark);
    return file(m, "gcan", false);
}

// The shade thrown under a dugout's roof: a dark blended patch.
RavFile shade()
{
    MeshMaker m;
    m.name = "cshd";
    // Lies 0.6 above the props' base height of 0, so that the patch does not share a plane with
    // ground at that height and flicker against it.
    GEOM_quad(&m, {{{-90, 0.6f, -24}, {-90, 0.6f, 30}, {90, 0.6f, 30}, {90, 0.6f, -24}}},
              {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, kCshd);
    return file(m, "cshd", false);
}

// Paints the first third of every band of rows in the stripe colour. With every at 8 that is 8 / 3
// = 2 rows, so a 16-row picture has stripes in rows 0, 1, 8 and 9. The default of 0 gives a plain
// picture, and testing it first keeps the remainder from dividing by zero.
std::vector<uint32_t> fill(int32_t w, int32_t h, uint32_t argb, uint32_t stripe = 0, int32_t every = 0)
{
    std::vector<uint32_t> px((size_t)w * h, argb);
    for (int32_t y = 0; every && y < h; y++)
        if (y % every < every / 3)
            for (int32_t x = 0; x < w; x++)
                px[(size_t)y * w + x] = stripe;
    return px;
}

} // namespace

// Listed in the order of kinds 0 to 12 in the prop list's name table. The flag kinds are absent
// here, since their pole is built by SLMOD_flagPole.
std::vector<SidelineModel> SLMOD_models()
{
    return {
        {"secu.rav", figure("secu", Pose::Standing, kSecu, kDark, true)},
        {"came.rav", cameraman()},
        {"foto.rav", photographer()},
        {"apla.rav", figure("apla", Pose::Standing, kAway, kAway, true)},
        {"aspl.rav", figure("aspl", Pose::Sitting, kAway, kDark, true)},
        {"acch.rav", benchWith("acch", 4, kAway)},
        {"gcan.rav", canister()},
        {"hcch.rav", figure("hcch", Pose::Standing, kOffi, kDark, true)},
        {"hpla.rav", figure("hpla", Pose::Standing, kHome, kHome, true)},
        {"hsch.rav", benchWith("hsch", 4, kHome)},
        {"hspl.rav", benchWith("hspl", 6, kHome)},
        {"botl.rav", bottle()},
        {"cshd.rav", shade()},
    };
}

RavFile SLMOD_flagPole()
{
    MeshMaker m;
    m.name = "fllh";
    TubeShape pole;
    pole.a = {0, 0, 0}, pole.b = {0, 420, 0};
    pole.ra = 3, pole.rb = 2;
    pole.segments = 6, pole.rings = 1, pole.node = 0;
    // Texture 0 is "poll" and the cloth's 1 is "flgl", by their places in f.textures below.
    PM_tube(&m, pole, [](float, bool, const void *) { return 0; }, nullptr);
    // The cloth in columns, so that its key sets can wave it.
    const int32_t columns = 6;
    for (int32_t k = 0; k < columns; k++) {
        // Six columns of 26 carry the cloth from x = 2, inside the pole, to x = 158, while u runs
        // from 0 to 1 across all of them.
        float x0 = 2 + 26.0f * (float)k, x1 = x0 + 26, u0 = (float)k / columns, u1 = (float)(k + 1) / columns;
        GEOM_quad(&m, {{{x0, 330, 0}, {x1, 330, 0}, {x1, 410, 0}, {x0, 410, 0}}},
                  {{{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}}}, 1);
        // The same column again with its corners in the opposite order, so that the cloth can be
        // seen from behind when back faces are culled.
        GEOM_quad(&m, {{{x1, 330, 0}, {x0, 330, 0}, {x0, 410, 0}, {x1, 410, 0}}},
                  {{{u1, 1}, {u0, 1}, {u0, 0}, {u1, 0}}}, 1);
    }
    RavFile f;
    f.textures = {"poll", "flgl"};
    f.materials.push_back(RavMaterial{});
    RavMesh mesh = PM_take(m);
    // Half a turn between the phases reverses the sine, so the second key bends the cloth to the
    // opposite side in z.
    for (float phase : {0.0f, 0.5f}) {
        std::vector<std::array<float, 3>> key;
        for (const RavVertex &v : mesh.vertices) {
            // The pole's vertices reach no further than x = 3, so out is 0 for them and for the
            // cloth's inner edge: both stay put. Sway and sag grow outwards; at x = 158 out is
            // 155, for a sway of at most 18.6 and a sag of 7.75.
            float out = std::max(0.0f, v.position[0] - 3);
            float wave = std::sin((out / 80.0f + phase) * 2 * 3.14159265f) * 0.12f * out;
            key.push_back({v.position[0], v.position[1] - 0.05f * out, v.position[2] + wave});
        }
        mesh.keys.push_back(key);
    }
    f.meshes.push_back(mesh);
    f.models.push_back(RAVS_model("fllh"));
    return f;
}

// Holds a picture for each name in kTextures and for the pole's "poll". The colours are written as
// alpha, red, green, blue. The bottle and the shade use the 4444 format because they need their
// partial alpha, which 565 has no bits for.
std::vector<FshShape> SLMOD_shapes()
{
    std::vector<FshShape> out;
    auto add = [&](const char *name, int32_t type, std::vector<uint32_t> px) {
        out.push_back(SCENEF_shape(name, type, 16, 16, px));
    };
    add("skin", SCENEF_565, fill(16, 16, 0xFFD0A080u));
    add("hair", SCENEF_565, fill(16, 16, 0xFF3A2818u));
    add("dark", SCENEF_565, fill(16, 16, 0xFF282C34u));
    add("secu", SCENEF_565, fill(16, 16, 0xFFF0E020u, 0xFFD0D0D0u, 8));
    add("home", SCENEF_565, fill(16, 16, 0xFFC02020u));
    add("away", SCENEF_565, fill(16, 16, 0xFF2040B0u));
    add("offi", SCENEF_565, fill(16, 16, 0xFF505860u));
    add("came", SCENEF_565, fill(16, 16, 0xFF181818u));
    add("bnch", SCENEF_565, fill(16, 16, 0xFFB8C0C8u));
    add("botl", SCENEF_4444, fill(16, 16, 0xC060A0E0u));
    add("gcan", SCENEF_565, fill(16, 16, 0xFF208030u));
    add("cshd", SCENEF_4444, fill(16, 16, 0x80000000u));
    add("poll", SCENEF_565, fill(16, 16, 0xFFE8E8E8u));
    return out;
}

std::vector<FshShape> SLMOD_layoutShapes()
{
    // Starts from the real pictures, so that a texture added to SLMOD_shapes gets its slot here as
    // well.
    std::vector<FshShape> out = SLMOD_shapes();
    std::vector<uint32_t> cloth(32 * 16, 0xFFFFFFFFu);
    out.push_back(SCENEF_shape("flgl", SCENEF_565, 32, 16, cloth));
    out.push_back(SCENEF_shape("flla", SCENEF_565, 32, 16, cloth));
    return out;
}
