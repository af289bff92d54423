// The pitch markings. The 97 centre points are transformed once a frame in
// one batch; each segment is then one quad: on the ground near the camera
// (true perspective, clipped in 3D) or, further away, a strip in screen
// space at least a pixel wide, so distant lines neither vanish nor shimmer.
#include "game/present/pitch/lines.h"

#include "engine/clip/clip.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/pal/pal.h"
#include "game/app/resmanifest.h"
#include "game/match/event.h"
#include "game/present/r3d/r3d.h"
#include "game/present/scene/renderparams.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/sceneview.h"
#include "game/present/tpage/tpage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float PI = 3.14159265358979323846f;
constexpr int32_t kShapes = 68, kLayout = 69;
constexpr uint32_t kLayer = 4, kLineWidthEvent = 129;
// The edges lie kEdge x width either side of the centre line: 0.3 x 15 = 4.5 units.
constexpr float kWidth = 15.0f, kEdge = 0.3f;
constexpr float kDepthScale = 1.0f / 16000.0f;
// Where the penalty arcs are centred: the spot, 12 yards out, and 4 units.
constexpr float kSpotDistance = 576.0f, kArcShift = 4.0f;
// Eleven points from kArcStart in steps of kArcStep reach about 4.058, so the middle one (k = 5)
// is at about 3.142, half a turn from +z.
constexpr float kArcStart = 2.2270401f, kArcStep = 0.18308504f;
constexpr int32_t kNearLines = 29, kFarLines = 30; // render-parameter positions
constexpr uint32_t kPaletteLine = 0xFFC8C8C8u;

// The runs must cover the 97 points without gaps, in the positions LINES_build writes by number.
// The first kArcRuns entries are arcs, which get their edges from arcPoint; the others get theirs
// from straightEdges.
constexpr LineRun kRuns[] = {
    {0, 33},  {33, 11}, {44, 11}, {55, 4}, {59, 4}, {63, 4}, {67, 4},
    {71, 7},  {78, 4},  {82, 4},  {86, 4}, {90, 4}, {94, 3},
};
constexpr int32_t kRunCount = (int32_t)(sizeof kRuns / sizeof kRuns[0]);
constexpr int32_t kArcRuns = 7;

PitchLines g_lines;

void set(float *p, float x, float z)
{
    p[0] = x, p[1] = 0, p[2] = z;
}

// An arc's centre, edge and outer points at one angle.
void arcPoint(PitchLines *l, int32_t i, float cx, float cz, float r, float angle, float half)
{
    // Angles start at +z and turn toward +x, so 0 lies straight up the pitch's length and PI / 2
    // straight across it.
    float s = std::sin(angle), c = std::cos(angle);
    set(l->centre[i], cx + r * s, cz + r * c);
    set(l->inner[i], cx + (r - half) * s, cz + (r - half) * c);
    set(l->outer[i], cx + (r + half) * s, cz + (r + half) * c);
}

// Across the segment from a to b, to its left on the ground (unit length).
void across(const float *a, const float *b, float out[2])
{
    float dx = b[0] - a[0], dz = b[2] - a[2];
    float n = std::sqrt(dx * dx + dz * dz);
    // Two equal points have no direction; the zero vector drops out of the mitre sum instead of
    // dividing by 0.
    out[0] = n > 0 ? -dz / n : 0;
    out[1] = n > 0 ? dx / n : 0;
}

