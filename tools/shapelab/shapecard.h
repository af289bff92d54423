// The shape card: one row per shape of a shape file, each drawn four ways
// (opaque copy, keyed copy, blend, and converted to ARGB then keyed) into a
// memory window on a checkerboard; and the built-in file of every format.
#pragma once

#include "tools/imageio/imageio.h"

#include <cstdint>
#include <string>
#include <vector>

// A shape file holding one shape of each pixel format, 8-bit shapes with
// each kind of colour table, and a packed one.
std::vector<uint8_t> CARD_builtin();
// The card of a shape file's bytes at 8 (through the palette built from the
// card's colours), 16 (5:6:5) or 32 bits; false and the
// reason for bytes that are no sound shape file or a window that cannot be
// had. Needs the engine's heap.
bool CARD_draw(const std::vector<uint8_t> &file, int32_t bits, ImagePicture *out, std::string *error);
