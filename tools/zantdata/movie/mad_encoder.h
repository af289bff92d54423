// The movie frame encoder: key frames of transformed 8 x 8 blocks and
// predicted frames of displaced blocks with a correction, or blocks coded
// afresh where that costs less. Every frame's reconstruction is the
// decoder's own output (engine/movie), so encoder and player never drift.
#pragma once

#include <cstdint>
#include <vector>

// Most significant bit first into little-endian u16 words.
struct MadBitWriter {
    std::vector<uint8_t> bytes;
    uint32_t word = 0;
    int32_t used = 0;
    void put(uint32_t bits, int32_t length);
    // Pads the last word with zeros.
    void finish();
};

// A frame as the player holds it (one u32 per pixel pair, 7-bit samples)
// from 0xRRGGBB pixels; chroma is the mean over each 2 x 2 square.
std::vector<uint32_t> MADENC_fromrgb(const std::vector<uint32_t> &rgb, int32_t width, int32_t height);

struct MadEncoder {
    int32_t width = 0, height = 0; // positive multiples of 16
    int32_t quantiser = 4;         // 1..31
    uint32_t duration = 0;         // ms per frame, 16.16
    std::vector<uint32_t> reference; // the decoder's last reference frame
    std::vector<uint32_t> decoded;   // the decoder's output for the last frame
};

enum MadFrameKind { MAD_FRAMEKEY, MAD_FRAMEPREDICTED, MAD_FRAMEUNREFERENCED };

// Appends one frame chunk (header included) for the packed frame. A
// predicted kind without a reference yet is coded as a key frame. False
// when the decoder refuses what was written (a fault of the encoder).
bool MADENC_frame(MadEncoder *encoder, const uint32_t *frame, MadFrameKind kind, std::vector<uint8_t> *out);

// The peak signal-to-noise ratio of b against a over the 8-bit values the
// 7-bit samples stand for (luma and chroma bytes alike), in dB.
double MADENC_psnr(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b);
