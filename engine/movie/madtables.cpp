// The tables the frames are coded with, shared by the decoder and the data
// builder's encoder, and the inverse transform they both compute.
#include "engine/movie/mad.h"

#include <cmath>

// The coefficient codes (the MPEG-1 table of codes for coefficients after
// the first), each followed in the stream by its sign bit.
const MadCode MAD_CODES[] = {
    {0x003, 2, 0, 1}, {0x003, 3, 1, 1}, {0x004, 4, 0, 2}, {0x005, 4, 2, 1},
    {0x005, 5, 0, 3}, {0x007, 5, 3, 1}, {0x006, 5, 4, 1}, {0x006, 6, 1, 2},
    {0x007, 6, 5, 1}, {0x005, 6, 6, 1}, {0x004, 6, 7, 1}, {0x006, 7, 0, 4},
    {0x004, 7, 2, 2}, {0x007, 7, 8, 1}, {0x005, 7, 9, 1}, {0x026, 8, 0, 5},
    {0x021, 8, 0, 6}, {0x025, 8, 1, 3}, {0x024, 8, 3, 2}, {0x027, 8, 10, 1},
    {0x023, 8, 11, 1}, {0x022, 8, 12, 1}, {0x020, 8, 13, 1}, {0x00A, 10, 0, 7},
    {0x00C, 10, 1, 4}, {0x00B, 10, 2, 3}, {0x00F, 10, 4, 2}, {0x009, 10, 5, 2},
    {0x00E, 10, 14, 1}, {0x00D, 10, 15, 1}, {0x008, 10, 16, 1}, {0x01D, 12, 0, 8},
    {0x018, 12, 0, 9}, {0x013, 12, 0, 10}, {0x010, 12, 0, 11}, {0x01B, 12, 1, 5},
    {0x014, 12, 2, 4}, {0x01C, 12, 3, 3}, {0x012, 12, 4, 3}, {0x01E, 12, 6, 2},
    {0x015, 12, 7, 2}, {0x011, 12, 8, 2}, {0x01F, 12, 17, 1}, {0x01A, 12, 18, 1},
    {0x019, 12, 19, 1}, {0x017, 12, 20, 1}, {0x016, 12, 21, 1}, {0x01A, 13, 0, 12},
    {0x019, 13, 0, 13}, {0x018, 13, 0, 14}, {0x017, 13, 0, 15}, {0x016, 13, 1, 6},
    {0x015, 13, 1, 7}, {0x014, 13, 2, 5}, {0x013, 13, 3, 4}, {0x012, 13, 5, 3},
    {0x011, 13, 9, 2}, {0x010, 13, 10, 2}, {0x01F, 13, 22, 1}, {0x01E, 13, 23, 1},
    {0x01D, 13, 24, 1}, {0x01C, 13, 25, 1}, {0x01B, 13, 26, 1}, {0x01F, 14, 0, 16},
    {0x01E, 14, 0, 17}, {0x01D, 14, 0, 18}, {0x01C, 14, 0, 19}, {0x01B, 14, 0, 20},
    {0x01A, 14, 0, 21}, {0x019, 14, 0, 22}, {0x018, 14, 0, 23}, {0x017, 14, 0, 24},
    {0x016, 14, 0, 25}, {0x015, 14, 0, 26}, {0x014, 14, 0, 27}, {0x013, 14, 0, 28},
    {0x012, 14, 0, 29}, {0x011, 14, 0, 30}, {0x010, 14, 0, 31}, {0x018, 15, 0, 32},
    {0x017, 15, 0, 33}, {0x016, 15, 0, 34}, {0x015, 15, 0, 35}, {0x014, 15, 0, 36},
    {0x013, 15, 0, 37}, {0x012, 15, 0, 38}, {0x011, 15, 0, 39}, {0x010, 15, 0, 40},
    {0x01F, 15, 1, 8}, {0x01E, 15, 1, 9}, {0x01D, 15, 1, 10}, {0x01C, 15, 1, 11},
    {0x01B, 15, 1, 12}, {0x01A, 15, 1, 13}, {0x019, 15, 1, 14}, {0x013, 16, 1, 15},
    {0x012, 16, 1, 16}, {0x011, 16, 1, 17}, {0x010, 16, 1, 18}, {0x014, 16, 6, 3},
    {0x01A, 16, 11, 2}, {0x019, 16, 12, 2}, {0x018, 16, 13, 2}, {0x017, 16, 14, 2},
    {0x016, 16, 15, 2}, {0x015, 16, 16, 2}, {0x01F, 16, 27, 1}, {0x01E, 16, 28, 1},
    {0x01D, 16, 29, 1}, {0x01C, 16, 30, 1}, {0x01B, 16, 31, 1},
};
// The header declares the array without a size, so other files need this count to walk it.
const int32_t MAD_CODECOUNT = (int32_t)(sizeof(MAD_CODES) / sizeof(MAD_CODES[0]));

// Turns a scan index into a coefficient position. Index 1 gives 8, which is h = 1, v = 0, so the
// scan moves horizontally first.
const uint8_t MAD_SCAN[64] = {0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40,
                              33, 26, 19, 12, 5,  6,  13, 20, 27, 34, 41, 48, 56, 49, 42, 35,
                              28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58, 51, 44, 37, 30,
                              23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63};

