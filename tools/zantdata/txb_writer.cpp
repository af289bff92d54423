// Reading the texture animation text and laying out its block.
#include "tools/zantdata/txb_writer.h"

#include "tools/zantdata/byte_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Turns animation text into one binary block in two passes. Parser takes the text line by line
// into animations, tracks and keys, replacing target and slot names by indexes into two shared
// name lists. TXBW_build then checks the whole, sorts the tracks, works out where each section
// starts and writes header, targets, keys, tracks, animations and names in that order. The offsets
// are computed before the sections are written, so record sizes and loop orders must agree between
// the two steps.
constexpr uint32_t HEADER = 13 * 4;
// Record sizes in bytes. Each must equal what the writing loops append for one record, or every
// offset behind it is wrong: a target is 16 + 4 + 4 * 2 = 28.
constexpr uint32_t TARGET = 28, KEY = 8, TRACK = 24, ANIMATION = 100, NAME = 16;
constexpr size_t NAME_MOST = 15;

// name is an index into Parser::names, not an offset; it goes into the block as it is.
struct Key {
    int32_t name;
    float value;
};

// target is an index into Parser::targets, turned into a block offset when written. The numeric
// fields are held wide here but stored in 16 bits, which is why trackline limits their ranges.
struct Track {
    int32_t target;
    int32_t start, repeats, speed;
    uint32_t flags;
    std::vector<Key> keys;
};

struct Animation {
    std::string name;
    std::vector<Track> tracks;
};

// Returns the index of a name, adding it at the end when new. Entries are never moved or removed,
// so an index handed out earlier stays valid.
int32_t indexof(std::vector<std::string> *names, const std::string &name)
{
    auto at = std::find(names->begin(), names->end(), name);
    if (at != names->end())
        return (int32_t)(at - names->begin());
    names->push_back(name);
    return (int32_t)names->size() - 1;
}

// Takes a whole decimal number within low..high. Trailing characters, as in "12x", leave *end
// nonzero and fail; a value too big for long is clamped by strtol and fails the range test. On
// failure *out keeps its value.
bool number(const std::string &text, long low, long high, int32_t *out)
{
    char *end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < low || value > high)
        return false;
    *out = (int32_t)value;
    return true;
}

// At most 15 bytes are copied into the zeroed 16, so the stored name always ends in a zero.
void name16(std::vector<uint8_t> *out, const std::string &name)
{
    char bytes[NAME] = {};
    std::memcpy(bytes, name.data(), std::min(name.size(), NAME_MOST));
    out->insert(out->end(), bytes, bytes + NAME);
}

void f32(std::vector<uint8_t> *out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    BYTEW_appendle(out, bits, 4);
}

// Parsing state: a track joins the last animation and a key the last track, so line order in the
// text decides ownership. After a false result, reason holds the message and the lists may be half
// filled.
struct Parser {
    std::vector<Animation> animations;
    std::vector<std::string> targets, names;
    std::string reason;

    bool named(const std::string &name, const char *what)
    {
        if (!name.empty() && name.size() <= NAME_MOST)
            return true;
        reason = std::string(what) + " name '" + name + "' is not 1 to 15 characters";
        return false;
    }

    bool trackline(std::istringstream &words)
    {
        if (animations.empty()) {
            reason = "a track before any animation";
            return false;
        }
        std::string target, word;
        words >> target;
        if (!named(target, "target"))
            return false;
        // A track line with no fields starts at 0, repeats once and runs at speed 256, which is
        // one key per time unit.
        Track track{indexof(&targets, target), 0, 1, 256, 0, {}};
        while (words >> word) {
            size_t equals = word.find('=');
            std::string field = word.substr(0, equals), value = equals == std::string::npos ? "" : word.substr(equals + 1);
            // ok begins true just for the two flag words, so an unknown field and a number out of
            // range both end in the same message below.
            bool ok = field == "bounce" || field == "backward";
            if (field == "bounce")
                track.flags |= 1;
            else if (field == "backward")
                track.flags |= 2;
            else if (field == "start")
                ok = number(value, -32768, 32767, &track.start);
            else if (field == "repeats")
                ok = number(value, 0, 65535, &track.repeats);
            else if (field == "speed")
                ok = number(value, -32768, 32767, &track.speed);
            if (!ok) {
                reason = "bad track field '" + word + "'";
                return false;
            }
        }
        animations.back().tracks.push_back(track);
        return true;
    }

    bool keyline(std::istringstream &words)
    {
        if (animations.empty() || animations.back().tracks.empty()) {
            reason = "a key before any track";
            return false;
        }
        std::string slot, value, extra;
        words >> slot >> value;
        if (!named(slot, "slot"))
            return false;
        char *end = nullptr;
        float f = std::strtof(value.c_str(), &end);
        // The value must be used up entirely by strtof, and a third word on the line is refused.
        if (value.empty() || *end || (words >> extra)) {
            reason = "a key is a slot name and a value";
            return false;
        }
        Track &track = animations.back().tracks.back();
        // The key count is stored in two bytes; one more key would wrap it to 0.
        if (track.keys.size() == 65535) {
            reason = "more than 65535 keys in a track";
            return false;
        }
        track.keys.push_back({indexof(&names, slot), f});
        return true;
    }

