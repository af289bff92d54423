// Block choices are made by cost: squared error plus a price per bit that
// grows with the quantiser. The forward transform is the exact inverse of
// the decoder's transform (its matrix inverted once), so a block's levels
// are whatever brings the decoder closest to the source.
#include "tools/zantdata/movie/mad_encoder.h"

#include "engine/movie/mad.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Frames are coded in 16 by 16 macroblocks of four luma and two chroma blocks, each coded afresh
// or copied from the previous reference with a brightness correction, whichever costs less. Bits
// enter the writer most significant first and leave as 16-bit words, low byte first. Each finished
// frame is run through the decoder, and that result, not the source, becomes the next reference,
// so encoder and player predict from the same pixels. Frames must therefore be encoded in playing
// order with one MadEncoder.
void MadBitWriter::put(uint32_t bits, int32_t length)
{
    for (int32_t i = length - 1; i >= 0; i--) {
        word = word << 1 | (bits >> i & 1);
        if (++used == 16) {
            bytes.push_back((uint8_t)word);
            bytes.push_back((uint8_t)(word >> 8));
            word = 0, used = 0;
        }
    }
}

void MadBitWriter::finish()
{
    // Zero bits complete the last 16-bit word; when the stream already ends on a word boundary
    // nothing is added.
    if (used)
        put(0, 16 - used);
}

