// The layout source reader: the header, then one object after another,
// every value checked against the field it goes to.
#include "tools/zantdata/fe/layout_source.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Each direction is a single bit, so one word can hold several ways at once. The same bits serve
// as an object's navigation word and as the value of a release row, which lets addKeyRows test
// both with one mask.
constexpr uint32_t DIR_UP = 0x4000000, DIR_DOWN = 0x8000000, DIR_RIGHT = 0x10000000, DIR_LEFT = 0x20000000;
constexpr uint32_t NAV_TOP = 1u << 19, NAV_BOTTOM = 1u << 20;
constexpr uint32_t CODE_PRESS = 0x20000, CODE_ACTIVATE = 0x40000, POINTER_LEFT = 0x40000000;
// These numbers repeat entries of the table in names(): 265 is "release" and 268 "focus", as 16 is
// "back" and 18 "activated". Rows built in code and rows written in a layout meet only while both
// places agree.
constexpr uint16_t MSG_RELEASE = 265, MSG_FOCUS = 268;
constexpr uint16_t SMSG_BACK = 16, SMSG_ACTIVATED = 18;
// Flag bits of an animator. They stay below bit 8, where the property bits in readAnim begin, so
// the two sets can be ORed into one word.
constexpr uint32_t ANIM_STARTABLE = 1, ANIM_LINEAR = 1u << 4, ANIM_CURVE = 1u << 5, ANIM_RELATIVE = 1u << 6;

// One table serves message names and bit names alike, so word() accepts either kind wherever a
// word is read. It is a local static, built on the first call and shared afterwards.
const std::map<std::string, uint32_t> &names()
{
    static const std::map<std::string, uint32_t> table = {
        // object messages
        {"load", 259}, {"unload", 260}, {"press", 264}, {"release", 265}, {"focus", 268}, {"unfocus", 269},
        {"disable", 270}, {"enable", 271}, {"show", 272}, {"hide", 273}, {"toggle", 279}, {"setstate", 280},
        {"startanim", 297}, {"animdone", 298},
        // screen messages
        {"action", 15}, {"back", 16}, {"activated", 18}, {"changed", 22},
        // input words and navigation bits
        {"presscode", CODE_PRESS}, {"activate", CODE_ACTIVATE}, {"pointer", POINTER_LEFT}, {"up", DIR_UP},
        {"down", DIR_DOWN}, {"right", DIR_RIGHT}, {"left", DIR_LEFT}, {"top", NAV_TOP}, {"bottom", NAV_BOTTOM},
    };
    return table;
}

// Carries the file name, the error slot and the current line through one parse. It holds a
// reference and a pointer, so both strings must outlive it. LAYOUTS_parse advances the line; the
// methods only read it for their messages.
struct Reader {
    const std::string &file;
    std::string *error;
    int line = 0;

    // Returns false always, so a caller can report and give up in one statement. Each call
    // overwrites the error text, which is why callers pass a failure on without adding a message
    // of their own.
    bool fail(const std::string &why)
    {
        *error = file + ":" + std::to_string(line) + ": " + why;
        return false;
    }

