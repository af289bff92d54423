// The default handlers, driven by messages sent straight to the dispatcher
// for a stand-in window: no SDL is started.
#include "engine/win/defhandlers.h"

#include "engine/win/graph.h"
#include "engine/win/keyhook.h"
#include "engine/win/keyring.h"
#include "engine/win/msgtable.h"
#include "platform/sdl/sdlvideo.h"
#include "platform/sdl/winmsg.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Made-up handles that name no real window. FAKE is the one SetUp adopts; OTHER stands for a
// window that is not the current one.
WindowHandle const FAKE = reinterpret_cast<WindowHandle>(0x1000);
WindowHandle const OTHER = reinterpret_cast<WindowHandle>(0x2000);

// Packs the key data of a message: repeat count in the low bits, scan code from bit 16, then the
// extended flag. Scan 73 with one repeat and no flag gives 0x490001.
intptr_t keylparam(int scan, int extended = 0, int repeat = 1)
{
    return (intptr_t)((uint32_t)repeat | (uint32_t)scan << 16 | (extended ? WINKEY_EXTENDED : 0));
}

int g_quits = 0;
void countquit()
{
    g_quits++;
}

class Defaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(SDLVID_isup()) << "these cases must not touch SDL";
        // Makes FAKE both the window and the input window, in windowed mode. The ring and the
        // key-down table outlive a test, so both are reset here as well.
        GRAPH_adoptwindow(FAKE, FAKE, 0);
        GRAPH_setkeyringsize(32);
        std::memset(GRAPH_keydown(), 0, 128);
    }
    // Undoes the settings a test may have changed, since they are process-wide and would reach the
    // next test.
    void TearDown() override
    {
        GRAPH_setkeyremap(nullptr);
        GRAPH_adoptwindow(nullptr, nullptr, 0);
        GRAPH_setquitcallback(nullptr);
        GRAPH_setkeyringsize(32);
    }
    // Returns what the dispatcher returns: 1 when a handler has dealt with the message, 0 when it
    // is left for further handling. Pass result to see the message's own answer as well.
    int send(uint32_t message, uintptr_t wparam, intptr_t lparam, intptr_t *result = nullptr,
             WindowHandle window = FAKE)
    {
        intptr_t ignored = 0;
        return GRAPH_dispatch(window, message, wparam, lparam, result ? result : &ignored);
    }
};

TEST_F(Defaults, PageUpAndKeypadNineReachTheRingAsOneKeyCode)
{
    EXPECT_EQ(send(WINMSG_KEYDOWN, 33, keylparam(73, 1)), 1);
    EXPECT_EQ(send(WINMSG_KEYDOWN, 105, keylparam(73, 0)), 1);
    EXPECT_EQ(send(WINMSG_KEYDOWN, 112, keylparam(59)), 1);
    EXPECT_EQ(send(WINMSG_SYSKEYDOWN, 123, keylparam(88)), 1);
    // A ring entry holds the scan code in its upper half and the key code in its lower half.
    // Virtual keys 33 and 105 share both, so the reader can't tell them apart.
    EXPECT_EQ(GRAPH_readkey(), 73 * 65536 + 18688);
    EXPECT_EQ(GRAPH_readkey(), 73 * 65536 + 18688);
    EXPECT_EQ(GRAPH_readkey(), 59 * 65536 + 15104);
    EXPECT_EQ(GRAPH_readkey(), 88 * 65536 + 34816);
    EXPECT_EQ(GRAPH_readkey(), 0);
    EXPECT_EQ(GRAPH_keydown()[73], 1);
}

TEST_F(Defaults, OtherKeysAreLeftForCharactersButMarkedDown)
{
    EXPECT_EQ(send(WINMSG_KEYDOWN, 'A', keylparam(30)), 0);
    EXPECT_EQ(GRAPH_keycount(), 0);
    EXPECT_EQ(GRAPH_keydown()[30], 1);
    EXPECT_EQ(GRAPH_state()->lastscan, 30);
    // The character message fills the ring, once per repeat, so a count of 3 gives three entries.
    EXPECT_EQ(send(WINMSG_CHAR, 'a', keylparam(30, 0, 3)), 1);
    EXPECT_EQ(GRAPH_keycount(), 3);
    EXPECT_EQ(GRAPH_readkey(), 30 * 65536 + 'a');
}

