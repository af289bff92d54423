// Program start-up and the idle front end: the time from starting zant2001
// to its first front-end frame (as its print channel "system" reports it),
// the peak resident memory after a second of idle front end, the share
// of a core the program takes at rest (user and system time from
// /proc/PID/stat over a window of seconds, after a few seconds to settle).
// Argument 0 runs headless (SDL's dummy video); 1 on the display $DISPLAY
// names (for example a virtual X server), skipped without one. And on the
// display only, the time from a key on the title to the match's kick-off
// frame (the key is typed with xdotool). Run under
// `taskset -c N` for the one-core figures: the program inherits the mask.
#include "tools/zantdata/cli.h"
#include "tools/zantdata/install_command.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

std::string programpath()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "";
    self[n] = 0;
    std::string path = self;
    path = path.substr(0, path.rfind('/')); // build/bench
    path = path.substr(0, path.rfind('/')); // build
    return path + "/game/zant2001";
}

// A per-user folder of its own whose registry the install step writes for
// the build's install folder, as ./run does: its folder, language and
// driver. Empty, with the install step's message on standard error, when
// there is none.
std::string preparefolder(const std::string &program)
{
    char pattern[] = "/tmp/zant-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return "";
    setenv("ZANT_USER_DIR", pattern, 1);
    std::string install = program.substr(0, program.rfind("/game/")) + "/install";
    char language[] = "english";
    char *args[] = {install.data(), language};
    if (ZDINSTALL_run(2, args) != ZDCLI_DONE) {
        std::filesystem::remove_all(pattern);
        return "";
    }
    return pattern;
}

// One of the process's files under /proc, opened for reading; null when gone.
std::FILE *openproc(pid_t pid, const char *leaf)
{
    char name[64];
    std::snprintf(name, sizeof name, "/proc/%d/%s", (int)pid, leaf);
    return std::fopen(name, "r");
}

long peakresidentkb(pid_t pid)
{
    std::FILE *file = openproc(pid, "status");
    if (!file)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, file))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    std::fclose(file);
    return kb;
}

// A started program whose standard error is read until its first frame.
struct Started {
    pid_t pid = -1;
    std::FILE *out = nullptr;
    bool shown = false; // the first front-end frame was reported
};

Started start(const std::string &program, bool ondisplay)
{
    Started s;
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return s;
    s.pid = fork();
    if (s.pid == 0) {
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        if (!ondisplay)
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("PRINT_CHANNEL", "system", 1);
        setenv("PRINT_DEVICE", "console", 1);
        execl(program.c_str(), program.c_str(), (char *)nullptr);
        _exit(127);
    }
    close(pipefd[1]);
    s.out = fdopen(pipefd[0], "r");
    char line[512];
    while (s.out && std::fgets(line, sizeof line, s.out))
        if (std::strstr(line, "APP: first front-end frame")) {
            s.shown = true;
            break;
        }
    return s;
}

void stop(Started &s)
{
    if (s.pid > 0) {
        kill(s.pid, SIGKILL);
        waitpid(s.pid, nullptr, 0);
    }
    if (s.out)
        std::fclose(s.out);
    s = Started();
}

