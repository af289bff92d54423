// Pad files: text records of a joystick name, its button count, a pad name,
// a spare number and up to twelve button-map numbers, searched for the
// joystick the system names.
//
//   "Gravis GamePad Pro (USB)" 10 "Gravis GamePad Pro" 0  1 2 3 4 5 6 7 8 9 10 0 0
//
// Texts longer than the record buffers are read through and cut (an
// overlong joystick name never matches); map bytes are kept to 0..12, the
// range the input-device manager reads as "button m - 1, or none".
#include "game/app/config.h"

#include "game/app/configfile.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int MAX_MAPBYTE = 12;

class PadText {
public:
    PadText(const char *text, size_t length) : text_(text), length_(length) {}

    // A text in double quotes into out (cut to size - 1); false when the
    // next item is not one. *cut tells whether it was cut.
    bool quoted(char *out, size_t size, bool *cut)
    {
        skipspace();
        if (at_ >= length_ || text_[at_] != '"')
            return false;
        size_t start = ++at_;
        while (at_ < length_ && text_[at_] != '"')
            at_++;
        if (at_ >= length_)
            return false;
        size_t count = at_ - start;
        *cut = count >= size;
        if (*cut)
            count = size - 1;
        std::memcpy(out, text_ + start, count);
        out[count] = 0;
        at_++;
        return true;
    }

    // A decimal number with an optional sign, held to the int range; false
    // (nothing taken) when the next item is not one.
    bool number(int32_t *out)
    {
        skipspace();
        size_t at = at_;
        bool negative = false;
        if (at < length_ && (text_[at] == '-' || text_[at] == '+'))
            negative = text_[at++] == '-';
        if (at >= length_ || !std::isdigit((unsigned char)text_[at]))
            return false;
        long long value = 0;
        for (; at < length_ && std::isdigit((unsigned char)text_[at]); at++) {
            if (value < (long long)INT_MAX + 1)
                value = value * 10 + (text_[at] - '0');
        }
        if (negative)
            value = -value;
        *out = (int32_t)(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value);
        at_ = at;
        return true;
    }

private:
    void skipspace()
    {
        while (at_ < length_ && std::isspace((unsigned char)text_[at_]))
            at_++;
    }

    const char *text_;
    size_t length_;
    size_t at_ = 0;
};

uint8_t mapbyte(int32_t value)
{
    return (uint8_t)(value < 0 ? 0 : value > MAX_MAPBYTE ? MAX_MAPBYTE : value);
}

} // namespace

int32_t CONFIG_scanpadfile(const char *text, size_t length, const char *joystick, int32_t *buttons,
                           uint8_t map[CONFIG_MAPSIZE])
{
    PadText pad(text, length);
    for (;;) {
        char name[CONFIG_NAMESIZE], padname[CONFIG_NAMESIZE];
        bool namecut = false, padcut = false;
        int32_t count = 0, spare = 0;
        if (!pad.quoted(name, sizeof name, &namecut) || !pad.number(&count) ||
            !pad.quoted(padname, sizeof padname, &padcut) || !pad.number(&spare))
            return 0;
        count = CONFIG_clampbuttons(count);
        bool hit = !namecut && CONFIG_namecompare(name, joystick) == 0;
        int32_t id = 0;
        if (hit) {
            id = CONFIG_padbyname(padname, count);
            *buttons = count;
        }
        int32_t value = 0;
        for (int i = 0; i < CONFIG_MAPSIZE && pad.number(&value); i++)
            map[i] = mapbyte(value);
        if (hit)
            return id;
    }
}

int32_t CONFIG_readpadfile(const char *file, const char *joystick, int32_t *buttons, uint8_t map[CONFIG_MAPSIZE])
{
    std::vector<char> text;
    if (!CONFIGFILE_load(file, CONFIG_PADFILEMAX, &text))
        return 0;
    return CONFIG_scanpadfile(text.data(), text.size(), joystick, buttons, map);
}
