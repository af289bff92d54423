// The frame decoder. The stream comes from a file, so every read stays
// inside its chunk and every write inside the frame: a coefficient index
// past 63 or a displacement leaving the reference frame marks the frame as
// damaged instead of reaching outside the buffers.
#include "engine/movie/mad.h"

#include <cstring>

namespace {

// A code table entry: total bits with the sign (0: no such code), run and
// signed level; run 255 ends the block, 254 is the escape.
struct Entry {
    // Counted from the code's first bit even in the tables indexed by later bits, so one skip of
    // this length consumes the whole code.
    uint8_t length;
    uint8_t run;
    int16_t level;
};
constexpr uint8_t RUN_EOB = 255, RUN_ESCAPE = 254;

struct Tables {
    uint8_t clamp[256];
    Entry first[512];  // on the next 9 bits
    Entry zeros[256];  // after nine zeros: the 8 bits after them
    Entry longer[256]; // after six zeros and one of the next three set: the 8 bits after the six
    int8_t correction[64][2]; // value, bits
};

// Copies the entry into every slot whose leading bits equal the prefix, so a lookup need not know
// the code's length beforehand. "10" in the 9-bit table leaves 7 spare bits and takes slots 256 to
// 383.
void put(Entry *table, int32_t tablebits, uint32_t prefix, int32_t prefixbits, Entry e)
{
    int32_t spare = tablebits - prefixbits;
    for (uint32_t k = 0; k < (1u << spare); k++)
        table[(prefix << spare) | k] = e;
}

// The first call builds the tables and later ones return the same object; MOVIE_beginframe calls
// it too, so they exist before the first macroblock.
const Tables &tables()
{
    static Tables t;
    static bool built = false;
    if (built)
        return t;
    for (int i = 0; i < 256; i++) {
        int v = (int8_t)i;
        // Takes the byte as signed, limits it to -64..63 and shifts it to the stored 0..127: byte
        // 200 is -56 and gives 8, byte 100 gives 127.
        t.clamp[i] = (uint8_t)((v < -64 ? -64 : v > 63 ? 63 : v) + 64);
    }
    // A slot that stays at length 0 is a bit pattern without a code, which coefficients() reports
    // as damage.
    std::memset(t.first, 0, sizeof t.first);
    std::memset(t.zeros, 0, sizeof t.zeros);
    std::memset(t.longer, 0, sizeof t.longer);
    put(t.first, 9, MAD_EOB, MAD_EOBLENGTH, Entry{MAD_EOBLENGTH, RUN_EOB, 0});
    put(t.first, 9, MAD_ESCAPE, MAD_ESCAPELENGTH, Entry{MAD_ESCAPELENGTH, RUN_ESCAPE, 0});
    for (int32_t i = 0; i < MAD_CODECOUNT; i++) {
        const MadCode &c = MAD_CODES[i];
        for (uint32_t sign = 0; sign < 2; sign++) {
            uint32_t bits = (uint32_t)c.code << 1 | sign;
            int32_t length = c.length + 1;
            Entry e{(uint8_t)length, c.run, (int16_t)(sign ? -c.level : c.level)};
            // The split must match the lookup in coefficients(). Code 0x01F of 14 bits is 15 with
            // its sign and starts with nine zeros, so its last 6 bits index zeros; 0x01F of 13
            // bits has only eight leading zeros and goes to longer.
            if (length <= 9)
                put(t.first, 9, bits, length, e);
            else if ((bits >> (length - 9)) == 0)
                put(t.zeros, 8, bits & ((1u << (length - 9)) - 1), length - 9, e);
            else
                put(t.longer, 8, bits & ((1u << (length - 6)) - 1), length - 6, e);
        }
    }
    // "0" is 0, "10" and four bits are 1..16, "11" and four bits are -16..-1. A zero takes one
    // bit, so all 32 patterns that begin with it share that result.
    for (uint32_t bits = 0; bits < 64; bits++) {
        if ((bits >> 5) == 0)
            t.correction[bits][0] = 0, t.correction[bits][1] = 1;
        else if ((bits >> 4) == 2)
            t.correction[bits][0] = (int8_t)((bits & 15) + 1), t.correction[bits][1] = 6;
        else
            t.correction[bits][0] = (int8_t)((int)(bits & 15) - 16), t.correction[bits][1] = 6;
    }
    built = true;
    return t;
}

// Little-endian u16 words read most significant bit first; zeros past the end.
struct BitReader {
    const uint8_t *data = nullptr;
    uint32_t bytes = 0, next = 0;
    // Unread bits sit at the top, the next one in bit 63; the bits below the top count are zero,
    // which lets word() be merged in with an or.
    uint64_t cache = 0;
    int32_t count = 0;