    bool take(const std::string &text)
    {
        std::istringstream words(text);
        std::string word;
        // Blank lines pass like comments. A carriage return counts as white space here, so lines
        // ending in CR LF read the same.
        if (!(words >> word) || word[0] == '#')
            return true;
        if (word == "animation") {
            std::string name, extra;
            words >> name;
            if (!named(name, "animation"))
                return false;
            if (words >> extra) {
                reason = "an animation line names one animation";
                return false;
            }
            animations.push_back({name, {}});
            return true;
        }
        if (word == "track")
            return trackline(words);
        if (word == "key")
            return keyline(words);
        reason = "unknown line '" + word + "'";
        return false;
    }
};

} // namespace

// The block is not touched until all checks have passed, so a failure leaves the caller's bytes as
// they were. Text without animations gives the 52-byte header alone.
bool TXBW_build(const std::string &text, std::vector<uint8_t> *block, std::string *error)
{
    Parser p;
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); n++) {
        if (!p.take(line)) {
            *error = "line " + std::to_string(n) + ": " + p.reason;
            return false;
        }
    }
    for (Animation &a : p.animations) {
        for (const Track &t : a.tracks) {
            if (t.keys.empty()) {
                *error = "animation " + a.name + ": track " + p.targets[t.target] + " has no keys";
                return false;
            }
        }
        // Sorting has to come before any writing, since the key and track loops below must meet
        // the tracks in the same order. Tracks with equal starts keep their text order.
        std::stable_sort(a.tracks.begin(), a.tracks.end(), [](const Track &x, const Track &y) { return x.start < y.start; });
    }
    // Slot indexes take two bytes in a key. This limit keeps them in the positive signed 16-bit
    // range, clear of the 0xFFFF that marks a target without a slot.
    if (p.names.size() > 32767) {
        *error = "more than 32767 slot names";
        return false;
    }
    uint32_t keycount = 0, trackcount = 0;
    for (const Animation &a : p.animations) {
        trackcount += (uint32_t)a.tracks.size();
        for (const Track &t : a.tracks)
            keycount += (uint32_t)t.keys.size();
    }
    // Offsets count from the start of the block. One target, two keys, one track and one animation
    // give targets 52, keys 80, tracks 96, animations 120 and names 220; two names then end the
    // block at 252.
    uint32_t targets = HEADER;
    uint32_t keys = targets + (uint32_t)p.targets.size() * TARGET;
    uint32_t tracks = keys + keycount * KEY;
    uint32_t animations = tracks + trackcount * TRACK;
    uint32_t names = animations + (uint32_t)p.animations.size() * ANIMATION;

    std::vector<uint8_t> &out = *block;
    out.clear();
    for (uint32_t word : {0u, 0u, 0u, (uint32_t)p.targets.size(), targets, keycount, keys, trackcount, tracks,
                          (uint32_t)p.animations.size(), animations, 0u, names})
        BYTEW_appendle(&out, word, 4);
    for (const std::string &target : p.targets) {
        name16(&out, target);
        f32(&out, 0.0f);
        BYTEW_appendle(&out, 0xFFFF, 2); // no slot yet: the first key always binds
        BYTEW_appendle(&out, 0, 2);
        BYTEW_appendle(&out, 0, 2);
        BYTEW_appendle(&out, 0, 2);
    }
    for (const Animation &a : p.animations)
        for (const Track &t : a.tracks)
            for (const Key &k : t.keys) {
                BYTEW_appendle(&out, (uint32_t)k.name, 2);
                BYTEW_appendle(&out, 0, 2);
                f32(&out, k.value);
            }
    // Runs along the key section in step with the loop that wrote it: if the first track has two
    // keys at 80, the second track's keys begin at 96.
    uint32_t key = keys;
    for (const Animation &a : p.animations)
        for (const Track &t : a.tracks) {
            BYTEW_appendle(&out, targets + (uint32_t)t.target * TARGET, 4);
            BYTEW_appendle(&out, key, 4);
            BYTEW_appendle(&out, (uint32_t)t.keys.size(), 2);
            BYTEW_appendle(&out, (uint32_t)t.start, 2);
            BYTEW_appendle(&out, (uint32_t)t.repeats, 2);
            BYTEW_appendle(&out, (uint32_t)t.speed, 2);
            BYTEW_appendle(&out, t.flags, 2);
            BYTEW_appendle(&out, 0, 2);
            BYTEW_appendle(&out, 0, 4);
            key += (uint32_t)t.keys.size() * KEY;
        }
    // Each animation points to its first track; the others follow it directly, so offset and count
    // are enough to find them.
    uint32_t track = tracks;
    for (const Animation &a : p.animations) {
        name16(&out, a.name);
        BYTEW_appendle(&out, (uint32_t)a.tracks.size(), 4);
        BYTEW_appendle(&out, track, 4);
        // Fills the record up to its 100 bytes: 76 zeros after the name, the count and the offset.
        out.insert(out.end(), ANIMATION - NAME - 8, 0);
        track += (uint32_t)a.tracks.size() * TRACK;
    }
    for (const std::string &name : p.names)
        name16(&out, name);
    return true;
}
