// The XA ADPCM encoder: a search per block over filters and shifts, each
// candidate's nibbles picked against the decoder's recurrence, the winner
// decoded by the codec itself to carry the history on.
#include "tools/zantdata/xa_encoder.h"

#include "game/audio/codec/xacodec.h"
#include "tools/zantdata/byte_writer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t SHIFTMAX = 12;

const XaNibbleTable &table()
{
    static const XaNibbleTable built = [] {
        XaNibbleTable t;
        SND_xabuildtable(&t);
        return t;
    }();
    return built;
}

// One candidate's nibbles and its squared error, from history (y1, y2): each
// sample takes the nibble whose decoded sample lies nearest the signal.
double candidate(const float *x, int32_t filter, int32_t shift, float y1, float y2, uint8_t nibbles[XA_BLOCKSAMPLES])
{
    const float *t = table().value[shift];
    const float k0 = SND_XAK0[filter], k1 = SND_XAK1[filter];
    const float scale = (float)(1 << (SHIFTMAX - shift));
    double error = 0.0;
    for (int32_t i = 0; i < XA_BLOCKSAMPLES; i++) {
        float exact = (x[i] - (k0 * y1 + k1 * y2)) / scale;
        int32_t low = std::clamp((int32_t)std::floor(exact), -8, 7);
        int32_t high = std::clamp(low + 1, -8, 7);
        float best = 0.0f;
        double bestError = -1.0;
        for (int32_t n = low; n <= high; n++) {
            float y = t[n & 15] + k0 * y1 + k1 * y2;
            double e = ((double)x[i] - (double)y) * ((double)x[i] - (double)y);
            if (bestError < 0.0 || e < bestError) {
                bestError = e;
                best = y;
                nibbles[i] = (uint8_t)(n & 15);
            }
        }
        error += bestError;
        y2 = y1;
        y1 = best;
    }
    return error;
}

// Encodes one block from the decoder's history and decodes it with the
// codec: the history moves on and out gets the decoder's samples.
void block(const float x[XA_BLOCKSAMPLES], float *s1, float *s2, uint8_t bytes[XA_BLOCKBYTES], float out[XA_BLOCKSAMPLES])
{
    double bestError = -1.0;
    uint8_t nibbles[XA_BLOCKSAMPLES], bestNibbles[XA_BLOCKSAMPLES] = {};
    int32_t bestHeader = 0;
    for (int32_t filter = 0; filter < 4; filter++) {
        for (int32_t shift = 0; shift <= SHIFTMAX; shift++) {
            double error = candidate(x, filter, shift, *s1, *s2, nibbles);
            if (bestError < 0.0 || error < bestError) {
                bestError = error;
                bestHeader = filter << 4 | shift;
                for (int32_t i = 0; i < XA_BLOCKSAMPLES; i++)
                    bestNibbles[i] = nibbles[i];
            }
        }
    }
    bytes[0] = (uint8_t)bestHeader;
    for (int32_t i = 0; i < XA_BLOCKSAMPLES / 2; i++)
        bytes[1 + i] = (uint8_t)(bestNibbles[2 * i] << 4 | bestNibbles[2 * i + 1]);
    XaDecodeState state = {XA_BLOCKSAMPLES, *s1, *s2, bytes, out, &table()};
    SND_xadecode(&state);
    *s1 = state.s1;
    *s2 = state.s2;
}

// Blocks of n samples from (s1, s2); every decoded sample (whole blocks) to
// reconstruction when given.
void encodeBlocks(const int16_t *samples, int32_t n, float *s1, float *s2, std::vector<uint8_t> *out,
                  std::vector<float> *reconstruction, std::vector<float> *decoded)
{
    for (int32_t at = 0; at < n; at += XA_BLOCKSAMPLES) {
        float x[XA_BLOCKSAMPLES];
        for (int32_t i = 0; i < XA_BLOCKSAMPLES; i++)
            x[i] = at + i < n ? (float)samples[at + i] : 0.0f;
        uint8_t bytes[XA_BLOCKBYTES];
        float y[XA_BLOCKSAMPLES];
        block(x, s1, s2, bytes, y);
        out->insert(out->end(), bytes, bytes + XA_BLOCKBYTES);
        if (reconstruction)
            reconstruction->insert(reconstruction->end(), y, y + XA_BLOCKSAMPLES);
        if (decoded)
            decoded->insert(decoded->end(), y, y + XA_BLOCKSAMPLES);
    }
}

int16_t rounded(float value)
{
    float r = std::nearbyint(value);
    return (int16_t)(r > 32767.0f ? 32767 : r < -32768.0f ? -32768 : (int32_t)r);
}

} // namespace

std::vector<uint8_t> XAENC_encode(const int16_t *samples, int32_t n, std::vector<float> *reconstruction)
{
    std::vector<uint8_t> out;
    float s1 = 0.0f, s2 = 0.0f;
    encodeBlocks(samples, n, &s1, &s2, &out, reconstruction, nullptr);
    return out;
}

std::vector<uint8_t> XAENC_chunk(const int16_t *samples, int32_t n, XaChunkHistory *history,
                                 std::vector<float> *reconstruction)
{
    std::vector<uint8_t> out;
    BYTEW_appendle(&out, (uint16_t)history->s1, 2);
    BYTEW_appendle(&out, (uint16_t)history->s2, 2);
    float s1 = history->s1, s2 = history->s2;
    std::vector<float> decoded;
    encodeBlocks(samples, n, &s1, &s2, &out, nullptr, &decoded);
    if (reconstruction)
        reconstruction->insert(reconstruction->end(), decoded.begin(), decoded.begin() + n);
    // The stream drops the last block's samples past n: the next chunk goes
    // on from the samples it plays.
    if (n >= 1) {
        history->s2 = n >= 2 ? rounded(decoded[(size_t)n - 2]) : history->s1;
        history->s1 = rounded(decoded[(size_t)n - 1]);
    }
    return out;
}
