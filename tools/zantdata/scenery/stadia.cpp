// Every stand is built in its own frame (along the side, out from the
// pitch, up) and laid on the four sides; the textures repeat over the
// surfaces, so each lives alone on a page of its own size.
#include "tools/zantdata/scenery/stadia.h"

#include "tools/zantdata/rav_shapes.h"
#include "tools/zantdata/scenefiles.h"
#include "tools/zantdata/scenery/geometry.h"
#include "tools/zantdata/source_reader.h"
#include "tools/zantdata/txb_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr float PI = 3.14159265358979323846f;
// The largest pitch's half sizes: the stands stand clear of every pitch.
constexpr float kHalfWidth = 85 * 48 / 2.0f, kHalfLength = 118 * 48 / 2.0f;
// A crowd picture holds eight seats of about 26 units each.
constexpr float kTile = 96, kCrowdHeight = 56, kCrowdTile = 208;
constexpr float kSkyRadius = 12000;
// How far the pitch model's grass runs past the largest pitch.
constexpr float kGrassMargin = 400;
enum : int32_t { kConcrete = 0, kSeats = 1, kRoof = 2, kApron = 3 };
enum : int32_t { kBox = 0, kSlope = 1, kSteps = 2 };

uint32_t hashNoise(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A stand's side of the pitch: a point at (along, out, up) in the frame.
struct Frame {
    PmVec origin, along, out;
    PmVec at(float a, float o, float y) const
    {
        return {origin[0] + along[0] * a + out[0] * o, y, origin[2] + along[2] * a + out[2] * o};
    }
};

// The two frames of a kind of side: the long sides at x = -/+ half width
// looking out along x, the ends at z = -/+ half length.
std::vector<Frame> frames(int32_t side)
{
    if (side == 0)
        return {{{-kHalfWidth, 0, 0}, {0, 0, 1}, {-1, 0, 0}}, {{kHalfWidth, 0, 0}, {0, 0, -1}, {1, 0, 0}}};
    return {{{0, 0, -kHalfLength}, {-1, 0, 0}, {0, 0, -1}}, {{0, 0, kHalfLength}, {1, 0, 0}, {0, 0, 1}}};
}

// Front, back and the height of the stand's surface at o (out from the front).
float surface(const StandSource &s, float o)
{
    if (s.kind == kBox)
        return (float)s.height;
    float t = std::clamp(o / (float)s.depth, 0.0f, 1.0f);
    if (s.kind == kSlope)
        return (float)s.height * (0.15f + 0.85f * t);
    float row = std::min(std::floor(t * (float)s.rows), (float)s.rows - 1);
    return (float)s.height * (row + 1) / (float)s.rows;
}

void quad(MeshMaker *m, const Frame &f, float a0, float a1, float o0, float o1, float y00, float y01, float y10,
          float y11, int32_t texture)
{
    // (a0, o0) (a1, o0) (a1, o1) (a0, o1) with their heights.
    GEOM_tiledQuad(m, {{f.at(a0, o0, y00), f.at(a1, o0, y01), f.at(a1, o1, y11), f.at(a0, o1, y10)}}, kTile, texture);
}

void wall(MeshMaker *m, const Frame &f, float a0, float a1, float o, float y0, float y1, int32_t texture)
{
    GEOM_tiledQuad(m, {{f.at(a0, o, y0), f.at(a1, o, y0), f.at(a1, o, y1), f.at(a0, o, y1)}}, kTile, texture);
}

// A stand of length 2 x half along its side, front at gap.
void stand(MeshMaker *m, const Frame &f, const StandSource &s, float half)
{
    float front = (float)s.gap, back = front + (float)s.depth, h = (float)s.height;
    if (s.kind == kBox) {
        wall(m, f, half, -half, front, 0, h, kConcrete);
        quad(m, f, half, -half, front, back, h, h, h, h, kSeats);
    } else if (s.kind == kSlope) {
        float h0 = surface(s, 0);
        wall(m, f, half, -half, front, 0, h0, kConcrete);
        quad(m, f, half, -half, front, back, h0, h0, h, h, kSeats);
    } else {
        float tread = (float)s.depth / (float)s.rows;
        for (int32_t r = 0; r < s.rows; r++) {
            float o = front + tread * (float)r, y0 = h * (float)r / (float)s.rows, y1 = h * (float)(r + 1) / (float)s.rows;
            wall(m, f, half, -half, o, y0, y1, kConcrete);
            quad(m, f, half, -half, o, o + tread, y1, y1, y1, y1, kSeats);
        }
    }
    wall(m, f, -half, half, back, 0, h, kConcrete);
    // The ends, as far up as the surface goes.
    for (float a : {-half, half}) {
        int32_t n = s.kind == kSteps ? s.rows : 1;
        for (int32_t r = 0; r < n; r++) {
            float o0 = front + (float)s.depth * (float)r / (float)n, o1 = front + (float)s.depth * (float)(r + 1) / (float)n;
            float y0 = surface(s, o0 - front + 0.5f), y1 = s.kind == kSlope ? surface(s, o1 - front) : y0;
            GEOM_tiledQuad(m, {{f.at(a, o0, 0), f.at(a, o1, 0), f.at(a, o1, y1), f.at(a, o0, y0)}}, kTile,
                           kConcrete);
        }
    }
    if (s.roof > 0) {
        float top = h + (float)s.roof, from = front + (float)s.depth * 0.35f;
        quad(m, f, half, -half, from, back + 40, top, top, top, top, kRoof);
        wall(m, f, -half, half, back, h, top, kConcrete);
    }
}

// A pylon's lamps hang from a frame this far out from their point (away
// from the pitch), and its mast rises behind the frame: seen from inside
// the stadium neither hides a lamp.
constexpr float kFrameOut = 40, kFrameDepth = 30, kFrameHalf = 210, kFrameBelow = 110, kFrameAbove = 50;
constexpr float kMastOut = kFrameOut + kFrameDepth + 30, kMastFoot = 55, kMastHead = 24;
constexpr float kPylonHeight = 700;

// A quad with outward normal n and right r (unit, horizontal or not):
// centre c, half sizes hr along r and hu along n x r; tiled.
void facing(MeshMaker *m, PmVec c, PmVec n, PmVec r, float hr, float hu, int32_t texture)
{
    PmVec u = PM_cross(n, r);
    auto at = [&](float a, float b) {
        return PmVec{c[0] + r[0] * a + u[0] * b, c[1] + r[1] * a + u[1] * b, c[2] + r[2] * a + u[2] * b};
    };
    GEOM_tiledQuad(m, {{at(-hr, -hu), at(hr, -hu), at(hr, hu), at(-hr, hu)}}, kTile, texture);
}

// r = up x n for a horizontal normal.
PmVec rightOf(PmVec n)
{
    return {n[2], 0, -n[0]};
}

void pylon(MeshMaker *m, float x, float z, float top)
{
    float len = std::hypot(x, z);
    PmVec out = {x / len, 0, z / len}, side = {-out[2], 0, out[0]};
    auto at = [&](float o, float sd, float y) {
        return PmVec{x + out[0] * o + side[0] * sd, y, z + out[2] * o + side[2] * sd};
    };
    // The mast: four faces narrowing from the foot to the frame.
    float y1 = top - kFrameBelow;
    const PmVec normals[4] = {out, side, {-out[0], 0, -out[2]}, {-side[0], 0, -side[2]}};
    for (const PmVec &n : normals) {
        PmVec r = rightOf(n);
        auto corner = [&](float half, float rs, float y) {
            PmVec c = at(kMastOut, 0, y);
            return PmVec{c[0] + (n[0] + r[0] * rs) * half, y, c[2] + (n[2] + r[2] * rs) * half};
        };
        GEOM_tiledQuad(m, {{corner(kMastFoot, -1, 0), corner(kMastFoot, 1, 0), corner(kMastHead, 1, y1),
                            corner(kMastHead, -1, y1)}},
                       kTile, kConcrete);
    }
    // The frame the lamps hang on: its face to the pitch in the roof's
    // colour, the rest concrete.
    float half = (kFrameBelow + kFrameAbove) / 2, cy = top - kFrameBelow + half, co = kFrameOut + kFrameDepth / 2;
    PmVec in = {-out[0], 0, -out[2]}, up = {0, 1, 0}, down = {0, -1, 0};
    facing(m, at(kFrameOut, 0, cy), in, rightOf(in), kFrameHalf, half, kRoof);
    facing(m, at(kFrameOut + kFrameDepth, 0, cy), out, rightOf(out), kFrameHalf, half, kConcrete);
    facing(m, at(co, kFrameHalf, cy), side, rightOf(side), kFrameDepth / 2, half, kConcrete);
    PmVec back = {-side[0], 0, -side[2]};
    facing(m, at(co, -kFrameHalf, cy), back, rightOf(back), kFrameDepth / 2, half, kConcrete);
    facing(m, at(co, 0, cy + half), up, out, kFrameDepth / 2, kFrameHalf, kConcrete);
    facing(m, at(co, 0, cy - half), down, out, kFrameDepth / 2, kFrameHalf, kConcrete);
}

float standHalf(const StadiumSource &s, int32_t side)
{
    // Each stand runs out to the other kind's front, so the corners close.
    return side == 0 ? kHalfLength + (float)s.stands[1].gap : kHalfWidth + (float)s.stands[0].gap;
}

RavFile stadiumFile(const StadiumSource &s, int32_t side, const std::string &name)
{
    MeshMaker m;
    m.name = name;
    for (const Frame &f : frames(side))
        stand(&m, f, s.stands[side], standHalf(s, side));
    if (side == 0) {
        // The ground between the grass plane (the pitch and 400 units round
        // it) and the stands: a ring, since the pitch's layers are drawn
        // before this one and do not hide it.
        float x = kHalfWidth + (float)s.stands[0].gap, z = kHalfLength + (float)s.stands[1].gap, y = -1;
        float gx = kHalfWidth + kGrassMargin, gz = kHalfLength + kGrassMargin;
        const float rings[4][4] = {{-x, x, gz, z}, {-x, x, -z, -gz}, {-x, -gx, -gz, gz}, {gx, x, -gz, gz}};
        for (const auto &r : rings)
            GEOM_tiledQuad(&m, {{{r[0], y, r[3]}, {r[1], y, r[3]}, {r[1], y, r[2]}, {r[0], y, r[2]}}}, kTile * 4,
                           kApron);
    }
    if (side == 0) {
        float corners[4][2], top;
        STADIA_pylons(s, corners, &top);
        for (const auto &c : corners)
            pylon(&m, c[0], c[1], top);
    }
    RavFile file;
    file.textures = {"conc", "seat", "roof", "apro"};
    file.materials.push_back(RavMaterial{});
    file.meshes.push_back(PM_take(m));
    file.models.push_back(RAVS_model(name));
    return file;
}

uint32_t rgb(uint32_t c, float k, float r = 1, float g = 1, float b = 1)
{
    auto ch = [&](int s, float t) { return (uint32_t)std::clamp((float)(c >> s & 255) * k * t, 0.0f, 255.0f); };
    return 0xFF000000u | ch(16, r) << 16 | ch(8, g) << 8 | ch(0, b);
}

// A weather's and time's look: brightness and a tint.
struct Look {
    float k, r, g, b;
};
Look look(char weather, char time)
{
    Look l{1, 1, 1, 1};
    if (weather == 'r')
        l = {0.75f, 0.95f, 0.95f, 1.05f};
    else if (weather == 'h')
        l = {1.05f, 1.08f, 1.0f, 0.9f};
    else if (weather == 's')
        l = {1.1f, 1.0f, 1.02f, 1.08f};
    if (time == 'n')
        l.k *= 0.55f, l.b *= 1.15f;
    return l;
}

std::vector<uint32_t> texture(uint32_t colour, const Look &l, int32_t kind, uint32_t seed)
{
    std::vector<uint32_t> px(32 * 32);
    for (int32_t y = 0; y < 32; y++)
        for (int32_t x = 0; x < 32; x++) {
            float n = 0.88f + 0.24f * (float)(hashNoise(x, y, seed) & 255) / 255.0f;
            if (kind == kSeats && (y % 8 == 0 || x % 8 == 0))
                n *= 0.6f; // the seats' rows and gangways
            if (kind == kConcrete && y % 16 == 0)
                n *= 0.8f;
            px[(size_t)y * 32 + x] = rgb(colour, n * l.k, l.r, l.g, l.b);
        }
    return px;
}

// The sky's picture: the day's or night's gradient from the horizon (row
// 63) up, and by day a few soft clouds.
std::vector<uint32_t> skyPicture(char weather, char time)
{
    bool night = time == 'n', rain = weather == 'r';
    uint32_t top = night ? (rain ? 0x323250u : 0x281E46u) : (rain ? 0x78788Cu : 0x5A94C5u);
    uint32_t bottom = night ? (rain ? 0x323250u : 0x501E3Cu) : (rain ? 0x5A5A64u : 0xCDE6FFu);
    std::vector<uint32_t> px(128 * 64);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 128; x++) {
            float t = (float)y / 63.0f;
            auto ch = [&](int s) {
                return (float)(top >> s & 255) * (1 - t) + (float)(bottom >> s & 255) * t;
            };
            float r = ch(16), g = ch(8), b = ch(0);
            if (!night) {
                float cloud = (float)((hashNoise(x / 8, y / 4, 3) & 255) + (hashNoise(x / 4, y / 2, 4) & 255)) / 510.0f;
                float c = std::clamp((cloud - 0.62f) * 3.0f, 0.0f, 1.0f) * (rain ? 0.5f : 0.7f) * (1 - t);
                r += (235 - r) * c, g += (235 - g) * c, b += (240 - b) * c;
            }
            px[(size_t)y * 128 + x] = 0xFF000000u | (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
        }
    return px;
}

// Small figures in a row, each frame with some arms up and heads moved.
std::vector<uint32_t> crowdFrame(int32_t frame)
{
    const int32_t w = 64, h = 32;
    std::vector<uint32_t> px((size_t)w * h, 0);
    static const uint32_t kShirts[6] = {0xC02020, 0x2040C0, 0xE0E0E0, 0xE0C020, 0x208040, 0x303030};
    for (int32_t p = 0; p < 8; p++) {
        int32_t cx = p * 8 + 4;
        uint32_t shirt = kShirts[hashNoise(p, 0, 9) % 6];
        bool up = ((hashNoise(p, frame, 11) & 3) == 0);
        int32_t bob = (int32_t)(hashNoise(p, frame, 12) & 1);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = cx - 4; x < cx + 4; x++) {
                int32_t dx = x - cx, yy = y + bob;
                bool head = dx * dx + (yy - 8) * (yy - 8) <= 5;
                bool body = yy >= 11 && std::abs(dx) <= 3;
                bool arm = up && yy >= 3 && yy < 11 && (dx == -3 || dx == 3);
                if (head)
                    px[(size_t)y * w + x] = 0xFFD0A080u;
                else if (body || arm)
                    px[(size_t)y * w + x] = 0xFF000000u | shirt;
            }
    }
    return px;
}

} // namespace

