#include "game/app/appstart.h"

#include "engine/mem/heap.h"
#include "engine/win/graph.h"
#include "game/app/app.h"
#include "game/app/apptrace.h"
#include "game/audio/audio.h"
#include "game/audio/snd/snd.h"
#include "game/app/ctrl.h"
#include "platform/clock/clock.h"
#include "platform/msgbox/msgbox.h"
#include "platform/registry/registry.h"
#include "tests/game/app/escape_device.h"
#include "tests/support/refz_driver.h"
#include "tests/support/sdl_inject.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/db_command.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <dirent.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every case runs the shell in a fresh process: its state is the program's.
class AppStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(folder_.ok());
        setenv("ZANT_USER_DIR", folder_.path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("PRINT_CHANNEL", "system", 1);
        setenv("PRINT_DEVICE", "console", 1);
        setenv("ZANT_CPU_MHZ", "500", 1);
    }
    void TearDown() override { unsetenv("PRINT_CHANNEL"); }

    // A registry that names an install folder (the temporary folder itself)
    // holding the reference driver, as the install step leaves it.
    void writeregistry(bool withlanguage, const char *driver = "ref")
    {
        if (withlanguage) {
            ASSERT_TRUE(REGFILE_set("Language", "english"));
        }
        ASSERT_TRUE(REGFILE_set("Install Dir", folder_.path().c_str()));
        ASSERT_TRUE(REGFILE_set("Blinth Driver", driver));
        ASSERT_TRUE(installrefz(folder_.path()));
        installdatabase();
    }
    // The database images the front end's entry needs, written once.
    void installdatabase()
    {
        static TempFolder written;
        static const std::string why = [] {
            std::string error;
            MEM_resetheaps();
            MEM_defaultflags = 0;
            MEM_init(8 << 20);
            DB_writeinstall(written.path(), &error);
            MEM_shutdown();
            MEM_resetheaps();
            return error;
        }();
        ASSERT_EQ(why, "");
        std::filesystem::create_directories(folder_.path() + "/data/cmn");
        std::filesystem::copy(written.path() + "/data/cmn/fe", folder_.path() + "/data/cmn/fe",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    TempFolder folder_;
};

std::vector<char *> arguments(std::vector<std::string> &texts)
{
    std::vector<char *> argv;
    for (std::string &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    return argv;
}

void checkstart(std::vector<std::string> texts)
{
    std::vector<char *> argv = arguments(texts);
    APP_checkstart((int)texts.size(), argv.data());
}

bool failed(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

TEST_F(AppStart, AudioParameterClearsAllThirteenWordsBeforeTheEngineStarts)
{
    checkstart({"zant2001", "-AUDIO"});
    const AudioEnableFlags *words = AUD_getdefaults();
    for (int32_t word : words->enable)
        EXPECT_EQ(word, 0);
    for (int32_t word : words->reserved)
        EXPECT_EQ(word, 0);
}

TEST_F(AppStart, WithoutAudioParameterEveryPartIsOn)
{
    checkstart({"zant2001", "-DS3D"});
    for (int32_t word : AUD_getdefaults()->enable)
        EXPECT_EQ(word, 1);
}

TEST_F(AppStart, VersionParameterShowsTheVersionAndEndsBeforeTheEngine)
{
    EXPECT_EXIT(checkstart({"zant2001", "-MVER"}), ::testing::ExitedWithCode(0),
                "ZANT 2001 Internal version 1.0.0");
    // The engine (and so any window) never started: no step after the checks.
    EXPECT_EXIT(
        {
            checkstart({"zant2001", "/mver"});
        },
        ::testing::ExitedWithCode(0), "APP: AUD_defaults\nZANT 2001 Demo\nZANT 2001 Internal version 1.0.0\n*$");
}

TEST_F(AppStart, QuestionMarkListsTheParametersAndEndsWithZero)
{
    EXPECT_EXIT(checkstart({"zant2001", "-?"}), ::testing::ExitedWithCode(0), "DS3D.*AUDIO");
}

TEST_F(AppStart, MalformedArgumentEndsNonZero)
{
    EXPECT_EXIT(checkstart({"zant2001", "AUDIO"}), failed, "prefixed");
    EXPECT_EXIT(checkstart({"zant2001", "-NOSUCH"}), failed, "Invalid command line parameter");
}

// Too little address space for the memory check: the user answers abort,
// and the program ends as an error end.
int answerabort(const char *, const char *, int)
{
    return SYS_ANSWER_ABORT;
}

void startwithlittlememory()
{
    SYS_setmsganswerer(answerabort);
    struct rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = 48u << 20; // below the 60 MB the check maps
    setrlimit(RLIMIT_AS, &limit);
    checkstart({"zant2001"});
}

TEST_F(AppStart, MemoryCheckAbortEndsNonZero)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer needs more address space than the limit leaves";
#endif
    EXPECT_EXIT(startwithlittlememory(), failed, "APP: DRV_checkmemory\nZANT 2001 Demo\n");
}

// --- the whole program, headless ---

// The scripted keyboard is armed once the front end has drawn its first frame.
void injectescape(const char *step)
{
    if (std::strcmp(step, "APP_lobbyregister") == 0)
        CTRL_registerDevice(1, 1, 0, escapereader, nullptr);
    if (std::strcmp(step, "first front-end frame") == 0)
        armescape();
}

// The thread sanitizer runs a thread of its own beside the program's.
#ifdef __SANITIZE_THREAD__
constexpr int SANITIZER_THREADS = 1;
#else
constexpr int SANITIZER_THREADS = 0;
#endif

int threadcount()
{
    int n = 0;
    if (DIR *tasks = opendir("/proc/self/task")) {
        while (dirent *entry = readdir(tasks))
            n += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return n - SANITIZER_THREADS;
}

// Runs after every module's own at-exit shutdown: a thread still alive then
// was never joined.
void checkthreads()
{
    if (threadcount() != 1) {
        std::fprintf(stderr, "threads left: %d\n", threadcount());
        std::fflush(stderr);
        _exit(3);
    }
}

// The whole program, watched by the hook that brings its Escape.
void runprogram(AppTraceHook hook = injectescape, std::vector<std::string> texts = {"zant2001"})
{
    std::atexit(checkthreads);
    APP_settracehook(hook);
    std::vector<char *> argv = arguments(texts);
    APP_main((int)texts.size(), argv.data());
}

// Every orderly end after the front end, in this order.
const char *const kShutdownOrder = ".*APP: APP_feexit\n"
                                   ".*APP: APP_lobbyleave\n"
                                   ".*APP: APP_feshutdown\n"
                                   ".*APP: CMDLINE_reset\n"
                                   ".*APP: Y3D_close\n"
                                   ".*APP: AUD_stopsystem\n"
                                   ".*APP: INSTALL_shutdown\n"
                                   ".*APP: DRV_shutdown\n";

TEST_F(AppStart, StartsInOrderRunsTheFrontEndAndEndsOnTheWindowsClose)
{
    writeregistry(true);
    EXPECT_EXIT(runprogram(), ::testing::ExitedWithCode(0),
                std::string("APP: GRAPH_appname\n"
                "APP: DISPLAY_checkdesktopdepth\n"
                "APP: DRV_checkmemory\n"
                "APP: CMDLINE_parse\n"
                "APP: AUD_defaults\n"
                "APP: DRV_startup\n"
                ".*APP: INSTALL_locate\n"
                ".*APP: Y3D_open\n"
                ".*APP: APP_init\n"
                ".*APP: APP_lobbyregister\n"
                ".*APP: APP_feenter\n"
                            ".*APP: first front-end frame\n") +
                    kShutdownOrder);
}

// The same through the real keyboard: SDL key events, Escape held 100 ms.
int64_t g_pressedat = 0;
void pressescape(const char *step)
{
    if (std::strcmp(step, "first front-end frame") == 0) {
        sdlpush(sdlkey(SDL_SCANCODE_ESCAPE, true, 0, GRAPH_window()));
        g_pressedat = CLOCK_counter();
    } else if (g_pressedat && std::strcmp(step, "feloop turn") == 0 && CLOCK_counter() - g_pressedat > 100000000) {
        sdlpush(sdlkey(SDL_SCANCODE_ESCAPE, false, 0, GRAPH_window()));
        g_pressedat = 0;
        // Escape is the screens' input; the window's close ends the program.
        GRAPH_postmessage(WINMSG_CLOSE, 0, 0, 0);
    }
}

TEST_F(AppStart, EndsOnEscapeFromTheKeyboardAndTheWindowsClose)
{
    writeregistry(true);
    EXPECT_EXIT(runprogram(pressescape), ::testing::ExitedWithCode(0), "APP: first front-end frame\n.*APP: DRV_shutdown\n");
}

// Escape pressed and let go at once, as a quick finger or a scripted tap
// does: both events come within one input tick, and the press still counts.
int g_turnsafter = 0;
void tapescape(const char *step)
{
    if (std::strcmp(step, "first front-end frame") == 0) {
        sdlpush(sdlkey(SDL_SCANCODE_ESCAPE, true, 0, GRAPH_window()));
        sdlpush(sdlkey(SDL_SCANCODE_ESCAPE, false, 0, GRAPH_window()));
        GRAPH_postmessage(WINMSG_CLOSE, 0, 0, 0);
    } else if (std::strcmp(step, "feloop turn") == 0 && ++g_turnsafter > 1000) {
        _exit(3); // seconds on, the tap was lost
    }
}

TEST_F(AppStart, EndsOnAQuickEscapeTapAndTheWindowsClose)
{
    writeregistry(true);
    EXPECT_EXIT(runprogram(tapescape), ::testing::ExitedWithCode(0), "APP: first front-end frame\n.*APP: DRV_shutdown\n");
}

// The default driver's library is not installed: the box of message kind 0,
// with the path on standard error, before anything else starts.
TEST_F(AppStart, MissingDriverLibraryEndsWithMessageKindZeroAndItsPath)
{
    writeregistry(true, "softdraw");
    // The child runs in a temporary folder of its own.
    EXPECT_EXIT(runprogram(), failed,
                "APP: DRV_startup\nDRV_choosedriver - the registry's \"Blinth Driver\" value \"softdraw\" names no driver "
                "library \"/tmp/zant-test-[^/]*/blinth/softdrawz.so\"\n"
                "ZANT 2001 Demo\nZANT 2001 is not installed correctly");
}

// A driver library cut short would fault inside the loader: it is refused
// before loading, with its path, as a damaged install.
TEST_F(AppStart, TruncatedDriverLibraryEndsAsNotInstalled)
{
    writeregistry(true);
    std::filesystem::resize_file(folder_.path() + "/blinth/refz.so", 20000);
    EXPECT_EXIT(runprogram(), failed,
                "APP: DRV_startup\nDRV_choosedriver - the driver library \"/tmp/zant-test-[^/]*/blinth/refz.so\" is cut "
                "short \\(.*\\): not installed correctly\n"
                "ZANT 2001 Demo\nZANT 2001 is not installed correctly");
}

// The system asks the game to end: it ends as on Escape, in order, with 0.
void sendterm(const char *step)
{
    if (std::strcmp(step, "first front-end frame") == 0)
        kill(getpid(), SIGTERM);
}

// A second request while the first is being served ends it at once.
void sendtermtwice(const char *step)
{
    if (std::strcmp(step, "first front-end frame") == 0) {
        kill(getpid(), SIGINT);
        kill(getpid(), SIGINT);
    }
}

TEST_F(AppStart, TerminationSignalEndsInTheShutdownOrder)
{
    writeregistry(true);
    EXPECT_EXIT(runprogram(sendterm), ::testing::ExitedWithCode(0),
                std::string("APP: first front-end frame\n") + kShutdownOrder);
    EXPECT_EXIT(runprogram(sendtermtwice), ::testing::KilledBySignal(SIGINT), "APP: first front-end frame\n");
}

// Says at the first frame whether the sound library runs.
void reportsound(const char *step)
{
    injectescape(step);
    if (std::strcmp(step, "first front-end frame") == 0)
        std::fprintf(stderr, "sound library: %d\n", SND_isinit());
}

TEST_F(AppStart, TheSoundLibraryRunsFromStartToExitOnTheNullDevice)
{
    writeregistry(true);
    setenv("ZANT_AUDIO", "null", 1);
    EXPECT_EXIT(runprogram(reportsound), ::testing::ExitedWithCode(0),
                "sound library: 1\n.*APP: AUD_stopsystem\n");
}

TEST_F(AppStart, TheAudioParameterLeavesTheSoundLibraryOff)
{
    writeregistry(true);
    setenv("ZANT_AUDIO", "null", 1);
    EXPECT_EXIT(runprogram(reportsound, {"zant2001", "-AUDIO"}), ::testing::ExitedWithCode(0),
                "sound library: 0\n");
}

TEST_F(AppStart, WithoutItsDatabaseImagesTheFrontEndIsNeverEnteredFurther)
{
    writeregistry(true);
    const std::string fe = folder_.path() + "/data/cmn/fe/";
    const struct {
        const char *damage;
        std::function<void()> apply;
    } cases[] = {
        {"main image gone", [&] { std::filesystem::remove(fe + "kvdb.dbi"); }},
        {"main image cut short", [&] { std::filesystem::resize_file(fe + "kvdb.dbi", 100); }},
        {"language image gone", [&] { std::filesystem::remove(fe + "kvdb_eng.dbi"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.damage);
        installdatabase();
        c.apply();
        EXPECT_EXIT(runprogram(), failed,
                    "APP: APP_feenter\n.*the database images cannot be loaded: not installed correctly\n"
                    "ZANT 2001 Demo\nZANT 2001 is not installed correctly");
    }
}

TEST_F(AppStart, MissingRegistryValueEndsWithMessageKindZeroAndNonZero)
{
    writeregistry(false);
    EXPECT_EXIT(runprogram(), failed, "APP: INSTALL_locate\nZANT 2001 Demo\nZANT 2001 is not installed correctly");
}

} // namespace
