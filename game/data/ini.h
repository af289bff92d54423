// INI settings files: text lines "name = value" bound to a table of variables
// the caller owns. Each line sets the variable of its name (compared without
// regard to case), converted by the variable's type, then calls its change
// function. The writer puts a table back as such lines.
#pragma once

#include <cstdint>

enum : uint32_t {
    INI_INT = 0,    // int32_t, decimal
    INI_TEXT = 1,   // char[size], copied and cut to fit
    INI_BYTE = 2,   // uint8_t, decimal; written as the character
    INI_SHORT = 3,  // int16_t, decimal
    INI_FLOAT = 4,  // float, "%f"
    INI_NONE = 5,   // not read; the writer reports it
    INI_FIXED = 6,  // int32_t 16.16, "%f" times 65536 truncated
    INI_HEX = 7,    // uint32_t, "0x%x"
    INI_END = 8,    // ends the table
};

constexpr int32_t INI_NAMEMAX = 255;
constexpr int32_t INI_VALUEMAX = 2335;

struct IniVar {
    const char *name;
    uint32_t type;
    void *address;
    void (*onChange)(void *address); // may be null
    // Bytes at address for a text variable (its terminating NUL included);
    // a longer value is cut to fit. Not read for the other types.
    uint32_t size;
};

// 0 after reading, -1 when the file cannot be loaded (no variable changes).
int32_t INI_readFile(const char *fileName, const IniVar *table);

// Applies every line of the text to the table; returns 0.
int32_t INI_applyText(const char *text, int32_t length, const IniVar *table);

// Parses the line at position: the position after it, with its name and
// value (NUL-terminated, at most INI_NAMEMAX and INI_VALUEMAX characters,
// the rest of a longer one dropped) in the buffers; -1 when the text ends
// before a name.
int32_t INI_parseLine(const char *text, int32_t length, int32_t position, char name[INI_NAMEMAX + 1],
                      char value[INI_VALUEMAX + 1]);

// 1 when written, 0 when the file cannot be opened or a write falls short.
int32_t INI_writeFile(const char *fileName, const IniVar *table);
