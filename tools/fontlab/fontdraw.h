// One text drawn in a font as fontlab and the font goldens draw it: on a
// 320 x 128 checkerboard, at (8, 8), through the software driver into a
// memory surface of 8, 16 or 32 bits or through the textured driver into
// refz's hidden page of 16 or 32 bits (softdrawz's of 8 bits).
#pragma once

#include "tools/imageio/imageio.h"

#include <cstdint>
#include <string>
#include <vector>

struct FontLabKern {
    uint32_t left, right;
    int32_t adjust;
};

struct FontLabOptions {
    std::vector<uint8_t> data; // the font data; empty: the built-in font
    std::string text;          // UTF-8; "\n" and "\t" as two characters are a line feed and a tab
    bool textured = false;
    int32_t bits = 16;
    float scalex = 1, scaley = 1;
    float shear = 0;
    bool clip = false;
    float clipx = 0, clipy = 0, clipw = 0, cliph = 0;
    int32_t colourcount = 0; // 0: the font's own; 2 or 4 given
    uint32_t colours[4] = {};
    bool corners = false;
    uint32_t cornercolours[4] = {};
    std::vector<int32_t> tabs;
    std::vector<FontLabKern> kerning;
    bool mesh = false; // laid out once at (8, 8), then moved by (dx, dy) and drawn
    float meshdx = 0, meshdy = 0;
};

constexpr int32_t FONTLAB_WIDTH = 320, FONTLAB_HEIGHT = 128;
constexpr float FONTLAB_X = 8, FONTLAB_Y = 8;

// The codes of the text in the font's encoding (16 bits a code when wide),
// "\n" and "\t" turned into 10 and 9, zero-terminated.
std::vector<uint16_t> FONTLAB_codes(const std::string &text);
// Draws into *out; false and the reason when the font is refused or the
// surface or driver cannot be had. The engine's heaps must be up.
bool FONTLAB_draw(const FontLabOptions &options, ImagePicture *out, std::string *error);
// FONT_measure's four values of the text at the options' settings.
bool FONTLAB_measure(const FontLabOptions &options, float result[4], std::string *error);
// Kerning pairs from text lines "LEFT RIGHT ADJUST" (a single character or a
// decimal code each side); false and the reason for a bad line.
bool FONTLAB_parsekerning(const std::string &text, std::vector<FontLabKern> *out, std::string *error);
