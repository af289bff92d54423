// Grass stripes are long quads cut into cells so the clipper's near plane
// cuts small pieces; the ball is a UV sphere whose panels alternate in the
// texture.
#include "tools/zantdata/players/enviro.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/players/meshmaker.h"
#include "tools/zantdata/rav_shapes.h"
#include "tools/zantdata/scenefiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The largest pitch (85 x 118 yards at 48 units a yard) and its margin.
constexpr float kHalfWidth = 85 * 48 / 2.0f + 400, kHalfLength = 118 * 48 / 2.0f + 400;
constexpr int32_t kStripes = 18, kCells = 6;
constexpr int32_t k565 = SCENEF_565, k4444 = SCENEF_4444;

uint32_t hashNoise(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

uint32_t scale(uint32_t c, float r, float g, float b)
{
    auto ch = [&](int s, float f) { return (uint32_t)std::clamp((float)((c >> s) & 255) * f, 0.0f, 255.0f) << s; };
    return (c & 0xFF000000u) | ch(16, r) | ch(8, g) | ch(0, b);
}

} // namespace

RavFile ENVIRO_pitch()
{
    RavFile f;
    f.textures = {"gra1", "gra2"};
    f.materials.push_back(RavMaterial{});
    MeshMaker m;
    m.name = "pitch";
    float w = 2 * kHalfWidth / (float)kCells, d = 2 * kHalfLength / (float)kStripes;
    for (int32_t s = 0; s < kStripes; s++) {
        for (int32_t c = 0; c < kCells; c++) {
            float x0 = -kHalfWidth + w * (float)c, x1 = x0 + w, z0 = -kHalfLength + d * (float)s, z1 = z0 + d;
            PM_quad(&m, {PmVec{x0, 0, z1}, PmVec{x1, 0, z1}, PmVec{x1, 0, z0}, PmVec{x0, 0, z0}}, {0, 1, 0}, 0, s % 2);
        }
    }
    // Each cell shows its grass image once: the images are slots of a
    // shared page, which cannot repeat one slot.
    RavMesh mesh = PM_take(m);
    mesh.normals = false;
    f.meshes.push_back(mesh);
    f.models.push_back(RAVS_model("pitch"));
    return f;
}

namespace {

// The grass's tint per channel for a weather and time of day.
void grassTint(char weather, char time, float *r, float *g, float *b)
{
    *r = *g = *b = 1;
    switch (weather) {
    case 'h': *r = 1.25f, *g = 1.05f, *b = 0.8f; break;
    case 'r': *r = 0.75f, *g = 0.85f, *b = 0.8f; break;
    case 'w': *r = 1.9f, *g = 1.5f, *b = 2.4f; break;
    default: break;
    }
    if (time == 'n')
        *r *= 0.8f, *g *= 0.85f;
}

} // namespace

std::vector<FshShape> ENVIRO_grass(char weather, char time)
{
    float r, g, b;
    grassTint(weather, time, &r, &g, &b);
    std::vector<FshShape> out;
    for (int32_t k = 0; k < 2; k++) {
        std::vector<uint32_t> px(64 * 64);
        uint32_t base = k ? 0xFF3C8C30u : 0xFF34782Au;
        for (int32_t y = 0; y < 64; y++)
            for (int32_t x = 0; x < 64; x++) {
                float n = 0.85f + 0.3f * (float)(hashNoise(x, y, (uint32_t)k) & 255) / 255.0f;
                px[(size_t)y * 64 + x] = scale(base, r * n, g * n, b * n);
            }
        out.push_back(SCENEF_shape(k ? "gra2" : "gra1", k565, 64, 64, px));
    }
    return out;
}

std::vector<FshShape> ENVIRO_softGrass()
{
    // The software fill reads texel (u, v) at byte v x 256 + u of the
    // first 64 rows: rows of 256 pixels, each 64-texel run repeated.
    // Indexes 0-15 and 16-31 are 16 shades of the two mown stripes, rows
    // 0-31 and 32-63, so the stripes run across the pitch's length.
    const char *const names[4] = {"cler", "hott", "rain", "snow"};
    const char weathers[4] = {'c', 'h', 'r', 'w'};
    std::vector<FshShape> out;
    for (int32_t w = 0; w < 4; w++) {
        float r, g, b;
        grassTint(weathers[w], 'd', &r, &g, &b);
        std::vector<uint32_t> table, px(256 * 64);
        for (int32_t k = 0; k < 2; k++) {
            uint32_t base = k ? 0xFF3C8C30u : 0xFF34782Au;
            for (int32_t shade = 0; shade < 16; shade++) {
                float n = 0.85f + 0.3f * (float)shade / 15.0f;
                table.push_back(scale(base, r * n, g * n, b * n));
            }
        }
        for (int32_t y = 0; y < 64; y++)
            for (int32_t x = 0; x < 256; x++)
                px[(size_t)y * 256 + x] = (y < 32 ? 0u : 16u) + (hashNoise(x & 63, y, (uint32_t)(y >= 32)) & 15);
        FshShape shape = SCENEF_shape(names[w], SCENEF_INDEX8, 256, 64, px);
        shape.blocks.push_back(FSHW_clut(SCENEF_CLUT, table));
        out.push_back(shape);
    }
    return out;
}

