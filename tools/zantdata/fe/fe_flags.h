// The flag art the front end's pictures show: "flags\leagues.fsh" with a
// badge per league id, and a file per league of the flag art's table with a
// flag per team of the league in the team's first kit colours, the pattern
// chosen by the team number.
#pragma once

#include <string>

// Writes data/feart/flags/ below root from the database's sources.
bool FEFLAGS_writeinstall(const std::string &root, const std::string &dbSources, std::string *error);
