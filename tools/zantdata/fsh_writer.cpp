// Shape files laid out with every shape and block on a 4-byte boundary.
#include "tools/zantdata/fsh_writer.h"

#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/pack_writer.h"

namespace {

// Two layouts share this size: the file's own header (signature, total length, shape count, group)
// and the header in front of a shape or block.
constexpr size_t HEADER = 16;
// A directory entry is a four-byte name and a four-byte offset.
constexpr size_t ENTRY = 8;

// Pads by the vector's own length. That also aligns the body within the file, because the 16 + 8 *
// n bytes ahead of it are a multiple of 4.
void pad4(std::vector<uint8_t> *out)
{
    while (out->size() % 4)
        out->push_back(0);
}

// The range is signed, so a centre may be negative, while a width or height above 32767 is
// refused.
bool fits16(int32_t v)
{
    return v >= -32768 && v <= 32767;
}

// The first word holds the type in its low byte and the step to the next header in the upper 24
// bits. Type 123 with a step of 0x110 gives 0x0001107B.
void header(std::vector<uint8_t> *out, int32_t type, uint32_t next, int32_t w, int32_t h, int32_t cx, int32_t cy,
            uint32_t position)
{
    BYTEW_appendle(out, (uint32_t)(type & 0xFF) | next << 8, 4);
    BYTEW_appendle(out, (uint32_t)w, 2);
    BYTEW_appendle(out, (uint32_t)h, 2);
    BYTEW_appendle(out, (uint32_t)cx, 2);
    BYTEW_appendle(out, (uint32_t)cy, 2);
    BYTEW_appendle(out, position, 4);
}

// Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha: 0xFFFF8040 becomes 0xFC08.
uint32_t c565(uint32_t c)
{
    return (c >> 8 & 0xF800) | (c >> 5 & 0x7E0) | (c >> 3 & 0x1F);
}

// Alpha shrinks to one bit, set from 0x80 up; below that the pixel keeps its colour with the bit
// clear.
uint32_t c1555(uint32_t c)
{
    return (c >> 24 >= 0x80 ? 0x8000 : 0) | (c >> 9 & 0x7C00) | (c >> 6 & 0x3E0) | (c >> 3 & 0x1F);
}

// Blue lands in the high bits and red in the low ones, and bit 15 stays clear. Pure red 0xFFFF0000
// gives 0x001F here but 0xFC00 in c1555.
uint32_t cbgr555(uint32_t c)
{
    return (c << 7 & 0x7C00) | (c >> 6 & 0x3E0) | (c >> 19 & 0x1F);
}

// Keeps the high nibble of each channel, alpha first: 0x80FF4020 becomes 0x8F42.
uint32_t c4444(uint32_t c)
{
    return (c >> 16 & 0xF000) | (c >> 12 & 0xF00) | (c >> 8 & 0xF0) | (c >> 4 & 0xF);
}

// One shape with its blocks, placed at out's end.
bool appendshape(const FshShape &s, std::vector<uint8_t> *out, std::string *error)
{
    std::vector<uint8_t> data = s.pixels;
    // Bit 7 is stripped from the caller's type, so that the packed flag alone decides whether it
    // is set below.
    int32_t type = s.type & 0x7F;
    if (s.packed) {
        std::vector<uint8_t> packed;
        if (!PACKW_pack(s.pixels.data(), s.pixels.size(), &packed)) {
            *error = "shape \"" + s.name + "\" does not pack";
            return false;
        }
        data = packed;
        type |= 0x80;
    }
    // Header plus data, rounded up to 4 so that it agrees with what pad4 leaves: 5 data bytes make
    // 21, which becomes 24.
    size_t room = (HEADER + data.size() + 3) & ~(size_t)3;
    // The length only matters when a block follows; a shape without blocks stores a step of 0 and
    // may be longer.
    if (room > 0xFFFFFF && !s.blocks.empty()) {
        *error = "shape \"" + s.name + "\" is too long for a 24-bit step to its blocks";
        return false;
    }
    uint32_t next = s.blocks.empty() ? 0 : (uint32_t)room;
    // The 12-bit x sits in bits 0 to 11 and y in bits 16 to 27, and the flags may only fill the
    // two nibbles between and above them. x = 5, y = 3 gives 0x00030005, and x = -1 is stored as
    // 0xFFF.
    uint32_t position = (s.flags & 0xF000F000u) | ((uint32_t)s.x & 0xFFF) | ((uint32_t)s.y & 0xFFF) << 16;
    header(out, type, next, s.width, s.height, s.centrex, s.centrey, position);
    out->insert(out->end(), data.begin(), data.end());
    pad4(out);
    for (size_t i = 0; i < s.blocks.size(); i++) {
        const FshBlock &b = s.blocks[i];
        size_t blockroom = (HEADER + b.data.size() + 3) & ~(size_t)3;
        // Steps count from a block's own header to the next one, and 0 ends the chain.
        uint32_t step = i + 1 < s.blocks.size() ? (uint32_t)blockroom : 0;
        if (blockroom > 0xFFFFFF) {
            *error = "shape \"" + s.name + "\" has a block too long for a 24-bit step";
            return false;
        }
        header(out, b.type, step, b.width, b.height, 0, 0, 0);
        out->insert(out->end(), b.data.begin(), b.data.end());
        pad4(out);
    }
    return true;
}

} // namespace