// A straight run's edges: each point moved along the mitre of its two
// segments, so that the corners of the boxes stay square.
void straightEdges(PitchLines *l, const LineRun &run, float half)
{
    int32_t last = run.first + run.count - 1;
    // Only an exact repeat of the first point closes a run. The boundary does this; the boxes and
    // the halfway line stay open.
    bool closed = l->centre[run.first][0] == l->centre[last][0] && l->centre[run.first][2] == l->centre[last][2];
    for (int32_t i = run.first; i <= last; i++) {
        float before[2] = {0, 0}, after[2] = {0, 0};
        // In a closed run the last point is a copy of the first, so the neighbour across the join
        // is one further in (last - 1 or first + 1). At an open end -1 leaves only one segment to
        // follow.
        int32_t prev = i > run.first ? i - 1 : closed ? last - 1 : -1;
        int32_t next = i < last ? i + 1 : closed ? run.first + 1 : -1;
        if (prev >= 0)
            across(l->centre[prev], l->centre[i], before);
        if (next >= 0)
            across(l->centre[i], l->centre[next], after);
        float m[2] = {before[0] + after[0], before[1] + after[1]};
        float n = std::sqrt(m[0] * m[0] + m[1] * m[1]);
        float ref[2] = {prev >= 0 ? before[0] : after[0], prev >= 0 ? before[1] : after[1]};
        float cosine = n > 0 ? (m[0] * ref[0] + m[1] * ref[1]) / n : 1;
        // The sum m has length n, and dividing by the cosine keeps the edge at distance half from
        // both segments. At a right angle, normals (1, 0) and (0, 1) give n = 1.414, cosine =
        // 0.707 and k = half, so the corner moves by half on each axis. Where the line nearly
        // doubles back, k is 0 to avoid a long spike.
        float k = n > 0 && cosine > 0.1f ? half / (n * cosine) : 0;
        const float *c = l->centre[i];
        set(l->inner[i], c[0] - m[0] * k, c[2] - m[1] * k);
        set(l->outer[i], c[0] + m[0] * k, c[2] + m[1] * k);
    }
}

uint32_t pack(const float *rgb)
{
    // Clamping comes before the cast, since converting a negative or too large float to an
    // unsigned integer is undefined; fractions are cut off.
    auto ch = [](float v) { return (uint32_t)std::clamp(v, 0.0f, 255.0f); };
    return 0xFF000000u | ch(rgb[0]) << 16 | ch(rgb[1]) << 8 | ch(rgb[2]);
}

void tinted(uint32_t argb, float *rgb)
{
    uint32_t c = WORLD_tintColour(argb);
    rgb[0] = (float)(c >> 16 & 255), rgb[1] = (float)(c >> 8 & 255), rgb[2] = (float)(c & 255);
}

// Runs from WORLD_drawLines when the dirty flag is set, as WORLD_loadLines does, so the tint is
// worked out once rather than each frame.
void takeColours()
{
    if (DISPLAY_bits() == 8) {
        g_lines.paletteColour = (uint8_t)PAL_nearest(WORLD_tintColour(kPaletteLine));
    } else if (const RenderParams *p = WORLD_getRenderParams()) {
        tinted(p->value[kNearLines], g_lines.colourA);
        tinted(p->value[kFarLines], g_lines.colourB);
    }
    g_lines.coloursDirty = 0;
}

struct EndColours {
    uint32_t near, far;
};

EndColours colours()
{
    // On an 8-bit display the colour field carries a palette index, the same at both ends, so
    // there is no shading along the segment.
    if (DISPLAY_bits() == 8)
        return {g_lines.paletteColour, g_lines.paletteColour};
    uint32_t a = pack(g_lines.colourA);
    // Without the line extras both ends get colour A, which makes the segment plain.
    return {a, WORLD_detail(DETAIL_LINEEXTRAS) ? pack(g_lines.colourB) : a};
}

BlinthVertex vertex(const float *screen, float viewZ, uint32_t colour, float u, float v)
{
    BlinthVertex out{};
    out.x = screen[0], out.y = screen[1];
    out.z = viewZ * kDepthScale;
    // Needs a depth other than 0; screenStrip ensures this by cutting at depth 1 first.
    out.w = 1.0f / viewZ;
    out.colour = colour;
    out.u = u, out.v = v;
    return out;
}

// Draws one segment from the edge points stored by LINES_build. They are transformed here because
// WORLD_drawLines only transforms the centre points.
void groundQuad(int32_t a, int32_t b, float v, const EndColours &c, float za, float zb)
{
    float points[4][3], view[4][3], screen[4][3];
    std::memcpy(points[0], g_lines.inner[a], 12);
    std::memcpy(points[1], g_lines.outer[a], 12);
    std::memcpy(points[2], g_lines.outer[b], 12);
    std::memcpy(points[3], g_lines.inner[b], 12);
    R3D_transformPoints(0, 4, &points[0][0], &view[0][0]);
    R3D_projectPoints(4, &view[0][0], &screen[0][0]);
    // The end at the smaller depth takes the near colour, whichever way round the run was built.
    uint32_t ca = za <= zb ? c.near : c.far, cb = za <= zb ? c.far : c.near;
    BlinthVertex q[4] = {vertex(screen[0], view[0][2], ca, 0, 0), vertex(screen[1], view[1][2], ca, 1, 0),
                         vertex(screen[2], view[2][2], cb, 1, v), vertex(screen[3], view[3][2], cb, 0, v)};
    CLIP_drawquad(&q[0], &q[1], &q[2], &q[3]);
}

