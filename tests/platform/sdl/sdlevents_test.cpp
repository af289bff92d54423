/*
 * Checks how SDL events become messages in the manner of Windows, and how key and mouse state
 * builds up beside them. One event goes through SDLEV_translate, which hands the resulting
 * messages to a callback that collects them. The same call updates the keys that SDLEV_key and
 * SDLEV_readkeys report and the movement that SDLEV_readmouse reports. That state outlives a test,
 * so the tests clear it or read it away.
 */
#include "platform/sdl/sdlevents.h"

#include "platform/sdl/winmsg.h"
#include "tests/support/sdl_inject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The callback gets nothing but the message, so it and translate share this list.
std::vector<SdlMessage> &seen()
{
    static std::vector<SdlMessage> messages;
    return messages;
}

void record(const SdlMessage &message)
{
    seen().push_back(message);
}

// Returns a copy, so an earlier result stays whole when the next call empties the list.
std::vector<SdlMessage> translate(const SDL_Event &event)
{
    seen().clear();
    SDLEV_translate(event, record);
    return seen();
}

TEST(SdlEvents, KeyDownCarriesScanCodeExtendedFlagAndRepeatCount)
{
    auto up = translate(sdlkey(SDL_SCANCODE_UP, true));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, WINMSG_KEYDOWN);
    EXPECT_EQ(up[0].wparam, 38u);
    // In lparam the repeat count fills the low 16 bits and the scan code follows from bit 16, with
    // the extended and released flags kept in bits of their own.
    EXPECT_EQ(((uint32_t)up[0].lparam >> 16) & 0x7F, 72u);
    EXPECT_TRUE((uint32_t)up[0].lparam & WINKEY_EXTENDED);
    EXPECT_EQ((uint32_t)up[0].lparam & 0xFFFF, 1u);

    auto pad = translate(sdlkey(SDL_SCANCODE_KP_8, true, KMOD_NUM));
    ASSERT_EQ(pad.size(), 1u);
    EXPECT_EQ(pad[0].wparam, 104u);
    EXPECT_FALSE((uint32_t)pad[0].lparam & WINKEY_EXTENDED);
    // Keypad 8 and the up arrow share scan code 72. In the key state an extended key lies 128
    // higher, so the arrow is at 72 + 128 = 200 and both can be held at once.
    EXPECT_EQ(SDLEV_key(72), 0x80);
    EXPECT_EQ(SDLEV_key(200), 0x80);

    auto release = translate(sdlkey(SDL_SCANCODE_UP, false));
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].message, WINMSG_KEYUP);
    EXPECT_TRUE((uint32_t)release[0].lparam & WINKEY_RELEASED);
    EXPECT_EQ(SDLEV_key(200), 0);
    // Keypad 8 was never let go, so it is this call that brings it up.
    SDLEV_clearkeys();
    EXPECT_EQ(SDLEV_key(72), 0);
}

TEST(SdlEvents, APressLetGoBeforeTheNextReadReadsAsDownOnce)
{
    SDLEV_clearkeys();
    uint8_t keys[256];
    // Tapped between two reads: down in the next read only.
    translate(sdlkey(SDL_SCANCODE_ESCAPE, true));
    translate(sdlkey(SDL_SCANCODE_ESCAPE, false));
    EXPECT_EQ(SDLEV_key(1), 0) << "the held state shows it let go";
    // A read reports the keys held now together with those pressed since the last read, then
    // forgets the latter. A quick tap is thus not lost between two reads.
    SDLEV_readkeys(keys);
    EXPECT_EQ(keys[1], 0x80);
    SDLEV_readkeys(keys);
    EXPECT_EQ(keys[1], 0);
    // Held across reads: down in every read, up once let go.
    translate(sdlkey(SDL_SCANCODE_SPACE, true));
    for (int read = 0; read < 3; read++) {
        SDLEV_readkeys(keys);
        EXPECT_EQ(keys[57], 0x80) << read;
    }
    translate(sdlkey(SDL_SCANCODE_SPACE, false));
    SDLEV_readkeys(keys);
    EXPECT_EQ(keys[57], 0);
    // Focus lost: a press not yet read is forgotten too.
    translate(sdlkey(SDL_SCANCODE_A, true));
    translate(sdlkey(SDL_SCANCODE_A, false));
    SDLEV_clearkeys();
    SDLEV_readkeys(keys);
    EXPECT_EQ(keys[30], 0);
}

