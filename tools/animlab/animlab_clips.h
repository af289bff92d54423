// Stand-in clips for the animate table's motions: each clip a root track (the
// travel of its kind of motion), a body track, a phase cycle and event frames,
// and no bone channels, so the controller can be driven without the skeleton.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A "BIGF" archive holding "AAAAAA" and one clip for each name; false with a
// reason.
bool ANIMLAB_buildClips(const std::vector<std::string> &names, std::vector<uint8_t> *archive, std::string *error);