namespace {

int32_t clamp7(int32_t v)
{
    return v < 0 ? 0 : v > 127 ? 127 : v;
}

int32_t sample7(double v)
{
    // Maps 8-bit values to 7 bits: 255 gives 127, 128 gives 63.5 and rounds to 64, and 0 gives a
    // negative value that is clamped to 0.
    return clamp7((int32_t)std::lround((v - 1) / 2));
}

// The decoder's transform in exact arithmetic, inverted.
struct Forward {
    double inverse[64][64]; // coefficient p from the 64 16.16 slot values
};

// One 8-point inverse cosine pass. The odd inputs make o0 to o3 and the even ones e0 to e3; each
// output pair j and 7 - j is the sum and difference of one e and one o. A lone x[0] passes to all
// eight outputs with gain 1.
void exact8(const double x[8], double out[8])
{
    // This comes to about 0.70711, one over the square root of two.
    const double half = 2.0 * 0x5A82799A / 4294967296.0;
    double z13 = x[3] + x[5], z10 = x[5] - x[3], z11 = x[1] + x[7], z12 = x[1] - x[7];
    double s7 = z11 + z13, t = (z11 - z13) * half;
    double p = z12 * (double)1.3065630f - (z10 + z12) * (double)0.3826834f;
    double q = z10 * (double)0.5411961f + (z10 + z12) * (double)0.3826834f;
    double o0 = p + s7, o1 = t + p, o2 = q + t, o3 = q;
    double u = (x[2] - x[6]) * half, e13 = x[2] + x[6] + u;
    double e0 = x[0] + x[4] + e13, e3 = x[0] + x[4] - e13, e1 = x[0] - x[4] + u, e2 = x[0] - x[4] - u;
    out[0] = e0 + o0, out[7] = e0 - o0, out[1] = e1 + o1, out[6] = e1 - o1;
    out[2] = e2 + o2, out[5] = e2 - o2, out[3] = e3 + o3, out[4] = e3 - o3;
}

const Forward &forward()
{
    static Forward f;
    static bool built = false;
    if (built)
        return f;
    // The left half receives the decoder's matrix and the right half starts as the identity. Being
    // static keeps 64 KB off the stack.
    static double m[64][128];
    for (int p = 0; p < 64; p++) {
        double temp[8][8], in[64] = {};
        // Feeding a single unit coefficient through both passes yields column p of the matrix.
        in[p] = 1;
        // The results of the row pass are stored transposed, so the second pass can again read
        // eight neighbouring values. The slots therefore come out transposed against the
        // coefficients.
        for (int h = 0; h < 8; h++) {
            double o[8];
            exact8(in + 8 * h, o);
            for (int j = 0; j < 8; j++)
                temp[j][h] = o[j];
        }
        for (int j = 0; j < 8; j++) {
            double o[8];
            exact8(temp[j], o);
            for (int c = 0; c < 8; c++)
                m[8 * j + c][p] = o[c];
        }
    }
    for (int r = 0; r < 64; r++)
        for (int c = 0; c < 64; c++)
            m[r][64 + c] = r == c;
    // Gauss-Jordan elimination: once the left half is reduced to the identity, the right half is
    // the inverse. Taking the largest remaining entry as pivot avoids dividing by a small or zero
    // value.
    for (int c = 0; c < 64; c++) {
        int pivot = c;
        for (int r = c + 1; r < 64; r++)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                pivot = r;
        for (int k = 0; k < 128; k++)
            std::swap(m[c][k], m[pivot][k]);
        double d = m[c][c];
        for (int k = 0; k < 128; k++)
            m[c][k] /= d;
        for (int r = 0; r < 64; r++)
            if (r != c && m[r][c] != 0) {
                // The factor is saved first because the loop overwrites m[r][c] itself when k
                // reaches c.
                double f2 = m[r][c];
                for (int k = 0; k < 128; k++)
                    m[r][k] -= f2 * m[c][k];
            }
    }
    for (int r = 0; r < 64; r++)
        for (int c = 0; c < 64; c++)
            f.inverse[r][c] = m[r][64 + c];
    built = true;
    return f;
}

// (run, level) to its code, or -1 for the escape.
struct CodeIndex {
    // Indexed by run 0 to 63 and level magnitude 0 to 40; larger magnitudes have no entry and must
    // not be looked up.
    int16_t at[64][41];
};

const CodeIndex &codeIndex()
{
    static CodeIndex c;
    static bool built = false;
    if (!built) {
        for (auto &row : c.at)
            for (auto &v : row)
                v = -1;
        for (int32_t i = 0; i < MAD_CODECOUNT; i++)
            c.at[MAD_CODES[i].run][MAD_CODES[i].level] = (int16_t)i;
        built = true;
    }
    return c;
}

uint8_t decoderClamp(uint32_t byte)
{
    // The low byte is read as signed before clamping, so out-of-range values wrap as well: 80
    // gives 127, but 200 reads as -56 and gives 8.
    int v = (int8_t)(uint8_t)byte;
    return (uint8_t)((v < -64 ? -64 : v > 63 ? 63 : v) + 64);
}

// A block coded afresh: its bits and the decoder's samples for it.
struct Coded {
    // This writer is never finished, because the block's bits are later joined to others without
    // padding.
    MadBitWriter bits;
    int32_t length = 0;
    uint8_t out[64];
};

void putBits(Coded *c, uint32_t bits, int32_t length)
{
    c->bits.put(bits, length);
    c->length += length;
}

// Transforms and quantises one block, writes its codes, then rebuilds the samples from the
// quantised levels. The caller thus gets both the bit count and the real error for its cost
// comparison.
void codeBlock(const uint8_t samples[64], const int32_t scale[64], Coded *c)
{
    const Forward &f = forward();
    double target[64];
    for (int j = 0; j < 64; j++)
        target[j] = (samples[j] - 64 + 0.5) * 65536.0;
    int32_t levels[64];
    for (int p = 0; p < 64; p++) {
        double v = 0;
        for (int j = 0; j < 64; j++)
            v += f.inverse[p][j] * target[j];
        // Level 0 has a fixed step of 32768, half a sample. A flat block of 65 has the target
        // 98304, so its level is 3, and 3 * 32768 >> 16 gives 1, which is 65 again.
        double q = v / (p == 0 ? 32768.0 : scale[p]);
        // The limits are those of the fields written below: 8 signed bits for the first level, 10
        // for the others.
        int32_t lo = p == 0 ? -128 : -512, hi = p == 0 ? 127 : 511;
        levels[p] = std::clamp((int32_t)std::lround(q), lo, hi);
    }
    putBits(c, (uint32_t)(uint8_t)levels[0], 8);
    int32_t coef[64] = {};
    coef[0] = levels[0] * 32768;
    bool ac = false;
    int32_t run = 0;
    const CodeIndex &index = codeIndex();
    // Levels are visited in scan order and zeros only lengthen the run. Zeros after the last
    // nonzero level are never written; the end code covers them.
    for (int i = 1; i < 64; i++) {
        int32_t p = MAD_SCAN[i], level = levels[p];
        if (level == 0) {
            run++;
            continue;
        }
        int32_t magnitude = std::abs(level);
        // The magnitude test comes first because it guards the table's second index.
        int32_t code = magnitude <= 40 ? index.at[run][magnitude] : -1;
        if (code >= 0) {
            putBits(c, MAD_CODES[code].code, MAD_CODES[code].length);
            putBits(c, level < 0, 1);
        } else {
            // The escape carries the level as 10-bit two's complement and then the run: level -3
            // is written as 0x3FD.
            putBits(c, MAD_ESCAPE, MAD_ESCAPELENGTH);
            putBits(c, (uint32_t)level & 0x3FF, 10);
            putBits(c, (uint32_t)run, 6);
        }
        coef[p] = (int32_t)((int64_t)level * scale[p]);
        ac = true;
        run = 0;
    }
    putBits(c, MAD_EOB, MAD_EOBLENGTH);
    int32_t out[64];
    // With nothing but the first coefficient set the transform is skipped and every sample comes
    // straight from coef[0].
    if (ac)
        MAD_idct(coef, out);
    for (int j = 0; j < 64; j++)
        c->out[j] = decoderClamp((uint32_t)((ac ? out[j] : coef[0]) >> 16));
}

// Unpacked planes of a frame: luma per pixel, chroma per pixel pair and row.
struct Planes {
    // Width has to be even, because luma is filled two pixels per source word with no gap between
    // rows.
    int32_t width = 0, height = 0;
    std::vector<uint8_t> y, cb, cr;
};

Planes unpack(const uint32_t *frame, int32_t width, int32_t height)
{
    Planes p;
    p.width = width, p.height = height;
    int32_t pairs = width / 2;
    p.y.resize((size_t)width * height);
    p.cb.resize((size_t)pairs * height);
    p.cr.resize((size_t)pairs * height);
    for (int32_t i = 0; i < pairs * height; i++) {
        // From the top byte down a word holds the left luma, the right luma, cb and cr.
        uint32_t w = frame[i];
        p.y[2 * (size_t)i] = (uint8_t)(w >> 24);
        p.y[2 * (size_t)i + 1] = (uint8_t)(w >> 16);
        p.cb[i] = (uint8_t)(w >> 8);
        p.cr[i] = (uint8_t)w;
    }
    return p;
}

// Block b of the macroblock at (mx, my) displaced by (dx, dy), as the
// decoder reads it.
void blockAt(const Planes &p, int32_t mx, int32_t my, int32_t dx, int32_t dy, int32_t b, uint8_t out[64])
{
    int32_t pairs = p.width / 2;
    for (int32_t r = 0; r < 8; r++)
        for (int32_t c = 0; c < 8; c++) {
            if (b < 4) {
                int32_t x = mx + dx + (b & 1) * 8 + c, y = my + dy + (b >> 1) * 8 + r;
                out[8 * r + c] = p.y[(size_t)y * p.width + x];
            } else {
                // Chroma has one sample per pixel pair, so an odd dx rounds down: 3 gives 1 and -3
                // gives -2. Every second row is read, which covers 16 rows with 8 samples.
                int32_t word = mx / 2 + (dx >> 1) + c, y = my + dy + 2 * r;
                out[8 * r + c] = (b == 4 ? p.cb : p.cr)[(size_t)y * pairs + word];
            }
        }
}

bool inside(const Planes &p, int32_t mx, int32_t my, int32_t dx, int32_t dy)
{
    int32_t word = mx / 2 + (dx >> 1), row = my + dy;
    // An odd dx makes the 16 luma pixels touch a ninth pair: with mx 0 and dx 1 they span pixels 1
    // to 16, pairs 0 to 8.
    return word >= 0 && word + 8 + (dx & 1) <= p.width / 2 && row >= 0 && row + 16 <= p.height;
}

int32_t lumaCost(const Planes &src, const Planes &ref, int32_t mx, int32_t my, int32_t dx, int32_t dy)
{
    int32_t sum = 0;
    for (int32_t r = 0; r < 16; r++) {
        const uint8_t *a = &src.y[(size_t)(my + r) * src.width + mx];
        const uint8_t *b = &ref.y[(size_t)(my + dy + r) * ref.width + mx + dx];
        for (int32_t c = 0; c < 16; c++)
            sum += std::abs((int32_t)a[c] - (int32_t)b[c]);
    }
    return sum;
}

// The displacement within +-16 with the least luma difference: the origin
// first, then a search narrowing from steps of 8.
void search(const Planes &src, const Planes &ref, int32_t mx, int32_t my, int32_t *bx, int32_t *by)
{
    // The undisplaced position sets the cost to beat, and an exact match there ends the search at
    // once.
    int32_t best = lumaCost(src, ref, mx, my, 0, 0), x = 0, y = 0;
    if (best == 0) {
        *bx = 0, *by = 0;
        return;
    }
    for (int32_t step = 8; step >= 1; step /= 2) {
        // The centre is held fixed for the round, so all eight neighbours are measured from the
        // same point even after a better one is found. Steps of 8, 4, 2 and 1 reach at most 15 in
        // either direction.
        int32_t cx = x, cy = y;
        for (int32_t j = -1; j <= 1; j++)
            for (int32_t i = -1; i <= 1; i++) {
                int32_t dx = cx + i * step, dy = cy + j * step;
                if ((i || j) && dx >= -16 && dx <= 16 && dy >= -16 && dy <= 16 && inside(ref, mx, my, dx, dy)) {
                    int32_t c = lumaCost(src, ref, mx, my, dx, dy);
                    // Strictly less keeps the earlier candidate on a tie, so the origin wins over
                    // equal displacements.
                    if (c < best)
                        best = c, x = dx, y = dy;
                }
            }
    }
    *bx = x, *by = y;
}

int32_t squaredError(const uint8_t *a, const uint8_t *b)
{
    int32_t e = 0;
    for (int j = 0; j < 64; j++)
        e += (a[j] - b[j]) * (a[j] - b[j]);
    return e;
}

void writeMacroblock(MadBitWriter *w, const Planes &src, const Planes *ref, int32_t mx, int32_t my,
                     const int32_t scale[64], int32_t quantiser)
{
    uint8_t samples[6][64];
    Coded coded[6];
    // All six blocks are coded afresh first, because their bits and errors are needed for the
    // comparison and, if they win, for output.
    for (int32_t b = 0; b < 6; b++) {
        blockAt(src, mx, my, 0, 0, b, samples[b]);
        codeBlock(samples[b], scale, &coded[b]);
    }
    // Each bit counts as this much squared error, so a coarser quantiser favours the shorter form.
    double price = 2.0 * quantiser;
    int32_t dx = 0, dy = 0;
    uint32_t mask = 0;
    int32_t corrections[6] = {};
    if (ref) {
        search(src, *ref, mx, my, &dx, &dy);
        for (int32_t b = 0; b < 6; b++) {
            uint8_t r[64], predicted[64];
            blockAt(*ref, mx, my, dx, dy, b, r);
            int32_t diff = 0;
            for (int j = 0; j < 64; j++)
                diff += samples[b][j] - r[j];
            // The correction is the rounded mean difference: a sum of 160 over 64 samples is 2.5
            // and becomes 3.
            int32_t v = std::clamp((int32_t)std::lround(diff / 64.0), -16, 16);
            for (int j = 0; j < 64; j++)
                predicted[j] = (uint8_t)clamp7(r[j] + v);
            uint32_t bits;
            int32_t length;
            MAD_correctioncode(v, &bits, &length);
            double costP = squaredError(samples[b], predicted) + price * length;
            double costC = squaredError(samples[b], coded[b].out) + price * coded[b].length;
            // A tie goes to prediction. The bits of the displacement and the mask are not part of
            // either cost.
            if (costP <= costC)
                mask |= 1u << b, corrections[b] = v;
        }
    }
    auto putCorrection = [&](int32_t v) {
        uint32_t bits;
        int32_t length;
        MAD_correctioncode(v, &bits, &length);
        w->put(bits, length);
    };
    if (ref) {
        // Three prefixes tell the cases apart: 00 for no predicted block, 1 for all six, and 01
        // followed by the six mask bits. Blocks 0 and 2 alone give mask 5, written as 01000101.
        if (mask == 0) {
            w->put(0, 2);
        } else {
            if (mask == 63)
                w->put(1, 1);
            else
                w->put(0x40u | mask, 8);
            // The displacement uses the same code as the corrections and is sent only when some
            // block needs it. Key frames carry no prefix at all.
            putCorrection(dx);
            putCorrection(dy);
        }
    }
    for (int32_t b = 0; b < 6; b++) {
        if (mask >> b & 1) {
            putCorrection(corrections[b]);
            continue;
        }
        const MadBitWriter &c = coded[b].bits;
        // The block's stored words are replayed at the current bit position, which need not be
        // aligned, followed by the bits still pending in its writer.
        int32_t whole = (int32_t)c.bytes.size() / 2;
        for (int32_t i = 0; i < whole; i++)
            w->put((uint32_t)c.bytes[2 * i] | (uint32_t)c.bytes[2 * i + 1] << 8, 16);
        w->put(c.word, c.used);
    }
}

} // namespace

