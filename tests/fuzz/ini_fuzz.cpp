// Fuzz entry for the INI reader: any bytes, parsed line by line and applied
// to a table of every variable type. Every name and value handed back must
// be terminated and within its limits, and every line must move forward.
#include "game/data/ini.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Vars {
    int32_t number;
    char text[12];
    uint8_t byte;
    int16_t half;
    float real;
    int32_t fixed;
    uint32_t hex;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const char *text = reinterpret_cast<const char *>(data);
    int32_t length = (int32_t)size;
    char name[INI_NAMEMAX + 1], value[INI_VALUEMAX + 1];
    int32_t position = 0;
    while (position < length) {
        int32_t next = INI_parseLine(text, length, position, name, value);
        if (next < 0)
            break;
        require(next > position && next <= length);
        // A NUL byte of the input may sit inside a name or value: both stay
        // terminated within their limits.
        require(std::strlen(name) <= (size_t)INI_NAMEMAX);
        require(std::strlen(value) <= (size_t)INI_VALUEMAX);
        position = next;
    }
    Vars vars;
    std::memset(&vars, 0, sizeof vars);
    const IniVar table[] = {
        {"number", INI_INT, &vars.number, nullptr, 0},  {"text", INI_TEXT, vars.text, nullptr, sizeof vars.text},
        {"byte", INI_BYTE, &vars.byte, nullptr, 0},     {"half", INI_SHORT, &vars.half, nullptr, 0},
        {"real", INI_FLOAT, &vars.real, nullptr, 0},    {"fixed", INI_FIXED, &vars.fixed, nullptr, 0},
        {"hex", INI_HEX, &vars.hex, nullptr, 0},        {"none", INI_NONE, nullptr, nullptr, 0},
        {nullptr, INI_END, nullptr, nullptr, 0},
    };
    INI_applyText(text, length, table);
    require(std::memchr(vars.text, 0, sizeof vars.text) != nullptr);
    return 0;
}
