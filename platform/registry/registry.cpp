// The registry file: reads values of the game's key from registry.ini and
// rewrites it safely (temporary file, sync, rename) when the install step
// sets one.
#include "platform/registry/registry.h"

#include "platform/fs/filehandle.h"
#include "platform/user/userdir.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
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
    int32_t handle;
    if (!fileopen(path, FILEMODE_WRITE | FILEMODE_REPLACE, 0, &handle))
        return false;
    bool written = filewrite(handle, text.data(), (uint32_t)text.size()) == text.size() && filecommit(handle);
    fileclose(handle);
    return written;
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
