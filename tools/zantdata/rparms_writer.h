// "rparms.txt", the match's render parameters per weather and time of day,
// from its source "assets/scene/rparms.txt" (format: game/present/scene/renderkeys.h).
#pragma once

#include <string>

// True when every group of the text names a weather, a time, an object-key
// pair and a 32-bit hex value, no tokens are left over, and every weather and
// time gives all 64 values; else false with the first fault.
bool RPARMSW_check(const std::string &text, std::string *error);

// For "zantdata data": root/data/enviro/rparms.txt, checked, from the source
// below the current folder, else in the source tree.
bool RPARMSW_writeinstall(const std::string &root, std::string *error);
