// "assets/fe/fonts.txt": the front end's font files, each from an outline
// font and the characters its languages' texts use.
#pragma once

#include "tools/zantdata/fe/font_writer.h"

#include <string>
#include <vector>

// The recipes of the source (its texts read from textfolder); false with
// "FILE:LINE: why" for an unknown field or set, a number that fails to
// parse, a file named twice, or a face that is not installed (naming the
// package to install).
bool FEFONT_read(const std::string &file, const std::string &textfolder, std::vector<FontRecipe> *out,
                 std::string *error);

// Writes every font into DIR/data/feart/; with a preview folder also each
// glyph sheet as FILE.png there.
bool FEFONT_writeinstall(const std::string &root, const std::string &assets, const std::string &preview,
                         std::string *error);
