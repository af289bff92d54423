// Match timing: one block of counters shared by the tick timer's thread (the
// due ticks, the accumulators, the input tick) and the main thread (samples
// and the frame clock), and the rates the match sets.
#include "game/match/matchtime.h"

#include "engine/gfx/display.h"
#include "engine/drv/drv.h"
#include "engine/timer/timer.h"
#include "game/comm/netgame.h"
#include "game/app/ctrl.h"
#include "game/match/replay.h"
#include "game/match/shell.h"
#include "platform/clock/clock.h"

#include <atomic>

namespace {

// Game time runs at 60 frames a second whatever the tick rate.
constexpr int64_t GAME_FRAMES_PER_SECOND = 60;

// The timer thread writes the due count, the accumulators and the input
// count; the main thread reads them without a lock, so they are atomics.
struct TimingBlock {
    uint32_t spare;
    std::atomic<uint32_t> duecount;
    // Carries the remainder between calls of MATCH_timerTick; it grows by the tick rate and gives
    // up one timer frequency for each due tick.
    std::atomic<int32_t> accumulatora;
    uint32_t sampledcount;
    uint32_t ticksdue;
    uint32_t framecounter;
    int32_t framesstepped;
    // The low 16 bits of the 16.16 frame sum, carried into the next MATCH_updateFrameTime so that
    // part frames are not lost.
    uint32_t framefraction;
    int32_t framedelta;
    uint32_t framesdone;
    std::atomic<uint32_t> inputticks;
    std::atomic<int32_t> accumulatorb;
    uint32_t elapsed;
    uint32_t lastsource;
};

struct TimingState {
    TimingBlock block;
    // While null, MATCH_updateFrameTime chooses a source before it reads the clock.
    MatchTimeSource source = nullptr;
    uint32_t sourcerate = 1000;
    std::atomic<uint32_t> tickrate{30};
    std::atomic<uint32_t> stepframes{2};
    std::atomic<uint32_t> inputrate{30};
};
TimingState g_timing;

uint32_t readMilliseconds()
{
    return (uint32_t)(CLOCK_counter() / 1000000);
}

// The atomics make the block unassignable, so each field is cleared on its own. The rates live
// outside the block and survive a reset.
void clearBlock(TimingBlock &block)
{
    block.spare = 0;
    block.duecount.store(0);
    block.accumulatora.store(0);
    block.sampledcount = 0;
    block.ticksdue = 0;
    block.framecounter = 0;
    block.framesstepped = 0;
    block.framefraction = 0;
    block.framedelta = 0;
    block.framesdone = 0;
    block.inputticks.store(0);
    block.accumulatorb.store(0);
    block.elapsed = 0;
    block.lastsource = 0;
}

// The cycle counter serves when the machine check could measure its speed.
void chooseTimeSource()
{
    int64_t hz = DRV_machinecheck();
    // The rate is kept in 32 bits, so a counter faster than 4294967295 a second falls back to
    // milliseconds.
    if (hz > 0 && hz <= 0xFFFFFFFFll) {
        g_timing.source = MATCH_readCycleCounter;
        g_timing.sourcerate = (uint32_t)hz;
    } else {
        g_timing.source = readMilliseconds;
        g_timing.sourcerate = 1000;
    }
}

// Returns the game frames gone by in 16.16. In a replay they come from the steps done: speed
// 65536, one step and tick rate 30 give 65536 * 60 / 30 = 131072, two frames. The product is
// 64-bit because it can pass 32 bits before the division.
int32_t frameDelta(uint32_t elapsed)
{
    if (MATCH_isReplayRunning()) {
        uint32_t rate = g_timing.tickrate.load();
        if (rate == 0)
            return 0;
        int64_t frames = (int64_t)MATCH_getReplaySpeed() * (int32_t)g_timing.block.framesdone * GAME_FRAMES_PER_SECOND;
        return (int32_t)(frames / (int32_t)rate);
    }
    uint32_t rate = g_timing.sourcerate;
    if (rate == 1000)
        return (int32_t)(((uint32_t)(elapsed * 65536u) / 1000u) * GAME_FRAMES_PER_SECOND);
    // Source units in 1/65536 second, which keeps the sum within 32 bits. At 3000000000 a second
    // the unit is 45776, so 50000000 elapsed gives 1092, times 60 is 65520, just under one frame.
    // A rate below 65536 other than 1000 gives unit 0 and a clock that stands still.
    uint32_t unit = rate >> 16;
    if (unit == 0)
        return 0;
    return (int32_t)((elapsed / unit) * GAME_FRAMES_PER_SECOND);
}

} // namespace

void MATCH_initTiming()
{
    chooseTimeSource();
    MATCH_resetTiming();
    // Must follow the reset, which zeroes this field; otherwise the first frame would measure from
    // 0.
    g_timing.block.lastsource = g_timing.source();
    TIMER_addtick(MATCH_timerTick);
}

