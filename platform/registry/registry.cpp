// The registry file: reads values of the game's key from registry.ini and
// rewrites it safely (temporary file, sync, rename) when the install step
// sets one.
#include "platform/registry/registry.h"

#include "platform/user/userdir.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

bool samename(const std::string &a, const char *b)
{
    size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; i++) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = (char)(x - 32);
        if (y >= 'a' && y <= 'z')
            y = (char)(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

bool readlines(const char *path, Lines *lines)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::string line;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (c == '\n') {
            lines->push_back(line);
            line.clear();
        } else if (c != '\r') {
            line.push_back((char)c);
        }
    }
    if (!line.empty())
        lines->push_back(line);
    std::fclose(file);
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

bool writeall(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

bool replacefile(const char *path, const Lines &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    std::string temporary = std::string(path) + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool written = writeall(fd, text) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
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
    if (value.size() + 1 > size)
        return -1;
    std::memcpy(out, value.c_str(), value.size() + 1);
    return (int)value.size();
}

bool REGFILE_set(const char *name, const char *value)
{
    if (!name || !*name || name[0] == '[' || !value || std::strpbrk(name, "=\r\n") || std::strpbrk(value, "\r\n"))
        return false;
    char path[4096];
    if (!REGFILE_path(path, sizeof path))
        return false;
    Lines lines;
    readlines(path, &lines);
    bool haskey = false;
    for (const std::string &line : lines)
        haskey = haskey || iskeysection(line);
    if (!haskey)
        lines.insert(lines.begin(), std::string("[") + REGFILE_KEY + "]");
    size_t last = 0;
    int found = findvalue(lines, name, &last);
    std::string line = std::string(name) + "=" + value;
    if (found >= 0)
        lines[found] = line;
    else
        lines.insert(lines.begin() + (long)last, line);
    return replacefile(path, lines);
}
