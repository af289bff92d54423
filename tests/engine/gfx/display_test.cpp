// The display with the stub drivers and refz: choosing the closest mode,
// the mode switch, the machine profile, the suspension while the window has
// no focus, and the abort hook on another thread.
#include "engine/gfx/display.h"

#include "engine/blinth/blinth.h"
#include "engine/blinth/blinthstart.h"
#include "engine/debug/abort.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/displayprofile.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/input/mouse.h"
#include "engine/gfx/palette.h"
#include "engine/mem/heap.h"
#include "engine/pal/pal.h"
#include "platform/sdl/sdlframe.h"
#include "platform/sdl/sdlvideo.h"
#include "engine/win/graph.h"
#include "platform/sdl/winmsg.h"
#include "tests/support/abortcapture.h"
#include "tests/support/env_value.h"
#include "tests/support/refz_driver.h"
#include "tests/support/sdl_inject.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct DistanceCase {
    int32_t width, height, bits, usable, pagesnoz, pagesz;
    int32_t request, pages, zcode;
    int32_t distance;
};

TEST(ModeDistance, DepthCostsAndRefusals)
{
    const DistanceCase cases[] = {
        {640, 480, 32, 1, 3, 3, 16, 2, 1, 16},    // deeper: the difference
        {640, 480, 15, 1, 3, 3, 16, 2, 1, 2},     // shallower: twice
        {640, 480, 16, 1, 3, 3, 8, 2, 1, 32},     // a true-colour mode for an 8-bit request: four times
        {640, 480, 8, 1, 3, 3, 16, 2, 1, 10000},  // an 8-bit mode for a deeper request: never
        {640, 480, 16, 1, 3, 3, 16, 2, 1, 0},
        {800, 600, 16, 1, 3, 3, 16, 2, 1, 10000}, // another size
        {640, 480, 16, 0, 3, 3, 16, 2, 1, 10000}, // not usable
        {640, 480, 16, 1, 3, 1, 16, 2, 1, 10000}, // too few pages with depth
        {640, 480, 16, 1, 3, 1, 16, 2, 0, 0},     // enough without
    };
    for (const DistanceCase &c : cases) {
        BlinthModeInfo m = {c.width, c.height, c.bits, 0, c.usable, c.pagesnoz, c.pagesz, {}};
        EXPECT_EQ(DISPLAY_modedistance(&m, 640, 480, c.request, c.pages, c.zcode), c.distance)
            << c.width << "x" << c.height << "x" << c.bits << " for " << c.request;
    }
}

// The stub's modes: 640x480x16, 640x480x32, 800x600x16, 640x480x16 again.
TEST(ClosestMode, ExactEndsTheSearchAndTiesKeepTheEarlierMode)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    EXPECT_EQ(DISPLAY_closestmode(640, 480, 16, 2, 1), 1);
    EXPECT_EQ(DISPLAY_closestmode(640, 480, 32, 2, 1), 2);
    EXPECT_EQ(DISPLAY_closestmode(640, 480, 20, 2, 1), 1) << "modes 1 and 4 both cost 8";
    EXPECT_EQ(DISPLAY_closestmode(800, 600, 32, 2, 1), 3);
    EXPECT_EQ(DISPLAY_closestmode(1024, 768, 16, 2, 1), 0);
    EXPECT_EQ(DISPLAY_closestmode(640, 480, 16, 4, 1), 0) << "three pages at most";
    BLINTH_setdriver(nullptr);
    EXPECT_EQ(DISPLAY_closestmode(640, 480, 16, 2, 1), 0) << "no driver";
}

class Display : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdldummy();
        capturedaborts().clear();
        old_ = DBG_setabort(captureabort);
    }
    void TearDown() override
    {
        DISPLAY_close();
        DISPLAY_sethooks(nullptr);
        BLINTH_setdriver(nullptr);
        // A closed display keeps its last size and depth; the suites after
        // this one start as if no mode had ever been set.
        DISPLAY_setsize(0, 0, 0);
        DISPLAY_setpages(0);
        DISPLAY_setzbuffer(0);
        DBG_setabort(old_);
    }
    DbgAbortHandler old_ = nullptr;
    EnvValue drivername_{"BLINTH_DRIVERNAME", nullptr};
};

