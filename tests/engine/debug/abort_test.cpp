/*
 * Exercises the abort path twice over: fatal aborts run in child processes judged by exit code or
 * signal and by standard error text, while aborts that return run in the test process itself.
 * Settings made inside a child die with it, so those tests put nothing back. The two plain tests
 * change the process-wide hook and handler slot, and restore them before they end so that later
 * tests see the defaults.
 */
#include "engine/debug/abort.h"

#include "engine/sys/sys.h"
#include "engine/thread/thread.h"
#include "platform/msgbox/msgbox.h"
#include "tests/support/abortcapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Its line on standard error is the only trace the parent can look for to learn whether the child
// ran its at-exit functions.
void saybye()
{
    std::fputs("at-exit ran\n", stderr);
}

// Death tests here start threads: each runs in a freshly started process.
class AbortDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AbortDeathTest, EndsNonZeroWithTheMessageOnStandardError)
{
    EXPECT_EXIT(
        {
            DBG_init();
            DBG_abort("FILE_load - unable to open file %s\n", "x.dat");
        },
        ::testing::ExitedWithCode(1), HasSubstr("Abort Message\nFILE_load - unable to open file x.dat\n"));
}

TEST_F(AbortDeathTest, FromTheMainThreadRunsTheAtExitFunctions)
{
    // The function must be registered before the failure. Matching both texts shows that the
    // message was formatted and that the exit still went through the at-exit list.
    EXPECT_EXIT(
        {
            SYS_atexit(saybye);
            DBG_fail("pc\\file", 12, "FILE_read - %d\n", 3);
        },
        ::testing::ExitedWithCode(1), AllOf(HasSubstr("FILE_read - 3"), HasSubstr("at-exit ran")));
}

TEST_F(AbortDeathTest, FromAWorkerSkipsTheAtExitFunctions)
{
    // The exit with 5 is reached only if the worker's abort lets the wait return. The code would
    // then differ from the expected 1, so a worker that ends only its own thread fails the test.
    EXPECT_EXIT(
        {
            THREAD_init(0);
            SYS_atexit(saybye);
            ThreadRecord record{};
            THREAD_create([] { DBG_abort("from worker"); }, 0, 0, 0, &record);
            THREAD_waitend(&record, 0);
            std::exit(5);
        },
        ::testing::ExitedWithCode(1), AllOf(HasSubstr("from worker"), Not(HasSubstr("at-exit ran"))));
}

TEST_F(AbortDeathTest, AnAbortDuringTheAbortIsIgnored)
{
    EXPECT_EXIT(
        {
            DBG_setreleasehook([] {
                // The hook takes itself out first, so the nested abort cannot enter it again. The
                // line after that abort is printed only if the call returns, and the missing inner
                // message shows it was dropped, not queued.
                DBG_setreleasehook(nullptr);
                DBG_abort("inner");
                std::fputs("inner returned\n", stderr);
                return 1;
            });
            DBG_abort("outer");
        },
        ::testing::ExitedWithCode(1),
        AllOf(HasSubstr("inner returned"), HasSubstr("outer"), Not(HasSubstr("Abort Message\ninner"))));
}

TEST_F(AbortDeathTest, ShowPositionNamesTheFailingSite)
{
    EXPECT_EXIT(
        {
            DBG_setshowposition(1);
            DBG_fail("pc\\file", 42, "FILE_seek - bad offset\n");
        },
        ::testing::ExitedWithCode(1), HasSubstr("Abort from file \"pc\\file\", line 42\nFILE_seek - bad offset"));
}

TEST_F(AbortDeathTest, BoxAsksOkCancelAndEitherAnswerEnds)
{
    EXPECT_EXIT(
        {
            SYS_setmsganswerer([](const char *title, const char *, int style) {
                // Printing the title and the style lets one substring check both arguments. Cancel
                // is the answer given here, and the process must still exit with 1.
                std::fprintf(stderr, "asked [%s] %d\n", title, style);
                return (int)SYS_ANSWER_CANCEL;
            });
            DBG_abort("m");
        },
        ::testing::ExitedWithCode(1), HasSubstr("asked [Abort Message] 17"));
}

TEST_F(AbortDeathTest, PrintAndBreakStopsForTheDebugger)
{
    // The child has to die from the trap signal, not exit with a code. In this mode the message
    // line is expected with two leading spaces.
    EXPECT_EXIT(
        {
            DBG_setprintbreak(1);
            DBG_abort("broken");
        },
        ::testing::KilledBySignal(SIGTRAP), HasSubstr("Abort Message\n  broken"));
}

// The hook is a plain function pointer without a context argument, so its results reach the test
// through these globals.
int g_hookcalls = 0;
std::string g_hookmessage;
bool g_innerreturned = false;

// Returning 0 cancels the abort, which is why DBG_abort comes back to the test. The nested call
// must not enter this function again, or the count would rise above one per outer abort.
int cancelling(const char *message)
{
    g_hookcalls++;
    g_hookmessage = message;
    // An abort while this one is handled returns at once.
    DBG_abort("inner");
    g_innerreturned = true;
    return 0;
}

TEST(Abort, HookMayCancelAndANestedAbortDoesNotRecurse)
{
    g_hookcalls = 0;
    DBG_setaborthook(cancelling);
    // The hook gets the finished text: "outer %d" with 1 arrives as "outer 1".
    DBG_abort("outer %d", 1);
    EXPECT_EQ(g_hookcalls, 1);
    EXPECT_EQ(g_hookmessage, "outer 1");
    EXPECT_TRUE(g_innerreturned);
    // The cancel cleared the in-abort flag: the next abort is handled again.
    DBG_abort(nullptr);
    // A null format reaches the hook as an empty string, replacing the "outer 1" stored by the
    // first call. The count goes from 1 to 2 because the nested abort adds nothing.
    EXPECT_EQ(g_hookcalls, 2);
    EXPECT_EQ(g_hookmessage, "");
    DBG_setaborthook(nullptr);
}

TEST(Abort, FailCallsTheInstalledSlot)
{
    capturedaborts().clear();
    // Setting the slot returns the handler it held before, here the default DBG_abort.
    DbgAbortHandler previous = DBG_setabort(captureabort);
    EXPECT_EQ(previous, DBG_abort);
    DBG_fail("cmn\\intprt", 7, "interpretsub -- MAXIMUM %d KEYSUBS", 64);
    // A message with a percent sign goes through as text.
    DBG_fail("x", 1, "%s", "50% %d");
    EXPECT_EQ(capturedaborts(), (std::vector<std::string>{"interpretsub -- MAXIMUM 64 KEYSUBS", "50% %d"}));
    // Null stands for the default handler: the first call hands back the capture function, and the
    // second finds DBG_abort in the slot again.
    EXPECT_EQ(DBG_setabort(nullptr), captureabort);
    EXPECT_EQ(DBG_setabort(nullptr), DBG_abort);
}

} // namespace