    // Reads decimal or 0x text into a double, which holds each 32-bit integer exactly, so one
    // parser serves integers, colours and floats. Range and wholeness are left to the caller.
    bool number(const std::string &text, double *out)
    {
        if (text.empty())
            return fail("a number is missing");
        const char *begin = text.c_str();
        char *end = nullptr;
        errno = 0;
        double v = 0;
        bool negative = text[0] == '-';
        // The sign is stepped over before looking for 0x and put back after the conversion:
        // "-0x10" becomes -16.
        const char *digits = negative ? begin + 1 : begin;
        if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            unsigned long long u = std::strtoull(digits, &end, 16);
            v = negative ? -(double)u : (double)u;
        } else {
            v = std::strtod(begin, &end);
        }
        // Three refusals in one: characters left over ("12px", or "0x" with no digits), a value
        // the conversion flagged in errno as out of range, and the "inf" and "nan" that strtod
        // accepts. errno is cleared above because success does not reset it.
        if (*end || errno || !std::isfinite(v))
            return fail("'" + text + "' is not a number");
        *out = v;
        return true;
    }

    // A number, a name, or names and numbers joined with '|'.
    bool word(const std::string &text, uint32_t *out)
    {
        uint32_t value = 0;
        std::stringstream parts(text);
        std::string part;
        while (std::getline(parts, part, '|')) {
            // Names are looked up before numbers are tried, part by part: "up|0x10" gives
            // 0x4000000 | 0x10 = 0x4000010. An unknown name falls through to number() and is
            // reported as not a number.
            auto named = names().find(part);
            if (named != names().end()) {
                value |= named->second;
                continue;
            }
            double v = 0;
            if (!number(part, &v))
                return false;
            // The lower bound is that of a signed word, so a layout may write -1 for all bits set.
            // The cast below goes through int64_t because turning a negative double straight into
            // uint32_t is undefined; -1 ends as 0xFFFFFFFF.
            if (v < -2147483648.0 || v > 4294967295.0 || v != std::floor(v))
                return fail("'" + part + "' does not fit 32 bits");
            value |= (uint32_t)(int64_t)v;
        }
        *out = value;
        return true;
    }

    // For whole numbers with inclusive bounds. The bounds must lie within T, since the final cast
    // does not check again; names are not accepted here, unlike in word().
    template <typename T> bool ranged(const std::string &text, double low, double high, T *out)
    {
        double v = 0;
        if (!number(text, &v))
            return false;
        if (v < low || v > high || v != std::floor(v))
            return fail("'" + text + "' lies outside " + std::to_string((long long)low) + ".." +
                        std::to_string((long long)high));
        *out = (T)(int64_t)v;
        return true;
    }

    bool real(const std::string &text, float *out)
    {
        double v = 0;
        if (!number(text, &v))
            return false;
        *out = (float)v;
        return true;
    }

    // Zero stands for the screen as a target. The text "0" is taken before LAYOUTS_id could pack
    // it as a one-character id, so no object can be called "0" or "screen".
    bool id(const std::string &text, uint32_t *out)
    {
        if (text == "screen" || text == "0") {
            *out = 0;
            return true;
        }
        if (!LAYOUTS_id(text, out))
            return fail("'" + text + "' is not an id of four characters");
        return true;
    }

    // Accepts names and joined words as word() does, then requires 16 bits: "press" gives 264,
    // while "up" is refused because its bit lies far above 0xFFFF.
    bool message(const std::string &text, uint16_t *out)
    {
        uint32_t v = 0;
        if (!word(text, &v))
            return false;
        if (v > 0xFFFF)
            return fail("message " + text + " does not fit 16 bits");
        *out = (uint16_t)v;
        return true;
    }
};

