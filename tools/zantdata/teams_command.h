// The teams file "data\teams.bin" from its text sources, one club a file
// (assets/teams/*.txt). A source is read line by line:
//   team ID NAME                 id 1..65535, the name 1..31 printable characters
//   formation CODE               0..14
//   tactics SET G-D-M-A keeper FLAG rows R1 R2 R3 mentality M settings S1 .. S5
//                                set 0..2, each of the three once
//   takers ID x9                 set-piece takers by player id, "none" for none
//   player ID class C rating R profile P scene W skills K1 .. K12 [injured]
// "#" starts a comment line; 16 to 22 players, ids unique.
#pragma once

#include "game/data/teamsetup.h"

#include <cstdint>
#include <string>
#include <vector>

// One source: true with the team, or false with "FILE:LINE: reason".
bool TEAMSW_parse(const std::string &text, const std::string &fileName, TeamsFileTeam *team, std::string *error);
// The file's bytes for the teams in order, CRC trailer included.
std::vector<uint8_t> TEAMSW_write(const std::vector<TeamsFileTeam> &teams);
// Every *.txt of the folder, in name order.
bool TEAMSW_compile(const std::string &folder, std::vector<uint8_t> *file, std::string *error);

// zantdata teams [SOURCES [OUT]]: defaults assets/teams and teams.bin.
int TEAMS_command(int argc, char **argv);
// The install tree's data\teams.bin from assets/teams.
bool TEAMS_writeInstall(const std::string &root, std::string *error);
