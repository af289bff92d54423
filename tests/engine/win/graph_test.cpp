// The game window on SDL's dummy video: events pushed into SDL's queue come
// out of the pump as the messages, keys and mouse state the game reads.
#include "engine/win/graph.h"

#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/input/key.h"
#include "engine/mem/heap.h"
#include "engine/input/mouse.h"
#include "engine/sys/poll.h"
#include "engine/sys/sys.h"
#include "engine/timer/timer.h"
#include "engine/win/keyring.h"
#include "platform/sdl/sdlkeys.h"
#include "platform/sdl/sdlvideo.h"
#include "platform/sdl/winmsg.h"
#include "tests/support/sdl_inject.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int g_quits = 0;
void countquit()
{
    g_quits++;
}

// Opens a fresh 640 by 480 window for each test. Inside these tests the name hides the engine's
// own Window type, which has to be written ::Window.
class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before GRAPH_init, so that the window is opened on the dummy video.
        sdldummy();
        g_quits = 0;
        GRAPH_setquitcallback(countquit);
        window = GRAPH_init(640, 480, 0);
        ASSERT_NE(window, nullptr);
        KEY_init();
        MOUSE_init();
        // The pump has to come before the flush, because handling the opening events could still
        // leave keys behind.
        GRAPH_pump(); // what SDL says of the new window
        KEY_flush();
        KEY_getstate(6); // takes the presses earlier tests left unread
    }
    // Closes one use of the window, so a test that has closed it itself must open another before
    // it ends.
    void TearDown() override
    {
        GRAPH_close();
        GRAPH_setquitcallback(nullptr);
    }
    // Queues a press and its release; nothing reaches the game's side before GRAPH_pump runs.
    void press(SDL_Scancode scancode, int mods = 0)
    {
        sdlpush(sdlkey(scancode, true, mods, window));
        sdlpush(sdlkey(scancode, false, mods, window));
    }
    WindowHandle window = nullptr;
};

TEST_F(Window, DummyWindowIsTheCurrentActiveWindow)
{
    EXPECT_TRUE(SDLVID_isup());
    EXPECT_EQ(GRAPH_window(), window);
    EXPECT_EQ(GRAPH_inputwindow(), window);
    EXPECT_EQ(GRAPH_isactive(), 1);
    EXPECT_EQ(GRAPH_state()->clientwidth, 640);
    EXPECT_EQ(GRAPH_state()->clientheight, 480);
    EXPECT_EQ(GRAPH_state()->ownswindow, 1);
}

TEST_F(Window, PageUpAndKeypadNineGiveOneKeyCodeAndNoCharacter)
{
    press(SDL_SCANCODE_PAGEUP);
    press(SDL_SCANCODE_KP_9, KMOD_NUM);
    // The keypad key gives the same code with and without Num Lock, and the final read of 0 shows
    // that no digit was queued as well.
    press(SDL_SCANCODE_KP_9);
    press(SDL_SCANCODE_F1);
    press(SDL_SCANCODE_F12);
    GRAPH_pump();
    EXPECT_EQ(GRAPH_readkey(), 73 * 65536 + 18688);
    EXPECT_EQ(GRAPH_readkey(), 73 * 65536 + 18688);
    EXPECT_EQ(GRAPH_readkey(), 73 * 65536 + 18688);
    EXPECT_EQ(GRAPH_readkey(), 59 * 65536 + 15104);
    EXPECT_EQ(GRAPH_readkey(), 88 * 65536 + 34816);
    EXPECT_EQ(GRAPH_readkey(), 0);
}

TEST_F(Window, LettersBecomeCharactersWithTheModifiersHeld)
{
    press(SDL_SCANCODE_A);
    // Shift is sent as a key event of its own and also in the modifiers of the key it affects, as
    // a real keyboard would report it.
    sdlpush(sdlkey(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT, window));
    press(SDL_SCANCODE_1, KMOD_LSHIFT); // scan code 2
    sdlpush(sdlkey(SDL_SCANCODE_LSHIFT, false, 0, window));
    sdlpush(sdlkey(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL, window));
    press(SDL_SCANCODE_A, KMOD_LCTRL);
    sdlpush(sdlkey(SDL_SCANCODE_LCTRL, false, 0, window));
    press(SDL_SCANCODE_RETURN);
    GRAPH_pump();
    EXPECT_EQ(KEY_read(), 'a');
    EXPECT_EQ(KEY_read(), '!');
    // Control with A gives the control character 1, not a letter.
    EXPECT_EQ(KEY_read(), 1);
    EXPECT_EQ(KEY_read(), 13);
    EXPECT_EQ(KEY_read(), 0);
}

