// Speaker pans: the angle each source channel is heard from, and the gains of
// the output's speakers for each of 256 angle steps.
#include "game/audio/snd/sndlib.h"

#include <cstring>

namespace {

// A constant-power-like law over 0..127: law(64) = 96, law(127) = 127.
// Angles a client put out of order give x outside 0..127: held at the ends.
int32_t law(int32_t x)
{
    x = x < 0 ? 0 : x > 127 ? 127 : x;
    return 2 * x - x * x / 127;
}

void buildsourceangles(SoundLibrary *lib, int32_t outputs)
{
    static const uint16_t ANGLES[5][4] = {
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {57344, 8192, 0, 0},
        {54613, 10922, 32768, 0},
        {57344, 8192, 40960, 24576},
    };
    std::memcpy(lib->sourceangles, ANGLES, sizeof ANGLES);
    if (outputs == 2) {
        lib->sourceangles[2][0] = 49152;
        lib->sourceangles[2][1] = 16384;
    }
}

void buildrow(uint8_t *gain, int32_t a, const uint16_t *s, int32_t n)
{
    std::memset(gain, 0, 4);
    if (n == 1) {
        gain[0] = 127;
        return;
    }
    int32_t first = s[0], last = s[n - 1];
    if (first < a && a < last) {
        for (int32_t i = 0; i + 1 < n; i++) {
            int32_t lo = s[i], hi = s[i + 1];
            if (lo <= a && a <= hi && lo < hi) {
                gain[i] = (uint8_t)law((hi - a) * 127 / (hi - lo));
                gain[i + 1] = (uint8_t)law((a - lo) * 127 / (hi - lo));
            }
        }
        return;
    }
    // Between the last speaker and the first, across angle 0.
    int32_t span = first - last + 65536;
    int32_t fromlast = a >= last ? a - last : a + 65536 - last;
    int32_t tofirst = a <= first ? first - a : first + 65536 - a;
    gain[0] = (uint8_t)law(fromlast * 127 / span);
    gain[n - 1] = (uint8_t)law(tofirst * 127 / span);
}

} // namespace

void SND_buildpans()
{
    SoundLibrary *lib = SND_library();
    const SoundOptions *o = SND_options();
    int32_t n = o->channels < 1 ? 1 : o->channels > 4 ? 4 : o->channels;
    buildsourceangles(lib, n);
    for (int32_t r = 0; r < 256; r++)
        buildrow(lib->pangain[r], r * 256, o->panangles[n], n);
}

void SND_pangains(uint16_t angle, uint8_t *gains)
{
    if (!gains)
        return;
    const SoundLibrary *lib = SND_library();
    int32_t n = SND_options()->channels;
    std::memcpy(gains, lib->pangain[angle >> 8], (size_t)(n < 0 ? 0 : n > 4 ? 4 : n));
}
