// The clip scenes. Each viewport is drawn first as a plain rectangle, so
// what the pipeline cut away shows as the page around it.
#include "tools/blinthlab/labclip.h"

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "tools/blinthlab/labscenes.h"

#include <cmath>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr float NEAR_RHW = 1.0f, FAR_RHW = 0.01f;
constexpr uint32_t PAGE = 0xFF202020u, VIEWPORT = 0xFF303848u;

// z from rhw, as the projection gives it.
BlinthVertex at(float x, float y, float rhw, uint32_t colour)
{
    float z = (1 / rhw - 1 / NEAR_RHW) / (1 / FAR_RHW - 1 / NEAR_RHW);
    return {x, y, z, rhw, colour, 0, 0, 0};
}

// The viewport's rectangle drawn directly, then made the clip view.
void viewport(float x, float y, float w, float h)
{
    BlinthVertex v[4] = {at(x, y, 0.5f, VIEWPORT), at(x + w, y, 0.5f, VIEWPORT), at(x + w, y + h, 0.5f, VIEWPORT),
                         at(x, y + h, 0.5f, VIEWPORT)};
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    BLINTH_drawquad(&v[0], &v[1], &v[2], &v[3]);
    CLIP_setview(x, y, w, h, NEAR_RHW, FAR_RHW);
}

// Red, green and a nearly transparent blue corner nearer than the near
// plane; the triangle also reaches past the left and top edges.
void neartriangle(float x, float y, int32_t mode)
{
    viewport(x, y, 140, 140);
    CLIP_setmode(mode);
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    BlinthVertex a = at(x - 30, y + 70, 0.5f, 0xFFFF0000u), b = at(x + 70, y - 40, 0.5f, 0xFF00FF00u),
                 c = at(x + 120, y + 130, 2.0f, 0x200000FFu);
    CLIP_drawtri3(&a, &b, &c);
}

uint32_t hue(double turn, uint32_t alpha)
{
    auto channel = [&](double offset) {
        double c = std::cos(2 * PI * (turn - offset)) * 0.5 + 0.5;
        return (uint32_t)std::lround(c * 255);
    };
    return alpha << 24 | channel(0) << 16 | channel(1.0 / 3) << 8 | channel(2.0 / 3);
}

// A ring of half-transparent quads sharing their edges, centred on the
// viewport's right edge: a pixel blended twice or missed along a shared
// edge would show.
void quadfan()
{
    constexpr int QUADS = 16;
    viewport(20, 200, 300, 260);
    CLIP_setmode(3);
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    std::vector<BlinthVertex> v;
    std::vector<uint8_t> codes;
    for (int i = 0; i < QUADS; i++) {
        double a = 2 * PI * (i + 0.25) / QUADS;
        float c = (float)std::cos(a), s = (float)std::sin(a);
        uint32_t colour = hue((double)i / QUADS, 0x80);
        v.push_back(at(320 + 40 * c, 330 + 40 * s, 0.5f, colour));
        v.push_back(at(320 + 125 * c, 330 + 125 * s, 0.5f, colour | 0xFF000000u));
    }
    codes.resize(v.size());
    for (size_t i = 0; i < v.size(); i++)
        CLIP_outcode(&v[i], &codes[i]);
    std::vector<uint32_t> index;
    for (uint32_t i = 0; i < QUADS; i++) {
        uint32_t j = (i + 1) % QUADS;
        index.insert(index.end(), {2 * i, 2 * i + 1, 2 * j + 1, 2 * j});
    }
    CLIP_drawquadmesh(QUADS, v.data(), index.data(), codes.data());
}

// Bow-ties, mapped from a 640 x 480 view onto a 280 x 120 one and clipped
// whole, as one polygon, with their outline drawn as lines over them: the
// first crosses the left edge only and is drawn; the second crosses four
// edges, gains more vertices at each than the clipper's lists hold, and is
// dropped.
void bowtie(float y, const float (*corners)[2], uint32_t colour)
{
    constexpr float X = 340, W = 280, H = 120;
    viewport(X, y, W, H);
    CLIP_setmode(3);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    BlinthVertex v[4];
    const BlinthVertex *p[4];
    uint8_t codes[4];
    uint32_t orcode = 0;
    for (int i = 0; i < 4; i++) {
        v[i] = at(X + corners[i][0] * (W / 640), y + corners[i][1] * (H / 480), 0.5f, colour);
        p[i] = &v[i];
        CLIP_outcode(&v[i], &codes[i]);
        orcode |= codes[i];
    }
    CLIP_polygon(p, codes, orcode, 4);
    for (int i = 0; i < 4; i++) {
        BlinthVertex a = v[i], b = v[(i + 1) % 4];
        a.colour = b.colour = 0xFFFFFFFFu;
        CLIP_drawline(&a, &b, codes[i], codes[(i + 1) % 4]);
    }
}

} // namespace

void LAB_clipscene()
{
    LAB_clear(PAGE);
    CLIP_setvertexformat(1);
    const int32_t modes[4] = {0, 2, 3, 4};
    for (int i = 0; i < 4; i++)
        neartriangle(20 + 155.0f * (float)i, 30, modes[i]);
    quadfan();
    const float crossesone[4][2] = {{-100, 100}, {300, 300}, {-100, 300}, {300, 100}};
    const float outgrows[4][2] = {{-300, -200}, {740, 100}, {-300, -60}, {740, 540}};
    bowtie(200, crossesone, 0xFFFFC040u);
    bowtie(340, outgrows, 0xFFFF4040u);
    CLIP_setmode(0);
    CLIP_setvertexformat(0);
}

// A star of lines through the viewport's edges, and rows of lines whose
// right ends lie nearer than the near plane (left column) or beyond the far
// plane (right column), each cut where it crosses.
void LAB_cliplinescene()
{
    LAB_clear(PAGE);
    viewport(60, 40, 520, 300);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
    constexpr int RAYS = 48;
    BlinthVertex centre = at(320, 190, 0.5f, 0xFFFFFFFFu);
    for (int i = 0; i < RAYS; i++) {
        double a = 2 * PI * (i + 0.5) / RAYS;
        BlinthVertex end = at(320 + 330 * (float)std::cos(a), 190 + 330 * (float)std::sin(a), 0.5f,
                              hue((double)i / RAYS, 0xFF));
        BlinthVertex start = centre;
        start.colour = end.colour;
        uint8_t a0, a1;
        CLIP_outcode(&start, &a0);
        CLIP_outcode(&end, &a1);
        CLIP_drawline(&start, &end, a0, a1);
    }
    viewport(20, 360, 600, 100);
    for (int row = 0; row < 9; row++) {
        float y = 370 + 10.0f * (float)row;
        // The near row: rhw from 0.5 to 1.25 .. 3.25; the cut moves left row by row.
        BlinthVertex a = at(30, y, 0.5f, 0xFFFFFF00u), b = at(300, y, 1.25f + 0.25f * (float)row, 0xFFFFFF00u);
        // The far row: rhw from 0.02 down to 0.009 .. 0.001.
        BlinthVertex c = at(330, y, 0.02f, 0xFF40FFFFu), d = at(600, y, 0.009f - 0.001f * (float)row, 0xFF40FFFFu);
        uint8_t ca, cb, cc, cd;
        CLIP_outcode(&a, &ca);
        CLIP_outcode(&b, &cb);
        CLIP_outcode(&c, &cc);
        CLIP_outcode(&d, &cd);
        CLIP_drawline(&a, &b, ca, cb);
        CLIP_drawline(&c, &d, cc, cd);
    }
}
