// Paths and drives over the host's single tree of folders.
#include "platform/fs/filedrive.h"

#include "platform/fs/fspath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// Folds "." and ".." out of an absolute path.
std::string folded(const std::string &path)
{
    // Splits at each slash and keeps a stack of names, so ".." takes off the name before it:
    // "/a/./b/../c" leaves a and c and gives "/a/c". Only the text is used; no folder is looked
    // up.
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(from, slash - from);
        if (part == "..") {
            // A ".." at the root has nothing to take off and is dropped: "/../a" becomes "/a".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    std::string out;
    for (const std::string &part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

void copycut(const char *text, char *out, size_t size)
{
    if (!size)
        return;
    size_t length = std::strlen(text);
    // size counts the terminator, so "save" cut into 3 bytes becomes "sa".
    if (length >= size)
        length = size - 1;
    std::memcpy(out, text, length);
    out[length] = 0;
}

} // namespace

int isseparator(int character)
{
    return character == '\\' || character == '/';
}

int fullpathname(const char *name, char *out, size_t size)
{
    char path[PATH_MAX];
    if (!FSPATH_resolve(name ? name : ".", path, sizeof path, 1)) {
        copycut(name ? name : "", out, size);
        return 0;
    }
    std::string full = path;
    // A relative result hangs from the current folder, so the same name can give another path
    // after setdirectory.
    if (full.empty() || full[0] != '/') {
        char here[PATH_MAX];
        if (!getcwd(here, sizeof here)) {
            copycut(name ? name : "", out, size);
            return 0;
        }
        full = std::string(here) + "/" + full;
    }
    full = folded(full);
    // "/a/b" has four characters and needs a size of 5.
    if (full.size() >= size) {
        copycut(name ? name : "", out, size);
        errno = ENAMETOOLONG;
        return 0;
    }
    std::memcpy(out, full.c_str(), full.size() + 1);
    return 1;
}

void pathroot(const char *path, char *out, size_t size)
{
    copycut(path && isseparator(path[0]) ? "/" : "", out, size);
}

int driveletter(const char *)
{
    return 0;
}

int drivedevice(const char *)
{
    return 0;
}

int pathdrive(const char *name, char *out, size_t size)
{
    char full[PATH_MAX];
    // A failed fullpathname leaves the name as given in full, so the current folder replaces it;
    // when that fails too, the root comes out empty.
    if (!fullpathname(name, full, sizeof full) && !getcwd(full, sizeof full))
        full[0] = 0;
    pathroot(full, out, size);
    return 0;
}

uint32_t logicaldrives()
{
    return 0;
}

uint64_t diskfree(const char *path)
{
    char host[PATH_MAX];
    if (!FSPATH_resolve(path && *path ? path : ".", host, sizeof host, 1))
        return 0;
    // The path itself may not exist yet: ask for the nearest folder that does.
    struct statvfs info;
    // Each failure cuts off the last name: "a/b" is followed by "a" and then ".", "/a/b" by "/a"
    // and then "/". A failure on "." or "/" itself ends the loop with 0.
    while (statvfs(host, &info) != 0) {
        char *slash = std::strrchr(host, '/');
        if (!slash) {
            if (std::strcmp(host, ".") == 0)
                return 0;
            std::strcpy(host, ".");
        } else if (slash == host) {
            if (host[1] == 0)
                return 0;
            host[1] = 0;
        } else {
            *slash = 0;
        }
    }
    // f_bavail counts units of f_frsize; the cast comes first so that the product is made in 64
    // bits.
    return (uint64_t)info.f_bavail * info.f_frsize;
}

int setdirectory(const char *path)
{
    char host[PATH_MAX];
    if (!path || !FSPATH_resolve(path, host, sizeof host, 0))
        return 0;
    return chdir(host) == 0 ? 1 : 0;
}

int getdirectory(char *out, size_t size)
{
    // The failure path below writes out[0], which needs at least one byte.
    if (!size)
        return 0;
    if (!getcwd(out, size)) {
        out[0] = 0;
        return 0;
    }
    return 1;
}