std::vector<FshShape> ENVIRO_groundDetail()
{
    std::vector<uint32_t> px(64 * 64);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) {
            uint32_t g = 96 + (hashNoise(x, y, 7) & 127);
            px[(size_t)y * 64 + x] = 0xFF000000u | g << 16 | g << 8 | g;
        }
    return {SCENEF_shape("grdt", k565, 64, 64, px)};
}

RavFile ENVIRO_ball()
{
    RavFile f;
    f.textures = {"ball"};
    f.materials.push_back(RavMaterial{});
    RavMesh mesh = RAVS_sphere("ball", 5.5f, 12, 8, 0);
    for (RavGroup &g : mesh.groups)
        g.texture = 0;
    f.meshes.push_back(mesh);
    RavModel model = RAVS_model("ball");
    f.models.push_back(model);
    return f;
}

std::vector<FshShape> ENVIRO_ballShapes()
{
    // Panels: 6 across u and 4 down v, alternately white and black with a seam.
    std::vector<uint32_t> panels(64 * 32);
    for (int32_t y = 0; y < 32; y++)
        for (int32_t x = 0; x < 64; x++) {
            bool seam = x % 11 == 0 || y % 8 == 0;
            bool dark = ((x * 6 / 64) + (y * 4 / 32)) % 2 == 0 && (x * 6 / 64) % 3 == 0;
            panels[(size_t)y * 64 + x] = seam ? 0xFF808080u : dark ? 0xFF202020u : 0xFFF4F4F4u;
        }
    std::vector<uint32_t> disc(32 * 32);
    for (int32_t y = 0; y < 32; y++)
        for (int32_t x = 0; x < 32; x++) {
            float dx = ((float)x - 15.5f) / 16, dy = ((float)y - 15.5f) / 16;
            float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            disc[(size_t)y * 32 + x] = (uint32_t)(a * a * 180) << 24;
        }
    // Both in one 4444 page.
    return {SCENEF_shape("ball", k4444, 64, 32, panels), SCENEF_shape("BSHD", k4444, 32, 32, disc)};
}

bool ENVIRO_write(const std::string &folder, std::string *error)
{
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    RavFile pitch = ENVIRO_pitch();
    char name[32];
    for (int32_t stadium = 4; stadium <= 8; stadium++) {
        for (char weather : {'c', 'h', 'r', 'w'}) {
            for (char time : {'d', 'n'}) {
                std::snprintf(name, sizeof name, "pit%02d%c%c", stadium, weather, time);
                std::string base = folder + "/" + name;
                std::vector<FshShape> grass = ENVIRO_grass(weather, time);
                if (!SCENEF_writeRav(base + ".rav", pitch, error) || !SCENEF_writeFsh(base + ".fsh", grass, error) ||
                    !SCENEF_writeLayout(base + ".tpl", grass, error))
                    return false;
            }
        }
    }
    std::vector<FshShape> detail = ENVIRO_groundDetail();
    std::vector<FshShape> ball = ENVIRO_ballShapes();
    // 66, 67 and 70 are named by the manifest but read by nothing: one small shape each.
    std::vector<FshShape> minimal = {SCENEF_shape("none", k565, 1, 1, {0xFF000000u})};
    return SCENEF_writeFsh(folder + "/pitc01cd.fsh", detail, error) &&
           SCENEF_writeLayout(folder + "/pitc01cd.tpl", detail, error, true) &&
           SCENEF_writeFsh(folder + "/pitd01cd.fsh", minimal, error) &&
           SCENEF_writeLayout(folder + "/pitd01cd.tpl", minimal, error) &&
           SCENEF_writeFsh(folder + "/pitsh01.fsh", minimal, error) &&
           SCENEF_writeFsh(folder + "/pit01sw.fsh", ENVIRO_softGrass(), error) && SCENEF_writeRav(folder + "/ball.rav", ENVIRO_ball(), error) &&
           SCENEF_writeFsh(folder + "/ball.fsh", ball, error) && SCENEF_writeLayout(folder + "/ball.tpl", ball, error);
}
