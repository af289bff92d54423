// The list stores a model prop at the mirror of where it stands ((-x, y, -z))
// and turned half a turn less than it faces, since the game mirrors and
// turns it back; a lamp is stored where it shines.
#include "tools/zantdata/props/sideline_list.h"

#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/source_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float PI = 3.14159265358979323846f;
// The first value comes to 2040; SLLIST_places measures the stand lamps' x from it, before the
// stand's gap and depth are added.
constexpr float kHalfWidth = 85 * 48 / 2.0f, kHalfLength = 118 * 48 / 2.0f;

struct Name {
    const char *name;
    int32_t kind;
};
// The number beside each name is the kind that SLLIST_write stores in the record. Kinds 0 to 12
// run in the same order as the models SLMOD_models returns, so a change to one order has to be
// made in both.
constexpr Name kPropNames[] = {{"secu", 0},  {"came", 1},  {"foto", 2},      {"apla", 3},      {"aspl", 4},
                               {"acch", 5},  {"gcan", 6},  {"hcch", 7},      {"hpla", 8},      {"hsch", 9},
                               {"hspl", 10}, {"botl", 11}, {"cshd", 12},     {"homeflag", 16}, {"awayflag", 17}};
constexpr Name kLampNames[] = {{"flare", 19}, {"fllight", 20}, {"flsm", 21}};

// Compares whole words, case included. Callers take any negative result as unknown, so no table
// entry may carry a negative kind.
template <size_t N> int32_t kindOf(const Name (&names)[N], const std::string &word)
{
    for (const Name &n : names)
        if (word == n.name)
            return n.kind;
    return -1;
}

// The word has to be used up completely: "12x" leaves end at the x and is refused. Both limits are
// included, and the negated comparison also refuses NaN, which would slip through a plain v < low
// or v > high test. On failure out is left untouched.
bool number(const std::string &word, float low, float high, float *out)
{
    char *end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end || !(v >= low && v <= high))
        return false;
    *out = (float)v;
    return true;
}

// Reads w[2] to w[4], so the caller must have checked for five words first. The limits are cut to
// integers for the message, which suits the whole numbers used in the range tables.
bool numbers(SourceReader &reader, const std::vector<std::string> &w, float *out, const float (*ranges)[2])
{
    for (size_t i = 0; i < 3; i++)
        if (!number(w[i + 2], ranges[i][0], ranges[i][1], &out[i]))
            return reader.fail("\"" + w[i + 2] + "\" must be a number from " + std::to_string((int)ranges[i][0]) +
                               " to " + std::to_string((int)ranges[i][1]));
    return true;
}

} // namespace

bool SLLIST_parse(const std::string &text, const std::string &file, SidelineSource *out, std::string *error)
{
    SourceReader reader{file, 0, error};
    size_t at = 0;
    // The <= gives a last line without a newline its turn, and moving past text.size() ends the
    // loop. For "a\nb" (size 3), at goes 0, 2, 4. An empty text is one blank line and parses as no
    // props. Entries are appended to out, which keeps those already read when a later line fails.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() + 1 : end + 1;
        // Counted before blank lines are skipped, so that the number in an error is the line's
        // place in the file.
        reader.line++;
        std::vector<std::string> w = SRCR_words(line);
        if (w.empty())
            continue;
        if (w[0] == "prop") {
            static const float ranges[3][2] = {{-9000, 9000}, {-9000, 9000}, {-360, 360}};
            float v[3];
            if (w.size() != 5)
                return reader.fail("expected \"prop NAME X Z HEADING\"");
            int32_t kind = kindOf(kPropNames, w[1]);
            if (kind < 0)
                return reader.fail("unknown prop \"" + w[1] + "\"");
            if (!numbers(reader, w, v, ranges))
                return false;
            // Props stand at y = 0, and the heading turns from degrees into radians here: 90
            // becomes about 1.571.
            out->props.push_back({kind, v[0], 0, v[1], v[2] * PI / 180});
        } else if (w[0] == "lamp") {
            static const float ranges[3][2] = {{-2000, 2000}, {-2000, 2000}, {-500, 500}};
            float v[3];
            if (w.size() != 5)
                return reader.fail("expected \"lamp NAME ACROSS ALONG UP\"");
            int32_t kind = kindOf(kLampNames, w[1]);
            if (kind < 0)
                return reader.fail("unknown lamp \"" + w[1] + "\"");
            if (!numbers(reader, w, v, ranges))
                return false;
            out->lamps.push_back({kind, v[0], v[1], v[2]});
        } else if (w[0] == "standlamp") {
            static const float ranges[3][2] = {{0, 2}, {-4000, 4000}, {-500, 500}};
            float v[3];
            if (w.size() != 5)
                return reader.fail("expected \"standlamp NAME OUT ALONG UP\"");
            int32_t kind = kindOf(kLampNames, w[1]);
            if (kind < 0)
                return reader.fail("unknown lamp \"" + w[1] + "\"");
            if (!numbers(reader, w, v, ranges))
                return false;
            out->standLamps.push_back({kind, v[0], v[1], v[2]});
        } else {
            return reader.fail("unknown line \"" + w[0] + "\"");
        }
        // Each lamp line becomes four lamps, one per pylon, and each standlamp line two, one per
        // side: 10 and 5 make exactly 50 and pass, 10 and 6 make 52 and fail. Testing after every
        // line lets the error name the line that went over.
        if (out->lamps.size() * 4 + out->standLamps.size() * 2 > 50)
            return reader.fail("more than 50 lamps in all");
    }
    return true;
}

