// The sound codecs, one core: XA decode (goal 50 M samples/s or more), the
// speech decode at 22,050 Hz (goal 450 times real time or more, about
// 10 M samples/s), LPC synthesis (10 M samples/s), the mix of 24 looping XA
// voices at 22,050 Hz stereo, resampled at a step of 0.73 (goal 50 ns or
// less per voice-sample, decode included), the speech encoder (5 times real
// time or faster) and the XA encoder (reported). Samples per second are the
// items' rate.
#include "game/audio/codec/lpccodec.h"
#include "game/audio/codec/speechcodec.h"
#include "game/audio/codec/xacodec.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndmix.h"
#include "game/audio/snd/sndspeech.h"
#include "game/audio/snd/sndxa.h"
#include "platform/audio/memory/sndmem.h"
#include "tests/support/audio_signals.h"
#include "tools/zantdata/bank_writer.h"
#include "tools/zantdata/speech_encoder.h"
#include "tools/zantdata/xa_encoder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t SECOND = 22050;

const std::vector<int16_t> &speechlike()
{
    static const std::vector<int16_t> x = signals::vowel(SECOND, 22050.0, 130.0, 20000.0);
    return x;
}

// A looping XA source over a second of sound, 256 samples a request as the
// mixer asks.
void BM_XaDecode(benchmark::State &state)
{
    static const std::vector<uint8_t> data = XAENC_encode(speechlike().data(), SECOND, nullptr);
    XaSource s;
    SND_xaloopinginit(&s, data.data(), SECOND, 0, SECOND - 1);
    alignas(64) float a[256], b[256];
    for (auto _ : state) {
        s.unit.process(&s.unit, 256, a, b, 0);
        benchmark::DoNotOptimize(b[100]);
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_XaDecode);

// Whole frames of a second of speech; the rate over 22,050 is the real-time
// factor.
void BM_SpeechDecode(benchmark::State &state)
{
    static const std::vector<uint8_t> data = SPEECHENC_encode(speechlike().data(), SECOND, nullptr);
    auto d = std::make_unique<SpeechDecoder>();
    int32_t frames = 0;
    for (auto _ : state) {
        if (frames++ % (SECOND / SPEECH_FRAME) == 0)
            SND_speechreset(d.get(), data.data(), (int32_t)data.size());
        SND_speechdecode(d.get());
        benchmark::DoNotOptimize(d->buffer[400]);
    }
    state.SetItemsProcessed(state.iterations() * SPEECH_FRAME);
    state.counters["realtime"] =
        benchmark::Counter((double)state.iterations() * SPEECH_FRAME / SECOND, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpeechDecode);

void BM_LpcSynth(benchmark::State &state)
{
    static const uint8_t records[2][LPC_RECORDBYTES] = {
        {0x00, 0x28, 0x40, 0xA0, 0x30, 0xF0, 0x10, 0xF8, 0x08, 0xFC, 0x04, 0xFE, 0x02},
        {0x00, 0x2C, 0x48, 0x98, 0x38, 0xE8, 0x18, 0xF0, 0x0C, 0xF8, 0x06, 0xFC, 0x03},
    };
    LpcSynthState s;
    SND_lpcsynthinit(&s);
    float out[LPC_FRAME];
    int32_t frame = 0;
    for (auto _ : state) {
        SND_lpcsynth(records[frame++ & 1], out, &s);
        benchmark::DoNotOptimize(out[80]);
    }
    state.SetItemsProcessed(state.iterations() * LPC_FRAME);
}
BENCHMARK(BM_LpcSynth);

alignas(16) uint8_t g_block[204800];

// A second of looping XA sound.
std::vector<uint8_t> xaloopbank()
{
    BankLayer layer;
    layer.tags = {BANKW_value(132, 22050), BANKW_value(133, SECOND, 4), BANKW_value(134, 0),
                  BANKW_value(135, SECOND - 1), BANKW_channel(136, 0), BANKW_value(160, 10)};
    layer.channels = {XAENC_encode(speechlike().data(), SECOND, nullptr)};
    std::vector<BankSample> samples(1);
    samples[0] = {true, false, {layer}};
    std::vector<uint8_t> image;
    std::string error;
    BANKW_write(samples, &image, &error);
    return image;
}

void BM_MixXa(benchmark::State &state)
{
    const int32_t voices = 24;
    SNDDEV_use(&SNDDEV_memory);
    SNDDEV_memreset();
    SNDDEV_memswitches()->dropframes = 1;
    SND_forgetoptions();
    SoundOptions o;
    SND_getoptions(&o);
    o.voices = (uint8_t)voices;
    o.quality = 0;
    SND_setoptions(&o);
    if (SND_init(g_block, sizeof g_block) != 0) {
        state.SkipWithError("no library");
        return;
    }
    static std::vector<uint8_t> image = xaloopbank();
    int32_t bank;
    SND_bankregister(&bank, image.data(), (int32_t)image.size());
    for (int32_t i = 0; i < voices; i++) {
        SoundPlayParams p;
        SND_defaultparams(&p);
        p.pitchmultiplier = 2990; // a step of 0.73 at the sample's own rate
        p.pan = (uint8_t)(i * 5 % 128);
        SND_playsample(bank, 0, &p);
    }
    int32_t mixing = 0;
    for (int32_t i = 0; i < voices; i++)
        mixing += SND_mixchannel(i)->state == SND_MIX_PLAYING && SND_mixchannel(i)->resampler;
    if (mixing != voices)
        state.SkipWithError("not every voice is resampling");
    std::vector<int16_t> out(256 * 2);
    void *outputs[1] = {out.data()};
    SND_lock();
    for (auto _ : state) {
        SND_mixrender(outputs, 256);
        benchmark::DoNotOptimize(out.data());
    }
    SND_unlock();
    state.counters["per_voice_sample"] = benchmark::Counter(
        (double)voices * 256, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    SND_shutdown();
    SND_forgetoptions();
    SNDDEV_use(nullptr);
}
BENCHMARK(BM_MixXa);

// A second of speech-like sound per iteration: the rate over 22,050 is how
// many times faster than real time.
void BM_SpeechEncode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SPEECHENC_encode(speechlike().data(), SECOND, nullptr));
    state.SetItemsProcessed(state.iterations() * SECOND);
    state.counters["realtime"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpeechEncode)->Unit(benchmark::kMillisecond);

void BM_XaEncode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(XAENC_encode(speechlike().data(), SECOND, nullptr));
    state.SetItemsProcessed(state.iterations() * SECOND);
    state.counters["realtime"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XaEncode)->Unit(benchmark::kMillisecond);

} // namespace