bool STADIA_parse(const std::string &text, const std::string &file, std::vector<StadiumSource> *out,
                  std::string *error)
{
    SourceReader reader{file, 0, error};
    std::istringstream lines(text);
    std::string line;
    out->clear();
    auto finish = [&]() {
        if (out->empty())
            return true;
        const StadiumSource &s = out->back();
        if (!s.haveStand[0] || !s.haveStand[1] || !s.haveColours)
            return reader.fail("stadium " + std::to_string(s.number) + " needs a long stand, an end stand and colours");
        return true;
    };
    while (std::getline(lines, line)) {
        reader.line++;
        std::vector<std::string> w = SRCR_words(line);
        if (w.empty())
            continue;
        if (w[0] == "stadium") {
            long n;
            if (!finish() || !reader.field(w, 0, "stadium", 4, 8, &n))
                return false;
            if (w.size() != 2)
                return reader.fail("\"stadium N\" takes nothing more");
            for (const StadiumSource &s : *out)
                if (s.number == n)
                    return reader.fail("stadium " + std::to_string(n) + " given twice");
            out->push_back(StadiumSource{});
            out->back().number = (int32_t)n;
            continue;
        }
        if (out->empty())
            return reader.fail("\"" + w[0] + "\" before any stadium");
        StadiumSource &s = out->back();
        if (w[0] == "stand") {
            if (w.size() < 3 || (w[1] != "long" && w[1] != "end"))
                return reader.fail("expected \"stand long|end box|slope|steps key=N ...\"");
            int32_t side = w[1] == "long" ? 0 : 1;
            StandSource st;
            st.kind = w[2] == "box" ? kBox : w[2] == "slope" ? kSlope : w[2] == "steps" ? kSteps : -1;
            if (st.kind < 0)
                return reader.fail("unknown stand kind \"" + w[2] + "\"");
            struct Key {
                const char *name;
                int32_t *value;
                long low, high;
            } keys[] = {{"gap", &st.gap, 100, 2500},     {"depth", &st.depth, 100, 2000},
                        {"height", &st.height, 50, 1200}, {"rows", &st.rows, 1, 30},
                        {"roof", &st.roof, 0, 600}};
            for (size_t i = 3; i < w.size(); i++) {
                size_t eq = w[i].find('=');
                Key *k = nullptr;
                for (Key &key : keys)
                    if (eq != std::string::npos && w[i].substr(0, eq) == key.name)
                        k = &key;
                long v;
                if (!k)
                    return reader.fail("unknown stand field \"" + w[i] + "\"");
                if (!SRCR_number(w[i].substr(eq + 1), k->low, k->high, &v))
                    return reader.fail(std::string(k->name) + " must be from " + std::to_string(k->low) + " to " +
                                       std::to_string(k->high));
                *k->value = (int32_t)v;
            }
            s.stands[side] = st;
            s.haveStand[side] = true;
        } else if (w[0] == "colours") {
            const char *names[3] = {"concrete", "seats", "roof"};
            if (w.size() != 4)
                return reader.fail("expected \"colours concrete=RRGGBB seats=RRGGBB roof=RRGGBB\"");
            for (int32_t k = 0; k < 3; k++) {
                std::string prefix = std::string(names[k]) + "=";
                if (w[1 + k].rfind(prefix, 0) != 0 || !SRCR_colour(w[1 + k].substr(prefix.size()), &s.colours[k]))
                    return reader.fail("expected " + prefix + "RRGGBB, not \"" + w[1 + k] + "\"");
            }
            s.haveColours = true;
        } else {
            return reader.fail("unknown line \"" + w[0] + "\"");
        }
    }
    return finish();
}

