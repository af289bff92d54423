// The per-user folder, from the environment.
#include "platform/user/userdir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

bool makeFolders(char *path)
{
    for (char *p = path + 1; *p; p++) {
        if (*p != '/')
            continue;
        *p = 0;
        bool made = mkdir(path, 0755) == 0 || errno == EEXIST;
        *p = '/';
        if (!made)
            return false;
    }
    if (mkdir(path, 0755) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool named(const char *value) { return value && *value; }

} // namespace

bool USERDIR_get(char *out, size_t size)
{
    if (!out || !size)
        return false;
    out[0] = 0;
    const char *own = std::getenv("ZANT_USER_DIR");
    const char *xdg = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    int length = -1;
    if (named(own))
        length = std::snprintf(out, size, "%s", own);
    else if (named(xdg))
        length = std::snprintf(out, size, "%s/zant2001", xdg);
    else if (named(home))
        length = std::snprintf(out, size, "%s/.local/share/zant2001", home);
    if (length <= 0 || (size_t)length >= size) {
        out[0] = 0;
        return false;
    }
    while (length > 1 && out[length - 1] == '/')
        out[--length] = 0;
    if (!makeFolders(out)) {
        out[0] = 0;
        return false;
    }
    return true;
}