// User plus system time of the whole process so far, in seconds.
double cpuseconds(pid_t pid)
{
    std::FILE *file = openproc(pid, "stat");
    if (!file)
        return -1;
    char text[1024];
    size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[n] = 0;
    // Fields 14 and 15, counted after the command name's closing parenthesis
    // (the name itself may hold spaces).
    const char *p = std::strrchr(text, ')');
    unsigned long utime = 0, stime = 0;
    if (!p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

// What each benchmark needs first: the program, its per-user folder and
// whether the display asked for exists. Empty on a skip.
std::string prepare(benchmark::State &state, bool ondisplay)
{
    if (ondisplay && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return "";
    }
    const std::string folder = preparefolder(programpath());
    if (folder.empty())
        state.SkipWithError("no installed build (build the project first)");
    return folder;
}

void BM_StartToFirstFrontEndFrame(benchmark::State &state)
{
    const bool ondisplay = state.range(0) == 1;
    const std::string folder = prepare(state, ondisplay);
    if (folder.empty())
        return;
    double totalms = 0, peakmb = 0;
    int runs = 0;
    std::vector<double> each;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        Started s = start(programpath(), ondisplay);
        auto first = std::chrono::steady_clock::now();
        if (s.shown) {
            const double ms = std::chrono::duration<double, std::milli>(first - begin).count();
            // The time is the start-up's alone: the second of idle front end
            // the peak memory waits for is not part of it.
            state.SetIterationTime(ms / 1000.0);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            peakmb += peakresidentkb(s.pid) / 1024.0;
            totalms += ms;
            each.push_back(ms);
            runs++;
        }
        const bool shown = s.shown;
        stop(s);
        if (!shown) {
            state.SkipWithError("the program showed no front-end frame");
            break;
        }
    }
    if (runs) {
        state.counters["first_frame_ms"] = totalms / runs;
        std::sort(each.begin(), each.end());
        state.counters["first_frame_median_ms"] = each[each.size() / 2];
        state.counters["idle_peak_rss_mb"] = peakmb / runs;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartToFirstFrontEndFrame)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The front end at rest: the first screen shown and nothing pressed. Its
// share of one core over the window (range 1, seconds), after the start-up's
// own work has settled (three seconds). The goal is under 5 %.
void BM_IdleFrontEndCpu(benchmark::State &state)
{
    const bool ondisplay = state.range(0) == 1;
    const int64_t seconds = state.range(1);
    const std::string folder = prepare(state, ondisplay);
    if (folder.empty())
        return;
    for (auto _ : state) {
        Started s = start(programpath(), ondisplay);
        if (!s.shown) {
            stop(s);
            state.SkipWithError("the program showed no front-end frame");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double before = cpuseconds(s.pid);
        auto from = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double after = cpuseconds(s.pid);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        stop(s);
        if (before < 0 || after < 0) {
            state.SkipWithError("no /proc/PID/stat");
            break;
        }
        state.SetIterationTime(wall);
        state.counters["idle_cpu_percent"] = 100.0 * (after - before) / wall;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_IdleFrontEndCpu)
    ->Args({0, 20})
    ->Args({1, 20})
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// A key on the title, typed into the display's window, until the front end
// ends (its trace "APP_feexit"); then the wait for the loaded match
// ("MATCH_play": its first frame, the kick-off, follows at once). The time
// counts from the key that was taken. Range 0: seconds to wait first, so
// that the notice has given way to the title.
void BM_TitleToKickOff(benchmark::State &state)
{
    const std::string folder = prepare(state, true);
    if (folder.empty())
        return;
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        state.SkipWithError("no xdotool to type the key");
        std::filesystem::remove_all(folder);
        return;
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Started s = start(programpath(), true);
        if (!s.shown) {
            stop(s);
            state.SkipWithError("the program showed no front-end frame");
            break;
        }
        std::atomic<int64_t> feexit{0}, kickoff{0};
        std::thread reader([&] {
            char line[512];
            while (std::fgets(line, sizeof line, s.out)) {
                int64_t now = Clock::now().time_since_epoch().count();
                if (std::strstr(line, "APP: APP_feexit"))
                    feexit = now;
                if (std::strstr(line, "APP: MATCH_play")) {
                    kickoff = now;
                    break;
                }
            }
        });
        std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
        int64_t pressed = 0;
        // A key that the notice took instead is typed again after a pause
        // long enough for the front end to end on a key the title took.
        for (int tries = 0; tries < 4 && !feexit.load(); tries++) {
            pressed = Clock::now().time_since_epoch().count();
            if (std::system("xdotool key --delay 0 space >/dev/null 2>&1") != 0)
                break;
            for (int waited = 0; waited < 50 && !feexit.load(); waited++)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (int waited = 0; waited < 600 && !kickoff.load(); waited++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int64_t end = kickoff.load();
        // The program's end closes the pipe under the reader first.
        kill(s.pid, SIGKILL);
        waitpid(s.pid, nullptr, 0);
        s.pid = -1;
        reader.join();
        stop(s);
        if (!end || !pressed) {
            state.SkipWithError("the title took no key or the match did not start");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::duration(end - pressed)).count();
        state.SetIterationTime(ms / 1000.0);
        state.counters["title_to_kickoff_ms"] = ms;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TitleToKickOff)->Arg(8)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
