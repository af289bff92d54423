/*
 * Renders banks, scripts and stream files to WAV and checks the decoded samples by exact
 * comparison, by level and pitch, and against goldens. A test fills a RenderJob, often starting
 * from demo, and passes it to render, which writes the file and reads it back. Tests of failures
 * call SNDR_render or SNDR_parsescript themselves, because render expects success. CodecRender
 * builds on the same fixture with a bank shared by its tests. Script ticks are hundredths of a
 * second, while the measured windows are given in seconds.
 */
#include "tools/sndrender/render.h"

#include "tests/support/heap_zero.h"
#include "tests/support/source_tree.h"
#include "tests/support/temp_folder.h"
#include "tools/sndrender/golden.h"
#include "tools/sndrender/measure.h"
#include "tools/zantdata/bank_command.h"
#include "tools/zantdata/bank_synth.h"
#include "tools/zantdata/bank_writer.h"
#include "tools/zantdata/stream_writer.h"
#include "tools/zantdata/cli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

std::filesystem::path assets()
{
    return sourcetree("assets");
}

class Render : public HeapZeroTest {
protected:
    // The job is taken by value, so a caller can change its own copy and render again. Each render
    // writes over the same out.wav, but the returned sound is already decoded in memory, so two
    // renders can be compared side by side.
    WavSound render(RenderJob job)
    {
        job.out = folder.file("out.wav");
        std::string error;
        EXPECT_TRUE(SNDR_render(job, &error)) << error;
        std::vector<uint8_t> bytes;
        WavSound sound;
        EXPECT_TRUE(ZDCLI_readfile(job.out, &bytes, &error)) << error;
        EXPECT_TRUE(WAV_decode(bytes, &sound, &error)) << error;
        return sound;
    }
    // Gives a job that lacks only its output path. Tests that need another script clear or replace
    // the one loaded here and keep the bank.
    RenderJob demo(int32_t quality)
    {
        RenderJob job;
        std::string error;
        EXPECT_TRUE(BANK_buildfile((assets() / "audio/banks/demo.txt").string(), &job.bank, &error)) << error;
        std::vector<uint8_t> text;
        EXPECT_TRUE(ZDCLI_readfile((assets() / "audio/banks/demo.script").string(), &text, &error)) << error;
        EXPECT_TRUE(SNDR_parsescript(std::string(text.begin(), text.end()), "demo.script", &job.script, &error))
            << error;
        job.quality = quality;
        job.seconds = 3.0;
        return job;
    }
    TempFolder folder;
};

TEST_F(Render, TheDemoBankSoundsAsItsGoldensAtBothQualities)
{
    for (int32_t quality : {0, 100}) {
        WavSound sound = render(demo(quality));
        // This has to be an ASSERT, since the next line indexes the first channel.
        ASSERT_EQ(sound.channels.size(), 2u);
        // 66150 is 3.0 s at 22050 samples a second, the rate a job has when the test sets none.
        EXPECT_EQ(sound.channels[0].size(), 66150u) << "three seconds";
        std::string report;
        EXPECT_TRUE(SNDR_golden("demo_q" + std::to_string(quality), sound, 1, &report)) << report;
    }
}

