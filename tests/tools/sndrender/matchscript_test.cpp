// The match script rendered over an install tree of the data builder's
// sound folder and a built-in voice's speech: each category alone is heard
// where the script plays it, and speech peaks below -1 dBFS.
#include "tools/sndrender/matchscript.h"

#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/audio/audio_data.h"
#include "tools/zantdata/audio/speech_data.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/wav_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char *const SCRIPT = "0.0 layer 55\n"
                           "0.5 intensity 60\n"
                           "2.0 duck 90 40 0 150\n"
                           "2.0 phrase 799 0 0\n"
                           "4.0 chant 60 60 120 100\n"
                           "7.0 pause\n"
                           "8.0 resume\n";

class MatchScript : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        std::string error, root = folder.file("install");
        ASSERT_TRUE(AUDW_writeinstall(root, &error)) << error;
        SpeechFiles files;
        // Phrase 10 is a silent one: speech plays and ducks the match, and
        // the crowd alone is heard under it.
        std::vector<SpeechText> texts = {{799, 0, "That is all from us here today, goodbye."},
                                         {10, 0, std::string(60, ',')}};
        ASSERT_TRUE(SPEECHD_build(texts, {}, SPEECHV_builtin(), 0, 1, "", &files, &error)) << error;
        std::string spc = root + "/data/audio/spc/";
        ASSERT_TRUE(ZDCLI_makefolders(spc));
        ASSERT_TRUE(ZDCLI_writefile(spc + "audspc.big", files.archive));
        ASSERT_TRUE(ZDCLI_writefile(spc + "phrases.spc", files.phrases));
    }
    WavSound render(std::initializer_list<int> on, const char *script = SCRIPT)
    {
        MatchScriptJob job;
        job.script = script;
        job.name = "test.script";
        job.install = folder.file("install");
        job.out = folder.file("match.wav");
        job.seconds = 9;
        for (int n = 0; n < 9; n++)
            if (std::find(on.begin(), on.end(), n) == on.end())
                job.options.push_back({n, 0});
        std::string error;
        EXPECT_TRUE(SNDR_matchscript(job, &error)) << error;
        std::vector<uint8_t> bytes;
        WavSound sound;
        EXPECT_TRUE(ZDCLI_readfile(job.out, &bytes, &error) && WAV_decode(bytes, &sound, &error)) << error;
        return sound;
    }
    // The loudest sample of each second of a render with only these options on.
    std::vector<int32_t> peaks(std::initializer_list<int> on)
    {
        WavSound sound = render(on);
        std::vector<int32_t> out(9, 0);
        for (size_t c = 0; c < sound.channels.size(); c++)
            for (size_t i = 0; i < sound.channels[c].size(); i++) {
                size_t s = i / (size_t)sound.rate;
                if (s < out.size())
                    out[s] = std::max(out[s], std::abs((int32_t)sound.channels[c][i]));
            }
        return out;
    }
    TempFolder folder;
};

TEST_F(MatchScript, EachCategoryIsHeardWhereTheScriptPlaysIt)
{
    std::vector<int32_t> speech = peaks({5});
    EXPECT_LT(speech[1], 100) << "before the phrase";
    EXPECT_GT(speech[2] + speech[3], 1000) << "the phrase";
    for (int32_t p : speech)
        EXPECT_LT(p, 29204) << "-1 dBFS";
    std::vector<int32_t> crowd = peaks({1, 3});
    EXPECT_GT(crowd[1], 500) << "the crowd layer";
    EXPECT_LT(crowd[7], crowd[1]) << "paused";
    std::vector<int32_t> chants = peaks({2});
    EXPECT_LT(chants[3], 100);
    EXPECT_GT(chants[5], 500) << "the chant";
}

// The level of the left channel over [from, to) seconds, in dB.
double level(const WavSound &s, double from, double to)
{
    double sum = 0;
    size_t a = (size_t)(from * s.rate), b = (size_t)(to * s.rate);
    for (size_t i = a; i < b; i++)
        sum += (double)s.channels[0][i] * s.channels[0][i];
    return 10 * std::log10(sum / (double)(b - a) + 1e-9);
}

TEST_F(MatchScript, UnderADuckOf40TheCrowdLayerFallsByItsVolumeLaw)
{
    // The layer at level 55 (volume 69 of 127 at full options) falls to
    // 60 % of it (41): the software voices' gain is linear in the volume.
    const char *script = "0.0 layer 55\n"
                         "0.5 intensity 60\n"
                         "4.0 duck 90 40 0 150\n"
                         "4.0 phrase 10 0 0\n";
    WavSound s = render({1, 3, 5}, script);
    double before = level(s, 2.0, 3.9), under = level(s, 5.8, 6.8);
    EXPECT_NEAR(under - before, 20 * std::log10(41.0 / 69.0), 0.5);
}

} // namespace
