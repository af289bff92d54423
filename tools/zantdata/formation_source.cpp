// The formation source's reader and its two writers. Every field is checked
// where it is read, so a bad source is refused with its file and line and
// neither output is written from it.
#include "tools/zantdata/formation_source.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/source_reader.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Parses the formation text into a FormSource and turns that into position blocks or C++ tables.
// FORMSRC_parse hands each line to the reader for its keyword, which checks ranges and duplicates,
// and checkWhole then tests what depends on several lines together. The writers do no checks of
// their own: they index arrays and narrow to bytes on the strength of those ranges. FORMSRC_blocks
// writes one block per unit member through writeBlock, while FORMSRC_tableSource prints units and
// line rows. Apart from the rows of a table, the lines may come in any order.
const char *const kLineNames[FORMSRC_LINES] = {"defence", "midfield", "attack"};
// The rows each line table has.
constexpr int kLineRows[FORMSRC_LINES] = {11, 14, 6};
// Grid 0 takes the values after "with" in a play line, grid 1 those after "without".
constexpr int kGrids = 2;
// Each grid holds 5 by 5 ball places with two bytes each, 50 bytes in all. Two grids after the
// four kick-off bytes make a block of 104 bytes.
constexpr int kGridSize = 5;
constexpr int kUnit = 32;          // the blocks' points are bytes in units of 32
constexpr int kKickoffLineZ = -32; // a yard inside the own half
constexpr int kCentreCircle = 480;
constexpr int kForwardLine = 3;

using Reader = SourceReader;

// *out is left alone when the word is refused. The cast to int loses nothing as long as the
// caller's range fits an int.
bool number(const std::string &word, long low, long high, int *out)
{
    long v = 0;
    if (!SRCR_number(word, low, high, &v))
        return false;
    *out = (int)v;
    return true;
}

// "-" for none, else a number in low..high.
bool numberOrNone(const std::string &word, long low, long high, int *out)
{
    if (word == "-") {
        *out = FORMSRC_NONE;
        return true;
    }
    return number(word, low, high, out);
}

