// The sound library's driver and voice layer: a 10 ms fill with no voice
// (goal under 5 us), the library tick with 128 voices fading and enveloped
// (under 5 us), stealing a voice among 128 (under 1 us), and how late the
// mixer thread wakes while the main thread keeps its processor busy.
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndvoice.h"
#include "platform/audio/memory/sndmem.h"
#include "platform/audio/null/sndnull.h"
#include "platform/clock/clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <vector>

namespace {

alignas(16) uint8_t g_block[204800];

bool startlibrary(const SndDevice *device, int32_t voices, int32_t mixsleep)
{
    SNDDEV_use(device);
    SNDDEV_memreset();
    SNDDEV_memswitches()->dropframes = 1;
    SND_forgetoptions();
    SoundOptions o;
    if (SND_getoptions(&o) < 0)
        return false;
    o.voices = (uint8_t)voices;
    o.mixsleep = (uint8_t)mixsleep;
    SND_setoptions(&o);
    return SND_init(g_block, sizeof g_block) == 0;
}

void stoplibrary()
{
    SND_shutdown();
    SND_forgetoptions();
    SNDDEV_use(nullptr);
}

// Every voice a playing sound that fades and follows a long envelope
// segment, so each tick moves both and pushes a new volume.
void playall(int32_t voices)
{
    static const uint8_t segment[8] = {0xF0, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}; // {0x7FFFFFF0 ticks, level 0}
    SND_lock();
    for (int32_t i = 0; i < voices; i++) {
        int32_t handle;
        int32_t index = SND_allocvoices(1, 50, &handle, 0, voices);
        SoundVoice *v = SND_voice(index);
        v->volume = 64 << 16;
        v->fadestep = 1;
        v->fadetarget = 127 << 16;
        v->envlevel = 100 << 16;
        v->envtable = segment;
        v->envsegments = 1;
        v->envticks = 0x7FFFFFF0;
        v->envstep = -1;
        v->gain = 127;
        SndVoiceStart start = {};
        start.kind = 0x24;
        start.channels = 1;
        SND_startvoice(index, &start);
    }
    SND_unlock();
}

void BM_fill10ms(benchmark::State &state)
{
    if (!startlibrary(&SNDDEV_memory, 24, 10)) {
        state.SkipWithError("no library");
        return;
    }
    int32_t turn = 0;
    for (auto _ : state) {
        SNDDEV_advance(220 + (turn++ & 1)); // 10 ms at 22050 Hz
        SND_mixerstep();
    }
    state.counters["ticks_per_fill"] = (double)SND_library()->tickcount / (double)turn;
    stoplibrary();
}
BENCHMARK(BM_fill10ms);

void BM_tick128(benchmark::State &state)
{
    if (!startlibrary(&SNDDEV_memory, 128, 10)) {
        state.SkipWithError("no library");
        return;
    }
    playall(128);
    SND_lock();
    for (auto _ : state)
        SND_tick();
    SND_unlock();
    stoplibrary();
}
BENCHMARK(BM_tick128);

void BM_steal128(benchmark::State &state)
{
    if (!startlibrary(&SNDDEV_memory, 128, 10)) {
        state.SkipWithError("no library");
        return;
    }
    playall(128);
    SND_lock();
    int32_t handle;
    for (auto _ : state)
        benchmark::DoNotOptimize(SND_allocvoices(1, 50, &handle, 0, 128));
    SND_unlock();
    stoplibrary();
}
BENCHMARK(BM_steal128);

// --- the mixer thread's wake-up ---

constexpr int32_t MOST_STAMPS = 4096;
int64_t g_stamps[MOST_STAMPS];
std::atomic<int32_t> g_count{0};

// The null device reads its clock once a fill, where the cursors are read.
int64_t stampedclock()
{
    int64_t now = CLOCK_counter();
    int32_t n = g_count.load(std::memory_order_relaxed);
    if (n < MOST_STAMPS) {
        g_stamps[n] = now;
        g_count.store(n + 1, std::memory_order_release);
    }
    return now;
}

std::vector<double> fillintervals(int32_t n)
{
    std::vector<double> ms;
    for (int32_t i = 1; i < n; i++)
        ms.push_back((double)(g_stamps[i] - g_stamps[i - 1]) / 1e6);
    return ms;
}

// The mixer thread's own processor time, as its last tick saw it.
std::atomic<int64_t> g_mixercpu{0};
void readmixercpu()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    g_mixercpu.store((int64_t)t.tv_sec * 1000000000 + t.tv_nsec);
}

void spinfor(int64_t ns)
{
    int64_t end = CLOCK_counter() + ns;
    volatile uint64_t spin = 0;
    while (CLOCK_counter() < end)
        spin = spin + 1;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[(size_t)(p * (double)(values.size() - 1) + 0.5)];
}

void BM_mixerwakeup(benchmark::State &state)
{
    const int32_t sleep = 10;
    for (auto _ : state) {
        if (!startlibrary(&SNDDEV_null, 24, sleep)) {
            state.SkipWithError("no library");
            return;
        }
        g_count.store(0);
        SNDDEV_setclock(stampedclock);
        SND_addtickhook(readmixercpu);
        // The main thread keeps its processor busy for two seconds.
        int64_t start = CLOCK_counter();
        spinfor(2'000'000'000);
        state.counters["mixer_cpu_ms_per_s"] = (double)g_mixercpu.load() / 2e6;
        int64_t stopping = CLOCK_counter();
        stoplibrary();
        state.counters["stop_ms"] = (double)(CLOCK_counter() - stopping) / 1e6;
        SNDDEV_setclock(nullptr);
        state.SetIterationTime((double)(CLOCK_counter() - start) / 1e9);
    }
    // The first stamp is the start of play, not a fill.
    int32_t n = g_count.load(std::memory_order_acquire);
    std::vector<double> intervals = fillintervals(n);
    if (!intervals.empty())
        intervals.erase(intervals.begin());
    if (intervals.size() < 10) {
        state.SkipWithError("too few fills");
        return;
    }
    state.counters["fills"] = (double)intervals.size() + 1;
    state.counters["late_median_ms"] = percentile(intervals, 0.5) - sleep;
    state.counters["late_p99_ms"] = percentile(intervals, 0.99) - sleep;
    state.counters["late_max_ms"] = percentile(intervals, 1.0) - sleep;
}
BENCHMARK(BM_mixerwakeup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The main thread holds the library lock for a second: the mixer thread
// waits for it asleep, so its processor time hardly grows.
void BM_mixerlockwait(benchmark::State &state)
{
    for (auto _ : state) {
        if (!startlibrary(&SNDDEV_null, 24, 10)) {
            state.SkipWithError("no library");
            return;
        }
        SND_addtickhook(readmixercpu);
        spinfor(200'000'000);
        int64_t before = g_mixercpu.load();
        int64_t start = CLOCK_counter();
        SND_lock();
        spinfor(1'000'000'000);
        SND_unlock();
        spinfor(30'000'000);
        state.counters["mixer_cpu_ms_while_held"] = (double)(g_mixercpu.load() - before) / 1e6;
        stoplibrary();
        state.SetIterationTime((double)(CLOCK_counter() - start) / 1e9);
    }
}
BENCHMARK(BM_mixerlockwait)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