void MATCH_stopTiming()
{
    TIMER_removetick(MATCH_timerTick);
}

void MATCH_resetTiming()
{
    TimingBlock &block = g_timing.block;
    clearBlock(block);
    // The sampled count is 0 at this point, so the first MATCH_sampleTicks finds one tick due
    // without waiting for the timer.
    block.duecount.store(1);
    // Already at the threshold, so the first callback that is not held up issues an input tick.
    block.accumulatorb.store(TIMER_rate());
}

void MATCH_timerTick()
{
    // Neither accumulator moves while held up, so the pause is not caught up afterwards.
    if (DISPLAY_isinactive() || NETGAME_control(18, nullptr, 0) != 0)
        return;
    TimingBlock &block = g_timing.block;
    const int32_t frequency = TIMER_rate();
    // With a frequency of 100 and a rate of 30 the sums run 30, 60, 90, 120: the fourth call makes
    // a tick due and keeps 20, so 100 calls give exactly 30 ticks. A call adds at most one tick,
    // so the rate must not exceed the frequency.
    int32_t a = block.accumulatora.load() + (int32_t)g_timing.tickrate.load();
    int32_t b = block.accumulatorb.load() + (int32_t)g_timing.inputrate.load();
    if (a >= frequency) {
        a -= frequency;
        block.duecount.fetch_add(1);
    }
    block.accumulatora.store(a);
    if (b >= frequency) {
        b -= frequency;
        block.accumulatorb.store(b);
        CTRL_command(2, nullptr, 0);
        block.inputticks.fetch_add(1);
    } else {
        block.accumulatorb.store(b);
    }
}

void MATCH_sampleTicks()
{
    TimingBlock &block = g_timing.block;
    // Loaded once, so a tick that arrives meanwhile falls to the next sample. The unsigned
    // difference stays right when the count wraps.
    uint32_t now = block.duecount.load();
    block.ticksdue = now - block.sampledcount;
    block.sampledcount = now;
}

uint32_t MATCH_getTicksDue()
{
    return g_timing.block.ticksdue;
}

uint32_t MATCH_getDueCount()
{
    return g_timing.block.duecount.load();
}

uint32_t MATCH_getTimerTicks()
{
    return g_timing.block.duecount.load();
}

uint32_t MATCH_getInputTicks()
{
    return g_timing.block.inputticks.load();
}

void MATCH_setStepsDone(uint32_t frames)
{
    // In a replay frameDelta reads this, so it has to be set before MATCH_updateFrameTime.
    g_timing.block.framesdone = frames;
}

uint32_t MATCH_getStepsDone()
{
    return g_timing.block.framesdone;
}

uint32_t MATCH_getFrameCount()
{
    return g_timing.block.framecounter;
}

int32_t MATCH_getFramesStepped()
{
    return g_timing.block.framesstepped;
}

int32_t MATCH_getFrameDelta()
{
    return g_timing.block.framedelta;
}

void MATCH_setTickRate(uint32_t rate)
{
    g_timing.tickrate.store(rate);
}

uint32_t MATCH_getTickRate()
{
    return g_timing.tickrate.load();
}

void MATCH_setStepFrames(uint32_t frames)
{
    g_timing.stepframes.store(frames);
}

uint32_t MATCH_getStepFrames()
{
    return g_timing.stepframes.load();
}

void MATCH_setInputRate(uint32_t rate)
{
    g_timing.inputrate.store(rate);
}

uint32_t MATCH_getInputRate()
{
    return g_timing.inputrate.load();
}

void MATCH_updateFrameTime()
{
    TimingBlock &block = g_timing.block;
    if (!g_timing.source)
        chooseTimeSource();
    uint32_t now = g_timing.source();
    block.elapsed = now - block.lastsource;
    int32_t delta = frameDelta(block.elapsed);
    // Kept current during a replay too, so the first frame after it does not count the replay's
    // whole duration.
    block.lastsource = now;
    int32_t sum = (int32_t)(block.framefraction + (uint32_t)delta);
    // The shift rounds down, so a negative delta works as well: fraction 0x4000 plus -0x8000 is
    // -0x4000, which steps -1 frame and leaves fraction 0xC000.
    block.framesstepped = sum >> 16;
    block.framefraction = (uint32_t)sum & 0xFFFFu;
    block.framecounter += (uint32_t)block.framesstepped;
    block.framedelta = delta;
}

uint32_t MATCH_readCycleCounter()
{
    return (uint32_t)CLOCK_rdtsc();
}

void MATCH_setTimeSource(MatchTimeSource source, uint32_t rate)
{
    g_timing.source = source;
    g_timing.sourcerate = rate;
    // Starts from the new clock's own reading, so the next elapsed time never mixes two clocks.
    g_timing.block.lastsource = source ? source() : 0;
}