TEST_F(Render, SixteenBitDataAtItsOwnRateAndFullGainComeOutExactly)
{
    // Two channels, each alone on its speaker at gain 1.0.
    std::vector<std::vector<int16_t>> channels(2, std::vector<int16_t>(6000));
    for (int32_t i = 0; i < 6000; i++) {
        // A sine of about 100 samples a period, well inside the 16-bit range.
        channels[0][(size_t)i] = (int16_t)std::lround(20000 * std::sin(i * 0.0627));
        // A scattered pattern between -30000 and 30000, so a shifted or swapped sample shows up at
        // once: i = 0 gives -30000 and i = 1 gives -22081. The largest product, 5999 * 7919, still
        // fits in 32 bits.
        channels[1][(size_t)i] = (int16_t)((i * 7919) % 60001 - 30000);
    }
    BankLayer layer;
    // These values must agree with the data built around them: 22050 is also the render's rate,
    // there are two channel blocks, and each holds 6000 samples.
    layer.tags = {BANKW_value(132, 22050), BANKW_value(130, 2), BANKW_value(133, 6000, 4), BANKW_channel(136, 0),
                  BANKW_channel(137, 1), BANKW_value(160, 8)};
    for (const std::vector<int16_t> &c : channels) {
        std::vector<uint8_t> block;
        for (int16_t v : c) {
            // Samples are stored low byte first. The cast to unsigned before the shift keeps the
            // sign out of the high byte: -30000 is 0x8AD0 and becomes D0, then 8A.
            block.push_back((uint8_t)v);
            block.push_back((uint8_t)((uint16_t)v >> 8));
        }
        layer.channels.push_back(block);
    }
    std::vector<BankSample> samples(1);
    samples[0].present = true;
    samples[0].layers = {layer};
    RenderJob job;
    std::string error;
    ASSERT_TRUE(BANKW_write(samples, &job.bank, &error)) << error;
    RenderLine play;
    SND_defaultparams(&play.params);
    play.name = "0";
    job.script = {play};
    // Half a second is 11025 samples, room for the 6000 of the sound and the silence ahead of it.
    job.seconds = 0.5;
    WavSound sound = render(job);
    ASSERT_EQ(sound.channels.size(), 2u);
    // The start is looked for in channel 1 because its first sample is -30000. The sine in channel
    // 0 begins with a 0 that cannot be told from silence, so its start would be found late.
    int64_t at = SNDR_onset(sound.channels[1], 1);
    ASSERT_GE(at, 0);
    // The left side (the frames' low halves) is channel 0.
    for (int32_t i = 0; i < 5000; i++) {
        ASSERT_EQ(sound.channels[0][(size_t)(at + i)], channels[0][(size_t)i]) << i;
        ASSERT_EQ(sound.channels[1][(size_t)(at + i)], channels[1][(size_t)i]) << i;
    }
    std::string report;
    EXPECT_TRUE(SNDR_golden("pcm_exact", sound, 0, &report)) << report;
}

TEST_F(Render, ScriptMistakesNameTheirLine)
{
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"0 play 1\n5 jump x\n", "s:2: unknown step \"jump\""},
        {"0 play 1 note=200\n", "s:1: note=200 is not 0..127"},
        {"x play 1\n", "s:1: tick \"x\" is not"},
        {"# first\n10 play 1\n5 stop 1\n", "s:3: the ticks go back"},
        {"0 fade a 10\n", "s:1: fade takes a name and 2 values"},
        {"0 play 1 loud\n", "s:1: unknown play word \"loud\""},
    };
    for (const Case &c : cases) {
        std::vector<RenderLine> lines;
        std::string error;
        EXPECT_FALSE(SNDR_parsescript(c.text, "s", &lines, &error)) << c.text;
        // rfind with position 0 matches only at the very start of the string, so this is a test
        // for a prefix.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    std::vector<RenderLine> lines;
    std::string error;
    // The name given by as= is the one later lines use to reach the playing sound, and a fade
    // accepts a negative value.
    ASSERT_TRUE(SNDR_parsescript("0 play 3 as=crowd pan=10 pitch=8192\n40 fade crowd 20 -1\n", "s", &lines, &error));
    EXPECT_EQ(lines[0].name, "crowd");
    EXPECT_EQ(lines[0].params.pan, 10);
    EXPECT_EQ(lines[0].params.pitchmultiplier, 8192);
    EXPECT_EQ(lines[1].op, RenderLine::FADE);
    EXPECT_EQ(lines[1].b, -1);
}

