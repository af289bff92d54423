// "zantdata fe DIR [--preview PDIR]": the front end's data below the install
// folder DIR, from the sources under assets/fe/: the language texts, the
// fonts, the key table, "ferpref.txt", the art packages and the layouts. With --preview,
// each font's glyph sheet and each package shape is also written as a PNG
// into PDIR for a person to look at; "zantdata fe --preview PDIR" writes the
// pictures and their data into PDIR alone.
#pragma once

#include <string>

int FE_command(int argc, char **argv);

// The front end's data below root, from the sources in assets (preview ""
// for none).
bool FE_writedata(const std::string &root, const std::string &assets, const std::string &preview, std::string *error);

// FE_writedata from the tree's own sources, for "zantdata data".
bool FE_writeinstall(const std::string &root, std::string *error);