std::vector<std::string> words(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// Checks "KEYWORD value" at w[at].
bool keyed(Reader &r, const std::vector<std::string> &w, size_t at, const char *keyword, long low, long high,
           int *out)
{
    long v = 0;
    if (!r.field(w, at, keyword, low, high, &v))
        return false;
    *out = (int)v;
    return true;
}

bool readPitch(Reader &r, const std::vector<std::string> &w, FormSource *s, bool *seen)
{
    if (w.size() != 3 || !number(w[1], 960, 8000, &s->layoutWidth) || !number(w[2], 960, 8000, &s->layoutLength))
        return r.fail("pitch WIDTH LENGTH, each from 960 to 8000");
    *seen = true;
    return true;
}

// These ranges keep the later byte conversion in bounds. The smallest limit is 960 / 2 - 400 = 80,
// so it stays positive, and the largest is 8000 / 2 = 4000, which gives 125 in units of 32 and
// fits a signed byte.
bool readInside(Reader &r, const std::vector<std::string> &w, FormSource *s, bool *seen)
{
    if (w.size() != 4 || !number(w[1], 960, 8000, &s->insideWidth) || !number(w[2], 960, 8000, &s->insideLength) ||
        !number(w[3], 0, 400, &s->margin))
        return r.fail("inside WIDTH LENGTH MARGIN, the pitch from 960 to 8000, the margin from 0 to 400");
    *seen = true;
    return true;
}

bool readLine(Reader &r, const std::vector<std::string> &w, FormSource *s)
{
    if (w.size() != 14)
        return r.fail("line LINE ROW id ID count N flag F units A B fewer R");
    int line = -1;
    for (int l = 0; l < FORMSRC_LINES; l++)
        if (w[1] == kLineNames[l])
            line = l;
    if (line < 0)
        return r.fail("a line is defence, midfield or attack");
    std::vector<FormSourceLine> &rows = s->lines[line];
    int row = 0;
    // The row number is a check, not an index: it must equal the count of rows read so far, so a
    // skipped or repeated row is caught at its own line.
    if (!number(w[2], 0, 99, &row) || row != (int)rows.size())
        return r.fail("the " + std::string(kLineNames[line]) + " rows are given in order: row " +
                      std::to_string(rows.size()) + " comes next");
    if (row >= kLineRows[line])
        return r.fail("the " + std::string(kLineNames[line]) + " table has " + std::to_string(kLineRows[line]) +
                      " rows");
    FormSourceLine e{};
    if (!keyed(r, w, 3, "id", 0, 99, &e.id) || !keyed(r, w, 5, "count", 1, FORMSRC_MEMBERS, &e.count) ||
        !keyed(r, w, 7, "flag", 0, 1, &e.flag))
        return false;
    if (w[9] != "units" || !number(w[10], 0, FORMSRC_UNITS - 1, &e.unitA) ||
        !numberOrNone(w[11], 0, FORMSRC_UNITS - 1, &e.unitB))
        return r.fail("units A B: unit numbers from 0 to 47, B may be \"-\"");
    // The range is that of the full table, not of the rows read so far, so a row may name one that
    // comes later.
    if (w[12] != "fewer" || !numberOrNone(w[13], 0, kLineRows[line] - 1, &e.fewer))
        return r.fail("fewer R: a row of the same line or \"-\"");
    rows.push_back(e);
    return true;
}

// A unit without members is accepted here; checkWhole refuses it only where a row uses it as unit
// A.
bool readUnit(Reader &r, const std::vector<std::string> &w, FormSource *s, bool seen[FORMSRC_UNITS])
{
    int n = 0;
    if (w.size() < 2 || !number(w[1], 0, FORMSRC_UNITS - 1, &n))
        return r.fail("unit N [flag] ID/CLASS ..., N from 0 to 47");
    if (seen[n])
        return r.fail("unit " + std::to_string(n) + " given twice");
    seen[n] = true;
    FormSourceUnit &u = s->units[n];
    size_t at = 2;
    if (at < w.size() && w[at] == "flag") {
        u.flag = 1;
        at++;
    }
    for (; at < w.size(); at++) {
        // Tested before the member is stored, since ids and classes have room for no more than
        // this.
        if (u.members == FORMSRC_MEMBERS)
            return r.fail("a unit has at most 5 members");
        // "12/3" gives position 12 and class 3. Without a slash the word is refused before substr
        // is reached.
        size_t slash = w[at].find('/');
        int id = 0, cls = 0;
        if (slash == std::string::npos || !number(w[at].substr(0, slash), 0, FORMSRC_POSITIONS - 1, &id) ||
            !number(w[at].substr(slash + 1), 0, FORMSRC_CLASSES - 1, &cls))
            return r.fail("a member is ID/CLASS, the position id from 0 to 35, the class from 0 to 18");
        for (int k = 0; k < u.members; k++)
            if (u.ids[k] == id)
                return r.fail("position " + std::to_string(id) + " is in unit " + std::to_string(n) + " twice");
        u.ids[u.members] = id;
        u.classes[u.members] = cls;
        u.members++;
    }
    return true;
}

bool readPlay(Reader &r, const std::vector<std::string> &w, FormSource *s, bool seen[FORMSRC_ROLES])
{
    int line = 0;
    if (w.size() != 12 || !number(w[1], 0, FORMSRC_ROLES - 1, &line) || w[2] != "with" || w[7] != "without")
        return r.fail("play LINE with SPREAD PUSH SHAREX SHAREZ without SPREAD PUSH SHAREX SHAREZ, LINE 0 to 3");
    if (seen[line])
        return r.fail("play " + std::to_string(line) + " given twice");
    seen[line] = true;
    FormSourcePlay &p = s->play[line];
    for (int g = 0; g < kGrids; g++) {
        // The four numbers start at word 3 after "with" and at word 8 after "without".
        size_t at = 3 + 5 * g;
        if (!number(w[at], 0, 200, &p.spread[g]) || !number(w[at + 1], -1000, 1000, &p.push[g]) ||
            !number(w[at + 2], 0, 100, &p.shareX[g]) || !number(w[at + 3], 0, 100, &p.shareZ[g]))
            return r.fail("SPREAD 0 to 200, PUSH -1000 to 1000, SHAREX and SHAREZ 0 to 100");
    }
    return true;
}

bool readPosition(Reader &r, const std::vector<std::string> &w, FormSource *s)
{
    int id = 0;
    if (w.size() != 7 || !number(w[1], 0, FORMSRC_POSITIONS - 1, &id) || w[2] != "line" || w[4] != "at")
        return r.fail("position ID line LINE at X Z, ID from 0 to 35");
    FormSourcePosition &p = s->positions[id];
    if (p.given)
        return r.fail("position " + std::to_string(id) + " given twice");
    if (!number(w[3], 0, FORMSRC_ROLES - 1, &p.line))
        return r.fail("a position's line is 0 to 3");
    if (!number(w[5], -4000, 4000, &p.x) || !number(w[6], -4000, 4000, &p.z))
        return r.fail("a base spot is from -4000 to 4000 in x and z");
    // Set last, so the mark means that line and spot have both passed their checks. checkWhole
    // relies on it.
    p.given = true;
    return true;
}

// What only the whole source can tell.
bool checkWhole(Reader &r, const FormSource &s, const bool units[FORMSRC_UNITS], const bool play[FORMSRC_ROLES])
{
    // Each unit needs its own line, even an empty one, because both outputs go through the units
    // by number.
    for (int n = 0; n < FORMSRC_UNITS; n++)
        if (!units[n])
            return r.fail("unit " + std::to_string(n) + " is missing");
    const FormSourceUnit &keeper = s.units[0];
    if (keeper.members != 1 || keeper.ids[0] != 0 || keeper.classes[0] != 0)
        return r.fail("unit 0 is the goalkeeper alone: 0/0");
    for (int l = 0; l < FORMSRC_LINES; l++) {
        if ((int)s.lines[l].size() != kLineRows[l])
            return r.fail("the " + std::string(kLineNames[l]) + " table has " + std::to_string(kLineRows[l]) +
                          " rows, " + std::to_string(s.lines[l].size()) + " given");
        for (const FormSourceLine &e : s.lines[l])
            if (s.units[e.unitA].members == 0)
                return r.fail("a " + std::string(kLineNames[l]) + " row names the empty unit " +
                              std::to_string(e.unitA) + " as its unit A");
    }
    for (int g = 0; g < FORMSRC_ROLES; g++)
        if (!play[g])
            return r.fail("play " + std::to_string(g) + " is missing");
    // Positions and units must agree both ways: a member without a spot would give a block built
    // from zeros, and a spot no unit uses would never reach the output.
    bool used[FORMSRC_POSITIONS] = {};
    for (const FormSourceUnit &u : s.units)
        for (int k = 0; k < u.members; k++)
            used[u.ids[k]] = true;
    for (int id = 0; id < FORMSRC_POSITIONS; id++) {
        if (used[id] && !s.positions[id].given)
            return r.fail("position " + std::to_string(id) + " is in a unit but has no base spot");
        if (!used[id] && s.positions[id].given)
            return r.fail("position " + std::to_string(id) + " has a base spot but is in no unit");
    }
    return true;
}

int clampTo(int v, int limit)
{
    return v < -limit ? -limit : v > limit ? limit : v;
}

// A point in whole units as a byte in units of 32, kept inside the limit.
int8_t toByte(int v, int limit)
{
    // The division drops the remainder toward zero, so 100 becomes 3 and -100 becomes -3, and left
    // and right stay mirror images.
    return (int8_t)(clampTo(v, limit) / kUnit);
}

// Halves round away from zero, which treats both sides alike: 75 percent of 250 is 188, and of
// -250 is -188.
int percentOf(int v, int percent)
{
    return (int)std::lround(v * (double)percent / 100.0);
}

// The kick-off spot: in the own half; the side not kicking off outside the
// centre circle, the kicking side's forwards up beside the ball.
void kickoffPoint(const FormSource &s, const FormSourcePosition &p, bool kicking, int *x, int *z)
{
    *x = p.x;
    *z = p.z < kKickoffLineZ ? p.z : kKickoffLineZ;
    // Forwards of the kicking side keep a quarter of their sideways distance, so x 400 becomes
    // 100. They return before the circle test, which would push them away from the ball.
    if (kicking && p.line == kForwardLine) {
        *x = p.x / 4;
        *z = kKickoffLineZ;
        return;
    }
    if (kicking)
        return;
    // A spot too near the centre moves outward along its own direction. With a margin of 20 the
    // distance to keep is 500, so the spot 180, -240, which is 300 away, becomes 300, -400.
    int clear = kCentreCircle + s.margin;
    double d = std::sqrt((double)*x * *x + (double)*z * *z);
    if (d < clear) {
        if (d < 1) {
            *z = -clear;
        } else {
            *x = (int)std::lround(*x * clear / d);
            *z = (int)std::lround(*z * clear / d);
        }
    }
}

void writeBlock(const FormSource &s, const FormSourcePosition &p, uint8_t *block)
{
    int limitX = s.insideWidth / 2 - s.margin, limitZ = s.insideLength / 2 - s.margin;
    // The flag runs the other way from its name: pass 0 writes the kicking side's spot to bytes 0
    // and 1, pass 1 the other side's to bytes 2 and 3.
    for (int kicking = 0; kicking < 2; kicking++) {
        int x = 0, z = 0;
        kickoffPoint(s, p, kicking == 0 ? true : false, &x, &z);
        block[2 * kicking] = (uint8_t)toByte(x, limitX);
        block[2 * kicking + 1] = (uint8_t)toByte(z, limitZ);
    }
    const FormSourcePlay &play = s.play[p.line];
    for (int g = 0; g < kGrids; g++) {
        for (int r = 0; r < kGridSize; r++) {
            // Rows step along the pitch and columns across it, from edge to edge. With a length of
            // 4000 the ball's z takes the values -2000, -1000, 0, 1000 and 2000.
            int ballZ = -s.layoutLength / 2 + r * s.layoutLength / 4;
            for (int c = 0; c < kGridSize; c++) {
                int ballX = -s.layoutWidth / 2 + c * s.layoutWidth / 4;
                // The base spot is scaled by the spread, then drawn toward the ball by a share of
                // the ball's place. With x 400, spread 50, ball x 1000 and share 20 this gives 200
                // + 200 = 400, stored as 12. Along z the base is shifted by the push instead of
                // scaled.
                int x = percentOf(p.x, play.spread[g]) + percentOf(ballX, play.shareX[g]);
                int z = p.z + play.push[g] + percentOf(ballZ, play.shareZ[g]);
                // Grid 1, row 2, column 3 lands at 4 + 50 + 20 + 6 = 80. The last cell starts at
                // 102 and ends the block at 104.
                uint8_t *cell = block + 4 + g * 50 + 10 * r + 2 * c;
                cell[0] = (uint8_t)toByte(x, limitX);
                cell[1] = (uint8_t)toByte(z, limitZ);
            }
        }
    }
}

// The attribute lets the compiler check the arguments against the format string.
void appendRow(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void appendRow(std::string *out, const char *format, ...)
{
    // vsnprintf cuts a longer row off at 255 characters, so a new row format has to stay below
    // that.
    char row[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(row, sizeof row, format, args);
    va_end(args);
    *out += row;
}

// Unused places are filled with 0 to give the initialiser a fixed length: the two ids 12 and 14
// become {12, 14, 0, 0, 0}. The member count printed beside it tells which entries are real.
std::string list5(const int *v, int n)
{
    std::string out = "{";
    for (int k = 0; k < FORMSRC_MEMBERS; k++)
        out += (k ? ", " : "") + std::to_string(k < n ? v[k] : 0);
    return out + "}";
}

} // namespace

bool FORMSRC_parse(const std::string &text, const std::string &fileName, FormSource *out, std::string *error)
{
    *out = FormSource{};
    // The line count starts at 0 and goes up before each line is handled, so messages count from
    // 1.
    Reader r{fileName, 0, error};
    bool seenPitch = false, seenInside = false, units[FORMSRC_UNITS] = {}, play[FORMSRC_ROLES] = {};
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        r.line++;
        std::vector<std::string> w = words(raw);
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string &key = w[0];
        // One reader runs per line, and the first failure ends the parse. By then *out may be
        // partly filled, so it is of use only after true.
        bool ok = key == "pitch"      ? readPitch(r, w, out, &seenPitch)
                  : key == "inside"   ? readInside(r, w, out, &seenInside)
                  : key == "line"     ? readLine(r, w, out)
                  : key == "unit"     ? readUnit(r, w, out, units)
                  : key == "play"     ? readPlay(r, w, out, play)
                  : key == "position" ? readPosition(r, w, out)
                                      : r.fail("unknown line \"" + key + "\"");
        if (!ok)
            return false;
    }
    // Errors about the source as a whole are reported one line past its end.
    r.line++;
    if (!seenPitch || !seenInside)
        return r.fail("the source needs its pitch and inside lines");
    return checkWhole(r, *out, units, play);
}

bool FORMSRC_readDefault(FormSource *out, std::string *error)
{
    std::string path = std::string(ZANT_ASSETS) + "/formation/units.txt";
    std::vector<uint8_t> bytes;
    if (!ZDCLI_readfile(path, &bytes, error))
        return false;
    return FORMSRC_parse(std::string(bytes.begin(), bytes.end()), path, out, error);
}

// Blocks follow unit order, then member order, with no index in the data. A block is found by
// adding up the member counts before it: with 1 member in unit 0 and 4 in unit 1, unit 2 starts at
// block 5. A position in several units gets a block for each.
std::vector<uint8_t> FORMSRC_blocks(const FormSource &source)
{
    std::vector<uint8_t> out;
    for (const FormSourceUnit &u : source.units) {
        for (int k = 0; k < u.members; k++) {
            // An offset is kept because resize may move the bytes; the pointer is taken
            // afterwards.
            size_t at = out.size();
            out.resize(at + FORMSRC_BLOCK_BYTES, 0);
            writeBlock(source, source.positions[u.ids[k]], out.data() + at);
        }
    }
    return out;
}

std::string FORMSRC_tableSource(const FormSource &source)
{
    std::string out = "// Written by the build from assets/formation/units.txt (zantdata formation-table):\n"
                      "// edit the source, not this file.\n"
                      "#include \"game/match/team/formtables.h\"\n\n"
                      "const FormationUnit FORM_unitTable[FORM_UNIT_COUNT] = {\n";
    for (int n = 0; n < FORMSRC_UNITS; n++) {
        const FormSourceUnit &u = source.units[n];
        appendRow(&out, "    {%d, %d, %s, %s}, // %d\n", u.members, u.flag, list5(u.ids, u.members).c_str(),
                  list5(u.classes, u.members).c_str(), n);
    }
    out += "};\n";
    // The order must match kLineNames and kLineRows, since one index is used for all three.
    const char *const names[FORMSRC_LINES] = {"FORM_defenceTable", "FORM_midfieldTable", "FORM_attackTable"};
    for (int l = 0; l < FORMSRC_LINES; l++) {
        appendRow(&out, "\nconst FormationLine %s[%d] = {\n", names[l], kLineRows[l]);
        // A missing "fewer" row is written as 255, while a missing unit B goes out as FORMSRC_NONE
        // itself.
        for (const FormSourceLine &e : source.lines[l])
            appendRow(&out, "    {%d, %d, %d, %d, %d, %d},\n", e.id, e.count, e.flag, e.unitA, e.unitB,
                      e.fewer == FORMSRC_NONE ? 255 : e.fewer);
        out += "};\n";
    }
    return out;
}
