// The registry file: reads values of the game's key from registry.ini and
// rewrites it safely (under the writers' lock, temporary file, sync, rename)
// when the install step sets values.
#include "platform/registry/registry.h"

#include "platform/fs/filehandle.h"
#include "platform/user/userdir.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Value names and the key compare ignoring the case of A to Z, as the
// system's registry does.
bool samename(const std::string &a, const char *b)
{
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

bool readlines(const char *path, Lines *lines)
{
    int32_t handle;
    if (!fileopen(path, FILEMODE_READ | FILEMODE_SHAREREAD, 0, &handle))
        return false;
    uint32_t size = 0;
    fileinfo(handle, nullptr, nullptr, &size);
    std::string text(size, '\0');
    text.resize(fileread(handle, text.data(), size));
    fileclose(handle);
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines->push_back(line);
            line.clear();
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
    if (!line.empty())
        lines->push_back(line);
    return true;
}

bool issection(const std::string &line) { return !line.empty() && line[0] == '['; }

// Lines before any section line, and the lines of the key's own section,
// belong to the key.
bool iskeysection(const std::string &line)
{
    return line.size() >= 2 && line.back() == ']' && samename(line.substr(1, line.size() - 2), REGFILE_KEY);
}

// The index of the value's line within the key, -1 when missing; *last gets
// the index after the key's last line.
int findvalue(const Lines &lines, const char *name, size_t *last)
{
    bool inkey = true;
    int found = -1;
    *last = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &line = lines[i];
        if (issection(line)) {
            inkey = iskeysection(line);
            if (inkey)
                *last = i + 1;
            continue;
        }
        if (!inkey)
            continue;
        *last = i + 1;
        size_t equals = line.find('=');
        if (found < 0 && equals != std::string::npos && samename(line.substr(0, equals), name))
            found = (int)i;
    }
    return found;
}

// Through the file layer's replacing write: the old file stays whole until
// the new one is synced and renamed over it.
bool replacefile(const char *path, const Lines &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return filereplace(path, text.data(), text.size());
}

// The writers' lock, a file of its own beside the registry file: the
// single-instance lock is held by the running game and must not stop an
// install.
class WriterLock {
public:
    explicit WriterLock(const char *registry)
    {
        std::string path = registry;
        path = path.substr(0, path.rfind('/') + 1) + ".registry.lock";
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
            }
        }
    }
    ~WriterLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The file a symbolic link at path names (followed to its end), so the
// rename replaces the target and the link stays; path itself otherwise.
std::string linktarget(const char *path)
{
    std::string at = path;
    for (int hops = 0; hops < 16; hops++) {
        struct stat info;
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return at;
        char link[4096];
        ssize_t n = readlink(at.c_str(), link, sizeof link - 1);
        if (n <= 0)
            return at;
        link[n] = 0;
        at = link[0] == '/' ? std::string(link) : at.substr(0, at.rfind('/') + 1) + link;
    }
    return at;
}

// Removes the temporaries ".NAME.<pid>.<n>.tmp" beside the file whose
// writer is no longer running: a writer killed between its write and its
// rename leaves one.
void removestale(const std::string &file)
{
    size_t slash = file.rfind('/');
    std::string folder = file.substr(0, slash + 1), prefix = "." + file.substr(slash + 1) + ".";
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 4 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        char *end = nullptr;
        long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '.')
            continue;
        if (kill((pid_t)pid, 0) != 0 && errno == ESRCH)
            unlink((folder + name).c_str());
    }
    closedir(dir);
}

} // namespace

bool REGFILE_path(char *out, size_t size)
{
    char folder[4096];
    if (!USERDIR_get(folder, sizeof folder))
        return false;
    int n = std::snprintf(out, size, "%s/%s", folder, REGFILE_NAME);
    if (n < 0 || (size_t)n >= size) {
        if (size)
            out[0] = 0;
        return false;
    }
    return true;
}

int REGFILE_get(const char *name, char *out, size_t size)
{
    if (size)
        out[0] = 0;
    char path[4096];
    Lines lines;
    if (!name || !REGFILE_path(path, sizeof path) || !readlines(path, &lines))
        return -1;
    size_t last = 0;
    int found = findvalue(lines, name, &last);
    if (found < 0)
        return -1;
    std::string value = lines[found].substr(lines[found].find('=') + 1);
    // The callers take a C string: a NUL byte in a damaged file ends the
    // value there, so the length given back is the length they see.
    value.resize(std::strlen(value.c_str()));
    if (value.size() + 1 > size)
        return -1;
    std::memcpy(out, value.c_str(), value.size() + 1);
    return (int)value.size();
}

bool REGFILE_setvalues(const RegfileValue *values, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const char *name = values[i].name, *value = values[i].value;
        if (!name || !*name || name[0] == '[' || !value || std::strpbrk(name, "=\r\n") ||
            std::strpbrk(value, "\r\n"))
            return false;
    }
    char path[4096];
    if (!REGFILE_path(path, sizeof path))
        return false;
    WriterLock lock(path);
    if (!lock.held())
        return false;
    std::string target = linktarget(path);
    removestale(target);
    Lines lines;
    readlines(target.c_str(), &lines);
    bool haskey = false;
    for (const std::string &line : lines)
        haskey = haskey || iskeysection(line);
    if (!haskey)
        lines.insert(lines.begin(), std::string("[") + REGFILE_KEY + "]");
    for (size_t i = 0; i < count; i++) {
        size_t last = 0;
        int found = findvalue(lines, values[i].name, &last);
        if (found >= 0 && values[i].keep)
            continue;
        std::string line = std::string(values[i].name) + "=" + values[i].value;
        if (found >= 0)
            lines[found] = line;
        else
            lines.insert(lines.begin() + (long)last, line);
    }
    return replacefile(target.c_str(), lines);
}

bool REGFILE_set(const char *name, const char *value)
{
    RegfileValue one = {name, value, false};
    return REGFILE_setvalues(&one, 1);
}
