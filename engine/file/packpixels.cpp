// Type 0x18: 16-bit 5-6-5 pixels in 4x4 blocks of 8 bytes. Header bytes 6-7
// hold the image width (big-endian, a multiple of 4); the blocks follow from
// byte 8, a row of width / 4 blocks filling four pixel rows, rows of blocks
// until the output reaches the unpacked size. A block: colours c0 and c1
// (little-endian), then one byte per pixel row from the top, four 2-bit
// indices with the leftmost pixel in the lowest bits.
#include "engine/file/pack.h"

#include "engine/file/packtypes.h"
#include "engine/mem/byteorder.h"

namespace {

constexpr uint32_t kData = 8;
constexpr uint32_t kChannels[3] = {0xF800, 0x07E0, 0x001F};

// Per channel, each kept in place and masked after the operation.
uint16_t blend(uint32_t c0, uint32_t c1, uint32_t w0, uint32_t w1)
{
    uint32_t colour = 0;
    for (uint32_t mask : kChannels)
        colour |= (uint32_t)(((uint64_t)(c0 & mask) * w0 + (uint64_t)(c1 & mask) * w1) >> 16) & mask;
    return (uint16_t)colour;
}

uint16_t average(uint32_t c0, uint32_t c1)
{
    uint32_t colour = 0;
    for (uint32_t mask : kChannels)
        colour |= (((c0 & mask) + (c1 & mask)) >> 1) & mask;
    return (uint16_t)colour;
}

// Little-endian, written here rather than through MEM_putle: it runs for
// every pixel of the image.
void putPixel(uint8_t *at, uint16_t colour)
{
    at[0] = (uint8_t)colour;
    at[1] = (uint8_t)(colour >> 8);
}

} // namespace

namespace pack {

int32_t unpackPixels(const uint8_t *block, size_t length, uint8_t *out, uint32_t size)
{
    if (length < kData)
        return PACK_ETRUNCATED;
    uint32_t width = MEM_getbe(block + 6, 2);
    if (width == 0 || width % 4 != 0)
        return PACK_EBADDATA;
    // Four pixel rows of two bytes per pixel make one row of blocks; the last
    // row of blocks may be cut short by the size (any height, any size).
    uint32_t blockRow = width * 8;
    uint64_t rows = ((uint64_t)size + blockRow - 1) / blockRow;
    if ((length - kData) < rows * width * 2) // 8 bytes a block of 4 pixels
        return PACK_ETRUNCATED;
    const uint8_t *in = block + kData;
    uint32_t pitch = width * 2;
    for (uint32_t rowStart = 0; rowStart < size; rowStart += blockRow) {
        bool whole = size - rowStart >= blockRow;
        for (uint32_t x = 0; x < width; x += 4, in += 8) {
            uint32_t c0 = MEM_getle(in, 2);
            uint32_t c1 = MEM_getle(in + 2, 2);
            uint16_t colours[4] = {(uint16_t)c0, (uint16_t)c1, 0, 0};
            if (c0 > c1) {
                colours[2] = blend(c0, c1, 43690, 21846);
                colours[3] = blend(c0, c1, 21846, 43690);
            } else {
                colours[2] = average(c0, c1);
            }
            for (uint32_t row = 0; row < 4; row++) {
                uint32_t lineAt = rowStart + row * pitch + x * 2;
                uint32_t indices = in[4 + row];
                for (uint32_t column = 0; column < 4; column++) {
                    uint16_t colour = colours[(indices >> (2 * column)) & 3];
                    uint32_t at = lineAt + column * 2;
                    if (whole || at + 2 <= size)
                        putPixel(out + at, colour);
                    else if (at < size)
                        out[at] = (uint8_t)colour; // the size ends inside this pixel
                }
            }
        }
    }
    return (int32_t)size;
}

} // namespace pack