std::vector<uint32_t> MADENC_fromrgb(const std::vector<uint32_t> &rgb, int32_t width, int32_t height)
{
    int32_t pairs = width / 2;
    std::vector<uint32_t> out((size_t)pairs * height);
    auto at = [&](int32_t x, int32_t y) { return rgb[(size_t)y * width + x]; };
    // Each 2 by 2 cell has its own four luma samples and one averaged chroma pair, repeated in
    // both rows.
    for (int32_t y = 0; y < height; y += 2)
        for (int32_t k = 0; k < pairs; k++) {
            double cb = 0, cr = 0;
            int32_t lum[2][2];
            for (int32_t j = 0; j < 2; j++)
                for (int32_t i = 0; i < 2; i++) {
                    // With an odd height the last row stands in for the missing one, and the write
                    // loop below skips the row past the end.
                    uint32_t p = at(2 * k + i, std::min(y + j, height - 1));
                    double r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                    lum[j][i] = sample7(0.299 * r + 0.587 * g + 0.114 * b);
                    cb += -0.168736 * r - 0.331264 * g + 0.5 * b + 128;
                    cr += 0.5 * r - 0.418688 * g - 0.081312 * b + 128;
                }
            uint32_t chroma = (uint32_t)sample7(cb / 4) << 8 | (uint32_t)sample7(cr / 4);
            for (int32_t j = 0; j < 2 && y + j < height; j++)
                out[(size_t)(y + j) * pairs + k] = (uint32_t)lum[j][0] << 24 | (uint32_t)lum[j][1] << 16 | chroma;
        }
    return out;
}

