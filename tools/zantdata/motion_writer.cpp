// Encoding motion clips: delta widths chosen per key word from the largest
// change between neighbouring keys, and the deltas packed most-significant bit
// first into 16-bit stream words.
#include "tools/zantdata/motion_writer.h"

#include "tools/zantdata/byte_writer.h"

#include <bit>
#include <cstring>

namespace {

// Key words become bytes in two passes over a clip. The first finds, for each word from 10 on, the
// widest delta between neighbouring keys; the second writes the keys with those widths. One width
// table serves the whole clip and lies between the header and the first key. Words 1 to 9 are
// stored in full in every key. Deltas are exact, so no error builds up along a clip.
constexpr int32_t kHeaderSize = 36;

int32_t widthOf(int32_t delta)
{
    if (delta == 0)
        return 0;
    // A signed field of w bits holds -(1 << (w - 1)) up to (1 << (w - 1)) - 1, so -1 fits in 1 bit
    // while +1 needs 2, and 127 needs 8 while 128 needs 9.
    for (int32_t w = 1; w < 16; w++) {
        if (delta >= -(1 << (w - 1)) && delta < (1 << (w - 1)))
            return w;
    }
    return 16;
}

int16_t deltaOf(const std::vector<int16_t> &now, const std::vector<int16_t> &before, size_t k)
{
    // The difference wraps modulo 65536, so it fits 16 bits for any pair of words: from 32767 to
    // -32768 is a delta of 1.
    return (int16_t)(uint16_t)((uint16_t)now[k] - (uint16_t)before[k]);
}

void putWord(std::vector<uint8_t> *out, int32_t value)
{
    BYTEW_appendle(out, (uint32_t)(uint16_t)value, 2);
}

// Words 0-9 of a key with its length, then the rest whole or as a stream.
void appendKey(std::vector<uint8_t> *out, const std::vector<int16_t> &key, const std::vector<int16_t> *before,
               const std::vector<uint8_t> &widths, int32_t keySize)
{
    std::vector<uint16_t> stream;
    if (before) {
        uint64_t bits = 0;
        int32_t held = 0;
        for (int32_t k = 10; k <= keySize; k++) {
            int32_t w = widths[(size_t)k];
            if (!w)
                continue;
            // The mask strips the sign extension: a delta of -2 at width 3 goes in as binary 110.
            // Fewer than 16 bits are pending before each word, so the 64-bit window has ample
            // room.
            bits = (bits << w) | ((uint16_t)deltaOf(key, *before, (size_t)k) & ((1u << w) - 1));
            held += w;
            while (held >= 16) {
                stream.push_back((uint16_t)(bits >> (held - 16)));
                held -= 16;
            }
        }
        // Left-over bits move to the top of the last word: three pending bits 110 become 0xC000.
        if (held)
            stream.push_back((uint16_t)(bits << (16 - held)));
        // The reader's window always holds two words ahead of the bits used.
        int32_t total = 0;
        for (int32_t k = 10; k <= keySize; k++)
            total += widths[(size_t)k];
        // With 20 bits used the stream must have 3 words, so one zero word follows the two that
        // carry data; a key without any changes still gets two.
        while ((int32_t)stream.size() < 2 + total / 16)
            stream.push_back(0);
    }
    // The length counts its own word and is written in bytes. Whatever the caller left in word 0
    // is ignored.
    int32_t words = before ? 10 + (int32_t)stream.size() : keySize + 1;
    putWord(out, 2 * words);
    for (int32_t w = 1; w < (before ? 10 : keySize + 1); w++)
        putWord(out, key[(size_t)w]);
    for (uint16_t s : stream)
        putWord(out, s);
}

} // namespace

int32_t MOTW_keySize(uint32_t posMask, uint32_t rotMask)
{
    return 9 + 3 * std::popcount(posMask) + 4 * std::popcount(rotMask);
}

bool MOTW_encode(const MotionClipWords &clip, std::vector<uint8_t> *out, std::string *error)
{
    if ((clip.posMask | clip.rotMask) >> 20) {
        *error = "a channel mask names a bone past 19";
        return false;
    }
    int32_t keySize = MOTW_keySize(clip.posMask, clip.rotMask);
    if (clip.keys.empty() || clip.keys.size() > 0xFFFF) {
        *error = "a motion needs 1 to 65535 keys";
        return false;
    }
    for (const auto &key : clip.keys) {
        // The loops below index every key up to keySize without further checks, so this test has
        // to come first.
        if ((int32_t)key.size() != keySize + 1) {
            *error = "a key has " + std::to_string(key.size()) + " words, not " + std::to_string(keySize + 1);
            return false;
        }
    }
    std::vector<uint8_t> widths((size_t)keySize + 1, 0);
    for (size_t n = 1; n < clip.keys.size(); n++) {
        for (int32_t k = 10; k <= keySize; k++) {
            int32_t w = widthOf(deltaOf(clip.keys[n], clip.keys[n - 1], (size_t)k));
            if (w > widths[(size_t)k])
                widths[(size_t)k] = (uint8_t)w;
        }
    }
    out->clear();
    uint32_t flags = (clip.halfRate ? 1u : 0u) | (clip.wholeKeys ? 0x8000u : 0u);
    BYTEW_appendle(out, 0, 2);
    // This equals the offset of the first key: the header followed by one width byte for each key
    // word.
    BYTEW_appendle(out, (uint32_t)(kHeaderSize + keySize), 2);
    BYTEW_appendle(out, 0, 2);
    BYTEW_appendle(out, (uint32_t)clip.keys.size(), 2);
    BYTEW_appendle(out, (uint32_t)(uint16_t)clip.eventA, 2);
    // Event B is stored two frames later than given, so 5 becomes 7, while any negative value is
    // stored as -1.
    BYTEW_appendle(out, (uint32_t)(uint16_t)(clip.eventB < 0 ? -1 : clip.eventB + 2), 2);
    BYTEW_appendle(out, (uint32_t)(uint16_t)clip.contact, 2);
    BYTEW_appendle(out, flags, 2);
    BYTEW_appendle(out, (uint32_t)keySize, 2);
    // The nine fields above take 18 bytes; zeros fill up to offset 28, where the masks begin.
    out->resize(28, 0);
    BYTEW_appendle(out, clip.posMask, 4);
    BYTEW_appendle(out, clip.rotMask, 4);
    // Byte 35 + k holds the width of word k; bytes 35 .. 44 are not read.
    out->resize((size_t)kHeaderSize + (size_t)keySize, 0);
    for (int32_t k = 10; k <= keySize; k++)
        (*out)[(size_t)(35 + k)] = clip.wholeKeys ? 0 : widths[(size_t)k];
    for (size_t n = 0; n < clip.keys.size(); n++) {
        bool whole = n == 0 || clip.wholeKeys;
        appendKey(out, clip.keys[n], whole ? nullptr : &clip.keys[n - 1], widths, keySize);
    }
    return true;
}

std::vector<uint8_t> MOTW_directory(const std::vector<std::string> &names)
{
    // One entry more than there are names; it stays all zero and ends the list.
    std::vector<uint8_t> out((names.size() + 1) * 24, 0);
    for (size_t i = 0; i < names.size(); i++)
        std::memcpy(&out[i * 24], names[i].data(), names[i].size() < 9 ? names[i].size() : 9);
    return out;
}
