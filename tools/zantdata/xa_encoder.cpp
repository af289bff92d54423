// The XA ADPCM encoder: a search per block over filters and shifts, each
// candidate's nibbles picked against the decoder's recurrence, the winner
// decoded by the codec itself to carry the history on.
#include "tools/zantdata/xa_encoder.h"

#include "game/audio/codec/xacodec.h"
#include "tools/zantdata/byte_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t SHIFTMAX = 12;
constexpr int32_t BEAM = 4;

const XaNibbleTable &table()
{
    static const XaNibbleTable built = [] {
        XaNibbleTable t;
        SND_xabuildtable(&t);
        return t;
    }();
    return built;
}

// One candidate's nibbles and its squared error, from history (y1, y2): a
// beam of the best few paths, each sample trying the two nibbles nearest the
// signal, since the nearest sample now can leave a worse history.
double candidate(const float *x, int32_t filter, int32_t shift, float y1, float y2, uint8_t nibbles[XA_BLOCKSAMPLES])
{
    struct Path {
        double error;
        float y1, y2;
        uint8_t nibbles[XA_BLOCKSAMPLES];
    };
    const float *t = table().value[shift];
    const float k0 = SND_XAK0[filter], k1 = SND_XAK1[filter];
    const float scale = (float)(1 << (SHIFTMAX - shift));
    Path paths[BEAM], next[2 * BEAM];
    paths[0].error = 0.0;
    paths[0].y1 = y1;
    paths[0].y2 = y2;
    int32_t count = 1;
    for (int32_t i = 0; i < XA_BLOCKSAMPLES; i++) {
        int32_t made = 0;
        for (int32_t p = 0; p < count; p++) {
            const Path &from = paths[p];
            float predicted = k0 * from.y1 + k1 * from.y2;
            float exact = (x[i] - predicted) / scale;
            int32_t low = std::clamp((int32_t)std::floor(exact), -8, 7);
            int32_t high = std::clamp(low + 1, -8, 7);
            for (int32_t n = low; n <= high; n++) {
                Path &to = next[made++];
                float y = t[n & 15] + k0 * from.y1 + k1 * from.y2;
                double e = (double)x[i] - (double)y;
                to = from;
                to.error += e * e;
                to.y2 = from.y1;
                to.y1 = y;
                to.nibbles[i] = (uint8_t)(n & 15);
                if (low == high)
                    break;
            }
        }
        std::partial_sort(next, next + std::min(made, BEAM), next + made,
                          [](const Path &a, const Path &b) { return a.error < b.error; });
        count = std::min(made, BEAM);
        for (int32_t p = 0; p < count; p++)
            paths[p] = next[p];
    }
    std::memcpy(nibbles, paths[0].nibbles, XA_BLOCKSAMPLES);
    return paths[0].error;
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
