// Test helper: small motion clips (whole keys, no bone channels, a root and a
// body track), the "BIGF" archive that holds them, and an animate table file
// over them, built byte by byte as the game reads them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace animfixture {

using Bytes = std::vector<uint8_t>;

inline void putle(Bytes &b, size_t at, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

inline void appendle(Bytes &b, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

inline void appendbe(Bytes &b, uint32_t v)
{
    for (int i = 3; i >= 0; i--)
        b.push_back((uint8_t)(v >> (8 * i)));
}

struct Clip {
    std::string name;
    int keys = 11;          // frames of 512 time units between keys
    int eventA = -1;        // frame field (256-unit frames), negative none
    int eventB = -1;        // the frame itself; stored plus 2
    int stepZ = 0;          // root track forward movement per key, 1/32 units
    int stepX = 0;
    int heading = 0;        // key heading of every key
    bool halfRate = false;
};

// The motion data of a clip: a 36-byte header, then keys of 10 words.
inline Bytes motion(const Clip &c)
{
    Bytes b(36, 0);
    putle(b, 2, 36, 2);
    putle(b, 6, (uint32_t)c.keys, 2);
    putle(b, 8, (uint32_t)(int16_t)c.eventA, 2);
    putle(b, 10, (uint32_t)(int16_t)(c.eventB < 0 ? -1 : c.eventB + 2), 2);
    putle(b, 12, (uint32_t)(int16_t)-1, 2);
    putle(b, 14, 0x8000u | (c.halfRate ? 1u : 0u), 2);
    putle(b, 16, 9, 2);
    for (int k = 0; k < c.keys; k++) {
        int16_t words[10] = {20, 0, (int16_t)c.heading, (int16_t)(k * 64), (int16_t)(c.stepX * k), 0,
                             (int16_t)(c.stepZ * k), (int16_t)(c.stepX * k), 32 * 40, (int16_t)(c.stepZ * k)};
        for (int16_t w : words)
            appendle(b, (uint16_t)w, 2);
    }
    return b;
}

// A "BIGF" archive of the clips, data after the directory.
inline Bytes archive(const std::vector<Clip> &clips)
{
    std::vector<Bytes> data;
    size_t directory = 16;
    for (const Clip &c : clips) {
        data.push_back(motion(c));
        directory += 8 + c.name.size() + 1;
    }
    Bytes b = {'B', 'I', 'G', 'F'};
    size_t total = directory;
    for (const Bytes &d : data)
        total += d.size();
    appendle(b, (uint32_t)total, 4);
    appendbe(b, (uint32_t)clips.size());
    appendbe(b, (uint32_t)directory);
    size_t at = directory;
    for (size_t i = 0; i < clips.size(); i++) {
        appendbe(b, (uint32_t)at);
        appendbe(b, (uint32_t)data[i].size());
        b.insert(b.end(), clips[i].name.begin(), clips[i].name.end());
        b.push_back(0);
        at += data[i].size();
    }
    for (const Bytes &d : data)
        b.insert(b.end(), d.begin(), d.end());
    return b;
}

struct Row {
    std::string motion = "STAND";
    int follow = 1, fallback = 1, blend = 8, lead = 6;
    uint32_t flags = 0;
};

// A table of 525 rows (each given row or a standing row falling back on 1)
// whose directory lists the named motions.
inline Bytes table(const std::vector<std::pair<int, Row>> &rows, const std::vector<std::string> &motions)
{
    std::vector<Row> all(525);
    all[1].flags = 0x84;
    for (auto &[id, row] : rows)
        all[id] = row;
    Bytes b(8 + 525 * 20, 0);
    putle(b, 0, 1, 4);
    std::vector<uint32_t> nameAt;
    for (const std::string &m : motions) {
        nameAt.push_back((uint32_t)b.size());
        b.insert(b.end(), m.begin(), m.end());
        b.push_back(0);
    }
    while (b.size() % 4)
        b.push_back(0);
    putle(b, 4, (uint32_t)b.size(), 4);
    for (const std::string &m : motions) {
        Bytes e(24, 0);
        std::memcpy(e.data(), m.c_str(), m.size() < 9 ? m.size() : 9);
        putle(e, 12, 0x8000, 2);
        putle(e, 16, 0xFFFFFFFFu, 4);
        b.insert(b.end(), e.begin(), e.end());
    }
    b.insert(b.end(), 24, 0);
    for (int id = 0; id < 525; id++) {
        const Row &r = all[id];
        size_t at = 8 + id * 20;
        uint32_t name = 0;
        for (size_t i = 0; i < motions.size(); i++)
            if (motions[i] == r.motion)
                name = nameAt[i];
        putle(b, at, (uint32_t)id, 2);
        putle(b, at + 2, (uint32_t)r.follow, 2);
        putle(b, at + 4, (uint32_t)r.fallback, 2);
        putle(b, at + 8, name, 4);
        putle(b, at + 12, (uint32_t)r.blend, 2);
        putle(b, at + 14, (uint32_t)r.lead, 2);
        putle(b, at + 16, r.flags, 4);
    }
    return b;
}

} // namespace animfixture
