// Test helper: shape files and single shapes laid out by the data builder's
// shape file writer, held in memory.
#pragma once

#include "engine/shape/shapeheader.h"
#include "engine/shape/shpdir.h"
#include "tools/zantdata/fsh_writer.h"

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> fshfile(const std::vector<FshShape> &shapes, const std::string &signature = "SHPI")
{
    std::vector<uint8_t> file;
    std::string error;
    FSHW_write(signature, "TEST", shapes, &file, &error);
    return file;
}

// One shape in a file of its own; the file's bytes live as long as it does.
struct BuiltShape {
    std::vector<uint8_t> file;
    ShapeHeader *get() { return static_cast<ShapeHeader *>(SHPDIR_data(file.data(), 0)); }
};

inline FshShape fshshape(int32_t type, int32_t width, int32_t height, const std::vector<uint32_t> &argb,
                         std::vector<FshBlock> blocks = {}, bool packed = false)
{
    FshShape s;
    s.name = "shp0";
    s.type = type;
    s.width = width;
    s.height = height;
    s.pixels = FSHW_pixels(type, width, height, argb);
    s.blocks = std::move(blocks);
    s.packed = packed;
    return s;
}

inline BuiltShape makeshape(int32_t type, int32_t width, int32_t height, const std::vector<uint32_t> &argb,
                            std::vector<FshBlock> blocks = {}, bool packed = false)
{
    return {fshfile({fshshape(type, width, height, argb, std::move(blocks), packed)})};
}
