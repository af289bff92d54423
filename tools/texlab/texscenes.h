// The texture test scenes: a perspective checkerboard floor, modulated,
// alpha-tested and blended quads through the dynamic texture manager,
// scaled and mirrored shapes, an image drawn through tiles onto a driver
// page that is not locked, and flat polygons in their three modes, in
// software and through the driver. Drawn into the hidden page of a driver
// that LAB_open started (tools/blinthlab).
#pragma once

#include "tools/imageio/imageio.h"

#include <string>
#include <vector>

// The scene names, in the order texlab lists them.
std::vector<std::string> TEX_scenes();
// Clears the hidden page and draws the scene; with trace, the texture
// manager's loads and swaps are printed on standard output. false for an
// unknown name. The engine's heaps must be up.
bool TEX_draw(const std::string &scene, bool trace = false);
// The hidden page as it is shown: software drawing may leave any alpha in
// a true-colour page, and the display shows none.
ImagePicture TEX_capture();