// Splits on runs of whitespace, so indentation and spacing carry no meaning. A carriage return
// counts as whitespace too, so files with CRLF line ends read the same.
std::vector<std::string> split(const std::string &line)
{
    std::vector<std::string> words;
    std::stringstream in(line);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// Works outward from the arrow: what precedes it is the trigger with its optional state, what
// follows is the reply with its optional sound. Options left out keep the defaults of
// LayoutActionSource.
bool readAction(Reader &r, const std::vector<std::string> &w, LayoutActionSource *a)
{
    // on MESSAGE VALUE [state S] -> TARGET MESSAGE [A] VALUE [sound N]
    size_t arrow = 0;
    while (arrow < w.size() && w[arrow] != "->")
        arrow++;
    // The arrow's index counts the words before it, "on" included: 3 without a state, 5 with one.
    // Below 3 the message or its value is missing.
    if (arrow < 3 || arrow == w.size())
        return r.fail("an action reads: on MESSAGE VALUE [state S] -> TARGET MESSAGE [A] VALUE [sound N]");
    if (!r.message(w[1], &a->trigger) || !r.word(w[2], &a->triggerValue))
        return false;
    if (arrow == 5 && w[3] == "state") {
        if (!r.ranged(w[4], -1, 127, &a->state))
            return false;
    } else if (arrow != 3) {
        return r.fail("unexpected '" + w[3] + "' before '->'");
    }
    std::vector<std::string> rest(w.begin() + (long)arrow + 1, w.end());
    // The sound is taken off the end first, so the count that follows sees only target, message,
    // optional argument and value. "OKBT focus 0 sound 5" shrinks from five words to three.
    if (rest.size() >= 2 && rest[rest.size() - 2] == "sound") {
        if (!r.ranged(rest.back(), -1, 127, &a->sound))
            return false;
        rest.resize(rest.size() - 2);
    }
    if (rest.size() != 3 && rest.size() != 4)
        return r.fail("an action needs a target, a message and a value");
    if (!r.id(rest[0], &a->target) || !r.message(rest[1], &a->message))
        return false;
    // Four words mean an argument stands before the value; with three, the argument keeps its
    // default. The value is read from the back in both cases.
    if (rest.size() == 4 && !r.word(rest[2], &a->argument))
        return false;
    return r.word(rest.back(), &a->value);
}

bool readAnim(Reader &r, const std::vector<std::string> &w, LayoutAnimSource *a)
{
    // Kept apart from names(), so that "x" or "opacity" is not accepted where a general word is
    // read.
    static const std::map<std::string, uint32_t> PROPERTIES = {
        {"x", 1u << 8}, {"y", 1u << 9}, {"z", 1u << 10}, {"opacity", 1u << 11}};
    // Six words get past this test with a single value; the exact count is checked after the
    // options have been sorted from the values.
    if (w.size() < 6)
        return r.fail("an animator reads: anim ID PROPERTY linear|cubic SECONDS [delay S] [relative] [idle] P0 P1 [P2 P3]");
    if (!r.ranged(w[1], 0, 65535, &a->id))
        return false;
    auto property = PROPERTIES.find(w[2]);
    if (property == PROPERTIES.end())
        return r.fail("unknown animated property '" + w[2] + "'");
    bool cubic = w[3] == "cubic";
    if (!cubic && w[3] != "linear")
        return r.fail("an animator runs linear or cubic, not '" + w[3] + "'");
    // An animator is startable unless "idle" later clears that bit. A plain "anim 1 x linear 0.5 0
    // 100" gets 0x100 | 0x10 | 1 = 0x111.
    a->flags = property->second | (cubic ? ANIM_CURVE : ANIM_LINEAR) | ANIM_STARTABLE;
    if (!r.real(w[4], &a->duration))
        return false;
    // Options and values may come in any order after the duration: known words are consumed and
    // the rest must be numbers. A "delay" as the last word has no number after it, so it is read
    // as a value and refused.
    std::vector<float> values;
    for (size_t i = 5; i < w.size(); i++) {
        if (w[i] == "delay" && i + 1 < w.size()) {
            if (!r.real(w[++i], &a->delay))
                return false;
        } else if (w[i] == "relative") {
            a->flags |= ANIM_RELATIVE;
        } else if (w[i] == "idle") {
            a->flags &= ~ANIM_STARTABLE;
        } else {
            float v = 0;
            if (!r.real(w[i], &v))
                return false;
            values.push_back(v);
        }
    }
    // This count also keeps the copy below within the four entries of p. A linear animator fills
    // the first two and leaves the others at their defaults.
    if (values.size() != (cubic ? 4u : 2u))
        return r.fail(cubic ? "a cubic animator takes four values" : "a linear animator takes two values");
    for (size_t i = 0; i < values.size(); i++)
        a->p[i] = values[i];
    return true;
}

// A role is shorthand that expands into navigation bits and action rows at once, so addKeyRows
// later sees the same data as if the layout had spelled them out.
bool readRole(Reader &r, const std::vector<std::string> &w, LayoutObjectSource *o)
{
    constexpr uint32_t ALL_WAYS = DIR_UP | DIR_DOWN | DIR_RIGHT | DIR_LEFT;
    // Adds two rows, one for the activate code and one for the pointer, so both inputs give the
    // same reply. Target 0 sends it to the screen: "role button 5" tells the screen "activated"
    // with value 5 either way.
    auto releases = [&](uint16_t message, uint32_t value) {
        for (uint32_t code : {CODE_ACTIVATE, POINTER_LEFT})
            o->actions.push_back(LayoutActionSource{-1, -1, MSG_RELEASE, code, 0, message, 0, value});
    };
    if (w.size() == 3 && w[1] == "button") {
        uint32_t value = 0;
        if (!r.word(w[2], &value))
            return false;
        o->navWord |= ALL_WAYS;
        releases(SMSG_ACTIVATED, value);
        return true;
    }
    if (w.size() == 2 && w[1] == "back") {
        o->navWord |= ALL_WAYS;
        releases(SMSG_BACK, 0);
        return true;
    }
    // A list takes up and down for navigation and gets no release rows; left and right stay free
    // for other lines to add.
    if (w.size() == 2 && w[1] == "list") {
        o->navWord |= DIR_UP | DIR_DOWN;
        return true;
    }
    return r.fail("a role is: button VALUE, back or list");
}

// Handles the fields particular to the object's kind. Text, texture and shape fields are settled
// first and return; what remains is a number to be checked against its type.
bool readField(Reader &r, const std::vector<std::string> &w, LayoutObjectSource *o)
{
    const LayoutField *field = LAYOUTK_field(o->kind, w[0]);
    if (!field)
        return r.fail(std::string("kind ") + o->kind->name + " has no field '" + w[0] + "'");
    // The text was split into words, so it is rebuilt with single blanks. A TEXT field without
    // words skips this branch and fails the two-word test below.
    if (field->type == LayoutFieldType::TEXT && w.size() >= 2) {
        std::string text = w[1];
        for (size_t i = 2; i < w.size(); i++)
            text += " " + w[i];
        // Equal length is refused as well, because the terminating NUL needs a byte: a field of 16
        // bytes holds at most 15 characters.
        if (text.size() >= field->bytes)
            return r.fail("the text of field " + w[0] + " does not fit its " + std::to_string(field->bytes) + " bytes");
        o->fields.push_back({field, 0, text, r.line});
        return true;
    }
    if (w.size() != 2)
        return r.fail("field " + w[0] + " takes one value");
    if (field->type == LayoutFieldType::TEXTURE) {
        if (w[1].size() >= field->bytes)
            return r.fail("'" + w[1] + "' does not fit the " + std::to_string(field->bytes) + " bytes of field " + w[0]);
        o->fields.push_back({field, 0, w[1], r.line});
        return true;
    }
    if (field->type == LayoutFieldType::SHAPEID) {
        uint32_t id = 0;
        if (!LAYOUTS_id(w[1], &id))
            return r.fail("'" + w[1] + "' is not a shape name of four characters");
        // The packed name travels in the numeric slot; a double holds all 32-bit values exactly,
        // so nothing is lost.
        o->fields.push_back({field, (double)id, "", r.line});
        return true;
    }
    double v = 0;
    if (!r.number(w[1], &v))
        return false;
    struct Range {
        double low, high;
    };
    Range range{0, 0};
    switch (field->type) {
    case LayoutFieldType::U8: range = {0, 255}; break;
    case LayoutFieldType::I8: range = {-128, 127}; break;
    case LayoutFieldType::U16:
    case LayoutFieldType::TEXTID: range = {0, 65535}; break;
    case LayoutFieldType::I16: range = {-32768, 32767}; break;
    case LayoutFieldType::U32:
    case LayoutFieldType::COLOUR: range = {0, 4294967295.0}; break;
    case LayoutFieldType::F32: range = {-3.4e38, 3.4e38}; break;
    case LayoutFieldType::I32: range = {-2147483648.0, 2147483647.0}; break;
    // These types have returned by now. They are listed so that the switch names each enumerator.
    case LayoutFieldType::TEXT:
    case LayoutFieldType::TEXTURE:
    case LayoutFieldType::SHAPEID: break;
    }
    // Only F32 may have a fraction; 1.5 for a U8 lies in range yet is refused here.
    bool whole = field->type == LayoutFieldType::F32 || v == std::floor(v);
    if (v < range.low || v > range.high || !whole)
        return r.fail("'" + w[1] + "' lies outside field " + w[0]);
    o->fields.push_back({field, v, "", r.line});
    return true;
}

// Common lines are matched by name and word count together. A line that fits none of them is tried
// as a field of the kind, so "rect" with three numbers is normally reported as an unknown field
// rather than a wrong count. A common word also wins over a kind's field of the same name and
// count.
bool readObjectLine(Reader &r, const std::vector<std::string> &w, LayoutObjectSource *o)
{
    const std::string &k = w[0];
    size_t n = w.size();
    // The && chain stops at the first bad value, so the error describes that one.
    if (k == "rect" && n == 5)
        return r.real(w[1], &o->x) && r.real(w[2], &o->y) && r.real(w[3], &o->width) && r.real(w[4], &o->height);
    if (k == "z" && n == 2)
        return r.real(w[1], &o->z);
    if (k == "flags" && n == 2)
        return r.word(w[1], &o->flags);
    if (k == "clip" && n == 5)
        return r.real(w[1], &o->clip[0]) && r.real(w[2], &o->clip[1]) && r.real(w[3], &o->clip[2]) &&
               r.real(w[4], &o->clip[3]);
    if (k == "opacity" && n == 2)
        return r.real(w[1], &o->opacity);
    if (k == "shapeflags" && n == 2)
        return r.word(w[1], &o->shapeFlags);
    if (k == "state" && n == 2)
        return r.ranged(w[1], -1, 1, &o->state);
    if (k == "help" && n >= 2) {
        if (n - 1 > 16)
            return r.fail("at most 16 help texts");
        o->helpLine = r.line;
        for (size_t i = 1; i < n; i++) {
            uint16_t text = 0;
            if (!r.ranged(w[i], 0, 65535, &text))
                return false;
            o->help.push_back(text);
        }
        return true;
    }
    // Bits are ORed in, so several nav lines, roles and focus lines on one object add up instead
    // of replacing each other.
    if (k == "nav" && n >= 2) {
        for (size_t i = 1; i < n; i++) {
            uint32_t bits = 0;
            if (!r.word(w[i], &bits))
                return false;
            o->navWord |= bits;
        }
        return true;
    }
    if (k == "navgroup" && n == 2)
        return r.id(w[1], &o->navGroup);
    if (k == "link" && n == 2)
        return r.id(w[1], &o->link);
    if (k == "sound" && n == 2)
        return r.ranged(w[1], -1, 127, &o->sound);
    if (k == "mute" && n == 2)
        return r.ranged(w[1], 0, 255, &o->mute);
    // No count is tested for "on", "anim" and "role": their readers check the shape themselves and
    // can show the expected form.
    if (k == "on") {
        LayoutActionSource a;
        if (!readAction(r, w, &a))
            return false;
        o->actions.push_back(a);
        return true;
    }
    if (k == "anim") {
        LayoutAnimSource a;
        if (!readAnim(r, w, &a))
            return false;
        o->animators.push_back(a);
        return true;
    }
    if (k == "role")
        return readRole(r, w, o);
    // Sets the navigation bit and adds the row that moves the focus. That release row is what
    // hasRow finds when addKeyRows decides whether an arrow key returns to the object.
    if (k == "focus" && n == 3) {
        uint32_t way = 0, target = 0;
        if (!r.word(w[1], &way) || !r.id(w[2], &target))
            return false;
        o->navWord |= way;
        o->actions.push_back(LayoutActionSource{-1, -1, MSG_RELEASE, way, target, MSG_FOCUS, 0, 0});
        return true;
    }
    return readField(r, w, o);
}

// Header lines are accepted until the first object. "focus" with two words here names the layout's
// focus, while inside an object the three-word form describes a step.
bool readHeaderLine(Reader &r, const std::vector<std::string> &w, LayoutSource *out)
{
    if (w[0] == "group" && w.size() == 2) {
        if (w[1].size() > 15)
            return r.fail("a group name holds at most 15 characters");
        out->group = w[1];
        return true;
    }
    if (w[0] == "focus" && w.size() == 2)
        return r.id(w[1], &out->focus);
    if (w[0] == "also" && w.size() == 2) {
        // Exactly one slash with text on both sides: "a/b" passes, while "/b", "a/" and "a/b/c"
        // are refused.
        size_t slash = w[1].find('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == w[1].size() ||
            w[1].find('/', slash + 1) != std::string::npos)
            return r.fail("also names a FOLDER/SCREEN");
        out->also.push_back(w[1]);
        return true;
    }
    if (w[0] == "transition" && w.size() == 4)
        return r.word(w[1], &out->transition) && r.real(w[2], &out->durations[0]) && r.real(w[3], &out->durations[1]);
    return r.fail("unknown header line '" + w[0] + "'");
}

} // namespace

