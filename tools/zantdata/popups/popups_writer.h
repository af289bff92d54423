// "zantdata popups": the popup archive "popups.big" from the layouts of
// assets/popups (one ".lay" and one ".vis" text per layout), each built with
// the match's own layout code first and refused when that reports anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The archive from a folder of layout sources; false with
// "FILE:LINE: reason" for a layout the loader would cut or ignore, or a
// layout the match names that the folder lacks.
bool POPW_build(const std::string &folder, std::vector<uint8_t> *archive, std::string *error);
// One entry's text as the archive holds it: every line ended by CR LF.
std::vector<uint8_t> POPW_entryBytes(const std::string &text);
int POPW_command(int argc, char **argv);
bool POPW_writeInstall(const std::string &root, std::string *error);