// Moves the end p (with its v) along the segment to where f, linear along
// it, is 0; f(p) < 0 <= f(q).
void cut(float *p, float *vp, const float *q, float vq, float fp, float fq)
{
    // The signs of fp and fq differ, so the divisor is not 0. With fp = -1 and fq = 3, t is 0.25
    // and the end moves a quarter of the way; v moves by the same share, so the texture does not
    // slide.
    float t = fp / (fp - fq);
    for (int k = 0; k < 3; k++)
        p[k] += (q[k] - p[k]) * t;
    *vp += (vq - *vp) * t;
}

// Cuts the segment to the side of a plane where f >= 0; false when none of
// it is left.
bool keep(float *a, float *va, float *b, float *vb, float (*f)(const float *))
{
    float fa = f(a), fb = f(b);
    if (fa < 0 && fb < 0)
        return false;
    // At most one end is outside by now, so a single cut is enough.
    if (fa < 0)
        cut(a, va, b, *vb, fa, fb);
    else if (fb < 0)
        cut(b, vb, a, *va, fb, fa);
    return true;
}

float nearSide(const float *p)
{
    return p[2] - 1.0f;
}
float leftSide(const float *p)
{
    // Keeps x >= -z: a point at x = -60 and depth 50 gives -10 and is cut away. rightSide mirrors
    // this.
    return p[2] + p[0];
}
float rightSide(const float *p)
{
    return p[2] - p[0];
}

uint32_t outcode(const float *s, float w, float h)
{
    // One bit for each side of the screen. On 640 x 480 the point (-5, 500) gives 1 + 8 = 9; a
    // point exactly on an edge counts as inside.
    return (s[0] < 0 ? 1u : 0u) | (s[0] > w ? 2u : 0u) | (s[1] < 0 ? 4u : 0u) | (s[1] > h ? 8u : 0u);
}

float halfWidth(float z, float sine)
{
    float h = WORLD_sceneDescription()->cameraPosition[1];
    // A line running across the screen is foreshortened by camera height over depth, one running
    // up it is not. With width 15, depth 1500, 640 pixels and height 300, sine 0 gives 0.64, which
    // truncates to 0 and is raised to the minimum, while sine 1 gives 3.2, which becomes 3.
    float w = g_lines.lineWidth / z * (float)DISPLAY_width() * ((1 - h / z) * std::fabs(sine) + h / z) * 0.5f;
    return std::max(std::trunc(w), g_lines.minHalfWidth);
}

void screenStrip(const float *viewA, const float *viewB, float v, const EndColours &c)
{
    float a[3], b[3], va = 0, vb = v;
    std::memcpy(a, viewA, 12);
    std::memcpy(b, viewB, 12);
    // This cut has to come before projection: the width and vertex sums divide by depth and need
    // it positive.
    if (!keep(a, &va, b, &vb, nearSide))
        return;
    float w = (float)DISPLAY_width(), h = (float)DISPLAY_height();
    float sa[3], sb[3];
    R3D_projectPoints(1, a, sa);
    R3D_projectPoints(1, b, sb);
    uint32_t oa = outcode(sa, w, h), ob = outcode(sb, w, h);
    // A shared bit means both ends are beyond the same side, so no part of the segment can cross
    // the screen.
    if (oa & ob)
        return;
    // Only overshoot to the left or right is cut here, in view space so that depth and v stay
    // right; the moved ends then need projecting again.
    if ((oa | ob) & 3) {
        if (!keep(a, &va, b, &vb, leftSide) || !keep(a, &va, b, &vb, rightSide))
            return;
        R3D_projectPoints(1, a, sa);
        R3D_projectPoints(1, b, sb);
    }
    float dx = sb[0] - sa[0], dy = sb[1] - sa[1];
    // A segment of at most a pixel in both directions is left out.
    if (std::fabs(dx) <= 1 && std::fabs(dy) <= 1)
        return;
    float sine = std::sin(std::atan2(dy, dx));
    float wa = halfWidth(a[2], sine), wb = halfWidth(b[2], sine);
    // The strip is widened straight up and down for a mostly horizontal segment and sideways for a
    // mostly vertical one: dx = 100, dy = 20 moves the corners in y only.
    bool level = std::fabs(dx) > std::fabs(dy);
    float ax = level ? 0 : wa, ay = level ? wa : 0, bx = level ? 0 : wb, by = level ? wb : 0;
    const float c0[2] = {sa[0] - ax, sa[1] - ay}, c1[2] = {sa[0] + ax, sa[1] + ay};
    const float c2[2] = {sb[0] + bx, sb[1] + by}, c3[2] = {sb[0] - bx, sb[1] - by};
    BlinthVertex q[4] = {vertex(c0, a[2], c.near, 0, va), vertex(c1, a[2], c.near, 1, va),
                         vertex(c2, b[2], c.far, 1, vb), vertex(c3, b[2], c.far, 0, vb)};
    CLIP_drawquad(&q[0], &q[1], &q[2], &q[3]);
}

