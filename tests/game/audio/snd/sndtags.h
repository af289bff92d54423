// Hand-made bank images for the sound tests: tag elements byte by byte and a
// directory that samples are appended to, so a test shows its fault in the
// few bytes it writes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Big-endian value bytes.
inline Bytes be(int64_t value, int32_t n)
{
    Bytes out;
    for (int32_t i = n - 1; i >= 0; i--)
        out.push_back((uint8_t)(value >> (8 * i)));
    return out;
}

// One element {tag, length, data}.
inline Bytes el(uint8_t tag, const Bytes &data)
{
    Bytes out = {tag, (uint8_t)data.size()};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A bank image: a directory of count entries (table at 20 when layout is 4,
// else at 12), samples appended 4-aligned.
struct HandBank {
    Bytes bytes;
    int32_t table;
    explicit HandBank(int32_t count, uint8_t layout = 4)
    {
        table = layout == 4 ? 20 : 12;
        bytes.assign((size_t)(table + 4 * count), 0);
        bytes[4] = layout;
        bytes[6] = (uint8_t)count;
        bytes[7] = (uint8_t)(count >> 8);
    }
    // Where the next sample will start.
    int32_t next() const { return (int32_t)((bytes.size() + 3) & ~(size_t)3); }
    // Appends sample n (its four head bytes included in sample).
    int32_t add(int32_t n, const Bytes &sample)
    {
        int32_t at = next();
        bytes.resize((size_t)at, 0);
        bytes.insert(bytes.end(), sample.begin(), sample.end());
        int32_t entry = table + 4 * n;
        uint32_t offset = (uint32_t)(at - entry);
        for (int32_t i = 0; i < 4; i++)
            bytes[(size_t)(entry + i)] = (uint8_t)(offset >> (8 * i));
        return at;
    }
};

// The four head bytes of a sample, then its tag stream.
inline Bytes sampleof(const Bytes &tags)
{
    return cat({{0, 0, 0, 0}, tags});
}
