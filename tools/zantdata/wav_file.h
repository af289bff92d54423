// RIFF WAVE files of PCM samples, as the sound tools write and read them:
// 8-bit (unsigned) or 16-bit (signed, little-endian) samples, 1 to 4
// channels, kept here as 16-bit values per channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavSound {
    int32_t rate = 22050;
    std::vector<std::vector<int16_t>> channels; // each the same length
};

// The file's bytes: a 44-byte header, then the frames interleaved.
std::vector<uint8_t> WAV_encode(const WavSound &sound, int32_t bits);
// Reads a PCM WAVE image: false with *error saying why (not RIFF/WAVE, no
// fmt or data chunk, a format other than 8- or 16-bit PCM of 1..4
// channels, a chunk that runs past the end).
bool WAV_decode(const std::vector<uint8_t> &bytes, WavSound *out, std::string *error);
