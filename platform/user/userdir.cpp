// The per-user folder, from the environment.
#include "platform/user/userdir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// Picks the first non-empty variable of three, builds a path from it in the caller's buffer and
// creates the missing folders along that path. Both public calls run these same steps: one hands
// back the path, the other repeats them and turns a failure into a sentence. Nothing is kept
// between calls.
bool makeFolders(char *path)
{
    for (char *p = path + 1; *p; p++) {
        if (*p != '/')
            continue;
        *p = 0;
        // EEXIST also passes for a plain file in mid-path; the mkdir one level below it then
        // fails.
        bool made = mkdir(path, 0755) == 0 || errno == EEXIST;
        *p = '/';
        if (!made)
            return false;
    }
    if (mkdir(path, 0755) != 0 && errno != EEXIST)
        return false;
    // mkdir answers EEXIST for a plain file too, so only stat can tell that the last name is a
    // folder.
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool named(const char *value) { return value && *value; }

// The folder's path as the environment names it, and which variable named
// it; false when none is named or the path does not fit.
bool namedfolder(char *out, size_t size, const char **variable)
{
    if (!out || !size)
        return false;
    out[0] = 0;
    const char *own = std::getenv("ZANT_USER_DIR");
    const char *xdg = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    int length = -1;
    *variable = "ZANT_USER_DIR";
    if (named(own)) {
        length = std::snprintf(out, size, "%s", own);
    } else if (named(xdg)) {
        *variable = "XDG_DATA_HOME";
        length = std::snprintf(out, size, "%s/zant2001", xdg);
    } else if (named(home)) {
        *variable = "HOME";
        length = std::snprintf(out, size, "%s/.local/share/zant2001", home);
    }
    // snprintf returns the length it wanted, so a result equal to size was already cut; -1 remains
    // when no variable was set.
    if (length <= 0 || (size_t)length >= size) {
        out[0] = 0;
        return false;
    }
    // Stopping at length 1 keeps "/" whole, while "/data//" becomes "/data".
    while (length > 1 && out[length - 1] == '/')
        out[--length] = 0;
    return true;
}

} // namespace

bool USERDIR_get(char *out, size_t size)
{
    const char *variable;
    if (!namedfolder(out, size, &variable))
        return false;
    if (!makeFolders(out)) {
        out[0] = 0;
        return false;
    }
    return true;
}

void USERDIR_problem(char *out, size_t size)
{
    if (!out || !size)
        return;
    char folder[4096];
    const char *variable;
    out[0] = 0;
    if (!namedfolder(folder, sizeof folder, &variable)) {
        std::snprintf(out, size, "no per-user folder: set ZANT_USER_DIR or HOME");
        return;
    }
    if (makeFolders(folder))
        return;
    // Saved at once, because the stat below may overwrite the errno that makeFolders left.
    int error = errno;
    struct stat info;
    bool plain = stat(folder, &info) == 0 && !S_ISDIR(info.st_mode);
    if (plain && std::strcmp(variable, "ZANT_USER_DIR") == 0)
        std::snprintf(out, size, "ZANT_USER_DIR names %s, which is not a folder", folder);
    else if (plain)
        std::snprintf(out, size, "the per-user folder %s (from %s) is not a folder", folder, variable);
    else
        std::snprintf(out, size, "cannot make the per-user folder %s: %s", folder, std::strerror(error));
}
