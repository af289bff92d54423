// The driver host with the stub drivers: which libraries load, the name
// rules, the slots, the services, starting and restoring, and the window hook.
#include "engine/blinth/blinth.h"

#include "engine/blinth/blinthstart.h"
#include "engine/debug/abort.h"
#include "engine/gfx/display.h"
#include "engine/gfx/graphlock.h"
#include "engine/gfx/window.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "engine/win/graph.h"
#include "tests/support/abortcapture.h"
#include "tests/support/env_value.h"
#include "tests/support/printcapture.h"
#include "tests/support/refz_driver.h"
#include "tests/support/sdl_inject.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Runs the host against stub libraries built in several variants, and checks its answers, the
// aborts it reports and the stub's log of calls. The base fixture collects aborts in a list and
// unloads the driver after each test. The derived Start fixture adds the timer and a display size
// for tests that start the driver, and afterwards puts the display record back. Tests change the
// stub's control block before the host opens the library, and many compare the log as exact text,
// so a new or reordered host call shows up here.
class Host : public ::testing::Test {
protected:
    void SetUp() override
    {
        capturedaborts().clear();
        old_ = DBG_setabort(captureabort);
    }
    void TearDown() override
    {
        // Unloads while the capturing handler is still set, so an abort raised by the unload is
        // collected too.
        BLINTH_setdriver(nullptr);
        DBG_setabort(old_);
    }
    DbgAbortHandler old_ = nullptr;
    // Keeps a value from the surrounding shell out of the tests, where it would replace names
    // given without "!".
    EnvValue drivername_{"BLINTH_DRIVERNAME", nullptr};
};

struct ExportCase {
    const char *variant;
    bool loads;
};

// Without an optional entry a library loads (and the host answers 0 in
// its place); without a required one it is refused and freed.
TEST_F(Host, LibrariesLoadUnlessARequiredEntryIsMissing)
{
    const ExportCase cases[] = {
        {"full", true},        {"no_drawsprite", true}, {"no_drawspritemesh", true}, {"no_tfree", true},
        {"no_getstate", true}, {"no_drawtri", false},   {"no_readrect", false},
    };
    for (const ExportCase &c : cases) {
        // Emptied for each variant, because a refusal has to add exactly one abort.
        capturedaborts().clear();
        std::string path = stubpath(c.variant);
        EXPECT_EQ(BLINTH_setdriver(("!" + path).c_str()), c.loads ? 1 : 0) << c.variant;
        EXPECT_EQ(BLINTH_isloaded(), c.loads ? 1 : 0) << c.variant;
        EXPECT_EQ(isloadedlibrary(path), c.loads) << c.variant << ": a refused library is freed";
        if (!c.loads) {
            ASSERT_EQ(capturedaborts().size(), 1u) << c.variant;
            EXPECT_EQ(capturedaborts()[0], "BLINTH_opendll - not a BLINTH DLL");
            EXPECT_EQ(BLINTH_about(), nullptr);
        }
        // For a variant that loaded, this is the unload whose effect the next line checks; a
        // refused one must already be gone.
        BLINTH_setdriver(nullptr);
        EXPECT_FALSE(isloadedlibrary(path)) << c.variant;
    }
}

TEST_F(Host, MissingOptionalEntriesAnswerZero)
{
    for (const char *variant : {"no_getstate", "no_tfree"}) {
        HeldStub stub(variant);
        ASSERT_EQ(stub.open(), 1);
        // Writes 2 first, so that a 0 read back can only be the host's answer for the missing
        // entry and not a state that was never set.
        BLINTH_setstate(BLINTH_STATE_CULL, 2);
        EXPECT_EQ(BLINTH_getstate(BLINTH_STATE_CULL), std::string(variant) == "no_getstate" ? 0 : 2) << variant;
        EXPECT_EQ(BLINTH_tfree(5), std::string(variant) == "no_tfree" ? 0 : 1) << variant;
    }
}

TEST_F(Host, ALibraryOfAnotherInterfaceVersionIsRefused)
{
    HeldStub stub;
    // A library that is already loaded is shared, so the host's open meets this same control block
    // and sees the raised version.
    stub.control()->apiversion = BLINTH_APIVERSION + 1;
    EXPECT_EQ(stub.open(), 0);
    EXPECT_EQ(BLINTH_isloaded(), 0);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "BLINTH_opendll - not a BLINTH DLL");
}

