// The speech codec's encoder. The stream header's gains are chosen from the
// signal's level so that the 64 gains span its excitation. Each frame takes
// 12 reflection coefficients from a windowed autocorrelation (the nearest
// codes the frame can carry), and each subframe its pitch lag and gain against
// the decoder's own excitation history, then the pulse gain, phase, mode and
// values that leave the least error after synthesis. A decoder runs in the
// loop, so the reconstruction is the decoder's output bit for bit.
#pragma once

#include <cstdint>
#include <vector>

struct SpeechHeader {
    int32_t a; // threshold 32 - a
    int32_t c; // first gain (c + 1) x 8
    int32_t d; // gain ratio 1.04 + 0.001 d
};

// The header for this signal.
SpeechHeader SPEECHENC_header(const int16_t *samples, int32_t n);

// A sample's data: the header, then frames for n samples (the last padded
// with silence). reconstruction gets the n samples the decoder makes.
std::vector<uint8_t> SPEECHENC_encode(const int16_t *samples, int32_t n, std::vector<float> *reconstruction);

// A stream's chunk bodies, framesPerChunk frames each: the first restarts the
// decoder (byte 1, then the header and its frames), the others go on (byte 0,
// then their frames). Chunk c plays framesPerChunk x 432 samples, the last
// what is left of n.
std::vector<std::vector<uint8_t>> SPEECHENC_chunks(const int16_t *samples, int32_t n, int32_t framesPerChunk,
                                                   std::vector<float> *reconstruction);

// Writes bits least significant first, as the decoder reads them.
class SpeechBitWriter {
public:
    void put(uint32_t value, int32_t bits);
    // Pads the last byte with zeros.
    void flush();
    std::vector<uint8_t> take();

private:
    std::vector<uint8_t> bytes_;
    uint32_t pending_ = 0;
    int32_t count_ = 0;
};
