// The window run goes through the program's own start-up: the front end's
// first video screen plays movie 0, so a private install tree of links
// puts the file in that movie's place, and the run ends when the video
// screen has gone. The per-user folder and the tree go afterwards.
#include "tools/movieplay/moviewindow.h"

#include "game/app/appfe.h"
#include "game/app/appstart.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/fetrace.h"
#include "game/fe/core/screen.h"
#include "game/fe/movie/movie.h"
#include "platform/registry/registry.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool g_videoSeen = false;

// Entering any other screen once the video screen was up ends the run.
void watch(const Screen *screen, const FrontEndObject *object, int32_t message, intptr_t, intptr_t)
{
    if (!screen || object || message != SMSG_ENTER)
        return;
    if (std::strcmp(screen->name, "fevideo") == 0)
        g_videoSeen = true;
    else if (g_videoSeen)
        FE_setExitCode(FE_EXIT_QUIT);
}

// The install tree's entries as links, but for the folders on the way to
// the replaced file, which are made and filled the same way.
bool mirror(const fs::path &from, const fs::path &to, const fs::path &replaced, const fs::path &file,
            std::string *error)
{
    std::error_code bad;
    fs::create_directories(to, bad);
    for (const fs::directory_entry &e : fs::directory_iterator(from, bad)) {
        fs::path target = to / e.path().filename();
        fs::path rest = replaced.lexically_relative(e.path());
        if (e.path() == replaced)
            fs::create_symlink(file, target, bad);
        else if (!rest.empty() && *rest.begin() != "..")
            mirror(e.path(), target, replaced, file, error);
        else
            fs::create_symlink(e.path(), target, bad);
        if (bad) {
            *error = "cannot link " + target.string() + ": " + bad.message();
            return false;
        }
    }
    return !bad && error->empty();
}

} // namespace

bool MOVIEWIN_play(const std::string &file, const std::string &install, std::string *error)
{
    std::error_code bad;
    fs::path movie = fs::absolute(file, bad);
    if (bad || !fs::is_regular_file(movie)) {
        *error = "cannot read " + file;
        return false;
    }
    fs::path root = fs::weakly_canonical(install, bad);
    if (bad || !fs::is_directory(root / "data")) {
        *error = "no install tree at " + install + " (build the project first)";
        return false;
    }
    char pattern[] = "/tmp/movieplay-XXXXXX";
    if (!mkdtemp(pattern)) {
        *error = "cannot make a per-user folder under /tmp";
        return false;
    }
    fs::path home = pattern, tree = home / "install";
    // The logo's file, in the tree's own spelling of the path.
    std::string logo = MOVIE_name(0, 1);
    for (char &c : logo)
        if (c == '\\')
            c = '/';
    bool ok = mirror(root, tree, root / logo, movie, error);
    setenv("ZANT_USER_DIR", pattern, 1);
    const RegfileValue values[] = {
        {"Install Dir", tree.c_str(), false},
        {"Language", "english", false},
        {"Blinth Driver", "ref", false},
    };
    if (ok && !REGFILE_setvalues(values, 3)) {
        *error = "cannot write the registry file in " + home.string();
        ok = false;
    }
    if (ok) {
        char name[] = "movieplay";
        char *argv[] = {name, nullptr};
        APP_checkstart(1, argv);
        APP_startengine();
        FETRACE_set(watch);
        APP_feenter();
        APP_feloop();
        FETRACE_set(nullptr);
        APP_feexit();
    }
    fs::remove_all(home, bad);
    return ok;
}
