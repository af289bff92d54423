// The INI reader and writer. A line is parsed by a small state machine:
// waiting for a name, in the name, in the value, in a comment. Blanks and
// tabs are dropped in the name and before the value (a double quote makes
// the following leading blanks count), "//" starts a comment to the end of
// the line, CR is ignored and LF ends the line.
#include "game/data/ini.h"

#include "engine/debug/print.h"
#include "engine/file/file.h"
#include "engine/file/fileload.h"
#include "engine/mem/heap.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

enum class State { Waiting, Name, Value, Comment };

constexpr char kHeader[] = "// Warning this file was generated automatically\n// Any manual changes may be lost.\n\n";

// Open for writing: a new file, or the old one emptied.
constexpr uint32_t kWriteMode = FILEOPEN_CREATE | FILEOPEN_TRUNCATE;

struct Text {
    char *buffer;
    int32_t length;
    int32_t max;
    void add(char c)
    {
        if (length < max)
            buffer[length++] = c;
    }
};

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

bool sameName(const char *a, const char *b)
{
    for (; *a && *b; a++, b++) {
        if (lower(*a) != lower(*b))
            return false;
    }
    return *a == *b;
}

// Decimal with an optional sign, digits up to the first other character;
// wraps like the 32-bit word it fills.
int32_t decimal(const char *text)
{
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++)
        value = value * 10u + (uint32_t)(*text - '0');
    return (int32_t)(negative ? 0u - value : value);
}

// "%f" times 65536, truncated toward zero; beyond the word it saturates.
int32_t toFixed(float f)
{
    double scaled = std::trunc((double)f * 65536.0);
    if (!(scaled > -2147483648.0))
        return scaled != scaled ? 0 : INT32_MIN;
    if (scaled > 2147483647.0)
        return INT32_MAX;
    return (int32_t)scaled;
}

// A value that does not convert leaves a float, 16.16 or hex variable as it
// was; the change callback is called all the same, as for any value read.
void setVariable(const IniVar &var, const char *value)
{
    float f;
    unsigned int hex;
    switch (var.type) {
    case INI_INT: {
        int32_t v = decimal(value);
        std::memcpy(var.address, &v, sizeof v);
        break;
    }
    case INI_TEXT:
        if (var.size > 0)
            std::snprintf(static_cast<char *>(var.address), var.size, "%s", value);
        break;
    case INI_BYTE:
        *static_cast<uint8_t *>(var.address) = (uint8_t)decimal(value);
        break;
    case INI_SHORT: {
        int16_t v = (int16_t)decimal(value);
        std::memcpy(var.address, &v, sizeof v);
        break;
    }
    case INI_FLOAT:
        if (std::sscanf(value, "%f", &f) == 1)
            std::memcpy(var.address, &f, sizeof f);
        break;
    case INI_FIXED:
        if (std::sscanf(value, "%f", &f) == 1) {
            int32_t v = toFixed(f);
            std::memcpy(var.address, &v, sizeof v);
        }
        break;
    case INI_HEX:
        if (std::sscanf(value, "0x%x", &hex) == 1) {
            uint32_t v = hex;
            std::memcpy(var.address, &v, sizeof v);
        }
        break;
    default:
        return; // INI_NONE and unknown types are not read
    }
    if (var.onChange)
        var.onChange(var.address);
}

const IniVar *findVariable(const IniVar *table, const char *name)
{
    for (const IniVar *var = table; var->type != INI_END; var++) {
        if (sameName(var->name, name))
            return var;
    }
    return nullptr;
}

} // namespace

