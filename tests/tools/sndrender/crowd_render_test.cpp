// The stadium's sounds as the data builder writes them, rendered through the
// sequence and crowd-layer players: each against its golden, and the crowd
// bed measured to swell with its intensity.
#include "tools/sndrender/render.h"

#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"
#include "tools/sndrender/golden.h"
#include "tools/sndrender/measure.h"
#include "tools/zantdata/audio/audio_data.h"
#include "tools/zantdata/audio/crowd_manifest.h"
#include "tools/zantdata/bank_command.h"
#include "tools/zantdata/cli.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string asset(const std::string &name)
{
    // The goldens are tests/golden below the source tree.
    return std::string(ZANT_GOLDEN_DIR) + "/../../assets/audio/" + name;
}

// Renders the stadium's banks, crowd layers and sequences to a WAV file and measures what a reader
// of that file gets back.
class CrowdRender : public HeapZeroTest {
protected:
    // Output file, rate and channel count are set here whatever the caller put in the job. The
    // checks are EXPECTs because a gtest ASSERT cannot be used in a function that returns a value.
    WavSound render(RenderJob job)
    {
        job.out = folder.file("out.wav");
        job.rate = 11025;
        job.channels = 1;
        std::string error;
        EXPECT_TRUE(SNDR_render(job, &error)) << error;
        std::vector<uint8_t> bytes;
        WavSound sound;
        EXPECT_TRUE(ZDCLI_readfile(job.out, &bytes, &error)) << error;
        EXPECT_TRUE(WAV_decode(bytes, &sound, &error)) << error;
        return sound;
    }
    std::vector<uint8_t> bank(const char *name)
    {
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_TRUE(BANK_buildfile(asset(std::string("banks/") + name + ".txt"), &image, &error)) << error;
        return image;
    }
    // Times are in seconds and become sample positions at the sound's own rate: 8 s at 11025 is
    // sample 88200.
    double rms(const WavSound &s, double from, double to)
    {
        return SNDR_measure(s.channels[0], s.rate, (size_t)(from * s.rate), (size_t)(to * s.rate)).rms;
    }
    TempFolder folder;
};

TEST_F(CrowdRender, TheCrowdBedSwellsWithItsIntensity)
{
    RenderJob job;
    job.bank = bank("crowd");
    std::string error;
    ASSERT_TRUE(CRDM_buildfile(asset("crowd/crowd.crowd"), &job.crowd, &error)) << error;
    // The intensity climbs over the whole ten seconds, so the first two and the last two can be
    // compared as quiet and loud.
    job.intensityfrom = 0;
    job.intensityto = 511;
    job.intensityseconds = 10;
    // The event's 500 counts hundredths of a second, which puts it at 5 s, between the two windows
    // compared below.
    job.events = {{2, 500}};
    job.seconds = 10;
    WavSound sound = render(job);
    ASSERT_EQ(sound.channels.size(), 1u);
    EXPECT_GT(rms(sound, 8, 10), 1.3 * rms(sound, 0, 2)) << "louder at full intensity";
    EXPECT_GT(rms(sound, 5.5, 6.5), rms(sound, 4, 5)) << "the event at 5 s lifts it";
    std::string report;
    EXPECT_TRUE(SNDR_golden("crowd_bed", sound, 1, &report)) << report;
}

TEST_F(CrowdRender, CrowdEventSequencesSoundAsTheirGoldens)
{
    std::vector<uint8_t> inf, cat;
    std::string error;
    ASSERT_TRUE(AUDW_crowdevents(asset("crowd/events.score"), &inf, &cat, &error)) << error;
    // The first sequence of three kinds: a groan, a gasp and a cheer.
    for (int kind : {0, 1, 2}) {
        // A table of two-byte start indexes begins at byte 6 and has one entry more than the k
        // kinds, so the four-byte offsets begin at 8 + 2k. With k = 3 and n = 5 the sequence's
        // offset lies at 8 + 6 + 20 = 34. Only three bytes of an offset are used.
        uint32_t k = inf[0] | inf[1] << 8;
        uint32_t n = inf[6 + 2 * (size_t)kind] | inf[7 + 2 * (size_t)kind] << 8;
        size_t at = 8 + 2 * k + 4 * n;
        uint32_t from = inf[at] | inf[at + 1] << 8 | inf[at + 2] << 16;
        // The next entry's offset ends this sequence, so the bytes taken from cat run from one
        // offset up to but not including the other.
        uint32_t to = inf[at + 4] | inf[at + 5] << 8 | inf[at + 6] << 16;
        RenderJob job;
        job.bank = bank("cmidi");
        job.sequence.assign(cat.begin() + from, cat.begin() + to);
        job.seconds = 2;
        WavSound sound = render(job);
        EXPECT_GT(rms(sound, 0, 1), 200.0) << "kind " << kind << " is heard";
        std::string report;
        EXPECT_TRUE(SNDR_golden("crowd_event" + std::to_string(kind), sound, 1, &report)) << report;
    }
}

TEST_F(CrowdRender, TheFrontEndClicksSoundAsTheirGolden)
{
    RenderJob job;
    job.bank = bank("fesfx");
    std::string error;
    // The clicks start at 0, 0.25, 0.5 and 0.75 s, which leaves the last one half of the 1.5 s
    // render to die away.
    ASSERT_TRUE(SNDR_parsescript("0 play 80\n25 play 81\n50 play 83\n75 play 85\n", "clicks", &job.script, &error))
        << error;
    job.seconds = 1.5;
    WavSound sound = render(job);
    // At 11025 samples a second, 2000 samples are about 0.18 s, so the window closes before the
    // second click at 0.25 s.
    EXPECT_GT(SNDR_measure(sound.channels[0], sound.rate, 0, 2000).peak, 1000) << "the first click";
    std::string report;
    EXPECT_TRUE(SNDR_golden("fe_clicks", sound, 1, &report)) << report;
}

} // namespace