void STADIA_pylons(const StadiumSource &s, float corners[4][2], float *top)
{
    // Behind the corners where the long and the end stands meet, half their
    // depth out, so that no stand's back hides a whole pylon.
    float x = kHalfWidth + (float)s.stands[0].gap + (float)s.stands[0].depth * 0.5f;
    float z = kHalfLength + (float)s.stands[1].gap + (float)s.stands[1].depth * 0.5f;
    const float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; k++)
        corners[k][0] = signs[k][0] * x, corners[k][1] = signs[k][1] * z;
    *top = (float)std::max(s.stands[0].height + s.stands[0].roof, s.stands[1].height + s.stands[1].roof) +
           kPylonHeight;
}

RavFile STADIA_stadium(const StadiumSource &s)
{
    return stadiumFile(s, 0, "stad");
}

RavFile STADIA_sides(const StadiumSource &s)
{
    return stadiumFile(s, 1, "side");
}

RavFile STADIA_crowd(const StadiumSource &s)
{
    MeshMaker m;
    m.name = "crwd";
    for (int32_t side = 0; side < 2; side++) {
        const StandSource &st = s.stands[side];
        if (st.kind == kBox)
            continue;
        float half = standHalf(s, side) - 40;
        float tread = (float)st.depth / (float)st.rows;
        for (const Frame &f : frames(side))
            for (int32_t r = 0; r < st.rows; r++) {
                float o = (float)st.gap + tread * ((float)r + 0.55f);
                float y = surface(st, o - (float)st.gap);
                float u = std::round(2 * half / kCrowdTile);
                GEOM_quad(&m, {{f.at(half, o, y), f.at(-half, o, y), f.at(-half, o, y + kCrowdHeight),
                                f.at(half, o, y + kCrowdHeight)}},
                          {{{0, 1}, {u, 1}, {u, 0}, {0, 0}}}, 0);
            }
    }
    RavFile file;
    file.textures = {"crwd"};
    file.materials.push_back(RavMaterial{});
    file.meshes.push_back(PM_take(m));
    file.models.push_back(RAVS_model("crwd"));
    return file;
}

