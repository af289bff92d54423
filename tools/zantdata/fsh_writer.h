// Shape files ("SHPI" or "SHPS"): a directory of four-byte names and the
// shapes behind it, each a 16-byte header, its pixel rows (packed through the
// pack writer when asked) and its attached blocks chained behind it; and the
// pixel and colour-table encodings of every type from ARGB colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A block chained behind a shape: a colour table (34, 35, 36, 41, 42, 44,
// 45, 46; width = its entry count), or another kind (111, 124, ...).
struct FshBlock {
    int32_t type = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> data;
};

struct FshShape {
    std::string name; // its first four bytes, zeros after a shorter one
    int32_t type = 0; // without bit 7: packed sets it
    int32_t width = 0;
    int32_t height = 0;
    int32_t centrex = 0;
    int32_t centrey = 0;
    int32_t x = 0, y = 0;   // the position word's 12-bit fields
    uint32_t flags = 0;     // the position word's other bits
    std::vector<uint8_t> pixels; // rows as the type stores them
    bool packed = false;
    std::vector<FshBlock> blocks;
};

// The file; false with a reason for a name that is empty, a signature other
// than "SHPI"/"SHPS", sizes outside the header's fields, or a shape that
// does not pack.
bool FSHW_write(const std::string &signature, const std::string &group, const std::vector<FshShape> &shapes,
                std::vector<uint8_t> *file, std::string *error);

// Bytes per row of a type code (0 for a code that is no pixel format).
int32_t FSHW_stride(int32_t type, int32_t width);
// Rows of width x height pixels of a type from ARGB colours (indexed types
// take each colour's low byte as its index).
std::vector<uint8_t> FSHW_pixels(int32_t type, int32_t width, int32_t height, const std::vector<uint32_t> &argb);
// A colour-table block of a type from ARGB entries.
FshBlock FSHW_clut(int32_t type, const std::vector<uint32_t> &argb);