TEST_F(Defaults, RepeatsStopAtTheRingSize)
{
    GRAPH_setkeyringsize(4);
    // Forty repeats meet a ring of four entries; the surplus is dropped.
    send(WINMSG_KEYDOWN, 38, keylparam(72, 1, 40));
    EXPECT_EQ(GRAPH_keycount(), 4);
}

TEST_F(Defaults, ShiftKeyUpClearsBothShiftEntries)
{
    send(WINMSG_KEYDOWN, 16, keylparam(42));
    send(WINMSG_KEYDOWN, 16, keylparam(54));
    send(WINMSG_KEYDOWN, 'S', keylparam(31));
    // The release names scan code 54 alone, yet entry 42 is cleared too, while the unrelated key
    // 31 stays down.
    EXPECT_EQ(send(WINMSG_KEYUP, 16, keylparam(54)), 0);
    EXPECT_EQ(GRAPH_keydown()[42], 0);
    EXPECT_EQ(GRAPH_keydown()[54], 0);
    EXPECT_EQ(GRAPH_keydown()[31], 1);
    send(WINMSG_SYSKEYUP, 'S', keylparam(31));
    EXPECT_EQ(GRAPH_keydown()[31], 0);
}

TEST_F(Defaults, RemapTableTranslatesScanCodes)
{
    uint8_t remap[128];
    for (int i = 0; i < 128; i++)
        remap[i] = (uint8_t)i;
    // The table is the identity except here, so the key must show up under 44 and leave 30 clear.
    remap[30] = 44;
    GRAPH_setkeyremap(remap);
    send(WINMSG_KEYDOWN, 'A', keylparam(30));
    EXPECT_EQ(GRAPH_keydown()[44], 1);
    EXPECT_EQ(GRAPH_keydown()[30], 0);
}

TEST_F(Defaults, MessagesForAnotherWindowAreIgnored)
{
    EXPECT_EQ(send(WINMSG_KEYDOWN, 33, keylparam(73), nullptr, OTHER), 0);
    EXPECT_EQ(send(WINMSG_CHAR, 'a', keylparam(30), nullptr, OTHER), 0);
    EXPECT_EQ(GRAPH_keycount(), 0);
    EXPECT_EQ(GRAPH_keydown()[73], 0);
}

