// Streams and the reverb: the reverb per 256-sample block at 22050 Hz while
// a channel sends into it and while idle (report; idle is one counter), the
// stream poll per data chunk (report), and a 60-second render of 24 voices
// with the reverb on and one stereo XA stream (report: CPU milliseconds per
// second of audio).
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndreverb.h"
#include "game/audio/snd/sndstreams.h"
#include "platform/audio/memory/sndmem.h"
#include "tools/sndrender/render.h"
#include "tools/zantdata/bank_writer.h"
#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/stream_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures the reverb, the stream poll and a full offline render, each at 22050 Hz. The first two
// run between startlibrary and stoplibrary and call the library's inner steps directly, with the
// memory device selected. The render instead describes its work in a RenderJob and leaves the rest
// to SNDR_render. tone supplies the samples for the streams and for the looping bank.
alignas(16) uint8_t g_block[204800];

// The rate is fixed because tone and the reverb setup both assume 22050. Options are read first,
// so the fields not set here keep their values, and they are written back before SND_init. True
// means SND_init returned 0.
bool startlibrary()
{
    SNDDEV_use(&SNDDEV_memory);
    SNDDEV_memreset();
    SNDDEV_memswitches()->dropframes = 1;
    SND_forgetoptions();
    SoundOptions o;
    SND_getoptions(&o);
    o.rate = 22050;
    SND_setoptions(&o);
    return SND_init(g_block, sizeof g_block) == 0;
}

void stoplibrary()
{
    SND_shutdown();
    SND_forgetoptions();
    SNDDEV_use(nullptr);
}

// A whole number of hertz completes whole cycles in 22050 frames, which lets loopbank repeat its
// second without a jump. The peak of 8000 is just under a quarter of the 16-bit range.
std::vector<int16_t> tone(size_t frames, double hz)
{
    std::vector<int16_t> x(frames);
    for (size_t i = 0; i < frames; i++)
        x[i] = (int16_t)std::lround(8000.0 * std::sin(6.283185307179586 * hz * (double)i / 22050.0));
    return x;
}

void BM_reverbblock(benchmark::State &state)
{
    bool sending = state.range(0) != 0;
    if (!startlibrary() || SND_reverbsetup(22050, SND_reverbpreset()) != 0) {
        state.SkipWithError("no library or reverb");
        return;
    }
    MixChannel channel = {};
    // The channel belongs to no voice: it is zeroed but for this gain and passed straight to
    // SND_reverbsend.
    channel.wetgain = 0.5f;
    std::vector<float> data(SND_MIXBLOCK);
    for (int32_t i = 0; i < SND_MIXBLOCK; i++)
        data[(size_t)i] = (float)std::sin(i * 0.1) * 8000.0f;
    // Runs SND_REVERBIDLE silent blocks before timing starts, so the loop measures the idle reverb
    // and not its run-down.
    if (!sending)
        for (int32_t i = 0; i < SND_REVERBIDLE; i++)
            SND_reverbprocess(SND_MIXBLOCK);
    for (auto _ : state) {
        if (sending)
            SND_reverbsend(&channel, SND_MIXBLOCK, data.data(), 0);
        SND_reverbprocess(SND_MIXBLOCK);
        // Keeps the compiler from dropping writes whose results are never read here.
        benchmark::ClobberMemory();
    }
    // The reverb is freed before the library that it was set up in shuts down.
    SND_reverbfree();
    stoplibrary();
}
BENCHMARK(BM_reverbblock)->Arg(1)->Arg(0)->ArgNames({"sending"});

