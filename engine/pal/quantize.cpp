// Wu's colour quantizer over a 33 x 33 x 33 grid of colour cells (the top
// five bits of each channel, plus a zero plane for the cumulative moments):
// boxes of cells are cut where the variance between the two parts is largest
// until the wanted number of boxes is reached or nothing is left to cut.
// The moments are 32-bit as the grid was sized for them; box sums are taken
// with wrap-around so a cumulative overflow still gives the right box total.
#include "engine/pal/pal.h"

#include "engine/mem/heap.h"

#include <cstring>

namespace {

constexpr int32_t SIDE = 33;
constexpr int32_t PLANE = SIDE * SIDE;
constexpr int32_t ARRAYBYTES = PAL_GRIDSIZE * 4;

// The work record, itself a heap block.
struct WuRecord {
    float *m2;
    int32_t *weight;
    int32_t *red;
    int32_t *green;
    int32_t *blue;
    uint8_t colour[3];
    void *memory; // the one block the four moment arrays share
};

struct WuBox {
    int32_t r0, r1, g0, g1, b0, b1; // (r0, r1] and so on
    int32_t volume;
};

WuRecord *g_wu = nullptr;

int32_t flags()
{
    return MEM_defaultflags | MEM_HIGH;
}

int32_t cell(int32_t r, int32_t g, int32_t b)
{
    return r * PLANE + g * SIDE + b;
}

// The sum of a moment array over a box, from its eight corners.
int32_t volume(const WuBox &c, const int32_t *m)
{
    uint32_t v = (uint32_t)m[cell(c.r1, c.g1, c.b1)] - (uint32_t)m[cell(c.r1, c.g1, c.b0)] -
                 (uint32_t)m[cell(c.r1, c.g0, c.b1)] + (uint32_t)m[cell(c.r1, c.g0, c.b0)] -
                 (uint32_t)m[cell(c.r0, c.g1, c.b1)] + (uint32_t)m[cell(c.r0, c.g1, c.b0)] +
                 (uint32_t)m[cell(c.r0, c.g0, c.b1)] - (uint32_t)m[cell(c.r0, c.g0, c.b0)];
    return (int32_t)v;
}

float volume(const WuBox &c, const float *m)
{
    return m[cell(c.r1, c.g1, c.b1)] - m[cell(c.r1, c.g1, c.b0)] - m[cell(c.r1, c.g0, c.b1)] +
           m[cell(c.r1, c.g0, c.b0)] - m[cell(c.r0, c.g1, c.b1)] + m[cell(c.r0, c.g1, c.b0)] +
           m[cell(c.r0, c.g0, c.b1)] - m[cell(c.r0, c.g0, c.b0)];
}

enum Axis { RED, GREEN, BLUE };

// The box with its bound on the axis at position, as corners for the sums.
WuBox at(const WuBox &c, Axis axis, int32_t low, int32_t high)
{
    WuBox b = c;
    if (axis == RED) {
        b.r0 = low;
        b.r1 = high;
    } else if (axis == GREEN) {
        b.g0 = low;
        b.g1 = high;
    } else {
        b.b0 = low;
        b.b1 = high;
    }
    return b;
}

int32_t lowbound(const WuBox &c, Axis axis)
{
    return axis == RED ? c.r0 : axis == GREEN ? c.g0 : c.b0;
}

int32_t highbound(const WuBox &c, Axis axis)
{
    return axis == RED ? c.r1 : axis == GREEN ? c.g1 : c.b1;
}

float variance(const WuBox &c)
{
    float r = (float)volume(c, g_wu->red);
    float g = (float)volume(c, g_wu->green);
    float b = (float)volume(c, g_wu->blue);
    float m2 = volume(c, g_wu->m2);
    return m2 - (r * r + g * g + b * b) / (float)volume(c, g_wu->weight);
}

struct Whole {
    int32_t r, g, b, w;
};

// The best cut of the box on one axis between first and last (exclusive):
// its between-part variance, and the position in *cut (-1 when none).
float maximise(const WuBox &c, Axis axis, int32_t first, int32_t last, int32_t *cut, const Whole &whole)
{
    float best = 0.0f;
    *cut = -1;
    int32_t low = lowbound(c, axis);
    for (int32_t i = first; i < last; i++) {
        WuBox half = at(c, axis, low, i);
        int32_t hr = volume(half, g_wu->red);
        int32_t hg = volume(half, g_wu->green);
        int32_t hb = volume(half, g_wu->blue);
        int32_t hw = volume(half, g_wu->weight);
        if (hw == 0)
            continue;
        float temp = ((float)hr * hr + (float)hg * hg + (float)hb * hb) / hw;
        hr = whole.r - hr;
        hg = whole.g - hg;
        hb = whole.b - hb;
        hw = whole.w - hw;
        if (hw == 0)
            continue;
        temp += ((float)hr * hr + (float)hg * hg + (float)hb * hb) / hw;
        if (temp > best) {
            best = temp;
            *cut = i;
        }
    }
    return best;
}

int32_t cellcount(const WuBox &c)
{
    return (c.r1 - c.r0) * (c.g1 - c.g0) * (c.b1 - c.b0);
}

// Cuts one into one and two: 0 when the box cannot be cut.
int32_t cut(WuBox *one, WuBox *two)
{
    Whole whole = {volume(*one, g_wu->red), volume(*one, g_wu->green), volume(*one, g_wu->blue),
                   volume(*one, g_wu->weight)};
    int32_t cuts[3];
    float best[3];
    for (int32_t a = RED; a <= BLUE; a++) {
        Axis axis = (Axis)a;
        best[a] = maximise(*one, axis, lowbound(*one, axis) + 1, highbound(*one, axis), &cuts[a], whole);
    }
    Axis axis;
    if (best[RED] >= best[GREEN] && best[RED] >= best[BLUE]) {
        axis = RED;
        if (cuts[RED] < 0)
            return 0;
    } else if (best[GREEN] >= best[RED] && best[GREEN] >= best[BLUE]) {
        axis = GREEN;
    } else {
        axis = BLUE;
    }
    int32_t position = cuts[axis];
    *two = at(*one, axis, position, highbound(*one, axis));
    *one = at(*one, axis, lowbound(*one, axis), position);
    one->volume = cellcount(*one);
    two->volume = cellcount(*two);
    return 1;
}

// The histogram to cumulative moments: each cell then holds the sum over
// the box from the origin to it.
void accumulate()
{
    int32_t *w = g_wu->weight, *r = g_wu->red, *g = g_wu->green, *b = g_wu->blue;
    float *m2 = g_wu->m2;
    for (int32_t ri = 1; ri < SIDE; ri++) {
        uint32_t area[SIDE] = {}, arear[SIDE] = {}, areag[SIDE] = {}, areab[SIDE] = {};
        float area2[SIDE] = {};
        for (int32_t gi = 1; gi < SIDE; gi++) {
            uint32_t line = 0, liner = 0, lineg = 0, lineb = 0;
            float line2 = 0.0f;
            for (int32_t bi = 1; bi < SIDE; bi++) {
                int32_t i = cell(ri, gi, bi);
                line += (uint32_t)w[i];
                liner += (uint32_t)r[i];
                lineg += (uint32_t)g[i];
                lineb += (uint32_t)b[i];
                line2 += m2[i];
                area[bi] += line;
                arear[bi] += liner;
                areag[bi] += lineg;
                areab[bi] += lineb;
                area2[bi] += line2;
                int32_t below = i - PLANE;
                w[i] = (int32_t)((uint32_t)w[below] + area[bi]);
                r[i] = (int32_t)((uint32_t)r[below] + arear[bi]);
                g[i] = (int32_t)((uint32_t)g[below] + areag[bi]);
                b[i] = (int32_t)((uint32_t)b[below] + areab[bi]);
                m2[i] = m2[below] + area2[bi];
            }
        }
    }
}

void freeall()
{
    if (!g_wu)
        return;
    MEM_free(g_wu->m2);
    MEM_free(g_wu->memory);
    MEM_free(g_wu);
    g_wu = nullptr;
}

} // namespace

