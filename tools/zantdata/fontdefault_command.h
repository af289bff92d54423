// The engine's built-in font: codes 32 to 142 rasterised from DejaVu Sans
// Mono into 8 x 8 cells of 4-bit coverage and written out as the C++ source
// engine/font/defaultfont_data.cpp, so the engine itself never needs FreeType.
#pragma once

#include <string>

// The default font file the glyphs come from.
std::string FONTDEFAULT_facepath();
// The source text; false and the reason when the face cannot be read.
bool FONTDEFAULT_source(const std::string &facepath, std::string *text, std::string *error);
// "zantdata font-default OUT.cpp [FACE.ttf]".
int FONTDEFAULT_command(int argc, char **argv);