RavFile STADIA_sky()
{
    MeshMaker m;
    m.name = "skycd";
    const int32_t segments = 16, rings = 6;
    for (int32_t r = 0; r < rings; r++) {
        float e0 = -0.05f + 1.57f * (float)r / (float)rings, e1 = -0.05f + 1.57f * (float)(r + 1) / (float)rings;
        for (int32_t k = 0; k < segments; k++) {
            float a0 = 2 * PI * (float)k / (float)segments, a1 = 2 * PI * (float)(k + 1) / (float)segments;
            auto at = [&](float a, float e) {
                return PmVec{kSkyRadius * std::cos(e) * std::sin(a), kSkyRadius * std::sin(e),
                             kSkyRadius * std::cos(e) * std::cos(a)};
            };
            float u0 = 4.0f * (float)k / (float)segments, u1 = 4.0f * (float)(k + 1) / (float)segments;
            float v0 = 1 - (float)r / (float)rings, v1 = 1 - (float)(r + 1) / (float)rings;
            // Wound to face the inside.
            GEOM_quad(&m, {{at(a1, e0), at(a0, e0), at(a0, e1), at(a1, e1)}},
                      {{{u1, v0}, {u0, v0}, {u0, v1}, {u1, v1}}}, 0);
        }
    }
    RavFile file;
    file.textures = {"skcl"};
    file.materials.push_back(RavMaterial{});
    file.meshes.push_back(PM_take(m));
    file.models.push_back(RAVS_model("sky"));
    return file;
}