TEST_F(Display, VideoModeIsSetThroughTheDriverAndTheDisplaySizeFollows)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    stub.clearlog();
    ASSERT_NE(DISPLAY_setvideomode(800, 600, 16, 2, 16), 0);
    EXPECT_NE(stub.log().find("init\nsetstate 37 0\nsetstate 39 p\nsetvideomode 3 2 1\nwindow 1\nlockwindow\n"),
              std::string::npos)
        << stub.log();
    EXPECT_EQ(DISPLAY_width(), 800);
    EXPECT_EQ(DISPLAY_height(), 600);
    EXPECT_EQ(DISPLAY_bits(), 16);
    EXPECT_EQ(DISPLAY_currentmode(), 3);
    EXPECT_EQ(WINDOW_displayrecord()->width, 800);
    EXPECT_EQ(WINDOW_currentid(), 0) << "no window is left current";
    stub.clearlog();
    DISPLAY_close();
    EXPECT_EQ(stub.log(), "setstate 37 0\nrestore\n");
    EXPECT_EQ(DISPLAY_currentmode(), 0);
    EXPECT_EQ(GRAPH_window(), nullptr);
}

// A window larger than the frame, as a full-screen one on a larger desktop:
// refz letterboxes the page and the mouse reads and places its position in
// the page's pixels.
TEST_F(Display, TheMouseLinesUpWithTheLetterboxedFrame)
{
    ASSERT_EQ(openrefz(), 1);
    DISPLAY_setsize(1600, 960, 16);
    ASSERT_EQ(BLINTH_start(1), 1);
    ASSERT_EQ(BLINTH_setvideomode(1, 2, 1), 1) << "640 x 480 x 16";
    BLINTH_pageflip();
    SDL_Window *window = static_cast<SDL_Window *>(GRAPH_window());
    int x = 800, y = 480;
    SDLFRAME_toframe(window, &x, &y);
    EXPECT_EQ(x, 320) << "the page fills 1280 x 960 from x = 160";
    EXPECT_EQ(y, 240);

    ASSERT_EQ(MOUSE_init(), 1);
    MOUSE_setarea(0, 0, 0, 640, 480, 100);
    MOUSE_setpos(320, 240);
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    EXPECT_EQ(wx, 801) << "placed in the middle of the page pixel's 2 x 2 points";
    EXPECT_EQ(wy, 481);
    // A move into the right-hand bar stops at the page's edge.
    sdlpush(sdlmotion(1500, 959, 0, 0, window));
    GRAPH_pump();
    int buttons = 0;
    MOUSE_getpos(&buttons, &x, &y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 479);
    MOUSE_shutdown();
    BLINTH_restore();
    x = 800;
    SDLFRAME_toframe(window, &x, &y);
    EXPECT_EQ(x, 800) << "nothing shown: the presentation is forgotten";
}

// The front end copies its changed zones into the display page and never
// flips: refz shows that page when it is given back, and only that page.
TEST_F(Display, AWriteToTheDisplayPageIsShownWithoutAFlip)
{
    ASSERT_EQ(openrefz(), 1);
    DISPLAY_setsize(1600, 960, 16);
    ASSERT_EQ(BLINTH_start(1), 1);
    ASSERT_EQ(BLINTH_setvideomode(1, 2, 1), 1) << "640 x 480 x 16";
    SDL_Window *window = static_cast<SDL_Window *>(GRAPH_window());
    ASSERT_NE(window, nullptr);
    int x = 800, y = 480;
    WINDOW_hidden();
    WINDOW_clear(0x001F);
    WINDOW_setnone();
    SDLFRAME_toframe(window, &x, &y);
    EXPECT_EQ(x, 800) << "a write to the hidden page shows nothing";
    WINDOW_display();
    WINDOW_clear(0xF800);
    WINDOW_setnone();
    SDLFRAME_toframe(window, &x, &y);
    EXPECT_EQ(x, 320) << "shown: the page fills 1280 x 960 from x = 160";
    SDL_Renderer *renderer = SDL_GetRenderer(window);
    ASSERT_NE(renderer, nullptr);
    uint32_t shown = 0;
    SDL_Rect centre = {800, 480, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &centre, SDL_PIXELFORMAT_ARGB8888, &shown, 4), 0) << SDL_GetError();
    EXPECT_EQ(shown & 0xFFFFFF, 0xFF0000u) << "the display page's red, not the hidden page's blue";

    // Paint the window behind the driver's back: only a new picture covers it.
    auto paintgreen = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 255, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    };
    auto centrecolour = [&] {
        uint32_t c = 0;
        SDL_RenderReadPixels(renderer, &centre, SDL_PIXELFORMAT_ARGB8888, &c, 4);
        return c & 0xFFFFFF;
    };
    paintgreen();
    WINDOW_display();
    WINDOW_setnone();
    EXPECT_EQ(centrecolour(), 0x00FF00u) << "the same picture is not presented again";
    WINDOW_display();
    WINDOW_clear(0x07E0 | 0x001F);
    WINDOW_setnone();
    EXPECT_EQ(centrecolour(), 0x00FFFFu) << "a changed one is";
    paintgreen();
    WINDOW_hidden();
    WINDOW_clear(0x07E0 | 0x001F);
    WINDOW_setnone();
    BLINTH_pageflip();
    EXPECT_EQ(centrecolour(), 0x00FF00u) << "a flip to a page of the same picture presents nothing";
    WINDOW_hidden();
    WINDOW_clear(0xF800);
    WINDOW_setnone();
    BLINTH_pageflip();
    EXPECT_EQ(centrecolour(), 0xFF0000u) << "a flip to another picture does";
    BLINTH_restore();
}