// Packs up to four characters, the first in the top byte, and pads with blanks: "OK" becomes
// 0x4F4B2020. "OK" and "OK" followed by blanks are therefore the same id. It reports nothing
// itself, so callers word their own error.
bool LAYOUTS_id(const std::string &text, uint32_t *id)
{
    if (text.empty() || text.size() > 4)
        return false;
    uint32_t v = 0;
    // The uint8_t cast keeps a character above 127 from being sign-extended over the bytes already
    // packed.
    for (size_t i = 0; i < 4; i++)
        v = v << 8 | (uint8_t)(i < text.size() ? text[i] : ' ');
    *id = v;
    return true;
}

namespace {

// The keyboard's key words for the arrow keys and Return (a key's scan code
// times 256, or the typed character).
constexpr uint32_t KEY_UP = 0x4800, KEY_DOWN = 0x5000, KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00, KEY_RETURN = 13;
// The screen's release message, distinct from the object's 265. names() has no entry for it:
// "release" in a layout means 265.
constexpr uint16_t SMSG_RELEASE = 14;
constexpr uint8_t KIND_EDITBOX = 14, KIND_CHATBOX = 21;

// Compares the whole trigger value, not single bits, and ignores the row's state: a row for one
// state already counts as the layout's own.
bool hasRow(const LayoutObjectSource &o, uint32_t when)
{
    for (const LayoutActionSource &a : o.actions) {
        if (a.trigger == MSG_RELEASE && a.triggerValue == when)
            return true;
    }
    return false;
}

// A key event carries only its key word: an object the user works answers
// the arrow keys as the pad's directions and Return as the activate code.
// A direction the object has rows for (its "focus" lines) comes back to the
// object itself as a release with that direction, so the layout's own step
// is the one taken; any other direction and Return go to the screen as a
// release with the direction or the activate code, which moves the focus by
// the navigation table or lets the object act. A key the layout gives a row of its own is
// left to it, and typing objects keep their keys.
void addKeyRows(LayoutObjectSource *o)
{
    if (o->kind->kind == KIND_EDITBOX || o->kind->kind == KIND_CHATBOX)
        return;
    // An object counts as worked when its navigation word has a direction, or when a release row
    // answers activate, the pointer or a value with no bits outside the directions. Others get no
    // key rows.
    const uint32_t DIRECTIONS = DIR_UP | DIR_DOWN | DIR_RIGHT | DIR_LEFT;
    bool works = (o->navWord & DIRECTIONS) != 0;
    for (const LayoutActionSource &a : o->actions)
        works |= a.trigger == MSG_RELEASE && (a.triggerValue == CODE_ACTIVATE || a.triggerValue == POINTER_LEFT ||
                                              (a.triggerValue & DIRECTIONS) == a.triggerValue);
    if (!works)
        return;
    const std::pair<uint32_t, uint32_t> keys[] = {
        {KEY_UP, DIR_UP}, {KEY_DOWN, DIR_DOWN}, {KEY_LEFT, DIR_LEFT}, {KEY_RIGHT, DIR_RIGHT}, {KEY_RETURN, CODE_ACTIVATE}};
    // Gathered apart and appended at the end, so the layout's own rows keep their order and come
    // first.
    std::vector<LayoutActionSource> added;
    for (auto [key, meaning] : keys) {
        if (hasRow(*o, key))
            continue;
        // With "focus down ITEM" on the object, the down key 0x5000 sends the object a release of
        // 0x8000000, which the row from that focus line then answers by focusing ITEM.
        if (meaning != CODE_ACTIVATE && hasRow(*o, meaning))
            added.push_back(LayoutActionSource{-1, -1, MSG_RELEASE, key, o->id, MSG_RELEASE, 0, meaning});
        else
            added.push_back(LayoutActionSource{-1, -1, MSG_RELEASE, key, 0, SMSG_RELEASE, 0, meaning});
    }
    o->actions.insert(o->actions.end(), added.begin(), added.end());
}

} // namespace

