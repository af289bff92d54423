// "zantdata motions": the motion clip compiler.
#pragma once

#include <string>
#include <vector>

// zantdata motions [SCRIPTS [OUT]]: every "*.mot" script in the folder
// SCRIPTS (default "assets/motions"), read in name order, compiled into the
// motion archive OUT (default "moai.viv").
int MOTIONS_command(int argc, char **argv);

// Compiles the scripts of a folder into archive bytes; false with a reason.
bool MOTIONS_compile(const std::string &folder, std::vector<unsigned char> *archive, std::string *error);
