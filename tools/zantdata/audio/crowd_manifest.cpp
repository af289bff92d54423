// The crowd-layer manifest reader and the "CRDl" layout it writes: the
// 360-byte head, then the sixteen curves, each offset counted from its own
// offset word.
#include "tools/zantdata/audio/crowd_manifest.h"

#include "tools/zantdata/bank_manifest.h"
#include "tools/zantdata/source_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Compiles a crowd manifest into one block of bytes: a fixed head, then eight volume and eight
// bend curves. CRDM_build prepares the head's defaults and feeds each line's words to
// Builder::line, which writes plain values straight into the head and leaves curves to
// Builder::points. The curves stay in the Builder until all lines are read, and are then appended
// while their offsets are filled in. The first line that fails ends the build, with the reason
// passed through the shared reader.
constexpr int HEAD = 360;
// One byte for each level 0..511.
constexpr int CURVE = 512;

// Overwrites n bytes at offset at, lowest byte first. The buffer must already reach that far;
// nothing is grown here.
void put(std::vector<uint8_t> &b, size_t at, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

// Head bytes in use: 0 the tag, 4 set to 2, 6 start event, 7 weight, 8 rest, 12 fall, 20 swell, 24
// rise, 32 the eight layer samples, 40 the sixteen events of 16 bytes, 296 the volume offsets and
// 328 the bend offsets, which end at 360.
struct Builder {
    std::vector<uint8_t> head = std::vector<uint8_t>(HEAD, 0);
    // Index 0 holds the volume curves, 1 the bend curves. An empty vector means the manifest gave
    // no such curve.
    std::vector<int8_t> curve[2][8];
    SourceReader reader;

    bool number(const std::string &w, long low, long high, long *v)
    {
        if (SRCR_number(w, low, high, v))
            return true;
        return reader.fail("\"" + w + "\" is not a whole number " + std::to_string(low) + ".." + std::to_string(high));
    }
    bool points(const std::vector<std::string> &w, int kind)
    {
        long layer;
        // number() has already reported its own reason, so only the word count needs a message
        // here.
        if (w.size() < 3 || !number(w[1], 0, 7, &layer))
            return w.size() < 3 ? reader.fail("a curve needs a layer and points") : false;
        std::vector<std::pair<long, long>> pts;
        for (size_t i = 2; i < w.size(); i++) {
            size_t colon = w[i].find(':');
            long l, v;
            if (colon == std::string::npos)
                return reader.fail("a point is LEVEL:VALUE, not \"" + w[i] + "\"");
            if (!number(w[i].substr(0, colon), 0, 511, &l) || !number(w[i].substr(colon + 1), 0, 127, &v))
                return false;
            // Strictly rising levels also keep the division below from being by zero.
            if (!pts.empty() && l <= pts.back().first)
                return reader.fail("a curve's levels must rise");
            pts.push_back({l, v});
        }
        std::vector<int8_t> &c = curve[kind][layer];
        c.assign(CURVE, 0);
        // Finds the last point at or below level l and goes straight towards the next one. With
        // 100:0 and 200:100, level 150 gives t = 0.5 and the value 50. Levels before the first
        // point keep its value because l is not above it, and levels past the last have no next
        // point.
        for (int l = 0; l < CURVE; l++) {
            size_t k = 0;
            while (k + 1 < pts.size() && pts[k + 1].first <= l)
                k++;
            double v = (double)pts[k].second;
            if (l > pts[k].first && k + 1 < pts.size()) {
                double t = double(l - pts[k].first) / double(pts[k + 1].first - pts[k].first);
                v = pts[k].second + t * (pts[k + 1].second - pts[k].second);
            }
            c[(size_t)l] = (int8_t)std::lround(v);
        }
        return true;
    }
    bool line(const std::vector<std::string> &w);
};

bool Builder::line(const std::vector<std::string> &w)
{
    const std::string &k = w[0];
    long a, b;
    // Reads the two values of a line into a and b, both 0..high. The first parameter is not used.
    auto pair = [&](size_t, long high) {
        if (w.size() != 3)
            return reader.fail("\"" + k + "\" takes two values");
        return number(w[1], 0, high, &a) && number(w[2], 0, high, &b);
    };
    if (k == "weight" || k == "startevent") {
        if (w.size() != 2 || !number(w[1], 0, k == "weight" ? 100 : 15, &a))
            return w.size() != 2 ? reader.fail("\"" + k + "\" takes one value") : false;
        head[k == "weight" ? 7 : 6] = (uint8_t)a;
        return true;
    }
    if (k == "rest" || k == "swell") {
        size_t at = k == "rest" ? 8 : 20;
        if (!pair(at, 511))
            return false;
        put(head, at, (uint32_t)a, 2);
        put(head, at + 2, (uint32_t)b, 2);
        return true;
    }
    if (k == "fall" || k == "rise") {
        size_t at = k == "fall" ? 12 : 24;
        if (!pair(at, 1000000))
            return false;
        put(head, at, (uint32_t)a, 4);
        put(head, at + 4, (uint32_t)b, 4);
        return true;
    }
    if (k == "layer") {
        if (w.size() != 3 || !number(w[1], 0, 7, &a) || !number(w[2], 0, 127, &b))
            return w.size() != 3 ? reader.fail("\"layer\" takes a layer and a sample") : false;
        head[32 + (size_t)a] = (uint8_t)b;
        return true;
    }
    if (k == "volume")
        return points(w, 0);
    if (k == "bend")
        return points(w, 1);
    if (k == "event") {
        long e, sample, rise, peak, fall;
        if (w.size() != 7)
            return reader.fail("\"event\" takes an event, a sample, rise, peak, step and fall");
        if (!number(w[1], 0, 15, &e) || !number(w[2], -1, 127, &sample) || !number(w[3], 0, 511, &rise) ||
            !number(w[4], 0, 511, &peak) || !number(w[6], 0, 100000000, &fall))
            return false;
        char *end = nullptr;
        double step = std::strtod(w[5].c_str(), &end);
        if (!end || *end || step <= 0 || step > 511)
            return reader.fail("a rise step is a level per tick above 0, not \"" + w[5] + "\"");
        size_t at = 40 + 16 * (size_t)e;
        // Marks the event as given; events without a line stay all zero.
        head[at] = 1;
        // A sample of -1 is stored as 0xFF.
        head[at + 1] = (uint8_t)(int8_t)sample;
        put(head, at + 2, (uint32_t)rise, 2);
        put(head, at + 4, (uint32_t)peak, 2);
        // The step is kept in 1/65536 of a level, so 1.5 becomes 98304. The limit of 511 keeps the
        // product within 32 bits.
        put(head, at + 8, (uint32_t)std::lround(step * 65536), 4);
        put(head, at + 12, (uint32_t)fall, 4);
        return true;
    }
    return reader.fail("no crowd manifest line \"" + k + "\"");
}

} // namespace

