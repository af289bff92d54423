// The player description's text and the changes given on the command line.
#include "tools/previewlab/previewrun.h"

#include <cstdlib>
#include <sstream>

namespace {

// Turns text into player fields, for the description file and for the command line's changes
// alike. Both parsers read the number with value() and store it through PLAB_setField, which holds
// the range checks, so a field obeys the same limits from either source. PLAB_setField is also
// what applies a change when its frame comes. Each parser fills a local result and copies it out
// only on success, so a failure leaves the caller's object as it was.
struct Field {
    const char *name;
    int32_t low, high;
    void (*set)(PreviewPlayer *, int32_t);
};

// The setters narrow without checking; PLAB_setField compares the value with low and high first,
// so the casts lose nothing.
const Field kFields[] = {
    {"team", 0, 65535, [](PreviewPlayer *p, int32_t v) { p->team = v; }},
    {"away", 0, 1, [](PreviewPlayer *p, int32_t v) { p->away = v; }},
    {"compare", -2147483647, 2147483647, [](PreviewPlayer *p, int32_t v) { p->compare = v; }},
    {"keeper", 0, 1, [](PreviewPlayer *p, int32_t v) { p->keeper = v; }},
    {"kit", 0, 255, [](PreviewPlayer *p, int32_t v) { p->kit = (uint8_t)v; }},
    {"shorts", 0, 255, [](PreviewPlayer *p, int32_t v) { p->shorts = (uint8_t)v; }},
    {"socks", 0, 255, [](PreviewPlayer *p, int32_t v) { p->socks = (uint8_t)v; }},
    {"skin", 0, 255, [](PreviewPlayer *p, int32_t v) { p->skin = (uint8_t)v; }},
    {"head", 0, 65535, [](PreviewPlayer *p, int32_t v) { p->head = (uint16_t)v; }},
    {"face", 0, 255, [](PreviewPlayer *p, int32_t v) { p->face = (uint8_t)v; }},
    {"haircolour", 0, 255, [](PreviewPlayer *p, int32_t v) { p->hairColour = (uint8_t)v; }},
    {"hairstyle", 0, 255, [](PreviewPlayer *p, int32_t v) { p->hairStyle = (uint8_t)v; }},
    {"number", 0, 255, [](PreviewPlayer *p, int32_t v) { p->number = (uint8_t)v; }},
};

bool integer(const std::string &text, int64_t *out)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    *out = std::strtoll(text.c_str(), &end, 10);
    // Text left over after the number, as in "7a", makes this false. A number too big for 64 bits
    // comes back clamped, and the callers' range checks then refuse it.
    return *end == 0;
}

// A value of a field: '*' stands for "no kit".
bool value(const std::string &field, const std::string &text, int32_t *out)
{
    int64_t v = 0;
    // The character's own code, 42, becomes the kit value, which lies within kit's 0-255. For
    // other fields "*" fails as a number.
    if (field == "kit" && text == "*")
        v = '*';
    else if (!integer(text, &v) || v < -2147483647 || v > 2147483647)
        return false;
    *out = (int32_t)v;
    return true;
}

} // namespace

bool PLAB_setField(PreviewPlayer *p, const std::string &field, int32_t v, std::string *error)
{
    // "colour5" sets colours[5]. "colours" is also seven characters long, but its 's' fails the
    // digit test, so it ends as an unknown field, as "colour8" does.
    if (field.size() == 7 && field.compare(0, 6, "colour") == 0 && field[6] >= '0' && field[6] <= '7') {
        if (v < 0 || v > 255) {
            *error = field + " must be 0-255";
            return false;
        }
        p->colours[field[6] - '0'] = (uint8_t)v;
        return true;
    }
    for (const Field &f : kFields) {
        if (field != f.name)
            continue;
        if (v < f.low || v > f.high) {
            *error = field + " must be " + std::to_string(f.low) + "-" + std::to_string(f.high);
            return false;
        }
        f.set(p, v);
        return true;
    }
    *error = "no field '" + field + "'";
    return false;
}

bool PLAB_parsePlayer(const std::string &text, const std::string &file, PreviewLabPlayer *out, std::string *error)
{
    PreviewLabPlayer lab;
    lab.player.kit = '*';
    std::istringstream lines(text);
    std::string line;
    for (int32_t number = 1; std::getline(lines, line); number++) {
        std::string where = file + ":" + std::to_string(number) + ": ";
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string field;
        std::vector<std::string> values;
        // Blank and comment-only lines are skipped here, yet the loop still counts them, so the
        // line number in an error matches the file.
        if (!(words >> field))
            continue;
        for (std::string w; words >> w;)
            values.push_back(w);
        size_t wanted = field == "colours" ? 8 : 1;
        if (values.size() != wanted) {
            *error = where + field + " takes " + std::to_string(wanted) + (wanted == 1 ? " value" : " values");
            return false;
        }
        for (size_t i = 0; i < values.size(); i++) {
            // A "colours" line is split into colour0 to colour7, so each of its values gets the
            // single field's range check.
            std::string name = field == "colours" ? "colour" + std::to_string(i) : field;
            int32_t v = 0;
            std::string why;
            // "edited" belongs to PreviewLabPlayer, not PreviewPlayer, so PLAB_setField does not
            // know it and it is handled here. A change naming it is refused.
            if (field == "edited") {
                if (!value(field, values[i], &v) || (v != 0 && v != 1)) {
                    *error = where + "edited must be 0 or 1";
                    return false;
                }
                lab.edited = v != 0;
            } else if (!value(name, values[i], &v)) {
                *error = where + "bad value '" + values[i] + "' for " + field;
                return false;
            } else if (!PLAB_setField(&lab.player, name, v, &why)) {
                *error = where + why;
                return false;
            }
        }
    }
    *out = lab;
    return true;
}

bool PLAB_parseChange(const std::string &text, PreviewLabChange *out, std::string *error)
{
    size_t equals = text.find('='), at = text.find('@');
    int64_t frame = 0;
    PreviewLabChange c;
    // In "number=9@30" '=' is at 6 and '@' at 8, giving the value "9" and frame 30. '@' has to
    // come after '=' for the value's length below not to go negative.
    if (equals == std::string::npos || at == std::string::npos || at < equals ||
        !integer(text.substr(at + 1), &frame) || frame < 0 || frame > 1000000) {
        *error = "a change is FIELD=VALUE@FRAME: '" + text + "'";
        return false;
    }
    c.field = text.substr(0, equals);
    c.frame = (int32_t)frame;
    std::string v = text.substr(equals + 1, at - equals - 1);
    if (!value(c.field, v, &c.value)) {
        *error = "bad value '" + v + "' in '" + text + "'";
        return false;
    }
    // A trial on a throwaway player catches unknown fields and values out of range now, which lets
    // PLAB_frame ignore the error text later.
    PreviewPlayer check{};
    if (!PLAB_setField(&check, c.field, c.value, error))
        return false;
    *out = c;
    return true;
}