int32_t PAL_allocquantizer()
{
    freeall();
    g_wu = (WuRecord *)MEM_alloc("WU", (int32_t)sizeof(WuRecord), flags());
    if (!g_wu)
        return 0;
    std::memset(g_wu, 0, sizeof(WuRecord));
    g_wu->m2 = (float *)MEM_alloc("WUGM2", ARRAYBYTES, flags());
    g_wu->memory = MEM_alloc("WUMEMORY", 4 * ARRAYBYTES, flags());
    if (!g_wu->m2 || !g_wu->memory) {
        freeall();
        return 0;
    }
    std::memset(g_wu->m2, 0, ARRAYBYTES);
    std::memset(g_wu->memory, 0, 4 * ARRAYBYTES);
    int32_t *moments = (int32_t *)g_wu->memory;
    g_wu->weight = moments;
    g_wu->red = moments + PAL_GRIDSIZE;
    g_wu->green = moments + 2 * PAL_GRIDSIZE;
    g_wu->blue = moments + 3 * PAL_GRIDSIZE;
    return 1;
}

void PAL_freequantizer()
{
    freeall();
}

int32_t PAL_hasquantizer()
{
    return g_wu ? 1 : 0;
}

void PAL_addhistogram(uint8_t red, uint8_t green, uint8_t blue, int32_t w)
{
    if (!g_wu || !g_wu->m2)
        return;
    g_wu->colour[0] = red;
    g_wu->colour[1] = green;
    g_wu->colour[2] = blue;
    int32_t i = cell((red >> 3) + 1, (green >> 3) + 1, (blue >> 3) + 1);
    g_wu->weight[i] = (int32_t)((uint32_t)g_wu->weight[i] + (uint32_t)w);
    g_wu->red[i] = (int32_t)((uint32_t)g_wu->red[i] + (uint32_t)red * (uint32_t)w);
    g_wu->green[i] = (int32_t)((uint32_t)g_wu->green[i] + (uint32_t)green * (uint32_t)w);
    g_wu->blue[i] = (int32_t)((uint32_t)g_wu->blue[i] + (uint32_t)blue * (uint32_t)w);
    g_wu->m2[i] += (float)(red * red + green * green + blue * blue) * (float)w;
}