TEST_F(Host, LoadedDriverIsToldSoAndSavedInSlotOne)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    EXPECT_EQ(BLINTH_currenttable(), 1);
    EXPECT_EQ(BLINTH_tablecount(), 8);
    // This is the whole log: loading calls neither is nor init, and the stub's about writes no
    // line.
    EXPECT_EQ(stub.log(), "setstate 31 107\n");
    EXPECT_STREQ(BLINTH_lastname(), stub.path().c_str());
}

// Slots outside 0..7 are slot 0: no driver.
TEST_F(Host, SlotsOutsideTheTableSelectNoDriver)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    // 8 is the first number past the eight slots and -1 the one below them. Selecting slot 1 again
    // shows that the driver was only deselected, not unloaded.
    for (int32_t n : {8, -1}) {
        BLINTH_selecttable(n);
        EXPECT_EQ(BLINTH_currenttable(), 0) << n;
        EXPECT_EQ(BLINTH_isloaded(), 0) << n;
        EXPECT_EQ(BLINTH_about(), nullptr) << n;
        EXPECT_EQ(BLINTH_window(1), 0) << "an empty table answers 0";
        BLINTH_selecttable(1);
        EXPECT_EQ(BLINTH_isloaded(), 1);
    }
}

struct NameCase {
    const char *given; // "@" stands for the stub's path
    const char *environment;
    int32_t result;
    bool loaded;
};

// "!" takes the name as it is; otherwise BLINTH_DRIVERNAME replaces it.
TEST_F(Host, DriverNameRules)
{
    HeldStub stub;
    // In the first row "!" makes the host ignore a bad variable; in the fourth the variable
    // rescues a bad name. The last two rows hold empty names, which answer 0 without an abort, as
    // the check after the loop confirms.
    const NameCase cases[] = {
        {"!@", "/no/such/driver", 1, true},  {"@", nullptr, 1, true},    {"@", "@", 1, true},
        {"/no/such/driver", "@", 1, true},   {"!", nullptr, 0, false},   {"", nullptr, 0, false},
    };
    for (const NameCase &c : cases) {
        // The stub's path is known only at run time, so the table holds "@" and each use is
        // replaced here.
        auto expand = [&](const char *text) {
            std::string out;
            for (const char *p = text; *p; p++)
                out += *p == '@' ? stub.path() : std::string(1, *p);
            return out;
        };
        std::string environment = c.environment ? expand(c.environment) : "";
        EnvValue env("BLINTH_DRIVERNAME", c.environment ? environment.c_str() : nullptr);
        EXPECT_EQ(BLINTH_setdriver(expand(c.given).c_str()), c.result) << c.given;
        EXPECT_EQ(BLINTH_isloaded(), c.loaded ? 1 : 0) << c.given;
        BLINTH_setdriver(nullptr);
    }
    // A null name is a plain unload and answers 1, unlike the empty string above.
    EXPECT_EQ(BLINTH_setdriver(nullptr), 1);
    EXPECT_EQ(BLINTH_isloaded(), 0);
    EXPECT_TRUE(capturedaborts().empty());
}

// Relative names are found below the current folder in any letter case,
// ".so" is added to a name without extension and then "z" tried.
TEST_F(Host, RelativeNamesAreFoundBelowTheCurrentFolderWithTheZRetry)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.file("blinth"));
    // Only the name with "z" exists. "BLINTH\MyDrv" therefore has to pass through the backslash,
    // the letter case, the added extension and the retry before it meets blinth/mydrvz.so.
    std::filesystem::copy_file(stubpath("full"), folder.file("blinth/mydrvz.so"));
    std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process and is put back at the end. The checks in
    // between are EXPECT, which carry on after a failure; an ASSERT would return and skip that
    // step.
    std::filesystem::current_path(folder.path());
    EXPECT_EQ(BLINTH_setdriver("!BLINTH\\MyDrv"), 1);
    EXPECT_TRUE(capturedaborts().empty());
    EXPECT_STREQ(BLINTH_lastname(), "BLINTH\\MyDrv") << "the name as given";
    BLINTH_setdriver(nullptr);
    std::filesystem::current_path(before);
}

TEST_F(Host, AFailedLoadIsReportedWithTheNameAsGiven)
{
    EXPECT_EQ(BLINTH_setdriver("!/no/such/folder/drv"), 0);
    ASSERT_EQ(capturedaborts().size(), 1u);
    // rfind from position 0 matches only at the very start, so this tests the prefix and leaves
    // the error code after it open.
    EXPECT_EQ(capturedaborts()[0].rfind("BLINTH_opendll - LOADLIBRARY FAILED ON \"/no/such/folder/drv\".\n"
                                        "GETLASTERROR CODE IS ",
                                        0),
              0u)
        << capturedaborts()[0];
    EXPECT_NE(capturedaborts()[0].find("CHECK THIS DLL IS INSTALLED.\nDIRECT X VERSION IS 7\n"), std::string::npos);
    capturedaborts().clear();
    // Called directly, the loader treats null as an error, where BLINTH_setdriver takes it as an
    // unload.
    EXPECT_EQ(BLINTH_opendll(nullptr), 0);
    EXPECT_EQ(capturedaborts()[0], "BLINTH_opendll - NO LIBRARY SPECIFIED.\n");
}

