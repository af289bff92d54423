// The keyboard module: translation with the keys held on the device (fed by
// SDL events through the host pump), reading through the ring and hot keys.
#include "engine/input/key.h"

#include "engine/input/inputstate.h"
#include "engine/sys/keysub.h"
#include "engine/timer/timer.h"
#include "engine/win/keyring.h"
#include "platform/sdl/sdlevents.h"
#include "platform/sdl/sdlkeys.h"
#include "tests/support/abortcapture.h"
#include "tests/support/sdl_inject.h"

#include <gtest/gtest.h>

namespace {

// The pump needs somewhere to send its messages; these tests want just the change it makes to the
// keys held.
void ignore(const SdlMessage &)
{
}

// The keys held, the Caps Lock latch, the ring and the installed reader outlive a test, so both
// ends of the fixture bring back a known state.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        KEY_init();
        SDLEV_clearkeys();
        KEY_flush();
    }
    void TearDown() override
    {
        SDLEV_clearkeys();
        // The latch turns over with each Caps Lock, so one more is sent if a test left it on.
        if (KEY_capslatch())
            KEY_translate(58, 0);
        // One test removes the reader; without this the next one would read nothing.
        KEY_setstate(INPUT_STATE_READER, reinterpret_cast<intptr_t>(KEY_nextkey));
        KEY_shutdown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // The device sees the key held, as after a person pressed it.
    void hold(SDL_Scancode scancode)
    {
        // Two steps: the event is queued in SDL, and the pump then marks the key as held. It stays
        // held until the keys are cleared.
        sdlpush(sdlkey(scancode, true));
        SDLEV_pump(ignore);
    }
};

TEST_F(Keyboard, ShiftTwoIsExclamationAndCtrlAIsOne)
{
    EXPECT_EQ(KEY_translate(3, 0), '2');
    hold(SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(KEY_translate(2, 0), '!');
    // A function key has no character, so it gives its scan code in the high byte: 59 is 0x3B,
    // hence 0x3B00, with Shift or Ctrl alike.
    EXPECT_EQ(KEY_translate(59, 0), 0x3B00);
    SDLEV_clearkeys();
    hold(SDL_SCANCODE_RCTRL);
    EXPECT_EQ(KEY_translate(30, 0), 1);
    EXPECT_EQ(KEY_translate(59, 0), 0x3B00);
    hold(SDL_SCANCODE_RALT);
    // Ctrl is still held here, and the result is Alt's: scan code 30 as 0x1E00, not 1.
    EXPECT_EQ(KEY_translate(30, 0), 0x1E00) << "Alt comes before Ctrl";
}

TEST_F(Keyboard, CapsLockTwiceReturnsToThePlainTable)
{
    EXPECT_EQ(KEY_translate(58, 0), 0) << "Caps Lock itself gives no key";
    EXPECT_EQ(KEY_translate(16, 0), 'Q');
    // The latch changes letters and leaves the digit row alone, unlike Shift.
    EXPECT_EQ(KEY_translate(2, 0), '1');
    EXPECT_EQ(KEY_translate(58, 0), 0);
    EXPECT_EQ(KEY_translate(16, 0), 'q');
}

TEST_F(Keyboard, ReaderTakesTheRingAndHotKeysConsumeTheirKey)
{
    // Static because the hot key's routine is a plain function and can capture nothing; it is
    // zeroed for each run.
    static int calls;
    calls = 0;
    interpretsub(0x4400, [] { calls++; }); // F10
    GRAPH_pushkey('z', 44, 0);
    GRAPH_pushkey(0x4400, 68, 0);
    GRAPH_pushkey('x', 45, 0);
    EXPECT_EQ(KEY_peek(), 'z');
    EXPECT_EQ(KEY_read(), 'z');
    EXPECT_EQ(KEY_read(), 0) << "the hot key is consumed";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(KEY_wait(0), 'x') << "a waiting key returns at once";
    interpretunsub(0x4400);

    GRAPH_pushkey('y', 21, 0);
    KEY_setstate(INPUT_STATE_READER, 0);
    EXPECT_EQ(KEY_read(), 0) << "no reader installed";
    // The failed read left the key in the ring, and reading it raw does not go through the reader.
    EXPECT_EQ(KEY_nextraw(), 'y');
    GRAPH_pushkey('y', 21, 0);
    KEY_flush();
    EXPECT_EQ(GRAPH_keycount(), 0);
}

TEST_F(Keyboard, TimedWaitsEndWithTheKeyOrEmptyHandedWhenTheTimeIsUp)
{
    ASSERT_EQ(TIMER_init(100), 100);
    EXPECT_EQ(KEY_wait(2), 0) << "nothing came in two ticks";
    TIMER_setdeadline(TIMER_ticks() + 2);
    EXPECT_EQ(KEY_waitdeadline(), 0);
    EXPECT_EQ(TIMER_deadlinepassed(), 1);
    GRAPH_pushkey('q', 16, 0);
    // The limit is far longer than needed, so the key must end the wait, not the time.
    TIMER_setdeadline(TIMER_ticks() + 1000);
    EXPECT_EQ(KEY_waitdeadline(), 'q');
    GRAPH_pushkey('w', 17, 0);
    EXPECT_EQ(KEY_wait(1000), 'w');
    TIMER_shutdown();
}

TEST_F(Keyboard, RingSizeItemAndTheDeviceTable)
{
    // A ring of size 0 is raised to 1.
    KEY_setstate(INPUT_STATE_RINGSIZE, 0);
    EXPECT_EQ(GRAPH_keyringsize(), 1);
    KEY_setstate(INPUT_STATE_RINGSIZE, 32);
    hold(SDL_SCANCODE_UP);
    auto *table = static_cast<KeyStateTable *>(KEY_getstate(INPUT_STATE_DEVICE));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->lead, 256u);
    EXPECT_EQ(table->keys[200], 0x80);
    KEY_release();
    EXPECT_EQ(KEY_getstate(INPUT_STATE_DEVICE), nullptr) << "no device";
    EXPECT_EQ(KEY_translate(16, 0), 'q') << "nothing held without a device";
}

