// Texture animation blocks (".txb") from their text: animations of tracks,
// each track driving one model texture name through a list of keys, each key
// a texture-page slot and a value.
//   # comment
//   animation blink
//   track eyes start=0 repeats=2 speed=128 bounce backward
//   key eyo1 0
//   key eyc1 0.5
// start is in time units, speed in 1/256 key per unit; bounce plays back and
// forth, backward starts at the last key. Targets are the distinct track
// names, the name table the distinct slot names, each in order of first use;
// an animation's tracks are stored by start time. The block's layout is the
// game's (game/present/tpage/tanim.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The block; false with "line N: reason" for a line it cannot take.
bool TXBW_build(const std::string &text, std::vector<uint8_t> *block, std::string *error);