bool MADENC_frame(MadEncoder *e, const uint32_t *frame, MadFrameKind kind, std::vector<uint8_t> *out)
{
    bool havereference = !e->reference.empty();
    // The first frame has nothing to predict from, so it becomes a key frame whatever was asked
    // for.
    if (!havereference)
        kind = MAD_FRAMEKEY;
    int32_t scale[64];
    MAD_scaletable(e->quantiser, scale);
    Planes src = unpack(frame, e->width, e->height), ref;
    if (kind != MAD_FRAMEKEY)
        ref = unpack(e->reference.data(), e->width, e->height);
    MadBitWriter w;
    for (int32_t y = 0; y < e->height; y += 16)
        for (int32_t x = 0; x < e->width; x += 16)
            writeMacroblock(&w, src, kind == MAD_FRAMEKEY ? nullptr : &ref, x, y, scale, e->quantiser);
    w.finish();
    // The frame is appended, so out may already hold earlier ones; offsets below count from start.
    size_t start = out->size();
    uint32_t tag = kind == MAD_FRAMEKEY ? MAD_KEY : kind == MAD_FRAMEPREDICTED ? MAD_PREDICTED : MAD_UNREFERENCED;
    // The size is rounded up to a multiple of 4 and the resize fills the padding with zeros.
    uint32_t size = (uint32_t)(MAD_BITS + w.bytes.size() + 3) & ~3u;
    out->resize(start + size, 0);
    // This pointer is taken after the resize, which may move the buffer.
    uint8_t *c = out->data() + start;
    auto put32 = [](uint8_t *p, uint32_t v) {
        for (int i = 0; i < 4; i++)
            p[i] = (uint8_t)(v >> (8 * i));
    };
    put32(c, tag);
    put32(c + 4, size);
    put32(c + MAD_DURATION, e->duration);
    c[MAD_WIDTH] = (uint8_t)e->width, c[MAD_WIDTH + 1] = (uint8_t)(e->width >> 8);
    c[MAD_HEIGHT] = (uint8_t)e->height, c[MAD_HEIGHT + 1] = (uint8_t)(e->height >> 8);
    c[MAD_QUANTISER] = (uint8_t)e->quantiser;
    std::memcpy(c + MAD_BITS, w.bytes.data(), w.bytes.size());
    e->decoded.assign((size_t)e->width / 2 * e->height, 0);
    // Decoding the finished bytes both checks them and yields the pixels the player will see; a
    // nonzero result counts as failure and leaves the reference as it was.
    if (MOVIE_decodeframe(c, size, kind == MAD_FRAMEKEY ? nullptr : e->reference.data(), e->decoded.data(),
                          e->width, e->height))
        return false;
    // Unreferenced frames are not kept, so the next frame predicts from the same reference as this
    // one did.
    if (kind != MAD_FRAMEUNREFERENCED)
        e->reference = e->decoded;
    return true;
}

double MADENC_psnr(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    double sum = 0;
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++)
        for (int s = 0; s < 32; s += 8) {
            // Doubling brings 7-bit differences to the 8-bit scale. If every sample is off by 1,
            // the mean square is 4 and the result is about 42.1 dB.
            double d = 2.0 * ((double)(a[i] >> s & 255) - (double)(b[i] >> s & 255));
            sum += d * d;
        }
    // Equal input, or no input at all, would divide by zero, so a fixed 99 is returned.
    if (sum == 0)
        return 99.0;
    return 10 * std::log10(255.0 * 255.0 * 4.0 * (double)n / sum);
}
