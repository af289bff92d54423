// Input sampled on another thread, as the input-device manager's tick does,
// while the main thread pumps SDL events and counts the joysticks. Worth
// running under ThreadSanitizer: the values must arrive whole and no record
// may be written by both threads.
#include "engine/input/inputstate.h"
#include "engine/input/joy.h"
#include "engine/input/key.h"
#include "engine/input/mouse.h"
#include "engine/win/graph.h"
#include "tests/support/sdl_inject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct Seen {
    std::atomic<bool> stop{false};
    std::atomic<int> keys{0};   // keys taken from the ring
    std::atomic<int> upheld{0}; // samples with the up arrow held
    std::atomic<int> badmouse{0};
    std::atomic<int> joystick{-1};
    std::atomic<int> joyreads{0};
    std::atomic<int> badjoy{0};
};

void sample(Seen *seen)
{
    while (!seen->stop.load()) {
        const auto *table = static_cast<const KeyStateTable *>(KEY_getstate(INPUT_STATE_DEVICE));
        if (table && (table->keys[200] & 0x80))
            seen->upheld++;
        while (KEY_read())
            seen->keys++;
        int buttons = 0, x = 0, y = 0;
        MOUSE_getpos(&buttons, &x, &y);
        if (x < 0 || x > 640 || y < 0 || y > 480)
            seen->badmouse++;
        uint32_t jx = 0, jy = 0;
        if (JOY_read(seen->joystick.load(), nullptr, &jx, &jy, nullptr, nullptr, nullptr, nullptr, nullptr)) {
            seen->joyreads++;
            if (jx != 32768 || jy != 32768)
                seen->badjoy++;
        }
        std::this_thread::yield();
    }
}

TEST(TickRead, KeysMouseAndJoysticksSampledWhileThePumpRuns)
{
    sdldummy();
    WindowHandle window = GRAPH_init(640, 480, 0);
    ASSERT_NE(window, nullptr);
    KEY_init();
    MOUSE_init();
    GRAPH_pump();
    KEY_flush();

    ASSERT_GE(sdlattachpad("Tick Pad", 2, 4), 0) << SDL_GetError();
    Seen seen;
    seen.joystick.store(JOY_count() - 1);
    std::thread sampler(sample, &seen);
    constexpr int ROUNDS = 200;
    for (int round = 0; round < ROUNDS; round++) {
        sdlpush(sdlkey(SDL_SCANCODE_UP, true, 0, window));
        sdlpush(sdlkey(SDL_SCANCODE_A, true, 0, window));
        sdlpush(sdlkey(SDL_SCANCODE_A, false, 0, window));
        sdlpush(sdlmotion(round % 640, round % 480, 1, 1, window));
        sdlpush(sdlwheel(1, window));
        GRAPH_pump();
        // A pad plugged in while the tick reads the first one.
        if (round == ROUNDS / 2)
            sdlattachpad("Second Tick Pad", 2, 4);
        JOY_count();
        if (round % 4 == 3) {
            sdlpush(sdlkey(SDL_SCANCODE_UP, false, 0, window));
            GRAPH_pump();
        }
        std::this_thread::yield();
    }
    sdlpush(sdlkey(SDL_SCANCODE_UP, true, 0, window));
    GRAPH_pump();
    // Let the sampler see the last state before it stops. A loaded machine
    // may not schedule it for a while, so wait on time, not on a count.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((seen.upheld.load() == 0 || seen.joyreads.load() == 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seen.stop.store(true);
    sampler.join();
    while (KEY_read())
        seen.keys++;

    // Each round pushes the up arrow's key code and an 'a'; a ring the
    // sampler did not empty in time lost its oldest.
    EXPECT_GT(seen.keys.load(), 0);
    EXPECT_LE(seen.keys.load(), 2 * ROUNDS + 1);
    EXPECT_GT(seen.upheld.load(), 0);
    EXPECT_EQ(seen.badmouse.load(), 0);
    EXPECT_GT(seen.joyreads.load(), 0);
    EXPECT_EQ(seen.badjoy.load(), 0) << "a pad at rest reads centred";
    GRAPH_close();
}

} // namespace