int32_t PAL_quantize(int32_t boxes, uint32_t *out)
{
    if (!g_wu || !g_wu->m2 || boxes < 1)
        return 0;
    WuBox *cube = (WuBox *)MEM_alloc("WUCUBE", boxes * (int32_t)sizeof(WuBox), flags());
    float *vv = (float *)MEM_alloc("WUVV", boxes * (int32_t)sizeof(float), flags());
    if (!cube || !vv) {
        MEM_free(cube);
        MEM_free(vv);
        freeall();
        return 0;
    }
    accumulate();
    cube[0] = {0, SIDE - 1, 0, SIDE - 1, 0, SIDE - 1, 0};
    cube[0].volume = cellcount(cube[0]);
    int32_t count = boxes;
    int32_t next = 0;
    for (int32_t i = 1; i < boxes; i++) {
        if (cut(&cube[next], &cube[i])) {
            vv[next] = cube[next].volume > 1 ? variance(cube[next]) : 0.0f;
            vv[i] = cube[i].volume > 1 ? variance(cube[i]) : 0.0f;
        } else {
            vv[next] = 0.0f;
            i--;
        }
        next = 0;
        float temp = vv[0];
        for (int32_t k = 1; k <= i; k++) {
            if (vv[k] > temp) {
                temp = vv[k];
                next = k;
            }
        }
        if (temp <= 0.0f) {
            count = i + 1;
            break;
        }
    }
    MEM_free(g_wu->m2);
    g_wu->m2 = nullptr;
    if (out) {
        std::memset(out, 0, (size_t)count * sizeof(uint32_t));
        for (int32_t k = 0; k < count; k++) {
            int32_t w = volume(cube[k], g_wu->weight);
            if (w == 0)
                continue;
            uint32_t r = (uint32_t)(volume(cube[k], g_wu->red) / w) & 255;
            uint32_t g = (uint32_t)(volume(cube[k], g_wu->green) / w) & 255;
            uint32_t b = (uint32_t)(volume(cube[k], g_wu->blue) / w) & 255;
            out[k] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    MEM_free(cube);
    MEM_free(vv);
    freeall();
    return count;
}
