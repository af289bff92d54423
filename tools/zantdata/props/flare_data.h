// The flares' pictures (a glow, a disc, a ring and a streak; "flare.fsh"
// and "flare.tpl") and the check of the three definition texts against them.
#pragma once

#include "tools/zantdata/fsh_writer.h"

#include <string>
#include <vector>

std::vector<FshShape> FLAREW_shapes();
// True when the text is a definition the game reads: the element count
// (0..15) on the first line, "BASE MAX SPIN" on the second, then one line
// "SLOT POSITION SCALE ( A R G B )" per element naming a picture above, each
// line short and ended by a line feed; else false with "FILE:LINE: why".
bool FLAREW_check(const std::string &text, const std::string &file, std::string *error);
