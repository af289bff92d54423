// "zanturl.dat" and "mmurl.dat", the web page addresses by language index
// (one word each, separated by white space), from "assets/system/".
#pragma once

#include <string>

// True when every word of the list fits the game's 255-character address.
bool WEBURLW_check(const std::string &text, std::string *error);

// For "zantdata data": root/data/system/zanturl.dat and mmurl.dat, checked,
// from the sources below the current folder, else in the source tree.
bool WEBURLW_writeInstall(const std::string &root, std::string *error);
