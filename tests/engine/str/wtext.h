// Test helper: wide text shown as readable 8-bit text in failure messages.
#pragma once

#include <cstdio>
#include <string>

// ASCII units as they are, every other unit as \uXXXX.
inline std::string wtext(const char16_t *s)
{
    std::string out;
    for (; *s; s++) {
        if (*s >= 0x20 && *s < 0x7F) {
            out += (char)*s;
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04X", (unsigned)*s);
            out += esc;
        }
    }
    return out;
}

inline std::string wtext(const std::u16string &s)
{
    return wtext(s.c_str());
}