bool FSHW_write(const std::string &signature, const std::string &group, const std::vector<FshShape> &shapes,
                std::vector<uint8_t> *file, std::string *error)
{
    if (signature != "SHPI" && signature != "SHPS") {
        *error = "signature \"" + signature + "\" is neither SHPI nor SHPS";
        return false;
    }
    // The shapes are built apart from the file, because the directory in front of them needs their
    // offsets and the total length first.
    std::vector<uint8_t> body;
    std::vector<uint32_t> offsets;
    // Offsets count from the start of the file, so the header and directory are added in: with two
    // shapes the first one starts at 32.
    size_t base = HEADER + ENTRY * shapes.size();
    for (const FshShape &s : shapes) {
        if (s.name.empty()) {
            *error = "a shape has no name";
            return false;
        }
        if (!fits16(s.width) || !fits16(s.height) || !fits16(s.centrex) || !fits16(s.centrey)) {
            *error = "shape \"" + s.name + "\" is outside the header's 16-bit fields";
            return false;
        }
        // Must be taken before the shape is appended, while the body's end is still this shape's
        // start.
        offsets.push_back((uint32_t)(base + body.size()));
        if (!appendshape(s, &body, error))
            return false;
    }
    // The caller's vector is first touched here, so a refused shape leaves its old contents as
    // they were.
    file->clear();
    for (char c : signature)
        file->push_back((uint8_t)c);
    BYTEW_appendle(file, (uint32_t)(base + body.size()), 4);
    BYTEW_appendle(file, (uint32_t)shapes.size(), 4);
    for (size_t i = 0; i < 4; i++)
        file->push_back(i < group.size() ? (uint8_t)group[i] : 0);
    for (size_t i = 0; i < shapes.size(); i++) {
        for (size_t c = 0; c < 4; c++)
            file->push_back(c < shapes[i].name.size() ? (uint8_t)shapes[i].name[c] : 0);
        BYTEW_appendle(file, offsets[i], 4);
    }
    file->insert(file->end(), body.begin(), body.end());
    return true;
}

int32_t FSHW_stride(int32_t type, int32_t width)
{
    switch (type & 0x7F) {
    // Two pixels share a byte and an odd width rounds up: 5 pixels take 27 / 8 = 3 bytes.
    case 122: case 64: case 1: return (4 * width + 7) / 8;
    case 123: case 65: case 2: return width;
    case 126: case 120: case 109: case 66: case 3: case 6: return 2 * width;
    case 127: case 67: case 4: return 3 * width;
    case 125: case 5: return 4 * width;
    default: return 0;
    }
}

