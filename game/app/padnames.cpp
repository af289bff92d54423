// Pad names: the built-in list of known pads, the default by button count,
// and the loose comparison of joystick names.
#include "game/app/config.h"

#include <cctype>
#include <cstring>

namespace {

struct KnownPad {
    int32_t id;
    const char *name; // null: the row never matches
};

// Tried in this order: "Gravis GamePad Pro" comes before its prefix "Gravis Gamepad".
const KnownPad g_pads[] = {
    {0, nullptr},
    {1, nullptr},
    {2, nullptr},
    {8, "Creative Labs Blaster Gamepad"},
    {7, "Microsoft Sidewinder Gamepad"},
    {6, "Gravis GamePad Pro"},
    {4, "Gravis Gamepad"},
    {5, "Gravis GrIP"},
    {3, nullptr},
    {9, "PSX"},
    {10, "N64"},
};

bool beginswith(const char *text, const char *prefix)
{
    for (; *prefix; prefix++, text++) {
        if (std::toupper((unsigned char)*text) != std::toupper((unsigned char)*prefix))
            return false;
    }
    return true;
}

bool skipped(char c)
{
    return std::isspace((unsigned char)c) || std::ispunct((unsigned char)c);
}

} // namespace

int32_t CONFIG_padbyname(const char *name, int32_t)
{
    if (!name)
        return 0;
    for (const KnownPad &pad : g_pads) {
        if (pad.name && beginswith(name, pad.name))
            return pad.id;
    }
    return 0;
}

int32_t CONFIG_padbybuttons(int32_t buttons)
{
    if (buttons <= 3)
        return 3;
    if (buttons <= 5)
        return 4;
    if (buttons <= 7)
        return 8;
    if (buttons <= 9)
        return 5;
    return 7;
}

int32_t CONFIG_namecompare(const char *a, const char *b)
{
    for (;;) {
        while (*a && skipped(*a))
            a++;
        while (*b && skipped(*b))
            b++;
        int ca = std::toupper((unsigned char)*a);
        int cb = std::toupper((unsigned char)*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
        a++;
        b++;
    }
}