void layerStates()
{
    RenderStateBlock *s = &R3D_getLayer(kLayer)->states;
    R3D_setState(s, 4, 0);
    if (!DISPLAY_issoftware()) {
        R3D_setState(s, 8, 0);
        R3D_setState(s, 10, 2);
        R3D_setState(s, 6, 1);
        R3D_setState(s, 13, 1);
        // This detail is read once per load, while the line extras are asked for on each draw in
        // colours().
        if (WORLD_detail(DETAIL_DETAILEDLINES))
            R3D_setState(s, 9, 1);
    }
    R3D_setState(s, 40, 7);
    R3D_setState(s, 2, 0);
    // The lines are drawn from the layer's hook, so nothing else has to call WORLD_drawLines.
    R3D_getLayer(kLayer)->preDraw = WORLD_drawLines;
}

} // namespace

const LineRun *LINES_runs()
{
    return kRuns;
}

// The order matters: arcs get centre and edges together, straight runs get centres first and then
// their mitred edges, and the lengths come last because they need every centre point.
void LINES_build(const float size[7], float cornerRadius, float width, PitchLines *l)
{
    float w = size[0] / 2, len = size[1] / 2, r = size[6], half = kEdge * width;
    for (int32_t k = 0; k < 32; k++)
        arcPoint(l, k, 0, 0, r, (float)k * 2 * PI / 32, half);
    // The circle's last point is copied, not computed, so rounding cannot leave a gap where it
    // closes.
    std::memcpy(l->centre[32], l->centre[0], 12);
    std::memcpy(l->inner[32], l->inner[0], 12);
    std::memcpy(l->outer[32], l->outer[0], 12);
    float spot = len - kSpotDistance + kArcShift;
    for (int32_t k = 0; k < 11; k++) {
        // At +z the middle of the arc points from the spot back toward the halfway line; the extra
        // PI below turns the other arc the opposite way.
        float angle = kArcStart + (float)k * kArcStep;
        arcPoint(l, 33 + k, 0, spot, r, angle, half);
        arcPoint(l, 44 + k, 0, -spot, r, angle + PI, half); // x and z negated
    }
    // Listed so that each quarter turn falls inside the pitch: corner 1 at (-w, len) sweeps from
    // 90 to 180 degrees, from +x round to -z.
    const float corners[4][2] = {{-w, -len}, {-w, len}, {w, len}, {w, -len}};
    for (int32_t c = 0; c < 4; c++)
        for (int32_t k = 0; k < 4; k++)
            arcPoint(l, 55 + 4 * c + k, corners[c][0], corners[c][1], cornerRadius,
                     (float)k * PI / 6 + (float)c * PI / 2, half);
    // The first point is repeated at the end so that straightEdges treats the boundary as closed
    // and mitres that corner too.
    const float boundary[7][2] = {{w, len}, {w, 0}, {w, -len}, {-w, -len}, {-w, 0}, {-w, len}, {w, len}};
    for (int32_t k = 0; k < 7; k++)
        set(l->centre[71 + k], boundary[k][0], boundary[k][1]);
    // The boxes: penalty area and goal area at +z, then at -z.
    const float boxes[4][3] = {{size[2] / 2, size[3], 1}, {size[4] / 2, size[5], 1},
                               {size[2] / 2, size[3], -1}, {size[4] / 2, size[5], -1}};
    for (int32_t b = 0; b < 4; b++) {
        float p = boxes[b][0], d = boxes[b][1], s = boxes[b][2];
        // Starts and ends on the goal line, leaving that side to the boundary; s mirrors the box
        // to the other end.
        const float box[4][2] = {{p, len}, {p, len - d}, {-p, len - d}, {-p, len}};
        for (int32_t k = 0; k < 4; k++)
            set(l->centre[78 + 4 * b + k], box[k][0], s * box[k][1]);
    }
    set(l->centre[94], w, 0);
    set(l->centre[95], 0, 0);
    set(l->centre[96], -w, 0);
    for (int32_t run = kArcRuns; run < kRunCount; run++)
        straightEdges(l, kRuns[run], half);
    // Lengths are packed by segment, not by point: 97 points in 13 runs give 84. WORLD_drawLines
    // counts in the same order.
    int32_t n = 0;
    for (const LineRun &run : kRuns)
        for (int32_t i = run.first; i + 1 < run.first + run.count; i++) {
            float dx = l->centre[i + 1][0] - l->centre[i][0], dz = l->centre[i + 1][2] - l->centre[i][2];
            l->segmentLength[n++] = std::sqrt(dx * dx + dz * dz);
        }
}

