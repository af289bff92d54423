// Program start-up and the idle front end: the time from starting zant2001
// to its first front-end frame (as its print channel "system" reports it),
// and the peak resident memory after a second of idle front end. Argument 0
// runs headless (SDL's dummy video); 1 on the display $DISPLAY names (for
// example a virtual X server), skipped without one.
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

#include <chrono>
#include <filesystem>
#include <thread>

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

long peakresidentkb(pid_t pid)
{
    char name[64];
    std::snprintf(name, sizeof name, "/proc/%d/status", (int)pid);
    std::FILE *file = std::fopen(name, "r");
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

void BM_StartToFirstFrontEndFrame(benchmark::State &state)
{
    const bool ondisplay = state.range(0) == 1;
    if (ondisplay && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    const std::string program = programpath();
    const std::string folder = preparefolder(program);
    if (folder.empty()) {
        state.SkipWithError("no installed build (build the project first)");
        return;
    }
    double totalms = 0, peakmb = 0;
    int runs = 0;
    for (auto _ : state) {
        int pipefd[2];
        if (pipe(pipefd) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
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
        std::FILE *out = fdopen(pipefd[0], "r");
        char line[512];
        bool seen = false;
        while (std::fgets(line, sizeof line, out))
            if (std::strstr(line, "APP: first front-end frame")) {
                seen = true;
                break;
            }
        auto first = std::chrono::steady_clock::now();
        if (seen) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            peakmb += peakresidentkb(pid) / 1024.0;
            totalms += std::chrono::duration<double, std::milli>(first - start).count();
            runs++;
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::fclose(out);
        if (!seen) {
            state.SkipWithError("the program showed no front-end frame");
            break;
        }
    }
    if (runs) {
        state.counters["first_frame_ms"] = totalms / runs;
        state.counters["idle_peak_rss_mb"] = peakmb / runs;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartToFirstFrontEndFrame)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