TEST_F(Window, CapsLockOfTheKeyboardGivesCapitals)
{
    KEY_setlock(0, 1);
    press(SDL_SCANCODE_A);
    // Caps Lock acts on letters alone, so this key still gives the digit and not its shifted sign.
    press(SDL_SCANCODE_1);
    GRAPH_pump();
    EXPECT_EQ(KEY_read(), 'A');
    EXPECT_EQ(KEY_read(), '1');
    KEY_setlock(0, 0);
}

TEST(WindowLocks, NewWindowSwitchesTheLockKeysOff)
{
    sdldummy();
    // All three locks are switched on first, so the zeros below must come from opening the window.
    for (int lock = 0; lock < 3; lock++)
        KEY_setlock(lock, 1);
    ASSERT_NE(GRAPH_init(640, 480, 0), nullptr);
    for (int lock = 0; lock < 3; lock++)
        EXPECT_EQ(SDLKEY_getlock(lock), 0) << lock;
    GRAPH_close();
}

TEST_F(Window, PlacementKeepsTheStateRecord)
{
    GRAPH_setfixedpos(1, 10, 20);
    // The fixed position overrides the 300, 300 asked for here, and a size of 0 by 0 keeps the
    // current one.
    GRAPH_resize(300, 300, 0, 0);
    EXPECT_EQ(GRAPH_state()->x, 10);
    EXPECT_EQ(GRAPH_state()->y, 20);
    EXPECT_EQ(GRAPH_state()->clientwidth, 640);
    // Releases the fixed position, so the next resize is placed where it asks.
    GRAPH_setfixedpos(0, 0, 0);
    GRAPH_resize(40, 50, 320, 200);
    EXPECT_EQ(GRAPH_state()->x, 40);
    EXPECT_EQ(GRAPH_state()->y, 50);
    EXPECT_EQ(GRAPH_state()->clientwidth, 320);
    EXPECT_EQ(GRAPH_state()->clientheight, 200);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
}

TEST_F(Window, MessagesPostedFromAnotherThreadWaitForThePump)
{
    std::thread poster([] { EXPECT_EQ(GRAPH_postmessage(WINMSG_KEYDOWN, (73 << 16) | 1, 33, 1), 0); });
    // Joining first makes sure the message has been posted. The poster asked for immediate
    // handling, yet the count is still 0, because off the main thread the message waits for the
    // pump.
    poster.join();
    EXPECT_EQ(GRAPH_keycount(), 0);
    GRAPH_pump();
    EXPECT_EQ(GRAPH_readkey(), 73 * 65536 + 18688);
}

TEST_F(Window, PostedKeyDownGivesItsCharacterAsATypedOneDoes)
{
    // 'A' (virtual key 65, scan code 30), posted from another thread.
    std::thread poster([] { EXPECT_EQ(GRAPH_postmessage(WINMSG_KEYDOWN, (30 << 16) | 1, 65, 0), 1); });
    poster.join();
    GRAPH_pump();
    // Virtual key 65 is the code of the capital, but without Shift or Caps Lock the character is
    // the small letter.
    EXPECT_EQ(GRAPH_readkey(), 30 * 65536 + 'a');
    EXPECT_EQ(GRAPH_readkey(), 0);
}

TEST_F(Window, HeldKeysReachTheKeyboardTable)
{
    sdlpush(sdlkey(SDL_SCANCODE_UP, true, 0, window));
    sdlpush(sdlkey(SDL_SCANCODE_SPACE, true, 0, window));
    GRAPH_pump();
    auto *table = static_cast<KeyStateTable *>(KEY_getstate(6));
    ASSERT_NE(table, nullptr);
    // The up arrow is an extended key with scan code 72, and extended keys sit 128 higher in this
    // table: 72 + 128 = 200. A held key reads 0x80.
    EXPECT_EQ(table->keys[200], 0x80);
    EXPECT_EQ(table->keys[57], 0x80);
    EXPECT_EQ(table->keys[30], 0);
    sdlpush(sdlkey(SDL_SCANCODE_UP, false, 0, window));
    GRAPH_pump();
    // The state is fetched again after the pump to see the release; space was not released and
    // still reads 0x80.
    table = static_cast<KeyStateTable *>(KEY_getstate(6));
    EXPECT_EQ(table->keys[200], 0);
    EXPECT_EQ(table->keys[57], 0x80);
}