void WORLD_loadLines()
{
    PitchLines &l = g_lines;
    // Clears the earlier state first, so every setting below must be made again on each load.
    l = PitchLines{};
    const ResRecord *r = RES_record(kLayout);
    if (const char *text = static_cast<const char *>(RES_data(kLayout)); text && r)
        TPAGE_load(text, r->size, 0);
    if (void *shapes = RES_data(kShapes))
        TPAGE_fillFromShapes(shapes);
    l.lineWidth = kWidth;
    l.minHalfWidth = DISPLAY_issoftware() ? 0.5f : 1.0f;
    l.tileLength = 40.0f;
    l.nearLimit = 10.0f;
    l.groundQuads = 1;
    // Looked up after the layout and shapes are loaded; 0xFFFF makes WORLD_drawLines go without a
    // texture.
    l.lineSlot = TPAGE_findSlot("line");
    const MatchSceneDescription *d = WORLD_sceneDescription();
    LINES_build(d->pitchSize, d->constant7960[0], l.lineWidth, &l);
    EVENT_register(kLineWidthEvent, 4, WORLD_setLineWidth);
    l.coloursDirty = 1;
    layerStates();
}

void WORLD_drawLines(uint32_t)
{
    if (g_lines.coloursDirty)
        takeColours();
    if (!DISPLAY_issoftware() && g_lines.lineSlot != 0xFFFF)
        TPAGE_setSlotTexture(g_lines.lineSlot);
    else
        R3D_setTexture(0);
    // Static storage shared between calls, so this must not run on two threads at once.
    static float view[LINES_POINTS][3];
    R3D_transformPoints(0, LINES_POINTS, &g_lines.centre[0][0], &view[0][0]);
    EndColours c = colours();
    int32_t segment = 0;
    for (const LineRun &run : kRuns) {
        // The segment number advances only with a real segment, never across the gap between runs,
        // which keeps it in step with segmentLength.
        for (int32_t a = run.first; a + 1 < run.first + run.count; a++, segment++) {
            int32_t b = a + 1;
            float za = view[a][2], zb = view[b][2];
            int32_t d = (int32_t)std::min(std::fabs(za), std::fabs(zb));
            // The texture repeats every tileLength units: a segment of 100 units runs to v = 2.5.
            float v = g_lines.segmentLength[segment] / g_lines.tileLength;
            // nearLimit counts hundreds of units, so 10 means 1000. A segment with depths -200 and
            // 4000 has d = 200 and goes to groundQuad; one wholly behind the camera goes to
            // screenStrip, which drops it at the near cut.
            if (g_lines.groundQuads && (za > 0 || zb > 0) && (float)d < g_lines.nearLimit * 100)
                groundQuad(a, b, v, c, za, zb);
            else
                screenStrip(view[a], view[b], v, c);
        }
    }
}

int32_t WORLD_setLineWidth(uint32_t, void *payload)
{
    int32_t width;
    std::memcpy(&width, payload, sizeof width);
    // Changes the screen strips from the next draw on; the ground edges keep the width they were
    // built with. A width of 0 leaves strips at minHalfWidth.
    g_lines.lineWidth = width < 0 ? kWidth : (float)width;
    return 0;
}

const PitchLines *LINES_get()
{
    return &g_lines;
}
