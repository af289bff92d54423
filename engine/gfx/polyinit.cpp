// The polygon fillers' shared tables (row offsets of the fixed texture
// strides, the edge array, the reciprocals), rounding, and the 8-bit shade
// table.
#include "engine/gfx/poly.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t STRIDES = 8;       // 1, 2, 4 .. 128 bytes
constexpr int32_t RECIPROCALS = 1025;
constexpr int32_t SHADES = 256;

// Each fixed table: a zero word, then 4 x stride + 2 entries.
constexpr int32_t rowwords()
{
    int32_t n = 0;
    for (int32_t s = 0; s < STRIDES; s++)
        n += 1 + 4 * (1 << s) + 2;
    return n;
}

struct PolyTables {
    bool built = false;
    bool recipbuilt = false;
    int32_t rows[rowwords()] = {};
    const int32_t *bystride[STRIDES] = {};
    float recip[RECIPROCALS] = {};
    PolyEdge edges[POLY_MAXPOINTS] = {};
    uint8_t shade[SHADES] = {};
};
PolyTables g_tables;

} // namespace

void POLY_init()
{
    int32_t *at = g_tables.rows;
    for (int32_t s = 0; s < STRIDES; s++) {
        int32_t entries = 4 * (1 << s) + 2;
        if (!g_tables.bystride[s]) {
            at[0] = 0;
            for (int32_t i = 0; i < entries; i++)
                at[1 + i] = i << s;
            g_tables.bystride[s] = at + 1;
        }
        at += 1 + entries;
    }
    if (!g_tables.built) {
        POLY_initrecip();
        g_tables.built = true;
    }
}

void POLY_initrecip()
{
    g_tables.recip[0] = 1.0f;
    for (int32_t n = 1; n < RECIPROCALS; n++)
        g_tables.recip[n] = 1.0f / (float)n;
    g_tables.recipbuilt = true;
}

const float *POLY_recip()
{
    if (!g_tables.recipbuilt)
        POLY_initrecip();
    return g_tables.recip;
}

const int32_t *POLY_rowtable(int32_t stride)
{
    for (int32_t s = 0; s < STRIDES; s++) {
        if (stride == 1 << s)
            return g_tables.bystride[s];
    }
    return nullptr;
}

PolyEdge *POLY_edges()
{
    return g_tables.edges;
}

int32_t POLY_rint(float x)
{
    return (int32_t)std::lrint(x);
}

// Nothing to keep: the code runs with the processor's rounding as it is.
void POLY_savefpu() {}
void POLY_restorefpu() {}

void POLY_setshadetable(const uint8_t *table)
{
    std::memcpy(g_tables.shade, table, SHADES);
}

void POLY_getshadetable(uint8_t *table)
{
    std::memcpy(table, g_tables.shade, SHADES);
}

void POLY_setshadeentries(int32_t first, int32_t count, const uint8_t *entries)
{
    for (int32_t i = 0; i < count; i++) {
        if (first + i >= 0 && first + i < SHADES)
            g_tables.shade[first + i] = entries[i];
    }
}

const uint8_t *POLY_shade()
{
    return g_tables.shade;
}