// A file of chunks of 2205 frames, queued afresh each round and polled
// into a ring that holds all of them (nothing plays).
void BM_pollperchunk(benchmark::State &state)
{
    constexpr int32_t CHUNKS = 30;
    if (!startlibrary()) {
        state.SkipWithError("no library");
        return;
    }
    StreamSpec wanted;
    // 2205 frames are a tenth of a second, so 30 chunks make three seconds, or 66150 frames per
    // channel.
    wanted.channels = {tone(2205 * CHUNKS, 440.0), tone(2205 * CHUNKS, 660.0)};
    std::vector<uint8_t> file;
    std::string error;
    STRW_write(wanted, &file, &error);
    SoundPlayParams p;
    SND_defaultparams(&p);
    // Ring space, the file's own size and 64 KB of room on top. The channel and chunk counts must
    // match those given to SND_streamopen below.
    int32_t size = SND_streambuffersize(2, CHUNKS + 4, 1) + (int32_t)file.size() + 65536;
    std::vector<uint8_t> buffer((size_t)size);
    int32_t slot = SND_streamopen(&p, 2, CHUNKS + 4, buffer.data(), size);
    if (slot < 0) {
        state.SkipWithError("no slot");
        return;
    }
    int64_t chunks = 0;
    for (auto _ : state) {
        SND_streamstop(slot);
        SND_streamqueuemem(slot, 0, file.data(), 0);
        for (int32_t i = 0; i < CHUNKS; i++)
            SND_streampoll();
        // Counts one chunk per poll. The rate also carries one stop and one queueing for every 30
        // chunks.
        chunks += CHUNKS;
    }
    state.SetItemsProcessed(chunks);
    SND_streamclose(slot);
    stoplibrary();
}
BENCHMARK(BM_pollperchunk);

// One second of a looping tone: the 24 voices' sample.
std::vector<uint8_t> loopbank()
{
    BankLayer layer;
    layer.tags = {BANKW_value(132, 22050), BANKW_value(133, 22050, 4), BANKW_value(134, 0),
                  BANKW_value(135, 22049), BANKW_value(19, 60),      BANKW_channel(136, 0),
                  BANKW_value(160, 8)};
    std::vector<uint8_t> data;
    // The cast keeps a negative sample to its 16-bit pattern: -1 is written as FF, FF.
    for (int16_t v : tone(22050, 440.0))
        BYTEW_appendle(&data, (uint16_t)v, 2);
    layer.channels = {data};
    std::vector<BankSample> samples(1);
    samples[0] = {true, false, {layer}};
    std::vector<uint8_t> image;
    std::string error;
    BANKW_write(samples, &image, &error);
    return image;
}

void BM_render60s(benchmark::State &state)
{
    // Encoded once, on the first call and outside the timed loop. Its 1,323,000 frames per channel
    // last the same 60 seconds as the job.
    static const std::vector<uint8_t> xa = [] {
        StreamSpec wanted;
        wanted.format = StreamSpec::XA;
        wanted.channels = {tone(22050 * 60, 300.0), tone(22050 * 60, 500.0)};
        std::vector<uint8_t> file;
        std::string error;
        STRW_write(wanted, &file, &error);
        return file;
    }();
    RenderJob job;
    job.bank = loopbank();
    for (int32_t i = 0; i < 24; i++) {
        RenderLine line;
        // Ticks 0 to 23, a different one for each line.
        line.tick = i;
        line.name = "v" + std::to_string(i);
        SND_defaultparams(&line.params);
        // Pitches run from 3000 to 3920, no two alike.
        line.params.pitchmultiplier = (uint16_t)(3000 + 40 * i);
        line.params.pan = (uint8_t)(i * 5 % 128);
        job.script.push_back(line);
    }
    job.streams = {xa};
    job.reverb = 30;
    job.seconds = 60.0;
    // Leaves eight voices beyond the 24 tones.
    job.voices = 32;
    job.out = "/tmp/zant_bench_sndstream.wav";
    double cpu = 0.0;
    for (auto _ : state) {
        // std::clock counts processor time of the whole process, so time spent waiting is left
        // out.
        std::clock_t before = std::clock();
        std::string error;
        if (!SNDR_render(job, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        cpu += (double)(std::clock() - before) / CLOCKS_PER_SEC;
    }
    std::remove(job.out.c_str());
    // Milliseconds over seconds of audio rendered: 1.8 s of processor time in three iterations is
    // 1800 / 180, or 10.
    state.counters["cpu_ms_per_audio_s"] = cpu * 1000.0 / (60.0 * (double)state.iterations());
}
BENCHMARK(BM_render60s)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
