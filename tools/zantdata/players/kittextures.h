// The kit textures: pattern kits recoloured from colour ramps (8-bit
// pixels: 0-31, 32-63 and 64-95 ramp regions, 96-255 fixed colours),
// shorts and socks, goalkeeper, referee and team kits, team flags, and the
// jersey ramps.
#pragma once

#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/fsh_writer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A team of the database as its kits are drawn: its number, whether it has
// its own kit art, and its two kits' eleven bytes (shirt style and three
// colours, shorts style and three colours, socks style and two colours).
struct KitsTeam {
    int32_t id = 0;
    bool ownArt = false;
    std::array<uint8_t, 11> kit1{}, kit2{};
};

constexpr int32_t KITS_COLOURS = 24;
constexpr int32_t KITS_PATTERNS = 53; // pk000..pk053: a kit's shirt style names its pattern
// The base colour of a colour index, and its ramp of 32 shades, dark to light.
uint32_t KITS_colour(int32_t index);
std::vector<uint32_t> KITS_ramp(int32_t index);
// A kit colour byte's colour as the team editor shows it (the builder's
// grey for the index past the editor's 23).
uint32_t KITS_editorColour(int32_t index);
// A jersey ramp of the ramp file: 32 shades of the team editor's colour
// (the colour itself at KIT_RAMP_TRUE), dark to light.
std::vector<uint32_t> KITS_jerseyRamp(int32_t index);
// Pattern kit n (0..53): plain, stripes, hoops, halves, sash, in turn.
std::vector<FshShape> KITS_pattern(int32_t n);
std::vector<FshShape> KITS_shorts(int32_t n);
std::vector<FshShape> KITS_socks(int32_t n);
// A kit in fixed colours: goalkeeper (long sleeves too), referee, team kit
// (home or away strip of a team).
std::vector<FshShape> KITS_keeper(int32_t n);
std::vector<FshShape> KITS_referee(int32_t n);
std::vector<FshShape> KITS_team(const KitsTeam &team, bool away);
std::vector<FshShape> KITS_flag(const KitsTeam &team, bool away);
std::vector<FshShape> KITS_ramps();
// Every kit file (named as the game names them) for the given teams.
bool KITS_files(const std::vector<KitsTeam> &teams, std::vector<BigMember> *files, std::string *error);
