// Directory search over opendir and fnmatch, with the folder found the way
// every other file name is (see fspath.h).
#include "platform/fs/filefind.h"

#include "platform/fs/fspath.h"

#include <climits>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <new>
#include <string>
#include <sys/stat.h>

namespace {

// One open search, owned by the record from a successful FILE_findfirst until FILE_findclose.
struct Search {
    DIR *dir;
    std::string folder;
    std::string pattern;
};

// Reads on from where the folder's stream stands and stops at the first match, so each call
// continues the last one. The record is written only on a match.
bool fill(Search *search, FileFind *record)
{
    while (struct dirent *entry = readdir(search->dir)) {
        const char *name = entry->d_name;
        if (!std::strcmp(name, ".") || !std::strcmp(name, ".."))
            continue;
        if (fnmatch(search->pattern.c_str(), name, FNM_CASEFOLD) != 0)
            continue;
        size_t length = std::strlen(name);
        if (length >= sizeof record->name)
            continue;
        struct stat info;
        // stat follows links: a link is reported as its target, and one whose target is gone is
        // passed over.
        if (stat((search->folder + "/" + name).c_str(), &info) != 0)
            continue;
        std::memcpy(record->name, name, length + 1);
        record->size = (uint32_t)info.st_size;
        record->attributes = S_ISDIR(info.st_mode) ? FILEATTR_DIRECTORY : 0;
        // Read-only means that nobody has write permission: a file of mode 0444 gets
        // FILEATTR_READONLY, one of 0644 ends up as FILEATTR_NORMAL.
        if (!(info.st_mode & 0222))
            record->attributes |= FILEATTR_READONLY;
        if (!record->attributes)
            record->attributes = FILEATTR_NORMAL;
        return true;
    }
    return false;
}

} // namespace

int FILE_findfirst(const char *pattern, FileFind *record)
{
    record->search = nullptr;
    char host[PATH_MAX];
    if (!pattern || !FSPATH_translate(pattern, host, sizeof host))
        return 0;
    char *slash = std::strrchr(host, '/');
    // Windows' "*.*" matches names without a dot too.
    const char *last = slash ? slash + 1 : host;
    if (std::strcmp(last, "*.*") == 0)
        last = "*";
    std::string match = last;
    char folder[PATH_MAX];
    if (slash) {
        *slash = 0;
        std::strcpy(folder, slash == host ? "/" : host);
    } else {
        std::strcpy(folder, ".");
    }
    struct stat info;
    // The given spelling goes first. A folder still missing after this makes opendir return null,
    // which is handled below.
    if (stat(folder, &info) != 0)
        FSPATH_findcase(folder, sizeof folder, 0);
    Search *search = new (std::nothrow) Search{opendir(folder), folder, match};
    if (!search)
        return 0;
    if (!search->dir || !fill(search, record)) {
        if (search->dir)
            closedir(search->dir);
        delete search;
        return 0;
    }
    record->search = search;
    return 1;
}

int FILE_findnext(FileFind *record)
{
    Search *search = static_cast<Search *>(record->search);
    // Running out of matches leaves the search open; FILE_findclose is still needed to free it.
    return search && fill(search, record) ? 1 : 0;
}

void FILE_findclose(FileFind *record)
{
    Search *search = static_cast<Search *>(record->search);
    if (!search)
        return;
    closedir(search->dir);
    delete search;
    // With null here, a second close or a later FILE_findnext does nothing.
    record->search = nullptr;
}