// Read with the same position as the scale table; entry 0 goes unused there because the first
// coefficient has a fixed scale.
const uint8_t MAD_QMATRIX[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                 19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

namespace {

// Factors that transform8 leaves out of its passes. They are folded into the coefficient scales,
// so the transform itself needs fewer multiplications.
const int32_t *idctScales()
{
    static int32_t table[64];
    static bool built = false;
    if (!built) {
        double a[8];
        for (int k = 0; k < 8; k++)
            a[k] = k == 0 ? 1.0 : std::cos(k * M_PI / 16) * std::sqrt(2.0);
        // 8192 stands for 1.0. Position 0 gives 8192, and position 1 gives 8192 / 1.38704, rounded
        // to 5906.
        for (int p = 0; p < 64; p++)
            table[p] = (int32_t)std::lround(8192.0 / (a[p >> 3] * a[p & 7]));
        built = true;
    }
    return table;
}

// v / sqrt(2), kept even, as 32-bit fixed-point arithmetic gives it.
int64_t halfRoot(int64_t v)
{
    // The constant is 2^31 / sqrt(2), so the shift by 32 yields half the result, rounded down, and
    // doubling makes it even: 100 gives 35 and then 70, -100 gives -36 and then -72.
    return 2 * ((v * 0x5A82799A) >> 32);
}

// One 8-point pass; wide sums so that a hostile stream cannot overflow.
void transform8(const int64_t x[8], int64_t out[8])
{
    // The odd inputs form o0..o3 and the even ones e0..e3; each output pair is then the sum and
    // difference of one e and one o.
    int64_t z13 = x[3] + x[5], z10 = x[5] - x[3], z11 = x[1] + x[7], z12 = x[1] - x[7];
    int64_t s7 = z11 + z13, t = halfRoot(z11 - z13);
    double d10 = (double)z10, d12 = (double)z12, sum = (double)(z10 + z12);
    // The constants keep float precision and each product sum is rounded to an integer here.
    // Changing either can alter the low bits of samples, for decoder and encoder alike.
    int64_t p = (int64_t)std::nearbyint(d12 * (double)1.3065630f - sum * (double)0.3826834f);
    int64_t q = (int64_t)std::nearbyint(d10 * (double)0.5411961f + sum * (double)0.3826834f);
    int64_t o0 = p + s7, o1 = t + p, o2 = q + t, o3 = q;
    int64_t u = halfRoot(x[2] - x[6]), e13 = x[2] + x[6] + u;
    int64_t e0 = x[0] + x[4] + e13, e3 = x[0] + x[4] - e13, e1 = x[0] - x[4] + u, e2 = x[0] - x[4] - u;
    out[0] = e0 + o0, out[7] = e0 - o0, out[1] = e1 + o1, out[6] = e1 - o1;
    out[2] = e2 + o2, out[5] = e2 - o2, out[3] = e3 + o3, out[4] = e3 - o3;
}

} // namespace

int32_t MAD_idctscale(int32_t position)
{
    // The mask keeps any position inside the 64 entries.
    return idctScales()[position & 63];
}

void MAD_scaletable(int32_t quantiser, int32_t scale[64])
{
    const int32_t *s = idctScales();
    scale[0] = 32768;
    for (int p = 1; p < 64; p++)
        scale[p] = (int32_t)(((int64_t)MAD_QMATRIX[p] * quantiser * 4096 * s[p] + 32768) >> 16);
}

// The first pass runs along v for each h and the second along h for each row, both through
// transform8.
void MAD_idct(const int32_t in[64], int32_t out[64])
{
    int64_t temp[8][8];
    for (int h = 0; h < 8; h++) {
        const int32_t *g = in + 8 * h;
        int64_t x[8], o[8];
        bool flat = true;
        for (int v = 0; v < 8; v++) {
            x[v] = g[v];
            flat = flat && (v == 0 || g[v] == 0);
        }
        // With every later input zero, transform8 would return x[0] in all eight places, so the
        // shortcut changes no result.
        if (flat)
            for (int j = 0; j < 8; j++)
                o[j] = x[0];
        else
            transform8(x, o);
        // Stored transposed, so that temp[j] is a ready input row for the second pass.
        for (int j = 0; j < 8; j++)
            temp[j][h] = o[j];
    }
    for (int j = 0; j < 8; j++) {
        int64_t o[8];
        transform8(temp[j], o);
        for (int c = 0; c < 8; c++)
            out[8 * j + c] = (int32_t)o[c];
    }
}

// The inverse of the decoder's correction table, valid for -16..16. 5 becomes 100100, which reads
// back as 4 + 1, and -3 becomes 111101, which reads back as 13 - 16. A value of 17 would spill
// into the sign bit and read back as -16.
void MAD_correctioncode(int32_t value, uint32_t *bits, int32_t *length)
{
    if (value == 0) {
        *bits = 0, *length = 1;
    } else if (value > 0) {
        *bits = 0x20u | (uint32_t)(value - 1), *length = 6;
    } else {
        *bits = 0x30u | (uint32_t)(value + 16), *length = 6;
    }
}
