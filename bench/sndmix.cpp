// The software mix: cost per voice-sample of 24 and 128 looping 16-bit voices
// at 22050 Hz stereo, resampled at a step of 0.73, linear and cubic (goal 50
// ns or less); a 60-second offline render of 24 voices through sndrender
// (report); and zantdata bank on the demo manifest (report).
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndmix.h"
#include "platform/audio/memory/sndmem.h"
#include "tools/sndrender/render.h"
#include "tools/zantdata/bank_command.h"
#include "tools/zantdata/bank_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times the software mixer alone, then two tool paths that lead up to it. BM_mix selects the
// memory device, sets its options before SND_init, registers a looping tone, starts the voices and
// calls SND_mixrender directly. BM_render60s and BM_bankdemo both build the demo bank with
// BANK_buildfile; the first then hands it to SNDR_render, the second times the build itself.
// g_block is the memory BM_mix gives SND_init.
alignas(16) uint8_t g_block[204800];

// Two steps up from __FILE__ reach the project root. If the compiler was given a relative path,
// the result is relative too and resolves against the working directory.
std::string demomanifest()
{
    // This file is bench/sndmix.cpp.
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets/audio/banks/demo.txt").string();
}

// One second of a looping 16-bit tone.
std::vector<uint8_t> loopbank()
{
    BankLayer layer;
    // The values 22050 and 22049 follow the data built below: its length in samples and its last
    // index. Change the length and both must change with it.
    layer.tags = {BANKW_value(132, 22050), BANKW_value(133, 22050, 4), BANKW_value(134, 0),
                  BANKW_value(135, 22049), BANKW_channel(136, 0), BANKW_value(160, 8)};
    std::vector<uint8_t> data;
    for (int32_t i = 0; i < 22050; i++) {
        // 440 Hz completes exactly 440 cycles in 22050 samples, so the end runs into the start
        // without a jump when the tone loops.
        int16_t v = (int16_t)std::lround(8000 * std::sin(i * 2 * 3.14159265358979 * 440 / 22050));
        data.push_back((uint8_t)v);
        // Low byte first. The cast makes the shift work on the plain bit pattern: -2 is 0xFFFE and
        // is stored as FE, FF.
        data.push_back((uint8_t)((uint16_t)v >> 8));
    }
    layer.channels = {data};
    std::vector<BankSample> samples(1);
    samples[0] = {true, false, {layer}};
    std::vector<uint8_t> image;
    std::string error;
    BANKW_write(samples, &image, &error);
    return image;
}

void BM_mix(benchmark::State &state)
{
    int32_t voices = (int32_t)state.range(0);
    int32_t quality = (int32_t)state.range(1);
    SNDDEV_use(&SNDDEV_memory);
    SNDDEV_memreset();
    SNDDEV_memswitches()->dropframes = 1;
    SND_forgetoptions();
    SoundOptions o;
    SND_getoptions(&o);
    o.voices = (uint8_t)voices;
    o.quality = (uint8_t)quality;
    SND_setoptions(&o);
    if (SND_init(g_block, sizeof g_block) != 0) {
        state.SkipWithError("no library");
        return;
    }
    // Static, so the bank is made once and serves each voices and quality pair.
    static std::vector<uint8_t> image = loopbank();
    int32_t bank;
    SND_bankregister(&bank, image.data(), (int32_t)image.size());
    for (int32_t i = 0; i < voices; i++) {
        SoundPlayParams p;
        SND_defaultparams(&p);
        p.pitchmultiplier = 2990; // a step of 0.73 at the sample's own rate
        // Spreads the voices over the pan range: 24 voices reach 0 to 115, and since 5 and 128
        // share no factor, 128 voices get 128 different values.
        p.pan = (uint8_t)(i * 5 % 128);
        SND_playsample(bank, 0, &p);
    }
    int32_t mixing = 0;
    // Checks that the first channels really play through the resampler, as the figure would
    // otherwise describe cheaper work. On a mismatch the timed loop runs no iterations and control
    // goes on to the shutdown below.
    for (int32_t i = 0; i < voices; i++)
        mixing += SND_mixchannel(i)->state == SND_MIX_PLAYING && SND_mixchannel(i)->resampler;
    if (mixing != voices)
        state.SkipWithError("not every voice is resampling");
    std::vector<int16_t> out(256 * 2);
    void *outputs[1] = {out.data()};
    // Taken once outside the loop, so locking adds nothing to the time per block.
    SND_lock();
    for (auto _ : state) {
        SND_mixrender(outputs, 256);
        benchmark::DoNotOptimize(out.data());
    }
    SND_unlock();
    // The library multiplies by the iterations, divides by the time and inverts, giving seconds
    // per voice-sample. With 24 voices an iteration is 6144 of them, so 50 ns each means about 307
    // us.
    state.counters["per_voice_sample"] =
        benchmark::Counter((double)voices * 256, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
    SND_shutdown();
    SND_forgetoptions();
    SNDDEV_use(nullptr);
}
BENCHMARK(BM_mix)->ArgNames({"voices", "quality"})->Args({24, 0})->Args({24, 100})->Args({128, 0})->Args({128, 100});

// Twelve stereo crowds at twelve pitches: 24 voices for the whole minute.
void BM_render60s(benchmark::State &state)
{
    RenderJob job;
    std::string error;
    if (!BANK_buildfile(demomanifest(), &job.bank, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int32_t i = 0; i < 12; i++) {
        RenderLine play;
        play.op = RenderLine::PLAY;
        play.sample = 3;
        play.name = std::to_string(i);
        SND_defaultparams(&play.params);
        play.params.pitchmultiplier = (uint16_t)(3000 + 200 * i);
        job.script.push_back(play);
    }
    job.seconds = 60;
    // Exactly what twelve two-channel sounds need; more script lines need a higher number.
    job.voices = 24;
    job.out = (std::filesystem::temp_directory_path() / "zant-bench-render.wav").string();
    for (auto _ : state) {
        if (!SNDR_render(job, &error))
            state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(job.out);
}
BENCHMARK(BM_render60s)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_bankdemo(benchmark::State &state)
{
    std::vector<uint8_t> image;
    std::string error;
    for (auto _ : state) {
        if (!BANK_buildfile(demomanifest(), &image, &error))
            state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = (double)image.size();
}
BENCHMARK(BM_bankdemo)->Unit(benchmark::kMillisecond);

} // namespace