// A name longer than the host's buffer is refused, never copied past it.
TEST_F(Host, ANameTooLongIsRefused)
{
    // 1100 characters remain once "!" is taken off. The exact message matters: a name that was
    // merely not found would report LOADLIBRARY FAILED instead.
    std::string name = "!" + std::string(1100, 'a');
    EXPECT_EQ(BLINTH_setdriver(name.c_str()), 0);
    EXPECT_EQ(BLINTH_isloaded(), 0);
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "BLINTH_opendll - LIBRARY NAME TOO LONG.\n");
}

TEST_F(Host, ThreeDfxBoardsAreToldByTheirCode)
{
    const std::pair<const char *, int32_t> cases[] = {{"3DFX", 1}, {"3DF2", 1}, {"3DFZ", 0}, {"REFZ", 0}};
    for (auto [code, is3dfx] : cases) {
        HeldStub stub;
        // The code is four bytes with no closing zero, so the literal's terminator must not be
        // copied.
        std::memcpy(stub.control()->code, code, 4);
        ASSERT_EQ(stub.open(), 1);
        EXPECT_EQ(BLINTH_is3dfx(), is3dfx) << code;
        BLINTH_setdriver(nullptr);
    }
}

// The driver's services: its report text is never a format.
TEST_F(Host, ServicesReportLockAndNotify)
{
    const BlinthServices *s = BLINTH_services();
    startprintcapture(PRINT_FILE);
    PRINT_setchannel(PRINT_GENERAL, 1);
    // Used as a format, this text would fetch arguments that were never passed; it has to come out
    // with its percent signs unchanged.
    s->report(1, "50%s done %n");
    s->report(2, "general text");
    EXPECT_TRUE(printedline("50%s done %n"));
    EXPECT_TRUE(printedline("general text"));
    PRINT_shutdown();
    // Kind 0 ends in the abort handler, while kinds 1 and 2 above came out as printed lines.
    s->report(0, "fatal %d");
    ASSERT_EQ(capturedaborts().size(), 1u);
    EXPECT_EQ(capturedaborts()[0], "fatal %d");

    EXPECT_NE(s->directdraw(nullptr), 0);
    s->lockdisplay(1);
    EXPECT_EQ(GRAPH_islocked(), 1);
    s->lockdisplay(0);
    EXPECT_EQ(GRAPH_islocked(), 0);
    uint32_t repaints = GRAPH_repaintcount();
    // The two notifications together must raise the repaint count by one, not two.
    s->notify(2, 0);
    s->notify(3, 0);
    EXPECT_EQ(GRAPH_repaintcount(), repaints + 1);
    EXPECT_EQ(s->window(), (void *)GRAPH_window());
}

class Start : public Host {
protected:
    void SetUp() override
    {
        Host::SetUp();
        sdldummy();
        TIMER_init(100);
        // Copied before the size is set, so that TearDown can put back the record as the test
        // found it.
        display_ = *WINDOW_displayrecord();
        DISPLAY_setsize(640, 480, 16);
    }
    void TearDown() override
    {
        // The driver is restored while its library is still loaded; the base TearDown unloads it
        // last.
        DISPLAY_restore(1);
        DISPLAY_setcurrentmode(0); // the driver's callback may have set one
        // The driver's page format stays in the display record, and "no
        // window" takes its format from there: later suites start bare.
        WINDOW_setnone();
        *WINDOW_displayrecord() = display_;
        WINDOW_setnone();
        DISPLAY_setsize(0, 0, 0);
        TIMER_shutdown();
        Host::TearDown();
    }
    int count(const HeldStub &stub, const std::string &line)
    {
        std::string log = stub.log();
        int n = 0;
        // Finds the text anywhere in the log, so callers pass it without the newline.
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            n++;
        return n;
    }
    void polls()
    {
        // Five polls, 15 ms apart, give a periodic service about 75 ms in which to run. The test
        // that uses them wants more than 2 calls: the one from the start and at least two from
        // here.
        for (int i = 0; i < 5; i++) {
            THREAD_sleep(15);
            POLL_system(0);
        }
    }
    Window display_ = {};
};

