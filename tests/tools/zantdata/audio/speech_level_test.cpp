// The recordings' loudness: quiet, loud, clipped and spiky recordings all
// come out at one spoken level under the ceiling, silence stays silent.
#include "tools/zantdata/audio/speech_level.h"

#include "tools/zantdata/audio/speech_voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Syllables: a 150 Hz buzz with two harmonics under a 4 Hz swell, with
// pauses between words, at the given peak.
std::vector<int16_t> syllables(double peak, size_t seconds = 2)
{
    std::vector<int16_t> out(SPEECHV_RATE * seconds);
    for (size_t i = 0; i < out.size(); i++) {
        double t = (double)i / SPEECHV_RATE;
        double swell = std::max(0.0, std::sin(2 * M_PI * 4 * t));
        bool pause = (int)(t * 2) % 3 == 2;
        double v = std::sin(2 * M_PI * 150 * t) + 0.5 * std::sin(2 * M_PI * 450 * t + 1) +
                   0.3 * std::sin(2 * M_PI * 1200 * t);
        out[i] = pause ? 0 : (int16_t)std::clamp(std::lround(peak * swell * v / 1.8), -32768L, 32767L);
    }
    return out;
}

double db(double rms) { return 20 * std::log10(rms / 32768.0); }

int32_t peakof(const std::vector<int16_t> &pcm)
{
    int32_t peak = 0;
    for (int16_t v : pcm)
        peak = std::max(peak, std::abs((int32_t)v));
    return peak;
}

TEST(SpeechLevel, EveryRecordingComesOutAtTheSpokenLevelUnderTheCeiling)
{
    struct Case {
        const char *name;
        std::vector<int16_t> pcm;
    };
    std::vector<int16_t> clicked = syllables(2000);
    clicked[SPEECHV_RATE / 8] = 32767; // one sample's spike in a quiet phrase
    std::vector<int16_t> shout = syllables(60000);  // clipped flat at full scale
    std::vector<int16_t> lateword(SPEECHV_RATE, 0); // a second of silence, then speech
    std::vector<int16_t> word = syllables(9000, 1);
    lateword.insert(lateword.end(), word.begin(), word.end());
    const Case cases[] = {
        {"a whisper", syllables(300)},  {"a normal phrase", syllables(12000)},
        {"a shout", shout},             {"a click in a quiet phrase", clicked},
        {"a word after a silence", lateword},
    };
    SpeechLoudness loudness;
    const double ceiling = 32768 * std::pow(10.0, loudness.ceilingDb / 20);
    double quietest = 0, loudest = -120;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> pcm = c.pcm;
        SPEECHL_level(&pcm, loudness);
        ASSERT_EQ(pcm.size(), c.pcm.size());
        EXPECT_LE(peakof(pcm), (int32_t)ceiling);
        // The limiter takes a few dB off the level the compressor leaves.
        double level = db(SPEECHL_spokenrms(pcm));
        EXPECT_LE(level, loudness.rmsDb + 0.5);
        EXPECT_GE(level, loudness.rmsDb - 6);
        quietest = std::min(quietest, level), loudest = std::max(loudest, level);
        // Where nothing was said nothing is heard: the levelling adds no
        // noise to the pauses.
        for (size_t i = 0; i < pcm.size(); i++) {
            if (c.pcm[i] == 0) {
                ASSERT_EQ(pcm[i], 0) << "at " << i;
            }
        }
    }
    EXPECT_LT(loudest - quietest, 2.0) << "one as loud as another";
}

TEST(SpeechLevel, SilenceAndNothingAreLeftAlone)
{
    for (size_t n : {0, 1, 441, 22050}) {
        std::vector<int16_t> pcm(n, 0);
        SPEECHL_level(&pcm, SpeechLoudness{});
        EXPECT_EQ(pcm, std::vector<int16_t>(n, 0)) << n;
    }
}

} // namespace