TEST_F(Defaults, ActivationFlagsAndTheKeyDownTable)
{
    EXPECT_EQ(GRAPH_isactive(), 1);
    EXPECT_EQ(send(WINMSG_ACTIVATEAPP, 0, 0, nullptr, OTHER), 0) << "any window's activation counts";
    EXPECT_EQ(GRAPH_isactive(), 0);
    send(WINMSG_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(GRAPH_isactive(), 1);

    GRAPH_hookkeys(1, nullptr);
    send(WINMSG_KEYDOWN, 'A', keylparam(30));
    // Deactivation clears the held keys and takes out the hook requested above. The next
    // activation installs it again without a new request.
    EXPECT_EQ(send(WINMSG_ACTIVATE, 0, 0), 1);
    EXPECT_EQ(GRAPH_keydown()[30], 0);
    EXPECT_EQ(GRAPH_activated(), 0);
    EXPECT_EQ(GRAPH_hookinstalled(), 0);
    EXPECT_EQ(send(WINMSG_ACTIVATE, 1, 0), 1);
    EXPECT_EQ(GRAPH_activated(), 1);
    EXPECT_EQ(GRAPH_hookinstalled(), 1);
    // The low word says active and the high word says minimised; the high word wins.
    send(WINMSG_ACTIVATE, WINMSG_pack(1, 1), 0);
    EXPECT_EQ(GRAPH_activated(), 0) << "a minimised window is not activated";
}

TEST_F(Defaults, PowerRequestsAreDenied)
{
    intptr_t result = 0;
    EXPECT_EQ(send(WINMSG_POWERBROADCAST, 0, 0, &result), 1);
    EXPECT_EQ(result, GRAPH_POWERDENY);
}

TEST_F(Defaults, CloseBecomesTheQuitMessage)
{
    g_quits = 0;
    GRAPH_setquitcallback(countquit);
    EXPECT_EQ(send(WINMSG_CLOSE, 0, 0), 1);
    EXPECT_EQ(g_quits, 0) << "the quit comes through the queue";
    GRAPH_pump();
    EXPECT_EQ(g_quits, 1);
    // A further pump must find nothing, so one close gives one quit.
    GRAPH_pump();
    EXPECT_EQ(g_quits, 1);
}

TEST_F(Defaults, FullScreenSwallowsSystemCommandsButTheWindowOnes)
{
    intptr_t result = 0;
    EXPECT_EQ(send(WINMSG_SYSCOMMAND, 0xF100, 0, &result), 0) << "windowed: to the system";
    EXPECT_EQ(send(WINMSG_ERASEBKGND, 0, 0, &result), 0);
    // Adopts the same window again, now as full screen, which changes the answers to the same
    // messages.
    GRAPH_adoptwindow(FAKE, FAKE, 1);
    EXPECT_EQ(send(WINMSG_SYSCOMMAND, 0xF100, 0, &result), 1);
    EXPECT_EQ(send(WINMSG_SYSCOMMAND, 0xF140, 0, &result), 1);
    // 0xF062 is 0xF060 with a low bit set. The system uses the low four bits of a command for
    // itself, so they must not affect the match.
    for (uintptr_t command : {0xF060u, 0xF020u, 0xF030u, 0xF120u, 0xF062u})
        EXPECT_EQ(send(WINMSG_SYSCOMMAND, command, 0, &result), 0) << std::hex << command;
    EXPECT_EQ(send(WINMSG_ERASEBKGND, 0, 0, &result), 1);
}

TEST_F(Defaults, PaintCountsARepaintWhenWindowed)
{
    // The counter runs on across tests, so the difference is checked: one for the paint and one
    // for the size message.
    uint32_t before = GRAPH_repaintcount();
    intptr_t result = 0;
    EXPECT_EQ(send(WINMSG_PAINT, 0, 0, &result), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(send(WINMSG_SIZE, 0, WINMSG_pack(640, 480)), 0);
    EXPECT_EQ(GRAPH_repaintcount(), before + 2);
}

TEST_F(Defaults, DestroyRequestLeavesNoWindow)
{
    EXPECT_EQ(send(GRAPH_DESTROYREQUEST, 0, 0), 1);
    EXPECT_EQ(GRAPH_window(), FAKE) << "the pump acts on the request";
    GRAPH_pump();
    EXPECT_EQ(GRAPH_window(), nullptr);
    // The input window is kept although the main window is gone.
    EXPECT_EQ(GRAPH_inputwindow(), FAKE);
    EXPECT_EQ(GRAPH_postmessage(WINMSG_CLOSE, 0, 0, 0), 0) << "nothing to post to";
}

TEST_F(Defaults, SendRunsAtOnceOnTheMainThreadAndPostWaitsForThePump)
{
    g_quits = 0;
    GRAPH_setquitcallback(countquit);
    // GRAPH_postmessage takes the key data before the virtual key, the reverse of send above. A
    // last argument of 1 runs the message at once and returns 0; with 0 it is queued and the call
    // returns 1.
    EXPECT_EQ(GRAPH_postmessage(WINMSG_KEYDOWN, keylparam(73), 33, 1), 0);
    EXPECT_EQ(GRAPH_keycount(), 1);
    EXPECT_EQ(GRAPH_postmessage(WINMSG_KEYDOWN, keylparam(73), 33, 0), 1);
    EXPECT_EQ(GRAPH_keycount(), 1);
    GRAPH_pump();
    EXPECT_EQ(GRAPH_keycount(), 2);
}

} // namespace