std::vector<SidelinePlace> SLLIST_places(const SidelineSource &source, const StadiumSource &stadium, char time)
{
    std::vector<SidelinePlace> out;
    // A prop at (100, 0, -200) heading 90 degrees is stored at (-100, 0, 200) heading -90 degrees.
    for (const SidelinePlace &p : source.props)
        out.push_back({p.kind, -p.x, p.y, -p.z, p.heading - PI});
    if (time != 'n')
        return out;
    const StandSource &stand = stadium.stands[0];
    // Both sides use the measurements of stands[0]. With a gap of 200, a depth of 1000 and out
    // 0.5, x is 2040 + 200 + 500 = 2740 on one side and -2740 on the other. Along changes sign
    // with the side too, so the second set is the first turned half a turn about the centre.
    for (float side : {1.0f, -1.0f})
        for (const SidelineStandLamp &l : source.standLamps)
            out.push_back({l.kind, side * (kHalfWidth + (float)stand.gap + l.out * (float)stand.depth),
                           (float)(stand.height + stand.roof) + l.up, side * l.along, 0});
    float corners[4][2], height;
    STADIA_pylons(stadium, corners, &height);
    for (const auto &c : corners) {
        // The signs make across and along point away from the centre at every corner: a pylon at
        // (-3000, 2500) with across 40 and along 30 puts the lamp at (-3040, 2530).
        float sx = c[0] < 0 ? -1.0f : 1.0f, sz = c[1] < 0 ? -1.0f : 1.0f;
        for (const SidelineLamp &l : source.lamps)
            out.push_back({l.kind, c[0] + sx * l.across, height + l.up, c[1] + sz * l.along, 0});
    }
    return out;
}

std::vector<uint8_t> SLLIST_write(const std::vector<SidelinePlace> &places)
{
    std::vector<uint8_t> out;
    // The header is three 4-byte values with the count in the middle, and each record is nine more
    // (six floats, the kind, two zeros), so two places make 12 + 2 * 36 = 84 bytes.
    BYTEW_appendle(&out, 0, 4);
    BYTEW_appendle(&out, (uint32_t)places.size(), 4);
    BYTEW_appendle(&out, 0, 4); // the records follow at once
    for (const SidelinePlace &p : places) {
        for (float f : {p.x, p.y, p.z, 0.0f, p.heading, 0.0f}) {
            uint32_t bits;
            // Copies the float's bit pattern; a cast to uint32_t would convert the value and lose
            // fractions and signs.
            std::memcpy(&bits, &f, sizeof bits);
            BYTEW_appendle(&out, bits, 4);
        }
        BYTEW_appendle(&out, (uint32_t)p.kind, 4);
        BYTEW_appendle(&out, 0, 4);
        BYTEW_appendle(&out, 0, 4);
    }
    return out;
}
