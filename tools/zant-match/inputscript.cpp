// The input script: parsed once, then turned into the port table of each tick.
#include "tools/zant-match/inputscript.h"
#include "tools/zant-match/scriptwords.h"

#include <cstdlib>
#include <sstream>

namespace {

// Reads pad scripts into InputLine records and rebuilds the whole port table from them for a given
// tick. INPUT_parse splits a line into words, number and portSlot check its time and place, and
// item folds what is held into the record. INPUT_table keeps nothing between calls: it starts from
// zero, merges the lines active at that tick and adds the quadrants last, so ticks may be asked
// for in any order.
constexpr int32_t PORTS = 8;
constexpr int32_t SLOTS = 4;
constexpr int32_t PORT_BYTES = 9;
constexpr uint8_t DEFAULT_QUADRANT = 3;
constexpr uint32_t MOST_TICKS = 1u << 24;

bool number(const std::string &text, long low, long high, long *out)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol would skip leading blanks and take a sign, so the first character has to be a digit;
    // *end rejects trailing text such as "5x".
    if (*end || v < low || v > high || !(text[0] >= '0' && text[0] <= '9'))
        return false;
    *out = v;
    return true;
}

bool portSlot(const std::string &w, long *port, long *slot)
{
    size_t dot = w.find('.');
    return dot != std::string::npos && number(w.substr(0, dot), 0, PORTS - 1, port) &&
           number(w.substr(dot + 1), 0, SLOTS - 1, slot);
}

// One held item: a direction, a button, the quadrant or a special key; the
// reason when it is none of them.
const char *item(const std::string &w, InputLine *line)
{
    static const char kDirections[] = "UDRL";
    if (w.size() == 1)
        for (int i = 0; i < 4; i++)
            if (w[0] == kDirections[i]) {
                // The bit follows the place in kDirections, so U is 1, D is 2, R is 4 and L is 8.
                line->pad |= (uint16_t)(1u << i);
                return nullptr;
            }
    long v = 0;
    std::string rest = w.size() > 1 ? w.substr(1) : "";
    switch (w[0]) {
    case 'b':
        if (!number(rest, 0, 11, &v))
            return "a button is b0 to b11";
        // Buttons sit above the four direction bits: b0 gives 0x10 and b11 gives 0x8000.
        line->pad |= (uint16_t)(0x10u << v);
        return nullptr;
    case 'q':
        if (!number(rest, 0, 3, &v))
            return "a quadrant is q0 to q3";
        line->quadrant = (int8_t)v;
        return nullptr;
    case 'k':
        if (!number(rest, 1, 31, &v))
            return "a special key is k1 to k31";
        line->special = (uint8_t)v;
        return nullptr;
    case 'K': {
        // Under a menu the owner's first word is read as the key typed.
        char *end = nullptr;
        v = rest.size() == 4 ? std::strtol(rest.c_str(), &end, 16) : -1;
        // A word of the wrong length sets v to -1, so the test stops before it reads through end,
        // which is still null.
        if (v < 1 || *end)
            return "a key word is K0001 to KFFFF (four hex digits)";
        line->pad |= (uint16_t)v;
        return nullptr;
    }
    default:
        return "an item is U, D, L, R, b0..b11, q0..q3, k1..k31 or K0001..KFFFF";
    }
}

} // namespace

bool INPUT_parse(const std::string &text, const std::string &fileName, std::vector<InputLine> *out,
                 std::string *error)
{
    std::istringstream in(text);
    std::string raw;
    int number_ = 0;
    auto fail = [&](const std::string &why) {
        *error = fileName + ":" + std::to_string(number_) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        number_++;
        std::vector<std::string> w = SCRIPT_words(raw);
        if (w.empty() || w[0][0] == '#')
            continue;
        if (w.size() < 2)
            return fail("a line is \"TICK[+TICKS] PORT.SLOT [U D L R] [b0..b11] [q0..q3] [k1..k31] [KHHHH]\"");
        InputLine line{0, 1, 0, 0, 0, -1, 0};
        long tick = 0, ticks = 1;
        size_t plus = w[0].find('+');
        if (!number(w[0].substr(0, plus), 0, 0x7FFFFFFF, &tick) ||
            (plus != std::string::npos && !number(w[0].substr(plus + 1), 1, MOST_TICKS, &ticks)))
            return fail("\"" + w[0] + "\" is not TICK or TICK+TICKS (TICKS from 1)");
        long port = 0, slot = 0;
        if (!portSlot(w[1], &port, &slot))
            return fail("\"" + w[1] + "\" is not PORT.SLOT (ports 0 to 7, slots 0 to 3)");
        line.tick = (uint32_t)tick;
        line.ticks = (uint32_t)ticks;
        line.port = (uint8_t)port;
        line.slot = (uint8_t)slot;
        for (size_t i = 2; i < w.size(); i++)
            if (const char *why = item(w[i], &line))
                return fail("\"" + w[i] + "\": " + why);
        // Records are appended, so those from the lines before a failing one stay in out.
        out->push_back(line);
    }
    return true;
}

void INPUT_table(const std::vector<InputLine> &lines, uint32_t tick, uint8_t table[INPUT_TABLE_BYTES])
{
    for (int32_t i = 0; i < INPUT_TABLE_BYTES; i++)
        table[i] = 0;
    uint8_t quadrant[PORTS];
    for (uint8_t &q : quadrant)
        q = DEFAULT_QUADRANT;
    for (const InputLine &l : lines) {
        // The span leaves out its end: "100+5" holds ticks 100 to 104. Testing tick < l.tick first
        // keeps the unsigned subtraction from wrapping.
        if (tick < l.tick || tick - l.tick >= l.ticks)
            continue;
        uint8_t *port = table + PORT_BYTES * l.port;
        // A port's 9 bytes are one head byte and four little-endian words; port 2 slot 1 has its
        // word at bytes 21 and 22.
        uint8_t *word = port + 1 + 2 * l.slot;
        uint16_t pad = (uint16_t)(word[0] | (word[1] << 8) | l.pad);
        word[0] = (uint8_t)pad;
        word[1] = (uint8_t)(pad >> 8);
        // Of several active lines naming a quadrant, the last in the list wins.
        if (l.quadrant >= 0)
            quadrant[l.port] = (uint8_t)l.quadrant;
        // The first active line with a special key keeps it; joining two with OR would make a
        // different key, as 1 and 2 give 3.
        if (l.special && (port[0] & 0x3F) == 0)
            port[0] = (uint8_t)(port[0] | l.special);
    }
    // The head byte holds the special key in its low six bits and the quadrant in the top two, so
    // an idle port reads 0xC0.
    for (int32_t p = 0; p < PORTS; p++)
        table[PORT_BYTES * p] = (uint8_t)((table[PORT_BYTES * p] & 0x3F) | (quadrant[p] << 6));
}

bool INPUT_parseUser(const std::string &text, int32_t *team, int32_t *port, int32_t *slot)
{
    size_t colon = text.find(':');
    long t = 0, p = 0, s = 0;
    // Without a colon substr takes the whole text, so "1" alone is a team. The outputs are written
    // only after both parts have passed.
    if (!number(text.substr(0, colon), 0, 1, &t))
        return false;
    if (colon != std::string::npos && !portSlot(text.substr(colon + 1), &p, &s))
        return false;
    *team = (int32_t)t;
    *port = (int32_t)p;
    *slot = (int32_t)s;
    return true;
}