std::vector<FshShape> STADIA_shapes(const StadiumSource &s, char weather, char time)
{
    Look l = look(weather, time);
    return {SCENEF_shape("conc", SCENEF_565, 32, 32, texture(s.colours[kConcrete], l, kConcrete, 1)),
            SCENEF_shape("seat", SCENEF_565, 32, 32, texture(s.colours[kSeats], l, kSeats, 2)),
            SCENEF_shape("roof", SCENEF_565, 32, 32, texture(s.colours[kRoof], l, kRoof, 3)),
            SCENEF_shape("apro", SCENEF_565, 32, 32, texture(0x2E6A2A, l, kApron, 4)),
            SCENEF_shape("skcl", SCENEF_4444, 128, 64, skyPicture(weather, time))};
}

std::vector<FshShape> STADIA_crowdShapes()
{
    std::vector<FshShape> out;
    for (int32_t k = 0; k < 4; k++)
        out.push_back(SCENEF_shape(k ? "crw" + std::to_string(k) : std::string("crwd"), SCENEF_4444, 64, 32,
                                   crowdFrame(k)));
    return out;
}

bool STADIA_crowdAnimation(std::vector<uint8_t> *block, std::string *error)
{
    // The livelier the match, the faster the crowd moves and the more of
    // its frames it shows.
    return TXBW_build("animation highx\n"
                      "track crwd start=0 repeats=0 speed=40 bounce\n"
                      "key crwd 0\nkey crw1 0\nkey crw2 0\nkey crw3 0\n"
                      "animation medx\n"
                      "track crwd start=0 repeats=0 speed=20 bounce\n"
                      "key crwd 0\nkey crw1 0\nkey crw2 0\n"
                      "animation lowx\n"
                      "track crwd start=0 repeats=0 speed=8 bounce\n"
                      "key crwd 0\nkey crw1 0\n",
                      block, error);
}

