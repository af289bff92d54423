// The window run goes through the shell's own start-up and front-end loop,
// so the screen is drawn by the driver into the game window and read by the
// program's own input devices. The user's registry file is not touched: a
// per-user folder of felab's own (or the one --home names) points at the
// install tree in the language asked for; felab's own goes at exit.
#include "tools/felab/felabwindow.h"

#include "engine/gfx/window.h"
#include "engine/timer/timer.h"
#include "game/app/app.h"
#include "game/app/appfe.h"
#include "game/app/appstart.h"
#include "game/app/apptrace.h"
#include "game/app/languages.h"
#include "game/fe/core/fe.h"
#include "game/fe/screens/teamsel.h"
#include "platform/registry/registry.h"
#include "tools/imageio/imageio.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int32_t TICKS_PER_FRAME = 2;

struct WindowLab {
    FelabWindowRun run;
    std::atomic<int32_t> startTicks{-1};
    std::vector<bool> taken;
    std::string home;
    int status = 0;
    bool ended = false; // by --frames, not by the front end

};
WindowLab g_win;

// Runs last at exit, after the shell's shutdown: the private folder goes and
// an error overrides the shutdown's exit code 0.
void atEnd()
{
    std::error_code ignored;
    if (!g_win.home.empty())
        std::filesystem::remove_all(g_win.home, ignored);
    if (g_win.status != 0) {
        std::fflush(nullptr);
        _exit(g_win.status);
    }
}

void fail(const std::string &message)
{
    std::fprintf(stderr, "felab: %s\n", message.c_str());
    g_win.status = 1;
    FE_setExitCode(FE_EXIT_QUIT);
}

bool shootDisplay(const std::string &path, std::string *error)
{
    Window saved[2];
    WINDOW_save(saved);
    bool ok = WINDOW_display() && FELABWIN_writeWindow(WINDOW_current(), path, error);
    if (!ok && error->empty())
        *error = "the display page cannot be read";
    WINDOW_restore(saved);
    return ok;
}

// Each turn of the front-end loop begins after the last one's frame was
// shown: the shots due are of that frame.
void onStep(const char *step)
{
    if (std::strcmp(step, "feloop turn") != 0)
        return;
    int32_t expected = -1;
    g_win.startTicks.compare_exchange_strong(expected, TIMER_ticks());
    uint32_t now = FELABWIN_frame();
    bool pending = false;
    for (size_t i = 0; i < g_win.run.shots.size(); i++) {
        const auto &[frame, path] = g_win.run.shots[i];
        if (g_win.taken[i])
            continue;
        if (frame > now) {
            pending = true;
            continue;
        }
        g_win.taken[i] = true;
        std::string error;
        if (!shootDisplay(path, &error))
            return fail(path + ": " + error);
    }
    if (g_win.run.frames >= 0 && now >= (uint32_t)g_win.run.frames && !pending && FE_exitCode() == 0) {
        g_win.ended = true;
        FE_setExitCode(FE_EXIT_QUIT);
    }
}

bool makeHome(const FelabWindowRun &run, std::string *error)
{
    std::string folder = run.home;
    if (folder.empty()) {
        char pattern[] = "/tmp/felab-XXXXXX";
        if (!mkdtemp(pattern)) {
            *error = "cannot make a per-user folder under /tmp";
            return false;
        }
        folder = g_win.home = pattern;
    } else {
        std::error_code bad;
        std::filesystem::create_directories(folder, bad);
        if (bad || !std::filesystem::is_directory(folder)) {
            *error = "cannot make the per-user folder " + folder;
            return false;
        }
    }
    setenv("ZANT_USER_DIR", folder.c_str(), 1);
    std::error_code bad;
    if (!run.saves.empty()) {
        for (const auto &entry : std::filesystem::directory_iterator(run.saves, bad)) {
            if (entry.is_regular_file() && entry.path().extension() == ".sav")
                std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing, bad);
            if (bad)
                break;
        }
        if (bad) {
            *error = "cannot copy the saves of " + run.saves + ": " + bad.message();
            return false;
        }
    }
    std::string install = std::filesystem::absolute(run.data, bad).string();
    if (bad || !std::filesystem::is_directory(install + "/data")) {
        *error = run.data + " is no install tree (no data folder)";
        return false;
    }
    const RegfileValue values[] = {
        {"Install Dir", install.c_str(), false},
        {"Language", INSTALL_LANGUAGE_TABLE[run.language < 0 ? 0 : run.language].name, false},
        {"Blinth Driver", "ref", false},
    };
    if (!REGFILE_setvalues(values, 3)) {
        *error = "cannot write the registry file in " + folder;
        return false;
    }
    return true;
}

} // namespace

