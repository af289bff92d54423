// Hand-made ".lbi" layouts for the core's tests: records laid out byte by
// byte at their offsets, so that a test can also break any field it likes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lbi {

// The first letter goes into the top byte, so "SOND" becomes 0x534F4E44 and ids compare as numbers
// in the order of their text. The text needs four plain ASCII characters.
inline uint32_t id(const char *text)
{
    return (uint32_t)text[0] << 24 | (uint32_t)text[1] << 16 | (uint32_t)text[2] << 8 | (uint32_t)text[3];
}

// In the file a row takes 32 bytes, and build() writes it field by field, so the order and padding
// of this struct don't matter. The gaps between the fields stay zero.
struct Action {
    int8_t state = -1;
    int8_t sound = -1;
    uint16_t trigger = 0;
    uint32_t triggerValue = 0;
    uint32_t target = 0;
    uint16_t message = 0;
    uint32_t argument = 0;
    uint32_t value = 0;
};

// An animator takes 48 bytes in the file. Its last four, at 44, are the link to the next one,
// which has no field here because build() fills it through a relocation.
struct Animator {
    uint32_t id = 1;
    uint32_t flags = 0;
    float duration = 0.0f;
    float delay = 0.0f;
    float p[4] = {};
};

// The record has room for 16 help words, from 116 up to the count byte at 148. Lists of actions
// and animators don't lie in the record but behind it.
struct Object {
    uint8_t kind = 11;
    uint32_t id = 0;
    uint32_t flags = 1; // active
    float x = 0, y = 0, w = 10, h = 10;
    float base[3] = {};
    uint32_t navGroup = 0;
    uint32_t navWord = 0;
    int8_t sound = -1;
    int8_t state = -1;
    std::vector<uint16_t> help;
    std::vector<Action> actions;
    std::vector<Animator> animators;
    std::vector<uint8_t> kindBytes; // the record past the common 184 bytes
};

// The group name has 16 bytes at offset 24, which end where the relocation pairs begin at 40.
struct Header {
    uint32_t focus = 0;
    uint32_t transition = 0;
    float durations[2] = {};
    std::string group = "COMMON";
};

// Writes the low byte first, so 0x12345678 becomes 78 56 34 12. The vector must already reach past
// at + 3, since nothing here makes it grow.
inline void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

inline void put16(std::vector<uint8_t> &b, size_t at, uint16_t v)
{
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

// Each byte is widened before the shift; otherwise a high top byte would be shifted into the sign
// bit of an int.
inline uint32_t get32(const std::vector<uint8_t> &b, size_t at)
{
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// Copies the float's bits unchanged, so 1.0f is stored as 0x3F800000.
inline void putf(std::vector<uint8_t> &b, size_t at, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    put32(b, at, bits);
}

// The relocation pairs fill 40 to 839, 100 of 8 bytes each, and their count follows at 840. The
// object area begins here, and the offsets stored in the file are relative to it.
constexpr size_t HEADER = 848;

// Each record is followed by its action rows and then its animators; the
// animator chain is tied with relocation pairs, as the compiler writes it.
struct Built {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> records; // object-area offsets
};

inline Built build(const Header &header, const std::vector<Object> &objects)
{
    Built out;
    std::vector<uint8_t> &b = out.bytes;
    // Whatever is not written below stays zero, including the next link of the last record.
    b.assign(HEADER, 0);
    put32(b, 0, (uint32_t)objects.size());
    put32(b, 8, header.focus);
    put32(b, 12, header.transition);
    putf(b, 16, header.durations[0]);
    putf(b, 20, header.durations[1]);
    // Copying at most 15 characters keeps the sixteenth byte as the terminator.
    std::memcpy(&b[24], header.group.c_str(), std::min<size_t>(header.group.size(), 15));
    std::vector<std::pair<uint32_t, uint32_t>> relocs;
    for (const Object &o : objects) {
        // Places are kept as indexes and not as pointers, because each resize may move the bytes.
        size_t at = b.size();
        uint32_t area = (uint32_t)(at - HEADER);
        out.records.push_back(area);
        uint16_t size = (uint16_t)(184 + o.kindBytes.size());
        b.resize(at + size, 0);
        put16(b, at, size);
        b[at + 16] = o.kind;
        put32(b, at + 20, o.id);
        put32(b, at + 28, o.flags);
        putf(b, at + 32, o.x);
        putf(b, at + 36, o.y);
        putf(b, at + 44, o.w);
        putf(b, at + 48, o.h);
        for (int i = 0; i < 3; i++)
            putf(b, at + 56 + 4 * i, o.base[i]);
        putf(b, at + 80, 1.0f);
        b[at + 108] = (uint8_t)o.state;
        b[at + 109] = (uint8_t)o.actions.size();
        for (size_t i = 0; i < o.help.size() && i < 16; i++)
            put16(b, at + 116 + 2 * i, o.help[i]);
        b[at + 148] = (uint8_t)o.help.size();
        put32(b, at + 152, o.navGroup);
        b[at + 160] = (uint8_t)o.sound;
        put32(b, at + 164, o.navWord);
        if (!o.kindBytes.empty())
            std::memcpy(&b[at + 184], o.kindBytes.data(), o.kindBytes.size());
        // The current end of the file is where the first row will go, so this must be written
        // before the rows are appended. Without actions the offset stays 0.
        if (!o.actions.empty())
            put32(b, at + 112, (uint32_t)(b.size() - HEADER));
        for (const Action &a : o.actions) {
            size_t r = b.size();
            b.resize(r + 32, 0);
            b[r] = (uint8_t)a.state;
            b[r + 1] = (uint8_t)a.sound;
            put16(b, r + 4, a.trigger);
            put32(b, r + 12, a.triggerValue);
            put32(b, r + 16, a.target);
            put16(b, r + 20, a.message);
            put32(b, r + 24, a.argument);
            put32(b, r + 28, a.value);
        }
        // The slot that the next relocation has to fill: first the record's own at 180, then the
        // link of the animator just written. A first record of 184 bytes with two actions has its
        // animators at 248 and 296, which gives the pairs (180, 248) and (292, 296).
        uint32_t link = area + 180;
        for (const Animator &a : o.animators) {
            size_t r = b.size();
            b.resize(r + 48, 0);
            put32(b, r, a.id);
            put32(b, r + 4, a.flags);
            putf(b, r + 12, a.duration);
            putf(b, r + 16, a.delay);
            for (int i = 0; i < 4; i++)
                putf(b, r + 20 + 4 * i, a.p[i]);
            relocs.push_back({link, (uint32_t)(r - HEADER)});
            link = (uint32_t)(r - HEADER) + 44;
        }
    }
    // Next links: each record names the one after it.
    for (size_t i = 0; i + 1 < out.records.size(); i++)
        put32(b, HEADER + out.records[i] + 4, out.records[i + 1]);
    // A pair past the hundredth would overwrite the count at 840.
    for (size_t i = 0; i < relocs.size() && i < 100; i++) {
        put32(b, 40 + 8 * i, relocs[i].first);
        put32(b, 44 + 8 * i, relocs[i].second);
    }
    put32(b, 840, (uint32_t)relocs.size());
    return out;
}

} // namespace lbi