// No driver loaded: the one opened last comes back, and the close lets it go.
TEST_F(Display, WithoutADriverTheLastOneOpenedIsOpenedAgain)
{
    ASSERT_EQ(openrefz(), 1);
    BLINTH_setdriver(nullptr);
    ASSERT_NE(DISPLAY_setvideomode(640, 480, 32, 2, 1), 0);
    EXPECT_EQ(BLINTH_isloaded(), 1);
    EXPECT_EQ(DISPLAY_bits(), 32);
    DISPLAY_close();
    EXPECT_EQ(BLINTH_isloaded(), 0);
}

TEST_F(Display, SwitchingToTheCurrentSlotChangesNothing)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    DISPLAY_setmode(0);
    DISPLAY_setmarker(1);
    stub.clearlog();
    EXPECT_EQ(DISPLAY_setmode(0), 0);
    EXPECT_EQ(stub.log(), "");
    EXPECT_EQ(DISPLAY_marker(), 1) << "kept";
    EXPECT_EQ(DISPLAY_setmode(2), 0);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "DISPLAY_setmode - invalid mode slot 2\n");
}

struct ProfileCase {
    const char *name;
    uint32_t flags, boardclass;
    int32_t lastmode15;
    std::vector<std::pair<int, int32_t>> words;
};

TEST_F(Display, MachineProfileFromTheStubDrivers)
{
    const ProfileCase cases[] = {
        {"hardware", 0, 0, 0, {{0, 0}, {7, 2}, {9, 0xC11}, {10, 6}, {11, 7}, {6, 8192 - 640 * 480 * 6 / 1024}}},
        {"last mode 15-bit", 0, 0, 1, {{9, 0xC19}}},
        {"class 3: no probe", 0, 3, 0, {{8, 3}, {11, 7}}},
        {"software", 0x10, 0, 0, {{0, 1}, {7, 0}, {8, 0}, {9, 0x404}, {10, 1}, {11, 1}}},
    };
    for (const ProfileCase &c : cases) {
        HeldStub stub;
        stub.control()->flags = c.flags;
        stub.control()->boardclass = c.boardclass;
        stub.control()->lastmode15 = c.lastmode15;
        ASSERT_EQ(stub.open(), 1);
        ASSERT_NE(DISPLAY_setvideomode(640, 480, 16, 2, 16), 0);
        stub.clearlog();
        DISPLAY_profile();
        const MachineProfile *p = DISPLAY_machineprofile();
        for (auto [word, value] : c.words)
            EXPECT_EQ(p->word[word], value) << c.name << " word " << word;
        EXPECT_EQ(p->word[4], 4);
        EXPECT_EQ(stub.log().find("drawtri") != std::string::npos, c.flags == 0 && c.boardclass != 3) << c.name;
        DISPLAY_close();
        BLINTH_setdriver(nullptr);
    }
}

