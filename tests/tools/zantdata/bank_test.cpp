/*
 * Turns bank manifests and synthesised sounds into bank images and checks them with the game's own
 * reader. Manifest text becomes samples in BANKM_build and bytes in BANKW_write, while
 * BANK_buildfile goes from a file straight to the image, and the command line must give the same
 * bytes as that call. Synthesised sounds are judged by measured pitch, decay, trill and loop joint
 * instead of by stored bytes.
 */
#include "tools/zantdata/bank_manifest.h"

#include "game/audio/snd/sndbank.h"
#include "tests/support/heap_zero.h"
#include "tests/support/source_tree.h"
#include "tests/support/temp_folder.h"
#include "tools/sndrender/measure.h"
#include "tools/zantdata/bank_command.h"
#include "tools/zantdata/bank_synth.h"
#include "tools/zantdata/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

std::string demopath()
{
    return sourcetree("assets/audio/banks/demo.txt").string();
}

TEST(BankManifest, MistakesNameTheirFileAndLine)
{
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"sample 0 a\nlayer source=kick volumx=3\n", "m.txt:2: unknown field \"volumx\""},
        {"layer source=kick\n", "m.txt:1: a layer before any sample"},
        {"sample 0 a\nlayer source=kick pan=200\n", "m.txt:2: pan=200 is not 0..127"},
        {"sample 0 a\nlayer source=kick envelope=none\n", "m.txt:2: no envelope \"none\" above this line"},
        {"sample 0 a\nlayer source=drum\n", "m.txt:2: no synthesiser \"drum\""},
        {"sample 0 a\nlayer pan=3\n", "m.txt:2: a layer needs a source="},
        {"sample 0 a\n\nsample 1 b\nlayer source=kick\n", "m.txt:1: the sample has no layer"},
        {"sample 0 a\nlayer source=kick\nsample 0 b\n", "m.txt:3: sample 0 is there already"},
        {"curve c 1 2 3\n", "m.txt:1: a curve has 128 values, not 3"},
        {"envelope e 10:200\n", "m.txt:1: segment \"10:200\""},
        {"table t 300\n", "m.txt:1: table value \"300\""},
        {"sample 0 a\nlayer source=kick format=mp3\n", "m.txt:2: format=mp3 is not pcm16, pcm8, xa or speech"},
        {"sample 0 a\nlayer source=kick format=speech loop=on\n", "m.txt:2: format=speech has no looping form"},
        {"sample 0 a\nlayer source=kick stretch=256\n", "m.txt:2: stretch=256 is not 1..255"},
        {"sample 0 a\nlayer source=kick stretch=0\n", "m.txt:2: stretch=0 is not 1..255"},
        {"sample 0 a\nlayer source=kick loopstart=5 loopend=3\n", "m.txt:2: the loop's start"},
        {"sample 0 a\nlayer source=kick loopend=999999\n", "m.txt:2: loopend=999999 is not inside"},
        {"table t 1 2\nsample 0 a\nlayer source=kick volumemod=t volumemodrandom=3\n",
         "m.txt:3: volumemodrandom passes"},
        {"sample 0 a\nlayer source=kick pitchmodrandom=1\n", "m.txt:2: pitchmodrandom needs a pitchmod table"},
        {"sample 0 a\nlayer source=wav file=missing.wav\n", "m.txt:2: ./missing.wav: "},
        {"sample 0 a\nlayer source=kick hook=a hook=b hook=c hook=d hook=e\n", "m.txt:2: a layer holds at most 4"},
        {"bank 3\n", "m.txt:1: unknown line \"bank\""},
    };
    for (const Case &c : cases) {
        std::vector<BankSample> samples;
        std::string error;
        EXPECT_FALSE(BANKM_build(c.text, "m.txt", ".", &samples, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

using BankBuild = HeapZeroTest;

TEST_F(BankBuild, TheDemoBuildsTheSameBytesAndUsesEveryTagTheLibraryReads)
{
    std::vector<uint8_t> first, second;
    std::string error;
    ASSERT_TRUE(BANK_buildfile(demopath(), &first, &error)) << error;
    // The second build must match the first byte for byte, so nothing that varies between builds,
    // such as an unseeded noise, may reach the image.
    ASSERT_TRUE(BANK_buildfile(demopath(), &second, &error)) << error;
    EXPECT_EQ(first, second);
    SndBankDirectory directory;
    ASSERT_EQ(SND_bankdirectory(first.data(), (int32_t)first.size(), &directory), 1);
    std::set<int32_t> seen;
    int32_t layers = 0;
    for (int32_t n = 0; n < directory.count; n++) {
        // Null means that the reader has no complaint about the sample.
        EXPECT_EQ(SND_checksample(first.data(), (int32_t)first.size(), n), nullptr) << "sample " << n;
        SND_eachheader(first.data(), (int32_t)first.size(), n, [&](const SampleHeader &h) {
            layers++;
            SndTagReader r = {first.data(), first.data() + first.size(), h.headerstart, 0, 0, nullptr, 0};
            // Reading starts at this layer's header and stops at the tag that leads on to the next
            // layer, since the callback is called for each layer separately.
            while (SND_nexttag(&r) == 1 && r.tag != SND_TAG_NEXT)
                seen.insert(r.tag);
        });
    }
    EXPECT_EQ(SND_samplestart(first.data(), (int32_t)first.size(), 5), nullptr) << "sample 5 is left empty";
    EXPECT_EQ(layers, 9);
    // Each tag listed must turn up in at least one layer of the demo, while others may turn up as
    // well. A tag added here therefore needs a layer in the demo that uses it.
    const int32_t read[] = {1,   2,   3,   4,   6,   7,   8,   9,   10,  12,  13,  14,  15,  16,  17,  18,
                            19,  20,  23,  25,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  128, 130,
                            132, 133, 134, 135, 136, 137, 138, 140, 148, 149, 152, 153, 154, 155, 156, 157,
                            158, 159, 160, 161};
    for (int32_t tag : read)
        EXPECT_TRUE(seen.count(tag)) << "tag " << tag;
}

TEST_F(BankBuild, EachSynthesiserSoundsAsItsNameSays)
{
    struct Case {
        const char *kind;
        double low, high; // where its strongest tone lies
    } cases[] = {{"whistle", 2800, 3300}, {"bounce", 120, 250}, {"kick", 60, 1200}};
    for (const Case &c : cases) {
        // The range has to hold for more than one seed, so that a tone does not pass by a lucky
        // draw.
        for (uint32_t seed : {1u, 2u, 3u}) {
            SynthSettings s;
            s.kind = c.kind;
            s.seed = seed;
            SynthSound made;
            std::string error;
            ASSERT_TRUE(SYNTH_make(s, &made, &error)) << error;
            const std::vector<int16_t> &x = made.sound.channels[0];
            SoundMeasure m = SNDR_measure(x, 22050, 0, x.size());
            EXPECT_GE(m.strongest, c.low) << c.kind << " seed " << seed;
            EXPECT_LE(m.strongest, c.high) << c.kind << " seed " << seed;
        }
    }
    // A kick is gone within a few of its decays.
    SynthSettings kick;
    kick.kind = "kick";
    SynthSound made;
    std::string error;
    ASSERT_TRUE(SYNTH_make(kick, &made, &error));
    const std::vector<int16_t> &k = made.sound.channels[0];
    // 2205 samples are 100 ms at 22050 a second, and the peak is taken from there to the end.
    EXPECT_LT(SNDR_measure(k, 22050, 2205, k.size()).peak, 2000) << "100 ms on";
    // The whistle trills 25 times a second: its level swells every 40 ms.
    SynthSettings whistle;
    whistle.kind = "whistle";
    ASSERT_TRUE(SYNTH_make(whistle, &made, &error));
    const std::vector<int16_t> &w = made.sound.channels[0];
    std::vector<int32_t> peaks;
    // Each peak covers 110 samples, about 5 ms, so the peaks form a signal of their own with some
    // 200 values a second. One swell of 40 ms is eight of them.
    for (size_t at = 0; at + 110 <= w.size(); at += 110)
        peaks.push_back(SNDR_measure(w, 22050, at, at + 110).peak);
    double mean = 0;
    for (int32_t p : peaks)
        mean += p / (double)peaks.size();
    std::vector<int16_t> swell;
    // Taking off the mean makes the swell cross zero, which counting its crossings needs. Halving
    // keeps the difference inside 16 bits.
    for (int32_t p : peaks)
        swell.push_back((int16_t)((p - mean) / 2));
    // The peaks are measured as a sound of 200 samples a second, without the first and last four
    // values, 20 ms at each end.
    EXPECT_NEAR(SNDR_measure(swell, 200, 4, swell.size() - 4).crossings, 25.0, 1.5);
}

TEST_F(BankBuild, ACrowdsLoopEndsWhereItsStartBegins)
{
    SynthSettings s;
    s.kind = "crowd";
    s.channels = 2;
    SynthSound made;
    std::string error;
    ASSERT_TRUE(SYNTH_make(s, &made, &error)) << error;
    ASSERT_EQ(made.sound.channels.size(), 2u);
    EXPECT_NE(made.sound.channels[0], made.sound.channels[1]) << "a noise of its own per channel";
    ASSERT_GT(made.loopend, made.loopstart);
    for (const std::vector<int16_t> &c : made.sound.channels) {
        // Across the jump from the loop's end back to its start the step is
        // no bigger than the noise's own steps.
        int32_t jump = std::abs(c[(size_t)made.loopstart] - c[(size_t)made.loopend]);
        // The largest step between neighbours anywhere in the channel is what the jump is held
        // against.
        int32_t most = 0;
        for (size_t i = 1; i < c.size(); i++)
            most = std::max(most, std::abs(c[i] - c[i - 1]));
        EXPECT_LE(jump, most);
        // The sample at the loop's end equals the one just before its start, so the jump back
        // repeats the very step the noise made on its way into the loop.
        EXPECT_EQ(c[(size_t)made.loopend], c[(size_t)made.loopstart - 1]);
    }
}

TEST_F(BankBuild, AWavSourceKeepsItsSamplesInEitherFormat)
{
    TempFolder folder;
    WavSound sound;
    sound.rate = 11025;
    // These values show how the formats differ. pcm8 keeps just the high byte, so 255 becomes 0,
    // 256 becomes 1 and -256 becomes -1, the byte 0xFF. pcm16 keeps both bytes, low one first, so
    // -32768 is 0x00, 0x80.
    sound.channels = {{-32768, -256, 0, 255, 256, 32767}};
    folder.write("tone.wav", WAV_encode(sound, 16));
    std::string text = "sample 0 tone\nlayer source=wav file=tone.wav\nlayer source=wav file=tone.wav format=pcm8\n";
    std::vector<BankSample> samples;
    std::string error;
    ASSERT_TRUE(BANKM_build(text, "m", folder.path(), &samples, &error)) << error;
    std::vector<uint8_t> image;
    ASSERT_TRUE(BANKW_write(samples, &image, &error)) << error;
    std::vector<SampleHeader> headers;
    SND_eachheader(image.data(), (int32_t)image.size(), 0, [&](const SampleHeader &h) { headers.push_back(h); });
    // The two layer lines make two headers in manifest order; the first names no format and comes
    // out as pcm16.
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].samplerate, 11025);
    EXPECT_EQ(headers[0].format, 8);
    // The length counts samples, not bytes: six, although they take 12 bytes as pcm16.
    EXPECT_EQ(headers[0].length, 6u);
    const uint8_t *pcm16 = image.data() + headers[0].channeloffset[0];
    EXPECT_EQ(std::vector<uint8_t>(pcm16, pcm16 + 12),
              (std::vector<uint8_t>{0x00, 0x80, 0x00, 0xFF, 0, 0, 0xFF, 0, 0, 1, 0xFF, 0x7F}));
    EXPECT_EQ(headers[1].format, 9);
    const uint8_t *pcm8 = image.data() + headers[1].channeloffset[0];
    EXPECT_EQ(std::vector<uint8_t>(pcm8, pcm8 + 6), (std::vector<uint8_t>{0x80, 0xFF, 0, 0, 1, 0x7F}));
}

TEST_F(BankBuild, TheCommandWritesTheBankAndARefusedManifestWritesNothing)
{
    TempFolder folder;
    std::string out = folder.file("demo.bnk");
    std::string demo = demopath();
    // Laid out as main receives its arguments, with the program's name first, hence the casts and
    // the writable strings.
    char *ok[] = {(char *)"zantdata", (char *)"bank", demo.data(), out.data()};
    EXPECT_EQ(ZANTDATA_run(4, ok), 0);
    std::vector<uint8_t> direct;
    std::string error;
    ASSERT_TRUE(BANK_buildfile(demo, &direct, &error));
    EXPECT_EQ(folder.read("demo.bnk"), direct);
    // A sample line without a number or a name is refused. The command then returns 1 and the
    // output file must not exist at all, so a failed run leaves no half-written bank behind.
    std::string bad = folder.write("bad.txt", {'s', 'a', 'm', 'p', 'l', 'e', '\n'});
    std::string badout = folder.file("bad.bnk");
    char *refused[] = {(char *)"zantdata", (char *)"bank", bad.data(), badout.data()};
    EXPECT_EQ(ZANTDATA_run(4, refused), 1);
    EXPECT_FALSE(std::filesystem::exists(badout));
}

} // namespace
