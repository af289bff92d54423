// The cue parameter files "audsfx.w" and "audsfx2.w": 444 bytes and the CRC
// trailer, from "field = values" lines that name the fields of the block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file from its text; false with "PATH:LINE: why" in error.
bool CUEW_build(const std::string &path, std::vector<uint8_t> *file, std::string *error);
// Writes data/audio/audsfx.w and audsfx2.w below root.
bool CUEW_writeinstall(const std::string &root, std::string *error);
// zantdata cues TEXT OUT
int CUEW_command(int argc, char **argv);
