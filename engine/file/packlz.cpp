// Type 0x10, the byte-oriented back-reference coder: its unpacker and the
// engine's one compressor.
//
// Commands, by their first byte b0 (literals follow the command bytes, then
// the match copies length bytes from distance bytes back in the output):
//   0x00-0x7F  b0 b1        literals b0&3, length ((b0>>2)&7)+3, distance ((b0&0x60)<<3)+b1+1
//   0x80-0xBF  b0 b1 b2     literals b1>>6, length (b0&0x3F)+4, distance ((b1&0x3F)<<8)+b2+1
//   0xC0-0xDF  b0 b1 b2 b3  literals b0&3, length ((b0&0x0C)<<6)+b3+5,
//                           distance ((b0&0x10)<<12)+(b1<<8)+b2+1
//   0xE0-0xFB  b0           literals ((b0&0x1F)+1)*4, no match
//   0xFC-0xFF  b0           literals b0&3, then the stream ends
#include "engine/file/pack.h"

#include "engine/file/packtypes.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"

#include <cstring>

namespace {

constexpr int32_t kMaxMatch = 1028;
constexpr int32_t kWindow = 32767;
constexpr int32_t kMaxRun = 112;
constexpr int32_t kMaxSize = 0xFFFFFF;

// Copies a match that may overlap its own output: whole when the source ends
// before the destination begins, in 8-byte steps when it lies at least 8
// back, byte by byte (repeating the pattern) when nearer.
void copyMatch(uint8_t *to, uint32_t distance, uint32_t length)
{
    const uint8_t *from = to - distance;
    if (distance >= length) {
        std::memcpy(to, from, length);
        return;
    }
    uint32_t i = 0;
    if (distance >= 8) {
        for (; i + 8 <= length; i += 8)
            std::memcpy(to + i, from + i, 8);
    }
    for (; i < length; i++)
        to[i] = from[i];
}

uint32_t roundUp16(uint32_t n)
{
    return (n + 15) & ~15u;
}

// A match from at least 8 back in words as wide as the distance allows (16
// or 8 bytes), the last one running past its end by less than a word: each
// word reads only bytes already written.
void copyWords(uint8_t *to, uint32_t distance, uint32_t length)
{
    const uint8_t *from = to - distance;
    if (distance >= 16) {
        for (uint32_t i = 0; i < length; i += 16)
            std::memcpy(to + i, from + i, 16);
        return;
    }
    for (uint32_t i = 0; i < length; i += 8)
        std::memcpy(to + i, from + i, 8);
}

// Bytes equal at a and b, at most most.
int32_t matchLength(const uint8_t *a, const uint8_t *b, int32_t most)
{
    int32_t length = 0;
    while (length + 8 <= most) {
        uint64_t x, y;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y)
            return length + __builtin_ctzll(x ^ y) / 8;
        length += 8;
    }
    while (length < most && a[length] == b[length])
        length++;
    return length;
}

// The compressor's output: bytes are counted always and stored when asked.
struct Output {
    uint8_t *bytes;
    int32_t length;

    void put(uint32_t byte)
    {
        if (bytes)
            bytes[length] = (uint8_t)byte;
        length++;
    }

    void copy(const uint8_t *from, int32_t count)
    {
        if (bytes && count > 0)
            std::memcpy(bytes + length, from, (size_t)count);
        length += count;
    }
};

// While more than 3 literals wait, a run of as many as a multiple of 4 allows,
// at most 112; returns where the 0 to 3 left over begin.
int32_t flushRuns(Output &out, const uint8_t *source, int32_t start, int32_t end)
{
    while (end - start > 3) {
        int32_t run = (end - start) & ~3;
        if (run > kMaxRun)
            run = kMaxRun;
        out.put(0xE0 + run / 4 - 1);
        out.copy(source + start, run);
        start += run;
    }
    return start;
}

// A match command carrying 0 to 3 literals; cost is its byte count.
void putMatch(Output &out, int32_t cost, int32_t literals, int32_t length, int32_t d)
{
    if (cost == 2) {
        out.put(((d >> 3) & 0x60) | ((length - 3) << 2) | literals);
        out.put(d & 0xFF);
    } else if (cost == 3) {
        out.put(0x80 | (length - 4));
        out.put((literals << 6) | (d >> 8));
        out.put(d & 0xFF);
    } else {
        out.put(0xC0 | ((d >> 12) & 0x10) | (((length - 5) >> 6) & 0x0C) | literals);
        out.put((d >> 8) & 0xFF);
        out.put(d & 0xFF);
        out.put((length - 5) & 0xFF);
    }
}

// Hash chains over positions. Heads and links hold positions as signed 16-bit
// numbers, so from position 32768 on an entry reads back below the window and
// ends its chain: only entries made before 32768 ever match. Packed files and
// packets keep exactly the bytes that behaviour gives.
struct Chains {
    int16_t *heads; // 256
    int16_t *links; // by position & 0x7FFF
    const uint8_t *source;
    int32_t length;

    void enter(int32_t at)
    {
        if (length - at < 3)
            return;
        uint32_t hash = ((source[at] | source[at + 2]) ^ source[at + 1]) & 0xFF;
        links[at & 0x7FFF] = heads[hash];
        heads[hash] = (int16_t)at;
    }
};

} // namespace