namespace {

// The shadow's soft edge: the sun is no point.
float shadowFade(float reach)
{
    return std::max(160.0f, reach * 0.3f);
}

} // namespace

float STADIA_shadowReach(const StadiumSource &s)
{
    // The clear day's sun stands at (-9600, 12800, 9600): a height h throws
    // its shadow h x 13576 / 12800 along the ground, here across the
    // touchline at 45 degrees to it.
    const StandSource &st = s.stands[0];
    float top = (float)(st.height + st.roof);
    return std::max(0.0f, top * 13576.0f / 12800.0f * 0.7071f - (float)st.gap);
}

RavFile STADIA_pitchShadow(const StadiumSource &s)
{
    // From the stand's front to the shadow's full depth, then its fade to
    // nothing in four steps: each
    // step a mesh of its own colour, as the shadow layer draws one colour a
    // mesh.
    float reach = STADIA_shadowReach(s), fade = shadowFade(reach);
    float stand = kHalfWidth + (float)s.stands[0].gap, full = kHalfWidth - reach + fade / 2;
    float z = kHalfLength + 400, y = 0.5f;
    RavFile f;
    f.materials.push_back(RavMaterial{});
    const QuadUVs uv = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    const int32_t kSteps = 4;
    for (int32_t k = 0; k <= kSteps; k++) {
        float inner = k == 0 ? stand : full - fade * (float)(k - 1) / kSteps, outer = k == 0 ? full : inner - fade / kSteps;
        MeshMaker m;
        m.name = k == 0 ? std::string("shadow") : "shadow" + std::to_string(k);
        GEOM_quad(&m, {{{outer, y, z}, {inner, y, z}, {inner, y, -z}, {outer, y, -z}}}, uv, -1);
        RavMesh mesh = PM_take(m);
        mesh.colours = 1;
        mesh.uvs = false;
        mesh.normals = false;
        uint32_t alpha = (uint32_t)(0x58 * (kSteps + 1 - k) / (kSteps + 1));
        for (RavOutput &o : mesh.outputs)
            o.colour = alpha << 24;
        f.meshes.push_back(mesh);
    }
    f.models.push_back(RAVS_model("shadow"));
    return f;
}

std::vector<FshShape> STADIA_cover(const StadiumSource &s)
{
    // Cells across the pitch from its -x touchline (the sun's side, as the
    // scene sees it), for the largest pitch.
    const int32_t w = 64, h = 32;
    float reach = STADIA_shadowReach(s), fade = shadowFade(reach);
    std::vector<uint32_t> px((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            float into = ((float)x + 0.5f) * 2 * kHalfWidth / (float)w;
            float t = std::clamp((into - reach + fade / 2) / fade, 0.0f, 1.0f);
            px[(size_t)y * w + x] = (uint32_t)(150 + 105 * t);
        }
    return {SCENEF_shape("cov", SCENEF_INDEX8, w, h, px)};
}
