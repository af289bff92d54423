// The kit textures: pattern kits recoloured from colour ramps (8-bit
// pixels: 0-31, 32-63 and 64-95 ramp regions, 96-255 fixed colours),
// shorts and socks, goalkeeper, referee and team kits, team flags, and the
// jersey ramps.
#pragma once

#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/fsh_writer.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t KITS_COLOURS = 24;
constexpr int32_t KITS_PATTERNS = 53; // pk000..pk053: a kit's shirt style names its pattern
// The base colour of a colour index, and its ramp of 32 shades, dark to light.
uint32_t KITS_colour(int32_t index);
std::vector<uint32_t> KITS_ramp(int32_t index);
// A jersey ramp of the ramp file: 32 shades of the team editor's colour
// (the colour itself at KIT_RAMP_TRUE), dark to light.
std::vector<uint32_t> KITS_jerseyRamp(int32_t index);
// Pattern kit n (0..53): plain, stripes, hoops, halves, sash, in turn.
std::vector<FshShape> KITS_pattern(int32_t n);
std::vector<FshShape> KITS_shorts(int32_t n);
std::vector<FshShape> KITS_socks(int32_t n);
// A kit in fixed colours: goalkeeper (long sleeves too), referee, team kit
// (home or away strip of a team number).
std::vector<FshShape> KITS_keeper(int32_t n);
std::vector<FshShape> KITS_referee(int32_t n);
std::vector<FshShape> KITS_team(int32_t team, bool away);
std::vector<FshShape> KITS_flag(int32_t team, bool away);
std::vector<FshShape> KITS_ramps();
// Every kit file (named as the game names them) for the given team numbers.
bool KITS_files(const std::vector<int32_t> &teams, std::vector<BigMember> *files, std::string *error);