namespace pack {

int32_t unpackLz(const uint8_t *data, size_t length, uint8_t *out, uint32_t size)
{
    size_t in = 0;
    uint32_t at = 0;
    for (;;) {
        if (in >= length)
            return PACK_ETRUNCATED;
        uint32_t b0 = data[in];
        uint32_t command, literals, match = 0, distance = 0;
        if (b0 < 0xE0) {
            command = b0 < 0x80 ? 2 : b0 < 0xC0 ? 3 : 4;
            if (length - in < command)
                return PACK_ETRUNCATED;
            const uint8_t *c = data + in;
            if (b0 < 0x80) {
                literals = b0 & 3;
                match = ((b0 >> 2) & 7) + 3;
                distance = ((b0 & 0x60) << 3) + c[1] + 1;
            } else if (b0 < 0xC0) {
                literals = c[1] >> 6;
                match = (b0 & 0x3F) + 4;
                distance = ((c[1] & 0x3Fu) << 8) + c[2] + 1;
            } else {
                literals = b0 & 3;
                match = ((b0 & 0x0C) << 6) + c[3] + 5;
                distance = ((b0 & 0x10) << 12) + ((uint32_t)c[1] << 8) + c[2] + 1;
            }
        } else {
            command = 1;
            literals = b0 < 0xFC ? ((b0 & 0x1F) + 1) * 4 : b0 & 3;
        }
        if (length - in - command < literals)
            return PACK_ETRUNCATED;
        if (size - at < literals + match)
            return PACK_EOVERRUN;
        // A match command's 0 to 3 literals and a match from 8 or more back
        // move in whole words where the input and the output have the room:
        // what a word writes past the command's end lies inside the output
        // and is written again by the commands that follow.
        if (match && length - in - command >= 4 && size - at >= literals + roundUp16(match) && size - at >= 4) {
            std::memcpy(out + at, data + in + command, 4);
            in += command + literals;
            at += literals;
            if (distance > at)
                return PACK_EBADDATA;
            if (distance >= 8)
                copyWords(out + at, distance, match);
            else
                copyMatch(out + at, distance, match);
            at += match;
            continue;
        }
        if (literals)
            std::memcpy(out + at, data + in + command, literals);
        in += command + literals;
        at += literals;
        if (b0 >= 0xFC)
            break;
        if (match) {
            if (distance > at)
                return PACK_EBADDATA;
            copyMatch(out + at, distance, match);
            at += match;
        }
    }
    return at == size ? (int32_t)size : PACK_EBADDATA;
}

} // namespace pack

int32_t PACK_compress(const void *source, int32_t length, void *destination, int32_t store)
{
    if (length < 0 || length > kMaxSize)
        return 0;
    const uint8_t *src = static_cast<const uint8_t *>(source);
    int32_t slots = length < kWindow ? length : kWindow;
    int16_t *table = static_cast<int16_t *>(MEM_alloc("hashtbl", slots * 2 + 514, MEM_defaultflags));
    if (!table)
        return 0;
    Chains chains = {table, table + 256, src, length};
    std::memset(chains.heads, 0xFF, 256 * sizeof(int16_t));

    Output out = {destination && store ? static_cast<uint8_t *>(destination) : nullptr, 0};
    uint8_t header[5] = {0x10, 0xFB};
    MEM_putbe(header + 2, (uint32_t)length, 3);
    out.copy(header, sizeof header);

    int32_t pending = 0; // where the literals not yet written begin
    int32_t at = 0;
    while (at < length) {
        int32_t bestLength = 2, bestCost = 2, bestDistance = 0;
        if (length - at >= 3) {
            int32_t most = length - at < kMaxMatch ? length - at : kMaxMatch;
            uint32_t hash = ((src[at] | src[at + 2]) ^ src[at + 1]) & 0xFF;
            for (int32_t candidate = chains.heads[hash]; candidate >= 0 && at - candidate <= kWindow;
                 candidate = chains.links[candidate & 0x7FFF]) {
                if (bestLength >= most)
                    break;
                if (src[candidate + bestLength] != src[at + bestLength])
                    continue;
                int32_t found = matchLength(src + candidate, src + at, most);
                int32_t d = at - candidate - 1;
                int32_t cost = d < 1024 && found <= 10 ? 2 : d < 16384 && found <= 67 ? 3 : 4;
                if (found - cost > bestLength - bestCost) {
                    bestLength = found;
                    bestCost = cost;
                    bestDistance = d;
                }
                if (found == kMaxMatch)
                    break;
            }
        }
        if (bestLength > bestCost) {
            pending = flushRuns(out, src, pending, at);
            putMatch(out, bestCost, at - pending, bestLength, bestDistance);
            out.copy(src + pending, at - pending);
            for (int32_t covered = 0; covered < bestLength; covered++)
                chains.enter(at + covered);
            at += bestLength;
            pending = at;
        } else {
            chains.enter(at);
            at++;
        }
    }
    pending = flushRuns(out, src, pending, length);
    out.put(0xFC + (uint32_t)(length - pending));
    out.copy(src + pending, length - pending);
    MEM_free(table);
    return out.length;
}
