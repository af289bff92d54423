// zantdata formation: the formation data file "formdata.kpr" from the
// formation source, and the build's step that writes the game's built-in
// formation tables from the same source.
#pragma once

#include <string>

// zantdata formation [SOURCE [OUT]]: defaults assets/formation/units.txt and
// formdata.kpr.
int FORMW_command(int argc, char **argv);
// zantdata formation-table SOURCE OUT: the tables' C++ source.
int FORMW_tableCommand(int argc, char **argv);
// The install tree's data\cmn\be\formdata.kpr from the default source.
bool FORMW_writeInstall(const std::string &root, std::string *error);
