// The ".lbi" layout writer: a source's objects as the game instantiates them,
// each record at its kind's size with its action rows and animators after
// it, and a relocation pair for every animator link.
#pragma once

#include "tools/zantdata/fe/layout_source.h"

#include <cstdint>
#include <string>
#include <vector>

// False with "FILE:LINE: why" when a record would pass its kind's size or
// the links need more than 100 relocation pairs.
bool LAYOUTW_write(const LayoutSource &source, std::vector<uint8_t> *out, std::string *error);
