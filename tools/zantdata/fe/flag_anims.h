// The animated flags' sequence files: each a flag of a few frames waving in
// the first kit's colours of a national team of the database, named to its
// team by the table "assets/fe/art/flags.txt" (lines "FILE TEAMID").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int32_t FLAGANIM_FRAMES = 4;
constexpr int32_t FLAGANIM_WIDTH = 48;
constexpr int32_t FLAGANIM_HEIGHT = 32;

// The table; false with "FILE:LINE: why" for a line that is not a ".ssh"
// name and a team id, or a name given twice.
bool FLAGANIM_readtable(const std::string &file, std::vector<std::pair<std::string, int32_t>> *out,
                        std::string *error);
// One sequence file of the three ARGB colours.
bool FLAGANIM_sequence(const uint32_t colours[3], bool across, std::vector<uint8_t> *out, std::string *error);
// Every flag of the table into root/data/feart/flags, from the database
// sources below assets.
bool FLAGANIM_writeinstall(const std::string &root, const std::string &assets, std::string *error);