std::vector<uint8_t> FSHW_pixels(int32_t type, int32_t width, int32_t height, const std::vector<uint32_t> &argb)
{
    int32_t stride = FSHW_stride(type, width);
    // The rows must start at zero, since the 4-bit case ORs its two pixels into one byte. A type
    // without a stride gives an empty result. argb must hold at least width * height colours.
    std::vector<uint8_t> rows((size_t)stride * height, 0);
    for (int32_t y = 0; y < height; y++) {
        uint8_t *row = rows.data() + (size_t)stride * y;
        for (int32_t x = 0; x < width; x++) {
            uint32_t c = argb[(size_t)y * width + x];
            switch (type & 0x7F) {
            case 122: case 64: case 1:
                // The even pixel takes the low nibble and the odd one the high nibble: indices 3
                // then 10 make 0xA3.
                row[x / 2] |= (uint8_t)((c & 15) << (x & 1 ? 4 : 0));
                break;
            case 123: case 65: case 2: row[x] = (uint8_t)c; break;
            case 126: case 3: row[2 * x] = (uint8_t)c1555(c); row[2 * x + 1] = (uint8_t)(c1555(c) >> 8); break;
            case 120: case 6: row[2 * x] = (uint8_t)c565(c); row[2 * x + 1] = (uint8_t)(c565(c) >> 8); break;
            case 109: row[2 * x] = (uint8_t)c4444(c); row[2 * x + 1] = (uint8_t)(c4444(c) >> 8); break;
            case 66: row[2 * x] = (uint8_t)cbgr555(c); row[2 * x + 1] = (uint8_t)(cbgr555(c) >> 8); break;
            case 127: case 67: case 4:
                // Stored blue, green, red, the reverse of the 24-bit colour table in FSHW_clut.
                row[3 * x] = (uint8_t)c;
                row[3 * x + 1] = (uint8_t)(c >> 8);
                row[3 * x + 2] = (uint8_t)(c >> 16);
                break;
            case 125: case 5:
                for (int b = 0; b < 4; b++)
                    row[4 * x + b] = (uint8_t)(c >> (8 * b));
                break;
            default: break;
            }
        }
    }
    return rows;
}

FshBlock FSHW_clut(int32_t type, const std::vector<uint32_t> &argb)
{
    FshBlock b;
    b.type = type;
    b.width = (int32_t)argb.size();
    b.height = 1;
    for (uint32_t c : argb) {
        uint8_t r = (uint8_t)(c >> 16), g = (uint8_t)(c >> 8), bl = (uint8_t)c;
        switch (type) {
        // Six bits per channel, so 255 is stored as 63.
        case 34: b.data.insert(b.data.end(), {(uint8_t)(r >> 2), (uint8_t)(g >> 2), (uint8_t)(bl >> 2)}); break;
        case 36: b.data.insert(b.data.end(), {r, g, bl}); break;
        case 35: BYTEW_appendle(&b.data, cbgr555(c), 2); break;
        case 41: BYTEW_appendle(&b.data, c565(c), 2); break;
        case 45: BYTEW_appendle(&b.data, c1555(c), 2); break;
        case 42: BYTEW_appendle(&b.data, c, 4); break;
        // Full 8-bit alpha stays in the top byte, with the 16-bit colour in the low half and bits
        // 16 to 23 zero.
        case 44: BYTEW_appendle(&b.data, (c & 0xFF000000u) | c565(c), 4); break;
        // The one-bit alpha is masked off because the top byte already carries the whole alpha.
        case 46: BYTEW_appendle(&b.data, (c & 0xFF000000u) | (c1555(c) & 0x7FFF), 4); break;
        default: break;
        }
    }
    return b;
}
