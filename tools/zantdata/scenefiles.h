// Writing the scene's model, shape and texture-layout files: each file is
// made whole in memory and then written, so a refused source leaves no
// half-written file behind.
#pragma once

#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/rav_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// Pixel types the scene's shapes use.
constexpr int32_t SCENEF_565 = 120, SCENEF_4444 = 109, SCENEF_INDEX8 = 123, SCENEF_CLUT = 42;

// A shape of a type from ARGB pixels (the index in the low byte for INDEX8).
FshShape SCENEF_shape(const std::string &name, int32_t type, int32_t w, int32_t h, const std::vector<uint32_t> &px);
bool SCENEF_writeFsh(const std::string &path, const std::vector<FshShape> &shapes, std::string *error);
bool SCENEF_writeRav(const std::string &path, const RavFile &file, std::string *error);
// A layout holding a slot per shape of the file, each in a page of its
// shape's pixel type (shapes are not converted between kinds). A fitted
// layout's pages are the size of its largest shape, so a texture that
// repeats across a surface repeats its one slot.
bool SCENEF_writeLayout(const std::string &path, const std::vector<FshShape> &shapes, std::string *error,
                        bool fitted = false);
