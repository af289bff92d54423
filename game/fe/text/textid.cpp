// Ids and paths.
#include "game/fe/text/textid.h"

#include <cstring>

namespace {

// Packs short texts into integer ids and cuts paths at their separators. Both text widths share
// one packing routine, and unpacking reverses its byte order. The path and capitals functions
// write into buffers the caller must size, as no length is passed.
constexpr int32_t ID_CHARS = 4;

bool separator(char c)
{
    return c == '\\' || c == '/';
}

template <typename Char> uint32_t pack(const Char *text)
{
    if (!text || !text[0] || (text[0] == '0' && !text[1]))
        return 0;
    uint32_t id = 0;
    bool ended = false;
    for (int32_t i = 0; i < ID_CHARS; i++) {
        // Once set, ended stops further reads past the terminator: "AB" packs to 0x41422020.
        ended = ended || !text[i];
        id = (id << 8) | (ended ? ' ' : (uint8_t)text[i]);
    }
    return id;
}

} // namespace

uint32_t TEXT_toId(const char *text)
{
    return pack(text);
}

uint32_t TEXT_wideToId(const char16_t *text)
{
    return pack(text);
}

char *TEXT_fromId(uint32_t id, char *buffer)
{
    // Id 0 yields four NULs, so it reads back as an empty text even when it came from "0".
    for (int32_t i = 0; i < ID_CHARS; i++)
        buffer[i] = (char)(id >> (8 * (ID_CHARS - 1 - i)));
    buffer[ID_CHARS] = 0;
    return buffer;
}

void TEXT_upper(char *destination, const char *source)
{
    do {
        char c = *source;
        *destination++ = c >= 'a' && c <= 'z' ? (char)(c - ('a' - 'A')) : c;
    } while (*source++);
}

char *TEXT_baseName(const char *path, char *destination)
{
    const char *name = path;
    for (const char *c = path; *c; c++) {
        if (separator(*c))
            name = c + 1;
    }
    std::memmove(destination, name, std::strlen(name) + 1);
    return destination;
}

void TEXT_splitPath(const char *path, char *folder, char *name)
{
    size_t length = std::strlen(path);
    size_t cut = 0;
    // Index 0 is not examined, so "/a" stays whole as the name with an empty folder, while "a/b"
    // cuts at 2 into "a/" and "b".
    for (size_t i = length; i-- > 1;) {
        if (separator(path[i])) {
            cut = i + 1;
            break;
        }
    }
    std::memmove(name, path + cut, length - cut + 1);
    std::memcpy(folder, path, cut);
    folder[cut] = 0;
}