TEST_F(Render, ABankTheLibraryRefusesIsSaid)
{
    RenderJob job;
    job.bank = {'Z', 'B', 'N', 'K', 4, 0, 0xFF, 0xFF};
    job.out = folder.file("out.wav");
    std::string error;
    EXPECT_FALSE(SNDR_render(job, &error));
    EXPECT_EQ(error, "the library refuses the bank");
    // A sound job replaces the bad one, so the missing folder is the only thing left to fail.
    job = demo(0);
    job.out = folder.file("no/such/folder/out.wav");
    EXPECT_FALSE(SNDR_render(job, &error));
    EXPECT_EQ(error, "the WAV device cannot open " + job.out);
}

// A render that cannot be what was asked fails: a sample the bank does not
// hold, a file that takes no bytes.
TEST_F(Render, AMissingSampleOrAFullDiskFailsTheRender)
{
    RenderJob job = demo(0);
    // One line is kept and turned into the play of a sample number the bank lacks; the demo's
    // other steps would only add noise to the test.
    job.script.resize(1);
    job.script[0].op = RenderLine::PLAY;
    job.script[0].tick = 0;
    job.script[0].sample = 9999;
    job.out = folder.file("out.wav");
    std::string error;
    EXPECT_FALSE(SNDR_render(job, &error));
    EXPECT_EQ(error, "the bank has no sample 9999");
    job = demo(0);
    // On Linux this device opens normally and refuses each write as if the disk were full. The
    // failure therefore comes while writing, with a different message from the path that could not
    // be opened.
    job.out = "/dev/full";
    EXPECT_FALSE(SNDR_render(job, &error));
    EXPECT_EQ(error, "cannot write the whole of /dev/full");
}

} // namespace

namespace {

// The codecs bank rendered with a script: the golden, and the sound for the
// test's own checks.
class CodecRender : public Render {
protected:
    // The golden's name also serves as the script's name in parse errors. The bank is a
    // function-local static, so it outlives the fixture object that gtest makes for each test.
    WavSound script(const char *text, double seconds, const std::string &golden)
    {
        // The bank is built once: its encoders are the slow part.
        static const std::vector<uint8_t> bank = [] {
            std::vector<uint8_t> b;
            std::string why;
            EXPECT_TRUE(BANK_buildfile((assets() / "audio/banks/codecs.txt").string(), &b, &why)) << why;
            return b;
        }();
        RenderJob job;
        job.bank = bank;
        std::string error;
        EXPECT_TRUE(SNDR_parsescript(text, golden, &job.script, &error)) << error;
        job.seconds = seconds;
        WavSound sound = render(job);
        std::string report;
        EXPECT_TRUE(SNDR_golden(golden, sound, 1, &report)) << report;
        return sound;
    }

