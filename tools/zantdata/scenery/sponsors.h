// The advertising boards' pictures from their text source
// (assets/scenery/sponsors.txt): each invented sponsor's name set in a free
// font (rasterised here, at data-build time; the game never sees the font)
// on its colour, with its mark.
#pragma once

#include "tools/zantdata/fsh_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct SponsorSource {
    std::string name;
    uint32_t background = 0, text = 0; // RGB
    int32_t mark = 0;                  // 0 none, 1 ring, 2 stripe, 3 dot
};

// The sponsors; false with "FILE:LINE: why" for a line it cannot take or a
// text without any.
bool SPONSORS_parse(const std::string &text, const std::string &file, std::vector<SponsorSource> *out,
                    std::string *error);
// One 128 x 32 picture per sponsor, "adb1", "adb2", ...; false when the
// font cannot be opened.
bool SPONSORS_pictures(const std::vector<SponsorSource> &sponsors, const std::string &font,
                       std::vector<FshShape> *out, std::string *error);
// The font the boards are set in.
std::string SPONSORS_font();
