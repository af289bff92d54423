// A whole headless match allocates nothing once it is set up: in each
// period's frames no C++ allocation, and the engine's heaps hold as much
// free room at every frame as at the first counted. A period's first few
// frames finish its set-up (the shell resumes and the frame rates are read
// from the registry again), so counting starts at its tenth frame.
#include "game/match/match.h"

#include "game/match/ai.h"

#include "engine/mem/heap.h"
#include "engine/timer/timer.h"
#include "game/comm/netgame.h"
#include "game/app/ctrl.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"
#include "tests/support/match_install.h"
#include "tests/support/sdl_inject.h"
#include "tests/support/kickoff_controllers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_allocations{0};

constexpr uint32_t kSetUpFrames = 10;

struct Watch {
    uint32_t frames = 0;
    int32_t firstFree = -1;
    uint32_t heapChanges = 0;
    uint64_t allocations = 0;
    uint32_t played = 0;
    bool over = false;
};
Watch g_watch;

void frameStart()
{
    // Play is over at the final whistle: what follows is the presentation's
    // end of the match and the front end's end-of-match menu, which loads
    // its screen.
    uint32_t flags = AI_getState()->periodFlags;
    if ((flags & PERIOD_FINAL) && (flags & PERIOD_OVER)) {
        g_watch.over = true;
        g_counting = false;
    }
    closeKickoffControllers();
    TIMER_simulatetick();
    if (g_watch.over)
        return;
    if (++g_watch.frames == kSetUpFrames) {
        g_watch.firstFree = MEM_totalfree();
        g_allocations = 0;
        g_counting = true;
    } else if (g_watch.frames > kSetUpFrames && MEM_totalfree() != g_watch.firstFree) {
        g_watch.heapChanges++;
        g_watch.firstFree = MEM_totalfree();
    }
}

void afterFrameLoop(uint32_t result)
{
    (void)result;
    g_counting = false;
    g_watch.allocations += g_allocations;
    g_watch.played += g_watch.frames;
    g_watch.frames = 0;
}

void afterFixedSettings(SettingsRecord *settings)
{
    SETTINGS_setHalfLength(settings, 1); // 4 minutes
}

class MatchAllocation : public MatchInstallTest {};

TEST_F(MatchAllocation, AWholeMatchAllocatesNothingAfterItsSetUp)
{
    sdldummy();
    TIMER_shutdown();
    NETGAME_control(0, nullptr, 0);
    CTRL_command(0, nullptr, 0);
    SETTINGS_selectMatchCopy(0);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    MatchHooks hooks{};
    hooks.afterFixedSettings = afterFixedSettings;
    hooks.frameStart = frameStart;
    hooks.afterFrameLoop = afterFrameLoop;
    hooks.stepFrames = 1;
    hooks.noInterpolation = 1;
    MATCH_setHooks(&hooks);
    g_watch = Watch{};
    RNG_seed(7);
    MATCH_prepare();
    ASSERT_EQ(MATCH_isLoaded(), 1);
    MATCH_play();
    MATCH_unload();
    MATCH_setHooks(nullptr);
    CTRL_command(1, nullptr, 0);
    SETTINGS_selectMatchCopy(0);
    EXPECT_GT(g_watch.played, 28000u);
    EXPECT_EQ(g_watch.allocations, 0u);
    EXPECT_EQ(g_watch.heapChanges, 0u);
}

} // namespace

// The counting allocation: every new of the test program comes here, and
// its blocks go back to the allocator they came from.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size)
{
    if (g_counting)
        g_allocations++;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