int32_t INI_parseLine(const char *text, int32_t length, int32_t position, char name[INI_NAMEMAX + 1],
                      char value[INI_VALUEMAX + 1])
{
    Text n = {name, 0, INI_NAMEMAX}, v = {value, 0, INI_VALUEMAX};
    State state = State::Waiting;
    bool valueStarted = false; // the comment came after the equals sign
    bool leading = true;       // still skipping the value's leading blanks
    int32_t i = position;
    while (i < length) {
        char c = text[i++];
        if (c == '\r')
            continue;
        if (c == '/' && i < length && text[i] == '/' && state != State::Comment) {
            i++;
            state = State::Comment;
            continue;
        }
        if (c == '\n') {
            if (valueStarted) {
                // Two LFs in a row go together.
                if (i < length && text[i] == '\n')
                    i++;
                name[n.length] = 0;
                value[v.length] = 0;
                return i;
            }
            state = State::Waiting; // an unfinished name goes on next line
            continue;
        }
        switch (state) {
        case State::Waiting:
            if (blank(c) || c == '/' || c == '"' || c == '=')
                break;
            state = State::Name;
            n.add(c);
            break;
        case State::Name:
            if (c == '=') {
                state = State::Value;
                valueStarted = true;
            } else if (!blank(c) && c != '/') {
                n.add(c);
            }
            break;
        case State::Value:
            if (c == '"') {
                leading = false;
                break;
            }
            if (leading && blank(c))
                break;
            leading = false;
            v.add(c);
            break;
        case State::Comment:
            break;
        }
    }
    if (n.length == 0)
        return -1;
    // The last line without a final LF still counts.
    name[n.length] = 0;
    value[v.length] = 0;
    return i;
}

int32_t INI_applyText(const char *text, int32_t length, const IniVar *table)
{
    char name[INI_NAMEMAX + 1];
    char value[INI_VALUEMAX + 1];
    int32_t position = 0;
    while (position < length) {
        position = INI_parseLine(text, length, position, name, value);
        if (position < 0)
            break;
        const IniVar *var = findVariable(table, name);
        if (var)
            setVariable(*var, value);
    }
    return 0;
}

int32_t INI_readFile(const char *fileName, const IniVar *table)
{
    void *block = FILE_tryload(fileName, 0);
    if (!block)
        return -1;
    INI_applyText(static_cast<const char *>(block), MEM_blocksize(block), table);
    MEM_free(block);
    return 0;
}

namespace {

// One variable's line, or 0 bytes for a type the writer does not know.
int32_t formatLine(const IniVar &var, char *line, size_t size)
{
    int32_t i;
    int16_t s;
    float f;
    uint32_t u;
    switch (var.type) {
    case INI_INT:
        std::memcpy(&i, var.address, sizeof i);
        return std::snprintf(line, size, "%s = %d\n", var.name, i);
    case INI_TEXT:
        return std::snprintf(line, size, "%s = %s\n", var.name, static_cast<const char *>(var.address));
    case INI_BYTE:
        return std::snprintf(line, size, "%s = %c\n", var.name, *static_cast<const char *>(var.address));
    case INI_SHORT:
        std::memcpy(&s, var.address, sizeof s);
        return std::snprintf(line, size, "%s = %d\n", var.name, s);
    case INI_FLOAT:
        std::memcpy(&f, var.address, sizeof f);
        return std::snprintf(line, size, "%s = %f\n", var.name, (double)f);
    case INI_FIXED:
        std::memcpy(&i, var.address, sizeof i);
        return std::snprintf(line, size, "%s = %f\n", var.name, i / 65536.0);
    case INI_HEX:
        std::memcpy(&u, var.address, sizeof u);
        return std::snprintf(line, size, "%s = 0x%x\n", var.name, u);
    default:
        PRINT_printf(PRINT_GENERAL, "Unknown INI var type (%d) for variable (%s).  Ignored.\n", (int)var.type,
                     var.name);
        return 0;
    }
}

} // namespace

int32_t INI_writeFile(const char *fileName, const IniVar *table)
{
    int32_t handle = 0;
    if (!FILE_open(fileName, kWriteMode, FILE_defaultpriority, &handle))
        return 0;
    bool whole = FILE_write(handle, 0, kHeader, sizeof kHeader - 1, FILE_defaultpriority) == sizeof kHeader - 1;
    uint32_t position = sizeof kHeader - 1;
    char line[INI_NAMEMAX + INI_VALUEMAX + 64];
    for (const IniVar *var = table; whole && var->type != INI_END; var++) {
        int32_t n = formatLine(*var, line, sizeof line);
        if (n <= 0)
            continue;
        uint32_t count = (uint32_t)n < sizeof line ? (uint32_t)n : (uint32_t)sizeof line - 1;
        whole = FILE_write(handle, position, line, count, FILE_defaultpriority) == count;
        position += count;
    }
    FILE_close(handle, FILE_defaultpriority);
    return whole ? 1 : 0;
}
