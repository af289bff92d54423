// Stream files (".str"): a header chunk "SCHl" (a 4-byte head, then the
// sample-header tags rate 0x84, channels 0x82, bits 0x81, compression 0x83,
// total frames 0x85, and as asked the planar flag 0x80 with its format code
// 0xA0, channel angles 0x9C-0x9F and per-channel period tables 0x98-0x9B,
// ended by 255), an optional count chunk "SCCl", data chunks "SCDl" {frames
// u32, then the samples} and the end chunk "SCEl". Chunk heads are {tag,
// u32 size with the head}, little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StreamSpec {
    enum Format : uint8_t { PCM16, PCM8, XA, SPEECH };
    int32_t rate = 22050;
    std::vector<std::vector<int16_t>> channels; // 1..4, of one length
    Format format = PCM16;
    bool planar = false;      // PCM only: one plane per channel behind offsets
    bool count = false;       // write the count chunk
    int32_t chunkframes = 2205; // speech: rounded up to whole 432-sample frames
    int32_t stretch = 0;      // period tables with half-periods up to this (0: none)
    std::vector<int32_t> angles; // per channel, when given
};

// Whether the stream described can be written: false with *error saying why.
bool STRW_check(const StreamSpec &wanted, std::string *error);
// The file's bytes: false with *error when the stream described cannot be written
// (channel count, lengths, planar or multi-channel speech). decoded, when
// given, gets each channel as its decoder will play it.
bool STRW_write(const StreamSpec &wanted, std::vector<uint8_t> *out, std::string *error,
                std::vector<std::vector<float>> *decoded = nullptr);
