// zantdata aimain: the match tuning file "aimain.ini" with every key.
#pragma once

#include <string>

// The file's text: a comment, then one "KEY = value" line per key.
std::string AIMAINW_text();

// The install tree's copy: ROOT/aimain.ini, where the game reads it (the
// install folder is its current folder). For "zantdata data".
bool AIMAINW_writeinstall(const std::string &root, std::string *error);

// zantdata aimain [OUT]: writes the text to OUT (default "aimain.ini").
int AIMAIN_command(int argc, char **argv);