    uint32_t word()
    {
        uint32_t lo = next < bytes ? data[next] : 0, hi = next + 1 < bytes ? data[next + 1] : 0;
        // The position stops once it reaches the end, so reading on yields zeros for as long as
        // the caller asks.
        if (next < bytes)
            next += 2;
        return lo | hi << 8;
    }
    // Refills to at least 49 bits, more than the 17 the longest code needs. n must be at least 1,
    // as a shift by 64 is undefined.
    uint32_t peek(int32_t n)
    {
        while (count <= 48) {
            cache |= (uint64_t)word() << (48 - count);
            count += 16;
        }
        return (uint32_t)(cache >> (64 - n));
    }
    // Only drops bits already in the cache, so a peek reaching at least n bits has to come first.
    void skip(int32_t n)
    {
        cache <<= n;
        count -= n;
    }
    uint32_t take(int32_t n)
    {
        uint32_t v = peek(n);
        skip(n);
        return v;
    }
};

struct FrameState {
    BitReader reader;
    int32_t predicted = 0;
    int32_t width = 0, height = 0;
    int32_t macroblock = 0; // index in raster order
    int32_t scale[64];
};
FrameState g_frame;

int32_t correction(const Tables &t)
{
    uint32_t bits = g_frame.reader.peek(6);
    g_frame.reader.skip(t.correction[bits][1]);
    return t.correction[bits][0];
}

// A block's coefficients: the index reached (1: only the first), or -1
// when the stream is damaged.
int32_t coefficients(const Tables &t, int32_t coef[64])
{
    BitReader &r = g_frame.reader;
    std::memset(coef, 0, 64 * sizeof(int32_t));
    // The first coefficient is a signed byte in half steps: 10 x 32768 is 5.0 in 16.16.
    coef[0] = (int32_t)(int8_t)r.take(8) * g_frame.scale[0];
    for (int32_t i = 1;;) {
        // The longest code has 16 bits plus its sign.
        uint32_t v = r.peek(17);
        uint32_t top = v >> 8;
        // The top 9 bits choose the table: all zero skips nine bits, a value below 8 means six
        // leading zeros and skips six, anything else is indexed directly.
        const Entry &e = top == 0 ? t.zeros[v & 0xFF] : top < 8 ? t.longer[(v >> 3) & 0xFF] : t.first[top];
        if (e.length == 0)
            return -1;
        r.skip(e.length);
        if (e.run == RUN_EOB)
            return i;
        int32_t run, level;
        if (e.run == RUN_ESCAPE) {
            // The level comes before the run and is two's complement in 10 bits, so 1023 means -1.
            level = (int32_t)r.take(10);
            level = level >= 512 ? level - 1024 : level;
            run = (int32_t)r.take(6);
        } else {
            run = e.run, level = e.level;
        }
        // The run counts the zero coefficients skipped: at index 1 a run of 2 puts the level at
        // scan index 3, and the next code starts from 4.
        i += run;
        if (i > 63)
            return -1;
        int32_t p = MAD_SCAN[i];
        coef[p] = (int32_t)((int64_t)level * g_frame.scale[p]);
        i++;
    }
}

// A coded block's samples (the byte at bits 16..23 of each slot).
bool codedBlock(const Tables &t, uint8_t *samples, int32_t stride)
{
    int32_t coef[64], out[64];
    int32_t n = coefficients(t, coef);
    if (n < 0)
        return false;
    // With only the first coefficient the transform would give the same value in all 64 samples,
    // so it is skipped.
    if (n == 1) {
        uint8_t s = (uint8_t)(coef[0] >> 16);
        for (int r = 0; r < 8; r++)
            std::memset(samples + r * stride, s, 8);
        return true;
    }
    MAD_idct(coef, out);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            samples[r * stride + c] = (uint8_t)(out[8 * r + c] >> 16);
    return true;
}

} // namespace

void MOVIE_beginframe(const uint8_t *bits, uint32_t bytes, int32_t predicted, int32_t quantiser,
                      int32_t width, int32_t height)
{
    tables();
    g_frame.reader = BitReader{};
    g_frame.reader.data = bits;
    // A null stream gets length 0, so the reader yields zeros and does not touch the pointer.
    g_frame.reader.bytes = bits ? bytes : 0;
    g_frame.predicted = predicted;
    g_frame.width = width;
    g_frame.height = height;
    g_frame.macroblock = 0;
    MAD_scaletable(quantiser, g_frame.scale);
}