TEST_F(Display, MachineProfileOfRefz)
{
    ASSERT_EQ(openrefz(), 1);
    ASSERT_NE(DISPLAY_setvideomode(640, 480, 16, 2, 16), 0);
    DISPLAY_profile();
    const MachineProfile *p = DISPLAY_machineprofile();
    EXPECT_EQ(p->word[0], 0);
    EXPECT_EQ(p->word[9], 0x7C11);
    EXPECT_EQ(p->word[11], 0x407) << "vertex alpha blends";
    EXPECT_EQ(p->word[7], 2);
    EXPECT_EQ(p->word[10], 6);
    EXPECT_EQ(p->word[6], 16384) << "the frame buffer is its own";
}

std::vector<std::string> g_hooks;
void pausegame(int32_t pause) { g_hooks.push_back(pause ? "pause" : "resume"); }
void mute() { g_hooks.push_back("mute"); }
void unmute() { g_hooks.push_back("unmute"); }
void redraw() { g_hooks.push_back("redraw"); }

// One suspension per loss of focus, however many passes see it, and the
// resumption when it is back.
TEST_F(Display, FocusLossSuspendsOnceAndTheReturnResumes)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    DisplayHooks hooks = {nullptr, nullptr, nullptr, pausegame, mute, unmute, redraw};
    DISPLAY_sethooks(&hooks);
    ASSERT_NE(DISPLAY_setvideomode(640, 480, 16, 2, 16), 0);
    DISPLAY_installfocus();
    g_hooks.clear();
    stub.clearlog();
    GRAPH_postmessage(WINMSG_KILLFOCUS, 0, 0, 1);
    GRAPH_postmessage(WINMSG_KILLFOCUS, 0, 0, 1);
    EXPECT_NE(DISPLAY_isinactive(), 0);
    DISPLAY_checkactive();
    DISPLAY_checkactive();
    EXPECT_EQ(DISPLAY_issuspended(), 1);
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"pause", "mute"}));
    // No dynamic textures were loaded, so there is no video memory to give back.
    EXPECT_EQ(stub.log(), "getstate 58\nflushwindow\nsetstate 108 1\nsetstate 112 0\n");

    g_hooks.clear();
    stub.clearlog();
    GRAPH_postmessage(WINMSG_SETFOCUS, 0, 0, 1);
    EXPECT_EQ(DISPLAY_isinactive(), 0);
    DISPLAY_checkactive();
    DISPLAY_checkactive();
    EXPECT_EQ(DISPLAY_issuspended(), 0);
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"redraw", "unmute", "resume"}));
    std::string flips;
    for (int i = 0; i < 3; i++)
        flips += "window 2\nclearwindow\npageflip\nsync 0\n";
    EXPECT_EQ(stub.log(), "setvideomode 1 2 16\nsetstate 108 0\n" + flips +
                              "setstate 3 4278190080\nclip 0 0 640 480\nflushwindow\n");
}

// An 8-bit display gets the built palette again with the focus: state 44
// sent anew, the global palette and its inverse table rebuilt.
class DisplayEightBit : public Display {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        ASSERT_GT(MEM_init(8 << 20), 0);
        Display::SetUp();
    }
    void TearDown() override
    {
        // Out of the eight-bit mode first: a reset in it allocates the
        // quantizer, which would outlive the heap shut down below.
        Display::TearDown();
        DISPLAY_setsoftware(0);
        PAL_reset();
        PAL_freeinversetable();
        // The palette's build filled the darkening table; it maps each
        // index to itself until a palette is built.
        for (int32_t i = 0; i < 256; i++)
            WINDOW_darkentable()[i] = (uint8_t)i;
        MEM_shutdown();
    }
};

