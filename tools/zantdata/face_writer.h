// Face clip lists: the '!' entries of the motion archive. Each clip's first
// frame holds whole values; every later frame the change from the one before
// as signed bit fields of a width per channel, the narrowest that holds every
// change of that channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FaceClipSource {
    uint16_t id;
    uint16_t keyLength; // frames per key
    std::vector<std::vector<int16_t>> frames; // frames x channels, every frame alike
};

bool FACEW_writeList(const std::vector<FaceClipSource> &clips, std::vector<uint8_t> *out, std::string *error);

// The builder's three expressions: neutral, smile, blink, 51 channels each.
std::vector<FaceClipSource> FACEW_defaultClips();