TEST_F(Window, WheelAndMouseMovementArriveAsTheGameReadsThem)
{
    // The count carries on from earlier tests, so the difference is checked: 2 - 1 = 1.
    int before = MOUSE_wheelcount();
    sdlpush(sdlwheel(2, window));
    sdlpush(sdlwheel(-1, window));
    GRAPH_pump();
    EXPECT_EQ(MOUSE_wheelcount(), before + 1);

    sdlpush(sdlmotion(123, 45, 1, 1, window));
    GRAPH_pump();
    int buttons = -1, x = 0, y = 0;
    MOUSE_getpos(&buttons, &x, &y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(buttons, 0);

    MOUSE_setstate(7, 2);
    MOUSE_setarea(0, 0, 0, 640, 480, 100);
    MOUSE_setstate(3, 620);
    MOUSE_setstate(4, 100);
    // The position now follows the relative movement, not the 0, 0 given as coordinates. From 620,
    // 100 it goes to 670, 80, and x is held at the area's edge, 640.
    sdlpush(sdlmotion(0, 0, 50, -20, window));
    GRAPH_pump();
    auto *state = reinterpret_cast<MouseState *>(MOUSE_getstate(6));
    EXPECT_EQ(state->x, 640);
    EXPECT_EQ(state->y, 80);
    MOUSE_setstate(7, 4);
}

TEST_F(Window, CloseEndsInTheQuitCallback)
{
    sdlpush(sdlwindowevent(SDL_WINDOWEVENT_CLOSE, window));
    // The event first becomes a close message, which in turn queues the quit, so two pumps are
    // allowed. The count must still be one.
    GRAPH_pump();
    GRAPH_pump();
    EXPECT_EQ(g_quits, 1);
}

// Runs at exit in the child process below and reports on stderr, where the death test looks for
// the text. Null pixels mean that no window is current.
void reportcurrentwindow()
{
    std::fprintf(stderr, WINDOW_current()->pixels ? "a window is current at the end\n" : "none current at the end\n");
}

TEST_F(Window, QuitPollLeavesNoWindowCurrentBeforeTheEnd)
{
    // The block runs in a child process, so its heap, exit handler and exit stay out of the other
    // tests. Codes 3 and 4 mark the two ways it can go wrong; the expected end is 0.
    EXPECT_EXIT(
        {
            MEM_init(1 << 20);
            ::Window *page = WINDOW_createin(8, 8, 16, 0);
            if (!page || !WINDOW_set(page) || !WINDOW_current()->pixels) {
                std::fprintf(stderr, "no window to make current\n");
                std::exit(4);
            }
            SYS_atexit(reportcurrentwindow);
            GRAPH_setquitcallback(nullptr);
            sdlpush(sdlwindowevent(SDL_WINDOWEVENT_CLOSE, window));
            GRAPH_pump();
            GRAPH_pump();
            for (int tick = 0; tick < 100; tick++) {
                // With no quit callback set, the program's end is left to a poll driven by timer
                // ticks. The ticks are simulated, and the limit of 100 keeps a failure from
                // hanging.
                TIMER_simulatetick();
                POLL_system(0);
            }
            std::fprintf(stderr, "the quit poll never ran\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "none current at the end");
}

TEST_F(Window, FocusLossMakesTheDisplayInactiveUntilItReturns)
{
    DISPLAY_installfocus(); // as the first display switch does
    // Held down across the focus loss, with no release sent, so the entry can be cleared only by
    // the loss itself.
    sdlpush(sdlkey(SDL_SCANCODE_A, true, 0, window));
    sdlpush(sdlwindowevent(SDL_WINDOWEVENT_FOCUS_LOST, window));
    GRAPH_pump();
    EXPECT_EQ(GRAPH_isactive(), 0);
    EXPECT_NE(DISPLAY_isinactive(), 0);
    EXPECT_EQ(GRAPH_keydown()[30], 0) << "keys held are forgotten";
    // The pump merely marks the display inactive. Suspending and resuming happen when
    // DISPLAY_checkactive is called, so it is needed after each change of focus.
    DISPLAY_checkactive();
    EXPECT_EQ(DISPLAY_issuspended(), 1);
    sdlpush(sdlwindowevent(SDL_WINDOWEVENT_FOCUS_GAINED, window));
    GRAPH_pump();
    EXPECT_EQ(DISPLAY_isinactive(), 0);
    DISPLAY_checkactive();
    EXPECT_EQ(DISPLAY_issuspended(), 0);
}

TEST_F(Window, NewWindowReplacesTheOldAndAFlagChangeOnlyRecentres)
{
    WindowHandle second = GRAPH_init(320, 240, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GRAPH_window(), second);
    EXPECT_EQ(GRAPH_state()->clientwidth, 320);
    // Asking for another full-screen flag gives back the same window with the new size, and the
    // flag in the state stays 0.
    EXPECT_EQ(GRAPH_init(400, 300, 1), second);
    EXPECT_EQ(GRAPH_state()->fullscreen, 0);
    EXPECT_EQ(GRAPH_state()->clientwidth, 400);
    // One window, one user: the replaced window's close took the first
    // call's, and a re-centring is not a user of its own.
    GRAPH_close();
    EXPECT_EQ(GRAPH_window(), nullptr);
    EXPECT_FALSE(SDLVID_isup());
    // The handle refers to a closed window from here on.
    window = nullptr;
    ASSERT_NE(GRAPH_init(640, 480, 0), nullptr) << "for the fixture's close";
}

TEST(WindowClose, LastCloseLeavesNoWindowAndStopsTheVideo)
{
    // Done without the fixture, whose TearDown would close the window a second time.
    sdldummy();
    ASSERT_NE(GRAPH_init(640, 480, 0), nullptr);
    GRAPH_close();
    EXPECT_EQ(GRAPH_window(), nullptr);
    EXPECT_FALSE(SDLVID_isup());
    EXPECT_EQ(GRAPH_isactive(), 0);
}

TEST(SingleInstance, SecondProcessWithTheSameUserFolderSaysSoAndEnds)
{
    sdldummy();
    // A folder of its own keeps this test apart from any copy running with the usual user folder.
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    // Has to be set before GRAPH_appname, which looks for a running copy by way of this folder.
    // The child inherits it through fork.
    setenv("ZANT_USER_DIR", folder.path().c_str(), 1);
    ASSERT_EQ(GRAPH_appname("ZANT 2001 Test"), 0);
    ASSERT_NE(GRAPH_init(640, 480, 0), nullptr);

    int pipefd[2];
    // Created before the fork so that both processes hold its ends.
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    if (child == 0) {
        // Sends the child's stderr into the pipe, where the parent can read the message.
        dup2(pipefd[1], 2);
        GRAPH_appname("ZANT 2001 Test");
        _exit(99); // not reached: the second copy ends in GRAPH_appname
    }
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the stream.
    close(pipefd[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = read(pipefd[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, (size_t)n);
    close(pipefd[0]);
    int status = 0;
    // Waiting after the pipe is drained avoids a deadlock with a child blocked on a full pipe.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // An exit code of 99 would mean that GRAPH_appname had returned in the second copy.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The name is set once per process: another case may have named it first.
    std::string name = GRAPH_getappname();
    EXPECT_NE(said.find(name + " is already running"), std::string::npos) << said;

    // Rebuilds the file name from the application name: characters other than letters, digits,
    // hyphen and underscore become underscores, so "my game" gives "my_game.raise".
    for (char &c : name) {
        if (!std::isalnum((unsigned char)c) && c != '-' && c != '_')
            c = '_';
    }
    std::string request = folder.file(name + ".raise");
    EXPECT_TRUE(std::filesystem::exists(request)) << "the first copy was told";
    // The running copy answers from within its pump, and the file's removal is the sign of it.
    // Several passes are allowed because the answer need not come on the first.
    for (int pass = 0; pass < 64; pass++)
        GRAPH_pump();
    EXPECT_FALSE(std::filesystem::exists(request)) << "the first copy answered";
    EXPECT_EQ(GRAPH_window() != nullptr, true);
    GRAPH_close();
    // The environment outlasts the test, and later ones must not be pointed at this temporary
    // folder.
    unsetenv("ZANT_USER_DIR");
}

} // namespace