TEST_F(Start, StartsOnAWindowOfItsOwnAndRestores)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    // Drops the line that loading wrote, so the log compared below holds the start's calls alone.
    stub.clearlog();
    ASSERT_EQ(BLINTH_start(1), 1);
    EXPECT_NE(GRAPH_window(), nullptr);
    // The exact text fixes the order: states 18, 25 and 19 are set before init, and state 37 is
    // first sent after it.
    EXPECT_EQ(stub.log(), "setstate 18 1\nsetstate 25 p\nsetstate 19 p\ninit\nsetstate 37 0\n");
    EXPECT_EQ(BLINTH_isstarted(), 1);
    stub.clearlog();
    EXPECT_EQ(DISPLAY_restore(1), 1);
    EXPECT_EQ(stub.log(), "setstate 37 0\nrestore\n");
    EXPECT_EQ(GRAPH_window(), nullptr) << "the window the host made goes";
    // TearDown restores once more after every test here, so a restore with nothing started has to
    // be a plain 0.
    EXPECT_EQ(DISPLAY_restore(1), 0);
}

// The periodic state: polled every tick only when its first answer is non-zero.
TEST_F(Start, PeriodicServiceRunsOnlyWhenTheDriverAsks)
{
    for (int32_t periodic : {0, 1}) {
        HeldStub stub;
        stub.control()->periodic = periodic;
        ASSERT_EQ(stub.open(), 1);
        ASSERT_EQ(BLINTH_start(1), 1);
        polls();
        int during = count(stub, "setstate 37 0");
        DISPLAY_restore(1);
        // Counted after the restore and not before, because the restore itself sends state 37 once
        // more.
        int afterrestore = count(stub, "setstate 37 0");
        polls();
        EXPECT_EQ(count(stub, "setstate 37 0"), afterrestore) << periodic << ": nothing runs after the restore";
        if (periodic)
            EXPECT_GT(during, 2) << "the start's call and the poll's";
        else
            EXPECT_EQ(during, 1) << "the start's call alone";
        BLINTH_setdriver(nullptr);
    }
}

TEST_F(Start, AFailedInitClosesTheWindowItMade)
{
    HeldStub stub;
    // The stub still logs init but answers 0, which the host must take as a failed start and undo.
    stub.control()->initresult = 0;
    ASSERT_EQ(stub.open(), 1);
    EXPECT_EQ(BLINTH_start(1), 0);
    EXPECT_EQ(GRAPH_window(), nullptr);
    EXPECT_EQ(BLINTH_isstarted(), 0);
}

// After the hook every module's window selection selects the matching record.
TEST_F(Start, HookedWindowSelectionMakesTheDisplayRecordCurrent)
{
    HeldStub stub;
    ASSERT_EQ(stub.open(), 1);
    ASSERT_EQ(BLINTH_start(1), 1);
    ASSERT_EQ(BLINTH_setvideomode(1, 2, 1), 1);
    WINDOW_hookdriver();
    ASSERT_EQ(WINDOW_display(), 1);
    EXPECT_EQ(WINDOW_current()->width, 640);
    // Leaves no window current, so the record checked below can only have come from BLINTH_window
    // through the hook.
    WINDOW_setnone();
    stub.clearlog();
    ASSERT_EQ(BLINTH_window(2), 1);
    const Window *current = WINDOW_current();
    EXPECT_EQ(current->driverwindow, 2);
    EXPECT_EQ(current->width, WINDOW_displayrecord()->width);
    EXPECT_EQ(current->type, WINDOW_displayrecord()->type);
    // Selecting a window does not lock it: the log has no lockwindow line and there is no pixel
    // address yet.
    EXPECT_EQ(current->pixels, nullptr);
    EXPECT_EQ(WINDOW_currentid(), 2);
    EXPECT_EQ(stub.log(), "window 2\n");
    // The host's callback follows the driver's mode.
    BLINTH_setvideomode(3, 2, 1);
    // The stub runs the callback inside setvideomode, so the display's mode has already changed
    // when that call returns.
    EXPECT_EQ(DISPLAY_currentmode(), 3);
    // Unhooking cuts off the window record only; the log below shows that the driver still
    // receives the call.
    WINDOW_unhookdriver();
    stub.clearlog();
    BLINTH_window(1);
    EXPECT_EQ(WINDOW_currentid(), 2) << "unhooked: the record stays as it was";
    EXPECT_EQ(stub.log(), "window 1\n");
}

} // namespace