TEST_F(DisplayEightBit, ThePaletteComesBackWithTheFocus)
{
    DISPLAY_setsoftware(1);
    ASSERT_EQ(BLINTH_setdriver(("!" + softdrawpath()).c_str()), 1);
    ASSERT_NE(DISPLAY_setvideomode(640, 480, 8, 2, 0), 0);
    ASSERT_EQ(DISPLAY_bits(), 8);
    ASSERT_EQ(PAL_reset(), 1);
    const uint32_t colours[3] = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u};
    PAL_addcolours(3, colours);
    PAL_build();
    intptr_t sent = BLINTH_getstate(BLINTH_STATE_PALETTE);
    ASSERT_NE(sent, 0);
    DISPLAY_installfocus();
    GRAPH_postmessage(WINMSG_KILLFOCUS, 0, 0, 1);
    DISPLAY_checkactive();
    ASSERT_EQ(DISPLAY_issuspended(), 1);
    // What the lost mode takes with it.
    BLINTH_setstate(BLINTH_STATE_PALETTE, 0);
    PAL_freeinversetable();
    PAL_global()[1] = 0;
    GRAPH_postmessage(WINMSG_SETFOCUS, 0, 0, 1);
    DISPLAY_checkactive();
    EXPECT_EQ(DISPLAY_issuspended(), 0);
    EXPECT_EQ(BLINTH_getstate(BLINTH_STATE_PALETTE), sent);
    EXPECT_NE(PAL_inversetable(), nullptr);
    EXPECT_EQ(PAL_global()[1], 0xFFFF0000u);
}

// Loaded dynamic textures leave the driver with the focus and are loaded
// again when it comes back.
TEST_F(Display, DynamicTexturesAreReleasedAndLoadedAroundASuspension)
{
    HeldStub stub;
    stub.control()->formats.typeflags[4] = BLINTH_FORMAT_NATIVE;
    stub.control()->formats.highesttype = 4;
    stub.control()->texturelimit = 10;
    ASSERT_EQ(stub.open(), 1);
    ASSERT_NE(DISPLAY_setvideomode(640, 480, 16, 2, 16), 0);
    DTEX_reset();
    DtexTexture *t = DTEX_create(32, 32, 4, 0, 0, "t");
    ASSERT_NE(t, nullptr);
    DTEX_loadvram();
    DISPLAY_installfocus();
    stub.clearlog();
    GRAPH_postmessage(WINMSG_KILLFOCUS, 0, 0, 1);
    DISPLAY_checkactive();
    EXPECT_NE(stub.log().find("setstate 112 0\ntreset\n"), std::string::npos) << stub.log();
    EXPECT_EQ(DTEX_isresident(t), 0);
    stub.clearlog();
    GRAPH_postmessage(WINMSG_SETFOCUS, 0, 0, 1);
    DISPLAY_checkactive();
    EXPECT_NE(stub.log().find("clip 0 0 640 480\ntalloc 32 32 4 0 0\ntupdate 1\nflushwindow\n"), std::string::npos)
        << stub.log();
    EXPECT_EQ(DTEX_isresident(t), 1);
    DTEX_reset();
}

// At the program's end the window is inactive for good, whatever its focus.
void endforgood()
{
    HeldStub stub;
    if (stub.open() != 1 || !DISPLAY_setvideomode(640, 480, 16, 2, 16))
        _exit(2);
    DISPLAY_installfocus();
    if (DISPLAY_isinactive())
        _exit(3);
    DISPLAY_endactive();
    GRAPH_postmessage(WINMSG_SETFOCUS, 0, 0, 1);
    bool forgood = DISPLAY_isinactive() != 0;
    DISPLAY_close();
    _exit(forgood && DISPLAY_isinactive() ? 0 : 4);
}

TEST_F(Display, EndMakesTheWindowInactiveForGood)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endforgood(), ::testing::ExitedWithCode(0), "");
}

// Off the main thread the abort hook takes the graphics lock and nothing
// else: no video call is made there. Run apart, since the lock stays taken.
void abortfromanotherthread()
{
    HeldStub stub;
    if (stub.open() != 1 || !DISPLAY_setvideomode(640, 480, 16, 2, 16))
        _exit(2);
    stub.clearlog();
    int result = -1;
    std::thread other([&] { result = DISPLAY_abortclose(); });
    other.join();
    bool quiet = stub.log().empty() && DISPLAY_currentmode() != 0;
    if (result != 1 || !quiet)
        _exit(3);
    _exit(0);
}

TEST_F(Display, AbortHookOffTheMainThreadOnlyTakesTheLock)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(abortfromanotherthread(), ::testing::ExitedWithCode(0), "");
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    ASSERT_NE(DISPLAY_setvideomode(640, 480, 16, 2, 16), 0);
    stub.clearlog();
    EXPECT_EQ(DISPLAY_abortclose(), 0);
    EXPECT_EQ(stub.log(), "setstate 37 0\nrestore\n") << "on the main thread the display is closed";
}

} // namespace