TEST_F(Keyboard, InformationRecordIsMadeWithoutTheDeviceAndBadItemsAreMisuse)
{
    // The device is shut down first, so the record must be made without it.
    KEY_shutdown();
    auto *about = static_cast<InputAbout *>(KEY_getstate(INPUT_STATE_ABOUT));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->size, 540u);
    EXPECT_EQ(about->devicetype, INPUT_DEVICE_KEYBOARD);

    capturedaborts().clear();
    DBG_setabort(captureabort);
    EXPECT_EQ(KEY_getstate(5), nullptr);
    KEY_setstate(3, 1);
    // Taken out before the checks, because a failing ASSERT leaves the test at once and would keep
    // the handler installed.
    DBG_setabort(nullptr);
    ASSERT_EQ(capturedaborts().size(), 2u);
    EXPECT_EQ(capturedaborts()[0], "[KEY] - Invalid getstate (5)\n");
    EXPECT_EQ(capturedaborts()[1], "[KEY] - Invalid setstate\n");
}

TEST(KeyboardType, TheLayoutSdlReportsGivesTheTypeTheKeyboardReads)
{
    // The characters of the key right of P and of the key left of Backspace.
    const struct {
        const char *layout;
        int rightofp, leftofbackspace;
        int type, subtype, japanese;
    } cases[] = {
        {"US", '[', '=', 4, 0, 0},
        {"JIS", '@', '^', 7, 3329, 1},
        {"German", 252 /* u umlaut */, 180 /* acute */, 4, 0, 0},
        {"French", '^', '=', 4, 0, 0},
        {"'@' alone", '@', '=', 4, 0, 0},
        {"unknown keys", 0, 0, 4, 0, 0},
    };
    for (const auto &c : cases) {
        int type = -1, subtype = -1;
        SDLKEY_typeoflayout(c.rightofp, c.leftofbackspace, &type, &subtype);
        EXPECT_EQ(type, c.type) << c.layout;
        EXPECT_EQ(subtype, c.subtype) << c.layout;
        EXPECT_EQ(KEY_typeisjapanese(type, subtype), c.japanese) << c.layout;
    }
    const struct {
        int type, subtype, japanese;
    } types[] = {{7, 3328, 0}, {7, 3329, 1}, {7, 3332, 1}, {7, 3333, 0}, {4, 3330, 0}};
    for (const auto &t : types)
        EXPECT_EQ(KEY_typeisjapanese(t.type, t.subtype), t.japanese) << t.type << "/" << t.subtype;
    // SDL's own keymap before any layout is read is the US one.
    EXPECT_EQ(KEY_isjapanese(), 0);
}

} // namespace