TEST(SdlEvents, KeysWithAltHeldAreSystemKeys)
{
    auto tab = translate(sdlkey(SDL_SCANCODE_TAB, true, KMOD_LALT));
    ASSERT_EQ(tab.size(), 1u);
    EXPECT_EQ(tab[0].message, WINMSG_SYSKEYDOWN);
    // F10 counts as a system key even without Alt, as it does on Windows.
    auto f10 = translate(sdlkey(SDL_SCANCODE_F10, true));
    EXPECT_EQ(f10[0].message, WINMSG_SYSKEYDOWN);
    auto f10up = translate(sdlkey(SDL_SCANCODE_F10, false));
    EXPECT_EQ(f10up[0].message, WINMSG_SYSKEYUP);
    // Tab was pressed but not released, and would otherwise stay down for the tests that follow.
    SDLEV_clearkeys();
}

TEST(SdlEvents, MouseMessagesPackThePointAndCountTheMovement)
{
    SdlMouseDelta discard;
    // Reading hands out the movement counted so far and starts again from zero, which drops what
    // earlier tests left.
    SDLEV_readmouse(&discard);
    auto move = translate(sdlmotion(300, 200, 5, -3));
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].message, WINMSG_MOUSEMOVE);
    EXPECT_EQ(WINMSG_low((uint32_t)move[0].lparam), 300);
    EXPECT_EQ(WINMSG_high((uint32_t)move[0].lparam), 200);

    auto wheel = translate(sdlwheel(2));
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(wheel[0].message, WINMSG_MOUSEWHEEL);
    // One wheel step counts 120, so two steps give 240, carried in the high half of wparam.
    EXPECT_EQ(WINMSG_high((uint32_t)wheel[0].wparam), 240);

    SDL_Event click = {};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_RIGHT;
    // The second press of a double click becomes a double-click message in place of a plain press,
    // but the button still counts as held.
    click.button.clicks = 2;
    click.button.x = 10;
    click.button.y = 20;
    auto twice = translate(click);
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_EQ(twice[0].message, WINMSG_RBUTTONDBLCLK);
    EXPECT_EQ(twice[0].wparam & WINMOUSE_RIGHT, WINMOUSE_RIGHT);

    SdlMouseDelta delta;
    SDLEV_readmouse(&delta);
    // The totals cover the events since the first read: 5 and -3 from the motion, 2 * 120 = 240
    // from the wheel, and the right button at index 1.
    EXPECT_EQ(delta.dx, 5);
    EXPECT_EQ(delta.dy, -3);
    EXPECT_EQ(delta.dwheel, 240);
    EXPECT_EQ(delta.buttons[1], 0x80);
    SDLEV_readmouse(&delta);
    EXPECT_EQ(delta.dx, 0);
    EXPECT_EQ(delta.dwheel, 0);
    // Lets the right button go, so that it is not held in later tests.
    click.type = SDL_MOUSEBUTTONUP;
    translate(click);
}

TEST(SdlEvents, WindowEventsBecomeActivationFocusAndClose)
{
    auto lost = translate(sdlwindowevent(SDL_WINDOWEVENT_FOCUS_LOST, nullptr));
    ASSERT_EQ(lost.size(), 3u);
    EXPECT_EQ(lost[0].message, WINMSG_ACTIVATE);
    EXPECT_EQ(lost[0].wparam, 0u);
    EXPECT_EQ(lost[1].message, WINMSG_ACTIVATEAPP);
    EXPECT_EQ(lost[1].wparam, 0u);
    EXPECT_EQ(lost[2].message, WINMSG_KILLFOCUS);

    // The order differs from losing focus: the application message comes first here, and the focus
    // message is last in both.
    auto gained = translate(sdlwindowevent(SDL_WINDOWEVENT_FOCUS_GAINED, nullptr));
    ASSERT_EQ(gained.size(), 3u);
    EXPECT_EQ(gained[0].message, WINMSG_ACTIVATEAPP);
    EXPECT_EQ(gained[0].wparam, 1u);
    EXPECT_EQ(gained[2].message, WINMSG_SETFOCUS);

    auto close = translate(sdlwindowevent(SDL_WINDOWEVENT_CLOSE, nullptr));
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].message, WINMSG_CLOSE);

    // SDL sends its quit event in addition when the last window closes, so a message for it would
    // ask to close twice.
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(translate(quit).empty());
}

} // namespace
