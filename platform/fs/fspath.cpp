// Host paths: translation of the game's names and the case-blind look-up
// over cached directory listings.
#include "platform/fs/fspath.h"

#include "platform/user/userdir.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace {

struct Listing {
    struct timespec stamp;
    std::vector<std::string> names;
};

// A bound on the cache: a game touches a few dozen folders.
constexpr size_t kMostListings = 256;

struct PathState {
    std::mutex guard;
    std::string install; // host spelling, no trailing slash
    std::unordered_map<std::string, Listing> listings;
};
PathState g_path;

std::string slashed(const char *name)
{
    std::string out(name ? name : "");
    for (char &c : out) {
        if (c == '\\')
            c = '/';
    }
    return out;
}

void trimslashes(std::string *path)
{
    while (path->size() > 1 && path->back() == '/')
        path->pop_back();
}

// "user" or "user/..." (any case): the rest after the folder's name, else null.
const char *afteruser(const char *path)
{
    if (strncasecmp(path, "user", 4) != 0)
        return nullptr;
    if (path[4] == 0)
        return path + 4;
    if (path[4] == '/')
        return path + 5;
    return nullptr;
}

// The part of path that names something in the per-user folder, or null.
const char *userpart(const std::string &path, const std::string &install)
{
    if (!path.empty() && path[0] != '/')
        return afteruser(path.c_str());
    if (install.empty() || path.compare(0, install.size(), install) != 0 || path.size() <= install.size() ||
        path[install.size()] != '/')
        return nullptr;
    return afteruser(path.c_str() + install.size() + 1);
}

// True when path is folder or lies below it.
bool inside(const std::string &path, const char *folder)
{
    size_t length = std::strlen(folder);
    return path.compare(0, length, folder) == 0 && (path.size() == length || path[length] == '/');
}

bool samestamp(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool readlisting(const std::string &folder, Listing *listing)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return false;
    listing->stamp = info.st_mtim;
    listing->names.clear();
    while (struct dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            listing->names.push_back(entry->d_name);
    }
    closedir(dir);
    return true;
}

// The exact name when present, else the first that differs only in case.
const std::string *findin(const Listing &listing, const std::string &name)
{
    const std::string *caseblind = nullptr;
    for (const std::string &at : listing.names) {
        if (at == name)
            return &at;
        if (!caseblind && strcasecmp(at.c_str(), name.c_str()) == 0)
            caseblind = &at;
    }
    return caseblind;
}

// The spelling of name inside folder, looked up in the cached listing; a
// miss reads the folder again when it changed since the listing was made.
bool spelling(const std::string &folder, const std::string &name, std::string *found)
{
    std::lock_guard<std::mutex> hold(g_path.guard);
    auto at = g_path.listings.find(folder);
    if (at != g_path.listings.end()) {
        if (const std::string *hit = findin(at->second, name)) {
            *found = *hit;
            return true;
        }
        struct stat info;
        if (stat(folder.c_str(), &info) == 0 && samestamp(info.st_mtim, at->second.stamp))
            return false;
    }
    Listing fresh;
    if (!readlisting(folder, &fresh)) {
        if (at != g_path.listings.end())
            g_path.listings.erase(at);
        return false;
    }
    if (g_path.listings.size() >= kMostListings)
        g_path.listings.clear();
    Listing &kept = g_path.listings[folder] = std::move(fresh);
    if (const std::string *hit = findin(kept, name)) {
        *found = *hit;
        return true;
    }
    return false;
}

bool fits(const std::string &text, char *out, size_t size)
{
    if (text.size() >= size) {
        if (size)
            out[0] = 0;
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

void FSPATH_setinstall(const char *folder)
{
    std::string install = slashed(folder);
    trimslashes(&install);
    std::lock_guard<std::mutex> hold(g_path.guard);
    g_path.install = install;
}

int FSPATH_translate(const char *name, char *out, size_t size)
{
    std::string path = slashed(name);
    std::string install;
    {
        std::lock_guard<std::mutex> hold(g_path.guard);
        install = g_path.install;
    }
    if (const char *rest = userpart(path, install)) {
        char user[4096];
        // A per-user folder inside the install folder's "user" folder: a
        // path already in it (the registry file's, say) stays where it is.
        if (USERDIR_get(user, sizeof user) && !inside(path, user))
            path = *rest ? std::string(user) + "/" + rest : std::string(user);
    }
    return fits(path, out, size) ? 1 : 0;
}

int FSPATH_findcase(char *path, size_t size, int lastmaymiss)
{
    std::string given(path);
    if (given.empty())
        return 0;
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= given.size()) {
        size_t slash = given.find('/', from);
        if (slash == std::string::npos)
            slash = given.size();
        if (slash > from)
            parts.push_back(given.substr(from, slash - from));
        from = slash + 1;
    }
    bool absolute = given[0] == '/';
    std::string result; // what is found so far, "/"-joined
    for (size_t i = 0; i < parts.size(); i++) {
        const std::string &part = parts[i];
        std::string folder = result.empty() ? (absolute ? "/" : ".") : result;
        std::string found;
        if (part == "." || part == "..")
            found = part;
        else if (!spelling(folder, part, &found)) {
            if (!(lastmaymiss && i + 1 == parts.size()))
                return 0;
            found = part;
        }
        if (absolute || !result.empty())
            result += '/';
        result += found;
    }
    if (result.empty())
        result.push_back(absolute ? '/' : '.');
    if (given.back() == '/' && result.back() != '/')
        result += "/";
    if (result.size() >= size)
        return 0;
    std::memcpy(path, result.c_str(), result.size() + 1);
    return 1;
}

int FSPATH_resolve(const char *name, char *out, size_t size, int lastmaymiss)
{
    if (!FSPATH_translate(name, out, size))
        return 0;
    struct stat info;
    if (lstat(out, &info) == 0)
        return 1;
    if (errno == ENOENT || errno == ENOTDIR)
        FSPATH_findcase(out, size, lastmaymiss);
    return 1;
}

void FSPATH_flush()
{
    std::lock_guard<std::mutex> hold(g_path.guard);
    g_path.listings.clear();
}