int32_t MOVIE_decodemacroblock(const uint32_t *reference, uint32_t *output, int32_t width)
{
    const Tables &t = tables();
    BitReader &r = g_frame.reader;
    // The index advances on every call and serves only to place the macroblock for the bounds
    // check, so the pointers passed in must follow the same raster order.
    int32_t across = width / 16, index = g_frame.macroblock++;
    int32_t mbx = across > 0 ? index % across * 16 : 0, mby = across > 0 ? index / across * 16 : 0;
    int32_t pairs = width / 2;
    uint32_t mask = 0;
    int32_t dx = 0, dy = 0;
    if (g_frame.predicted) {
        // "00" codes all six blocks, "1" predicts all six, and "01" is followed by six bits in
        // which bit b set means block b is predicted. The displacement follows in the last two
        // cases.
        uint32_t head = r.peek(2);
        if (head == 0) {
            r.skip(2);
        } else {
            if (head >> 1) {
                r.skip(1);
                mask = 63;
            } else {
                mask = r.take(8) & 63;
            }
            dx = correction(t);
            dy = correction(t);
        }
    }
    const uint32_t *displaced = nullptr;
    if (mask) {
        // A word is two pixels, so dx splits into whole words and an odd pixel: -3 is -2 words
        // plus 1 pixel. An odd dx touches a ninth word, hence the extra column in the check.
        int32_t word = mbx / 2 + (dx >> 1), row = mby + dy;
        if (!reference || word < 0 || word + 8 + (dx & 1) > pairs || row < 0 || row + 16 > g_frame.height)
            return 1;
        displaced = reference + (intptr_t)dy * pairs + (dx >> 1);
    }
    uint8_t luma[16 * 16], cb[64], cr[64];
    for (int32_t b = 0; b < 6; b++) {
        // Blocks 0 to 3 are the luma quarters, left to right and then down: block 3 starts at 128
        // + 8 = 136, row 8 column 8.
        uint8_t *samples = b < 4 ? luma + (b >> 1) * 8 * 16 + (b & 1) * 8 : b == 4 ? cb : cr;
        int32_t stride = b < 4 ? 16 : 8;
        if (!(mask >> b & 1)) {
            if (!codedBlock(t, samples, stride))
                return 1;
            continue;
        }
        // Each predicted block carries one correction for all its samples; the 64 takes the stored
        // 0..127 back to the signed range the clamp table expects.
        int32_t v = correction(t) - 64;
        for (int32_t row = 0; row < 8; row++)
            for (int32_t col = 0; col < 8; col++) {
                int32_t s;
                if (b < 4) {
                    int32_t px = (b & 1) * 8 + col + (dx & 1), py = (b >> 1) * 8 + row;
                    uint32_t w = displaced[py * pairs + px / 2];
                    s = (int32_t)(px & 1 ? w >> 16 & 0xFF : w >> 24);
                } else {
                    // Chroma has one sample per pixel pair and two rows, so it steps by whole
                    // words and every second row, and the odd pixel of dx is dropped.
                    uint32_t w = displaced[2 * row * pairs + col];
                    s = (int32_t)(b == 4 ? w >> 8 & 0xFF : w & 0xFF);
                }
                samples[row * stride + col] = (uint8_t)(s + v);
            }
    }
    // Output is written only after all six blocks have decoded, so a damaged macroblock leaves its
    // own words untouched.
    for (int32_t row = 0; row < 16; row++)
        for (int32_t k = 0; k < 8; k++) {
            const uint8_t *y = luma + row * 16 + 2 * k;
            int32_t c = (row / 2) * 8 + k;
            output[row * pairs + k] = (uint32_t)t.clamp[y[0]] << 24 | (uint32_t)t.clamp[y[1]] << 16 |
                                      (uint32_t)t.clamp[cb[c]] << 8 | t.clamp[cr[c]];
        }
    return 0;
}

int32_t MOVIE_decodeframe(const uint8_t *chunk, uint32_t size, const uint32_t *reference, uint32_t *output,
                          int32_t width, int32_t height)
{
    // The size check must precede the tag and quantiser reads, which lie inside the first 24
    // bytes. Whole macroblocks are required because each one writes 16 x 16 pixels.
    if (size < (uint32_t)MAD_BITS || width <= 0 || height <= 0 || width % 16 || height % 16)
        return 1;
    uint32_t tag = MAD_tag((char)chunk[0], (char)chunk[1], (char)chunk[2], (char)chunk[3]);
    // Any tag other than the key one is decoded as predicted.
    int32_t predicted = tag != MAD_KEY;
    if (predicted && !reference)
        return 1;
    MOVIE_beginframe(chunk + MAD_BITS, size - MAD_BITS, predicted, (int8_t)chunk[MAD_QUANTISER], width, height);
    int32_t pairs = width / 2;
    for (int32_t y = 0; y < height; y += 16)
        for (int32_t x = 0; x < width; x += 16) {
            intptr_t at = (intptr_t)y * pairs + x / 2;
            if (MOVIE_decodemacroblock(reference ? reference + at : nullptr, output + at, width))
                return 1;
        }
    return 0;
}
