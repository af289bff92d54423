// The driver test scenes: small drawings that show one rule of a BLINTH
// driver each (Gouraud shading, the depth test, blending, culling, shared
// edges), drawn through the host into a driver started without a window.
#pragma once

#include "tools/imageio/imageio.h"

#include <cstdint>
#include <string>
#include <vector>

// Loads the driver (default: the build's refz) and sets 640 x 480 at the
// depth (16 or 32) with a depth page. false and the reason on failure.
bool LAB_open(int32_t bits, std::string *error, const std::string &driver = "");
void LAB_close();
// The build's software driver softdrawz, whose modes include 8 bits.
std::string LAB_softdrawpath();
// The scene names, in the order blinthlab lists them.
std::vector<std::string> LAB_scenes();
// Clears the hidden page and draws the scene into it; false for an unknown name.
bool LAB_draw(const std::string &scene);
// Clears the hidden page and the depth page and leaves the hidden page selected.
void LAB_clear(uint32_t colour);
// The driver window (2 hidden, 1 shown) as a picture; an 8-bit one through
// the palette of state 44.
ImagePicture LAB_capture(int32_t window = 2);
