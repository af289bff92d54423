// The ".mad" movie frames: one frame chunk decoded into a packed YUV frame,
// and a decoded frame converted into the current window's pixels at 1x or 2x.
//
// A packed YUV frame holds one u32 per horizontal pixel pair: byte 3 the
// left luma, byte 2 the right luma, byte 1 Cb, byte 0 Cr, each a 7-bit
// sample (s stands for 2s + 1); row r starts at word r x width / 2.
#pragma once

#include <cstdint>

constexpr uint32_t MAD_tag(char a, char b, char c, char d)
{
    return (uint32_t)(uint8_t)a | (uint32_t)(uint8_t)b << 8 | (uint32_t)(uint8_t)c << 16 |
           (uint32_t)(uint8_t)d << 24;
}
constexpr uint32_t MAD_KEY = MAD_tag('M', 'A', 'D', 'k');
constexpr uint32_t MAD_PREDICTED = MAD_tag('M', 'A', 'D', 'm');
constexpr uint32_t MAD_UNREFERENCED = MAD_tag('M', 'A', 'D', 'e');

// Frame chunk fields (offsets from the chunk's header).
constexpr int32_t MAD_DURATION = 12; // u32 ms, 16.16
constexpr int32_t MAD_WIDTH = 16;    // i16
constexpr int32_t MAD_HEIGHT = 18;   // i16
constexpr int32_t MAD_QUANTISER = 21; // i8
constexpr int32_t MAD_BITS = 24;     // the bit stream
// What one frame buffer holds, so the largest frame.
constexpr int32_t MAD_FRAMEBYTES = 256000;

// The coefficient codes after a block's first (without their sign bit),
// shared with the encoder: code bits, length, run, level.
struct MadCode {
    uint16_t code;
    uint8_t length;
    uint8_t run;
    uint8_t level;
};
extern const MadCode MAD_CODES[];
extern const int32_t MAD_CODECOUNT;
// "10" ends a block; "000001" escapes to a 10-bit level and a 6-bit run.
constexpr uint16_t MAD_EOB = 0x2, MAD_EOBLENGTH = 2;
constexpr uint16_t MAD_ESCAPE = 0x1, MAD_ESCAPELENGTH = 6;

// The zigzag scan over positions 8h + v, and the intra quantiser matrix.
extern const uint8_t MAD_SCAN[64];
extern const uint8_t MAD_QMATRIX[64];
// The inverse transform's reciprocal scale factors in 2.13 fixed point.
int32_t MAD_idctscale(int32_t position);
// A frame's coefficient scale for a quantiser (scale[0] is always 32768).
void MAD_scaletable(int32_t quantiser, int32_t scale[64]);
// The two-pass inverse transform: coefficients at positions 8h + v in,
// 16.16 samples out by row (out[8 row + column]).
void MAD_idct(const int32_t in[64], int32_t out[64]);
// The correction code's value for the next bits, as the decoder reads it.
void MAD_correctioncode(int32_t value, uint32_t *bits, int32_t *length);

// Starts a frame: the bit stream (bytes long; past its end the reader takes
// zeros), whether it is predicted, its quantiser and the frame's size.
void MOVIE_beginframe(const uint8_t *bits, uint32_t bytes, int32_t predicted, int32_t quantiser,
                      int32_t width, int32_t height);
// Decodes the next macroblock in raster order: 0, or 1 when the stream is
// damaged (a coefficient index past 63, a displacement outside the
// reference, an unknown code, a predicted block without a reference).
// reference and output point at the macroblock's first word.
int32_t MOVIE_decodemacroblock(const uint32_t *reference, uint32_t *output, int32_t width);
// A whole frame chunk of size bytes (header included) into output: 0, or 1
// when damaged. reference is the whole previous frame (null for none).
int32_t MOVIE_decodeframe(const uint8_t *chunk, uint32_t size, const uint32_t *reference, uint32_t *output,
                          int32_t width, int32_t height);

// Converts a decoded frame into the current window with its top left at
// (x, y): 0 drawn, -1 zoom not 0..3, -2 a surface not of 15, 16 or 32 bits
// (or 32 bits with a zoom).
int32_t MOVIE_blit(int32_t x, int32_t y, const uint32_t *frame, int32_t width, int32_t height, int32_t zoom);
