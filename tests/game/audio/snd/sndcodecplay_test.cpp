// The codecs, filters and time-stretch through the whole library on the
// memory device: compressed samples and streams play as their PCM would,
// filters shape the output and go again, a stretch follows its table or
// waits for its stream.
#include "game/audio/snd/sndbank.h"

#include "game/audio/codec/xacodec.h"
#include "tests/game/audio/snd/sndstreamqueue.h"
#include "game/audio/snd/sndmix.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndstream.h"
#include "tests/game/audio/snd/sndbankfixture.h"
#include "tests/support/audio_signals.h"
#include "tests/support/printcapture.h"
#include "tools/sndrender/measure.h"
#include "tools/zantdata/period_table.h"
#include "tools/zantdata/speech_encoder.h"
#include "tools/zantdata/xa_encoder.h"

#include <gtest/gtest.h>

namespace {

class CodecPlay : public SoundPlayTest {
protected:
    // The library started afresh on an empty device, with the bank
    // registered: its index.
    int32_t fresh(std::vector<uint8_t> bank)
    {
        SND_shutdown();
        SND_forgetoptions();
        SNDDEV_memreset();
        EXPECT_EQ(start(), 0);
        return registerbank(std::move(bank));
    }

    // The left side of a play of the sample with these filters and stretch,
    // run for frames.
    Samples render(int32_t bank, int32_t sample, int32_t frames, uint16_t lowpass = 0xFFFF, uint16_t highpass = 0,
                   uint16_t stretch = 4096)
    {
        SoundPlayParams p;
        SND_defaultparams(&p);
        p.lowpass = lowpass;
        p.highpass = highpass;
        p.timestretch = stretch;
        EXPECT_GE(SND_playsample(bank, sample, &p), 0);
        run(frames);
        return played()[0];
    }
};

// A mono layer of one data block in the format, the extra tags first.
BankLayer layer(const Samples &x, uint8_t format, const std::vector<uint8_t> &data, std::vector<BankTag> extra = {})
{
    BankLayer l = pcmlayer({x}, std::move(extra));
    l.channels[0] = data;
    l.tags.back() = BANKW_value(160, format);
    return l;
}

// The SNR of played against reference at the least-squares gain between
// them, over n frames from reference frame from on, where played holds
// reference frame i at frame i + lag.
double matched(const Samples &played, size_t lag, const std::vector<float> &reference, size_t from, size_t n)
{
    double pr = 0.0, rr = 0.0;
    for (size_t i = from; i < from + n; i++) {
        pr += (double)played[lag + i] * reference[i];
        rr += (double)reference[i] * reference[i];
    }
    double g = pr / rr;
    std::vector<double> scaled(n), got(n);
    for (size_t i = 0; i < n; i++) {
        scaled[i] = g * reference[from + i];
        got[i] = played[lag + from + i];
    }
    return signals::snr(scaled, got, n);
}

// The lag (0..999 frames) at which played best matches reference from its
// frame 'from' on: normalised, so that a later period of a periodic sound
// does not win by being louder. (The output's first tick of a fresh start
// may be lost to the driver's first lead, hence a start past it.)
size_t alignment(const Samples &played, const std::vector<float> &reference, size_t from)
{
    size_t best = 0;
    double most = -2.0;
    for (size_t lag = 0; lag < 1000 && lag + from + 2000 < played.size(); lag++) {
        double c = 0.0, e = 1e-9;
        for (size_t i = from; i < from + 2000; i++) {
            c += played[lag + i] * reference[i];
            e += (double)played[lag + i] * played[lag + i];
        }
        if (c / std::sqrt(e) > most) {
            most = c / std::sqrt(e);
            best = lag;
        }
    }
    return best;
}

std::vector<float> floatsof(const Samples &x)
{
    return std::vector<float>(x.begin(), x.end());
}

TEST_F(CodecPlay, XaAndSpeechSamplesPlayAsTheirDecodersMakeThem)
{
    const int32_t n = 11025;
    Samples x = signals::vowel(n, 22050.0, 140.0, 8000.0);
    std::vector<float> xa, speech;
    std::vector<uint8_t> xadata = XAENC_encode(x.data(), n, &xa);
    std::vector<uint8_t> speechdata = SPEECHENC_encode(x.data(), n, &speech);
    std::vector<float> pcm = floatsof(x);
    struct Case {
        int32_t sample;
        const std::vector<float> *made;
    } cases[] = {{0, &xa}, {1, &speech}, {2, &pcm}};
    for (const Case &c : cases) {
        int32_t bank = fresh(bankof({{layer(x, 10, xadata)}, {layer(x, 4, speechdata)}, {pcmlayer({x})}}));
        Samples left = render(bank, c.sample, n + 4410);
        size_t lag = alignment(left, *c.made, 1000);
        // Only the mix's rounding stands between the decoder and the output.
        EXPECT_GE(matched(left, lag, *c.made, 1000, 9000), 40.0) << "sample " << c.sample;
    }
}

TEST_F(CodecPlay, AnXaStreamVoicePlaysItsChunks)
{
    ASSERT_EQ(start(), 0);
    SND_teststreamreset();
    Samples x = signals::sweep(8000, 22050.0, 200.0, 4000.0, 15000.0);
    std::vector<std::vector<uint8_t>> chunks;
    std::vector<float> made;
    XaChunkHistory history;
    for (int32_t at = 0; at < 8000; at += 1000)
        chunks.push_back(XAENC_chunk(x.data() + at, 1000, &history, &made));
    SND_lock();
    int32_t handle = -1;
    int32_t head = SND_allocvoices(1, 101, &handle, 0, SND_options()->voices);
    ASSERT_GE(head, 0);
    SoundVoice *v = SND_voice(head);
    v->volume = v->envlevel = 127 << 16;
    v->envticks = SND_HOLD;
    v->gain = 127;
    v->bend = 64;
    v->pitchmultiplier = 4096;
    v->stretch = 4096;
    v->panspread = 1;
    v->bank = 0xFF;
    SND_updatepitch(v);
    SND_calcvolume(head);
    SndStreamWord word = {22050, 1, 3}; // ADPCM
    SndStreamParams params;
    SND_streamparamsinit(&params);
    EXPECT_EQ(SND_startstreamvoice(0, head, 0x24, 0xFFFF, 0, &word, &params), 0);
    SND_unlock();
    SND_teststreambind(0, head);
    for (int32_t c = 0; c < 8; c++)
        ASSERT_EQ(SND_teststreamqueue(0, 0, chunks[(size_t)c].data(), 1000, (int32_t)chunks[(size_t)c].size()), 0);
    run(8000 + 2205);
    Samples left = played()[0];
    size_t lag = alignment(left, made, 1000);
    EXPECT_GE(matched(left, lag, made, 1000, 6800), 40.0);
    EXPECT_EQ(SND_teststreamconsumed(0, 0), 8000);
    SND_teststreamreset();
}

TEST_F(CodecPlay, LowAndHighPassShapeTheOutput)
{
    struct Case {
        double tone; // Hz
        uint16_t lowpass, highpass;
        double lowest, highest; // the level against the unfiltered play
    } cases[] = {
        {5000.0, 500, 0, 0.0, 0.3}, // one pole, its coefficient 500 / 11025
        {200.0, 500, 0, 0.6, 1.0},
        {200.0, 0xFFFF, 2000, 0.0, 0.05}, // two poles, 200 Hz a decade below
        {5000.0, 0xFFFF, 2000, 0.9, 1.1},
        {5000.0, 0xFFFF, 0, 1.0, 1.0}, // neither
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> image = bankof({{pcmlayer({sine(c.tone, 22050, 12000, 11025)})}});
        double unfiltered = SNDR_measure(render(fresh(image), 0, 11025), 22050, 4000, 10000).rms;
        double filtered =
            SNDR_measure(render(fresh(image), 0, 11025, c.lowpass, c.highpass), 22050, 4000, 10000).rms;
        EXPECT_GE(filtered / unfiltered, c.lowest) << c.tone << " " << c.lowpass << " " << c.highpass;
        EXPECT_LE(filtered / unfiltered, c.highest) << c.tone << " " << c.lowpass << " " << c.highpass;
    }
}

TEST_F(CodecPlay, AStretchFollowsItsTableAndABadTableIsReportedAndIgnored)
{
    Samples x = signals::scaled(signals::pulsetrain(11025, 22050.0, 200.0), 15000.0);
    std::vector<uint8_t> good = PERIODS_table(x.data(), 11025, 255);
    std::vector<uint8_t> bad = good;
    bad[6] = (uint8_t)(bad[1] + 1); // the first segment's period beyond 2H
    std::vector<uint8_t> image =
        bankof({{pcmlayer({x}, {BANKW_data(152, good)})}, {pcmlayer({x}, {BANKW_data(152, bad)})}});
    startprintcapture(PRINT_ALERT);
    fresh(image);
    EXPECT_TRUE(printedline("sample 1 channel 0 plays unstretched"));
    EXPECT_FALSE(printedline("sample 0 channel 0"));
    PRINT_shutdown();
    for (int32_t sample : {0, 1}) {
        Samples left = render(fresh(image), sample, 3 * 11025, 0xFFFF, 0, 8192);
        int64_t first = SNDR_onset(left, 2000), last = -1;
        for (size_t i = left.size(); i-- > 0 && last < 0;)
            last = std::abs(left[i]) >= 2000 ? (int64_t)i : -1;
        ASSERT_GE(first, 0);
        double length = (double)(last - first), expect = sample == 0 ? 2.0 * 11025 : 11025;
        EXPECT_NEAR(length, expect, 0.03 * expect) << "sample " << sample;
    }
}

TEST_F(CodecPlay, HardwareSampleBuffersDecodeTheCodecs)
{
    ASSERT_EQ(start(), 0);
    const int32_t n = 2000;
    Samples x = signals::vowel(n, 22050.0, 140.0, 8000.0);
    std::vector<float> xa, speech;
    std::vector<uint8_t> xadata = XAENC_encode(x.data(), n, &xa);
    std::vector<uint8_t> speechdata = SPEECHENC_encode(x.data(), n, &speech);
    std::vector<float> out((size_t)n);
    EXPECT_EQ(SND_mixdecode(10, xadata.data(), n, -1, out.data(), n, (int32_t)xadata.size()), n);
    EXPECT_EQ(std::vector<float>(xa.begin(), xa.begin() + n), out);
    EXPECT_EQ(SND_mixdecode(4, speechdata.data(), n, -1, out.data(), n, (int32_t)speechdata.size()), n);
    EXPECT_EQ(speech, out);
    EXPECT_EQ(SND_mixdecode(4, speechdata.data(), n, -1, out.data(), n), 0)
        << "a bitstream without its bound is not read";
    EXPECT_EQ(SND_mixdecode(10, xadata.data(), n, -1, out.data(), n, 100), 0) << "blocks past the data";
}

TEST_F(CodecPlay, LowPassesGoAtOneAndTheMasterAtShutdown)
{
    ASSERT_EQ(start(), 0);
    Samples tone = sine(5000.0, 22050, 10000, 4000);
    int32_t bank = registerbank(bankof({{pcmlayer({tone})}}));
    std::vector<uint8_t> data(8000, 0);
    ASSERT_EQ(SND_mixsetupchannel(1, 8, 1, data.data(), nullptr, 4000, -1, -1), 1);
    SND_mixsetlowpass(1, 0.25f);
    EXPECT_NE(SND_mixchannel(1)->lowpass, nullptr);
    SND_mixsetlowpass(1, 1.0f);
    EXPECT_EQ(SND_mixchannel(1)->lowpass, nullptr) << "1.0 passes the signal: the unit goes";
    SND_mixstopchannel(1);
    // The master low-pass dulls the whole output until 2.0 takes it away.
    auto level = [&](float master) {
        SND_mixmasterlowpass(master);
        SoundPlayParams p;
        SND_defaultparams(&p);
        SND_playsample(bank, 0, &p);
        run(2205);
        Samples left = played()[0];
        return SNDR_measure(left, 22050, left.size() - 1000, left.size()).rms;
    };
    double dull = level(0.1f), clear = level(2.0f);
    EXPECT_LT(dull, 0.2 * clear);
    EXPECT_GT(clear, 5000.0);
}

TEST_F(CodecPlay, AStretchedStreamWaitsUntilItsStreamHoldsWhatItNeeds)
{
    ASSERT_EQ(start(), 0);
    SND_teststreamreset();
    Samples x = signals::scaled(signals::pulsetrain(6000, 22050.0, 200.0), 12000.0);
    std::vector<uint8_t> table = PERIODS_table(x.data(), 6000, 255);
    SND_lock();
    int32_t handle = -1;
    int32_t head = SND_allocvoices(1, 101, &handle, 0, SND_options()->voices);
    ASSERT_GE(head, 0);
    SoundVoice *v = SND_voice(head);
    v->volume = v->envlevel = 127 << 16;
    v->envticks = SND_HOLD;
    v->gain = 127;
    v->bend = 64;
    v->pitchmultiplier = 4096;
    v->stretch = 8192;
    v->panspread = 1;
    v->bank = 0xFF;
    SND_updatepitch(v);
    SND_calcvolume(head);
    SndStreamWord word = {22050, 1, 0};
    SndStreamParams params;
    SND_streamparamsinit(&params);
    params.block[0] = table.data();
    params.blocksize[0] = (uint32_t)table.size();
    EXPECT_EQ(SND_startstreamvoice(0, head, 0x24, 0xFFFF, 0, &word, &params), 0);
    SND_unlock();
    EXPECT_NE(SND_mixchannel(head)->stretch, nullptr);
    SND_teststreambind(0, head);
    // Fewer frames than a block's segments need: nothing is taken or played.
    ASSERT_EQ(SND_teststreamqueue(0, 0, x.data(), 40), 0);
    run(2205);
    EXPECT_EQ(SND_teststreamconsumed(0, 0), 0);
    Samples quiet = played()[0];
    for (int16_t s : quiet)
        ASSERT_EQ(s, 0);
    ASSERT_EQ(SND_teststreamqueue(0, 0, x.data() + 40, 5960), 0);
    run(4410);
    EXPECT_GT(SND_teststreamconsumed(0, 0), 1000);
    EXPECT_GT(SNDR_measure(played()[0], 22050, 2205, 6615).peak, 5000);
    SND_teststreamreset();
}

} // namespace