// Clears the result first, then fills it line by line and stops at the first error, so after a
// false return it may hold part of the layout. Text without objects still succeeds.
bool LAYOUTS_parse(const std::string &text, const std::string &file, LayoutSource *out, std::string *error)
{
    *out = LayoutSource{};
    out->file = file;
    Reader r{file, error};
    std::set<uint32_t> ids;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        r.line++;
        // A '#' starts a comment wherever it stands, also inside a text field's words. Lines left
        // empty are skipped but counted, so reported line numbers match the source.
        size_t hash = line.find('#');
        std::vector<std::string> w = split(hash == std::string::npos ? line : line.substr(0, hash));
        if (w.empty())
            continue;
        if (w[0] == "object") {
            if (w.size() != 3)
                return r.fail("an object reads: object KIND ID");
            LayoutObjectSource o;
            o.kind = LAYOUTK_byName(w[1]);
            if (!o.kind)
                return r.fail("unknown kind '" + w[1] + "'");
            if (!r.id(w[2], &o.id))
                return false;
            // LAYOUTK_byName and id() both succeed on "screen" or "0" as the id, so zero is
            // refused here: it is reserved for the screen as a target.
            if (o.id == 0)
                return r.fail("'" + w[2] + "' is not an object id");
            if (!ids.insert(o.id).second)
                return r.fail("id '" + w[2] + "' is given twice");
            o.line = r.line;
            out->objects.push_back(o);
            continue;
        }
        // Whether an object exists yet decides between header and object lines. The address of the
        // last object is taken afresh each time, since push_back may move the vector's elements.
        bool ok = out->objects.empty() ? readHeaderLine(r, w, out) : readObjectLine(r, w, &out->objects.back());
        if (!ok)
            return false;
    }
    // Must wait until all lines are read: the rows depend on an object's complete navigation bits
    // and actions, and a key row of the layout's own may come last.
    for (LayoutObjectSource &o : out->objects)
        addKeyRows(&o);
    return true;
}

// The path doubles as the file name in parse errors. An empty file opens and parses as an empty
// layout, whereas one that cannot be opened gives an error without a line number.
bool LAYOUTS_read(const std::string &path, LayoutSource *out, std::string *error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LAYOUTS_parse(text.str(), path, out, error);
}