bool CRDM_build(const std::string &text, const std::string &file, std::vector<uint8_t> *out, std::string *error)
{
    Builder b{};
    b.reader = {file, 0, error};
    std::memcpy(b.head.data(), "CRDl", 4);
    b.head[4] = 2;
    // 0xFF marks a layer without a sample; a "layer" line can only store 0..127.
    for (int i = 0; i < 8; i++)
        b.head[32 + (size_t)i] = 0xFF;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        b.reader.line++;
        std::vector<std::string> w = BANKM_words(line);
        if (!w.empty() && !b.line(w))
            return false;
    }
    *out = b.head;
    for (int kind = 0; kind < 2; kind++) {
        for (int i = 0; i < 8; i++) {
            size_t word = (size_t)(kind ? 328 : 296) + 4 * (size_t)i;
            // The size before the append is where the curve starts, so the offset must be written
            // first. The first volume curve gets 360 - 296 = 64, the second 872 - 300 = 572.
            put(*out, word, (uint32_t)(out->size() - word), 4);
            std::vector<int8_t> c = b.curve[kind][i];
            // Missing curves are still written in full, so the file is 360 + 16 * 512 = 8552 bytes
            // whatever the manifest holds.
            if (c.empty())
                c.assign(CURVE, kind ? 64 : 0);
            out->insert(out->end(), c.begin(), c.end());
        }
    }
    return true;
}

bool CRDM_buildfile(const std::string &path, std::vector<uint8_t> *out, std::string *error)
{
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return CRDM_build(text.str(), path, out, error);
}
