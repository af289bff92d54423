// Motion data: a clip's keys as 16-bit words encoded into the motion format
// the game samples (a header with the channel masks and the delta widths, the
// first key whole, later keys whole or delta-coded), and the 24-byte motion
// directory entries that name the motions of an archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MotionClipWords {
    uint32_t posMask = 0; // channels carrying a position (3 words)
    uint32_t rotMask = 0; // channels carrying a rotation (4 words)
    bool halfRate = false;
    bool wholeKeys = false;
    int32_t eventA = -1, eventB = -1, contact = -1; // frames of 256 time units, -1 none
    // Each key: words 0 .. key size (word 0, the length, is filled in).
    std::vector<std::vector<int16_t>> keys;
};

// Words after the length word of a key with these masks.
int32_t MOTW_keySize(uint32_t posMask, uint32_t rotMask);

// Encodes the clip; false with a reason when it has no keys, a key of the
// wrong size, or a mask beyond the 20 bones.
bool MOTW_encode(const MotionClipWords &clip, std::vector<uint8_t> *out, std::string *error);

// A directory of 24-byte entries for the names (at most 9 characters each)
// and the terminating entry.
std::vector<uint8_t> MOTW_directory(const std::vector<std::string> &names);