    // Level and strongest frequency of the left side over seconds a..b.
    SoundMeasure measure(const WavSound &sound, double a, double b)
    {
        return SNDR_measure(sound.channels[0], sound.rate, (size_t)(a * sound.rate), (size_t)(b * sound.rate));
    }
};

TEST_F(CodecRender, XaLayersSoundAsTheirGoldens)
{
    // The crowd starts at 0.4 s and is released at 2.6 s. Two seconds of data alone would end at
    // 2.4 s, so a steady level from 2.3 to 2.55 s needs the loop.
    WavSound sound = script("0 play 0 as=kick\n40 play 1 as=crowd\n260 release crowd\n", 3.0, "codecs_xa");
    EXPECT_GT(measure(sound, 0.0, 0.1).peak, 8000) << "the kick";
    // The crowd's loop carries it past its two seconds until its release.
    EXPECT_GT(measure(sound, 2.3, 2.55).rms, 0.5 * measure(sound, 0.6, 0.85).rms);
    // The window opens a tenth of a second after the release, by which time the sound must have
    // gone.
    EXPECT_LT(measure(sound, 2.7, 3.0).peak, 50);
}

TEST_F(CodecRender, SpeechLayersSoundAsTheirGoldens)
{
    WavSound sound = script("0 play 2 as=bounce\n50 play 3 as=whistle\n", 1.5, "codecs_speech");
    EXPECT_GT(measure(sound, 0.0, 0.2).peak, 4000) << "the bounce";
    // The whistle starts at 0.5 s, so this window lies inside it and clear of its beginning.
    SoundMeasure whistle = measure(sound, 0.7, 1.1);
    EXPECT_GT(whistle.rms, 1000.0);
    EXPECT_NEAR(whistle.strongest, 3000.0, 400.0) << "the whistle keeps its pitch";
}

TEST_F(CodecRender, LowAndHighPassRendersSoundAsTheirGoldens)
{
    WavSound sound = script("0 play 6 as=plain\n100 play 6 as=low lowpass=800\n200 play 6 as=high highpass=4000\n",
                            3.0, "codecs_filters");
    // The same sample starts at 0, 1 and 2 s, and each window opens 0.3 s after its start, so the
    // three levels compare the same stretch of sound and differ only by the filter.
    SoundMeasure plain = measure(sound, 0.3, 0.9), low = measure(sound, 1.3, 1.9), high = measure(sound, 2.3, 2.9);
    EXPECT_LT(low.rms, 0.6 * plain.rms);
    EXPECT_LT(low.strongest, 1500.0);
    EXPECT_LT(high.rms, 0.8 * plain.rms);
    EXPECT_GT(high.strongest, 3000.0);
}

TEST_F(CodecRender, StretchedRendersSoundAsTheirGoldens)
{
    WavSound sound = script("0 play 4 as=short stretch=2048\n100 play 4 as=long stretch=8192\n", 2.5,
                            "codecs_stretch");
    // Gives the time between the first and the last sample of at least 300 in the window, or 0
    // when nothing is that loud. The threshold keeps a faint tail from counting as length.
    auto lasts = [&](double from, double to) {
        const std::vector<int16_t> &left = sound.channels[0];
        size_t a = (size_t)(from * sound.rate), b = (size_t)(to * sound.rate), first = 0, last = 0;
        for (size_t i = a; i < b; i++) {
            if (std::abs(left[i]) >= 300) {
                first = first ? first : i;
                last = i;
            }
        }
        return (double)(last - first) / sound.rate;
    };
    // The first window stops just short of 1.0 s, where the long version starts, so neither
    // measurement takes in the other sound.
    double shorter = lasts(0.0, 0.99), longer = lasts(1.0, 2.5);
    // Half against twice the length would be a ratio of 4; asking for 3 leaves room for the edges
    // that the threshold cuts off.
    EXPECT_GT(longer, 3.0 * shorter) << "half as long, then twice";
}

} // namespace

// The demo bank's whistle through the built-in reverb: the dry whistle ends
// at 0.8 s and the room rings on, decaying, at both output rates.
TEST_F(Render, TheWhistleThroughTheBuiltInReverbRingsOn)
{
    for (int32_t rate : {22050, 44100}) {
        SCOPED_TRACE(rate);
        RenderJob job = demo(0);
        std::string error;
        // The demo script goes first, so that the whistle is the only sound in the render.
        job.script.clear();
        ASSERT_TRUE(SNDR_parsescript("0 play 1 as=whistle\n", "reverb", &job.script, &error)) << error;
        job.rate = rate;
        job.reverb = 30;
        job.seconds = 2.5;
        WavSound wet = render(job);
        // -1 renders without reverb, and the same job gives the dry sound to compare with.
        job.reverb = -1;
        WavSound dry = render(job); // the reverb of the render before is not kept
        auto level = [rate](const WavSound &s, double a, double b) {
            return SNDR_measure(s.channels[0], rate, (size_t)(a * rate), (size_t)(b * rate)).rms;
        };
        // The dry render must be silent here, which proves that whatever the wet one holds in this
        // window comes from the reverb.
        EXPECT_LT(level(dry, 1.0, 1.2), 1.0) << "the dry whistle has ended";
        double early = level(wet, 1.0, 1.2), late = level(wet, 1.4, 1.6);
        EXPECT_GT(early, 30.0) << "the room rings after the whistle";
        EXPECT_LT(late, 0.7 * early) << "and dies away";
        std::string report;
        EXPECT_TRUE(SNDR_golden("reverb_whistle_" + std::to_string(rate), wet, 1, &report)) << report;
    }
}