uint32_t FELABWIN_frame()
{
    int32_t start = g_win.startTicks.load();
    return start < 0 ? 0 : (uint32_t)(TIMER_ticks() - start) / TICKS_PER_FRAME;
}

bool FELABWIN_writeWindow(const Window *window, const std::string &path, std::string *error)
{
    if (!window || !window->pixels || (window->storagebits != 16 && window->storagebits != 32)) {
        *error = "no 16- or 32-bit picture to write";
        return false;
    }
    ImageFormat format = window->storagebits == 16 ? IMAGEIO_RGB565 : IMAGEIO_ARGB8888;
    ImagePicture picture =
        IMAGEIO_picture({window->pixels, window->width, window->height, window->pitch, format, nullptr});
    for (uint32_t &p : picture.argb)
        p |= 0xFF000000u;
    return IMAGEIO_writepicture(path, picture, error);
}

void FELABWIN_run(const FelabWindowRun &run)
{
    g_win.run = run;
    g_win.taken.assign(run.shots.size(), false);
    std::atexit(atEnd);
    std::string error;
    if (!makeHome(run, &error)) {
        std::fprintf(stderr, "felab: %s\n", error.c_str());
        std::exit(1);
    }
    // The program's own command line stays empty: felab's options are not its.
    char name[] = "felab";
    char *argv[] = {name, nullptr};
    APP_checkstart(1, argv);
    APP_startengine();
    // Registered last, a scripted device is the manager's keyboard or mouse.
    if (run.keyboard)
        CTRL_registerDevice(1, 1, 0, run.keyboard, nullptr);
    if (run.mouse)
        CTRL_registerDevice(2, 2, 0, run.mouse, nullptr);
    APP_settracehook(onStep);
    APP_feenter();
    // Queued behind the intro's request, so the intro leaves before it plays.
    // A screen opened directly finds the language's default teams on both
    // sides, as the headless run gives them (no team select came before).
    if (!run.screen.empty()) {
        TEAMSEL_defaultTeams();
        TEAMSEL_buildMatchSides();
        FE_gotoScreen(run.screen.c_str(), 0);
    }
    if (run.mode >= 0)
        FE_setGameMode(run.mode);
    int32_t quit = APP_feloop();
    if (run.match && !g_win.ended) {
        APP_feexit();
        APP_settracehook(nullptr);
        APP_finishturn(quit);
        APP_mainloop();
        APP_shutdown();
        std::exit(g_win.status);
    }
    // The front end's own end (the title's match, a quit) stops the run too:
    // which one, and any shot it left untaken.
    uint32_t last = FELABWIN_frame();
    std::printf("frames %u exit %d\n", last, g_win.ended ? 0 : FE_exitCode());
    for (size_t i = 0; i < run.shots.size(); i++) {
        if (!g_win.taken[i]) {
            std::fprintf(stderr, "felab: no frame %u for %s: the front end ended at frame %u\n", run.shots[i].first,
                         run.shots[i].second.c_str(), last);
            g_win.status = 1;
        }
    }
    APP_feexit();
    APP_settracehook(nullptr);
    APP_shutdown();
}
