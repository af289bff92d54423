// The XA ADPCM encoder: closed-loop over the decoder's own recurrence, so
// what it reconstructs is the decoder's output bit for bit.
//
// Each 28-sample block tries every filter 0..3 and shift 0..12; each nibble is
// the one whose decoded sample lies nearest the signal, and the pair with the
// least squared error over the block wins. The history carried to the next
// block is the decoder's.
#pragma once

#include <cstdint>
#include <vector>

// One channel from silent history: whole blocks for n samples (the last
// padded with silence). The decoder's output of every block goes to
// reconstruction when given (n rounded up to whole blocks).
std::vector<uint8_t> XAENC_encode(const int16_t *samples, int32_t n, std::vector<float> *reconstruction);

// The predictor history a stream chunk starts from: its own head.
struct XaChunkHistory {
    int16_t s1 = 0, s2 = 0;
};

// A stream chunk's body for one channel: i16 s1, i16 s2 (little-endian),
// then the blocks of n samples. The chunk starts from its head, the history
// rounded to 16 bits; the next chunk's head is this chunk's last two decoded
// samples, rounded and saturated. reconstruction gets the n samples the
// stream plays.
std::vector<uint8_t> XAENC_chunk(const int16_t *samples, int32_t n, XaChunkHistory *history,
                                 std::vector<float> *reconstruction);