// Preset 1 is a caller's own filter block: a render hands the built-in one
// (a crash when the tool passed no block), so the room rings on too.
TEST_F(Render, PresetOneRingsWithTheBuiltInBlock)
{
    RenderJob job = demo(0);
    std::string error;
    job.script.clear();
    ASSERT_TRUE(SNDR_parsescript("0 play 1 as=whistle\n", "reverb1", &job.script, &error)) << error;
    job.reverb = 1;
    job.seconds = 2.5;
    WavSound wet = render(job);
    // The whistle is over by 0.8 s, so a level in this window can only be the room.
    EXPECT_GT(SNDR_measure(wet.channels[0], job.rate, (size_t)(1.0 * job.rate), (size_t)(1.2 * job.rate)).rms, 30.0);
}

// Three stream files back to back on one slot, the middle one at another
// rate: each plays in turn, and the render is its golden.
TEST_F(Render, ThreeStreamFilesWithAFormatChangePlayInTurn)
{
    RenderJob job;
    struct File {
        const char *kind;
        int32_t rate;
        StreamSpec::Format format;
    } files[] = {{"whistle", 22050, StreamSpec::PCM16}, {"whistle", 11025, StreamSpec::XA},
                 {"bounce", 22050, StreamSpec::PCM16}};
    // Each file gets its own seed, so the two whistles are not made from the same one.
    uint32_t seed = 1;
    for (const File &f : files) {
        SynthSettings settings;
        settings.kind = f.kind;
        settings.seed = seed++;
        settings.rate = f.rate;
        settings.seconds = 0.5;
        SynthSound made;
        std::string error;
        ASSERT_TRUE(SYNTH_make(settings, &made, &error)) << error;
        StreamSpec wanted;
        // The file must be declared at the rate the sound was made at, or it would play at the
        // wrong pitch.
        wanted.rate = f.rate;
        wanted.channels = made.sound.channels;
        wanted.format = f.format;
        // The files play in the order they are added here. Each is written straight into its place
        // in the list.
        job.streams.emplace_back();
        ASSERT_TRUE(STRW_write(wanted, &job.streams.back(), &error)) << error;
    }
    // The render stops once the streams have played out, so the 10 s are only an upper limit.
    // Three files of half a second and one more second make about 2.5 s, under the 3 s checked
    // below.
    job.untilplayed = true;
    job.seconds = 10.0;
    WavSound sound = render(job);
    auto level = [&](double a, double b) {
        return SNDR_measure(sound.channels[0], sound.rate, (size_t)(a * sound.rate), (size_t)(b * sound.rate));
    };
    EXPECT_GT(level(0.1, 0.4).rms, 1000.0) << "the first whistle";
    EXPECT_GT(level(0.6, 0.9).rms, 1000.0) << "the second, at half the rate";
    // Data at 11025 played as if it were 22050 would sound an octave higher, far outside this
    // tolerance, so the match shows that the rate changed with the file.
    EXPECT_NEAR(level(0.6, 0.9).strongest, level(0.1, 0.4).strongest, 400.0) << "at its own pitch";
    EXPECT_LT(sound.channels[0].size(), (size_t)(3.0 * sound.rate)) << "played out, then a second";
    std::string report;
    EXPECT_TRUE(SNDR_golden("stream_three", sound, 1, &report)) << report;
}
