// Fuzz entry for ".mad" movies: any bytes read as a chunk stream, every
// video chunk decoded against the last reference and blitted into a 16-bit
// memory window at a zoom the input's length picks. The decoder must refuse a frame
// size the buffers cannot hold and stay inside the frame buffers and the
// chunk whatever the bit stream says.
#include "engine/gfx/window.h"
#include "engine/movie/mad.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto u32 = [&](size_t at) {
        return (uint32_t)data[at] | (uint32_t)data[at + 1] << 8 | (uint32_t)data[at + 2] << 16 |
               (uint32_t)data[at + 3] << 24;
    };
    int32_t width = 0, height = 0, zoom = (int32_t)(size & 3);
    std::vector<uint32_t> frames[2];
    int32_t current = 0;
    bool havereference = false;
    std::vector<uint16_t> pixels(320 * 240);
    Window window{};
    window.tag = WINDOW_TAG;
    window.width = 320, window.height = 240, window.bits = 16, window.storagebits = 16;
    window.clipright = 320, window.clipbottom = 240, window.pitch = 640;
    window.pixels = reinterpret_cast<uint8_t *>(pixels.data());
    for (size_t at = 0; at + 8 <= size;) {
        uint32_t tag = u32(at), length = u32(at + 4) & 0xFFFFFF;
        if (length < 8 || length > size - at)
            break;
        const uint8_t *chunk = data + at;
        at += length;
        if (tag != MAD_KEY && tag != MAD_PREDICTED && tag != MAD_UNREFERENCED)
            continue;
        if (width == 0) {
            if (tag != MAD_KEY || length < (uint32_t)MAD_BITS)
                break;
            width = (int16_t)(chunk[MAD_WIDTH] | chunk[MAD_WIDTH + 1] << 8);
            height = (int16_t)(chunk[MAD_HEIGHT] | chunk[MAD_HEIGHT + 1] << 8);
            if (width <= 0 || height <= 0 || width % 16 || height % 16 ||
                (int64_t)width * height * 2 > MAD_FRAMEBYTES)
                break;
            frames[0].assign((size_t)width * height / 2, 0);
            frames[1] = frames[0];
        }
        const uint32_t *reference = havereference ? frames[1 - current].data() : nullptr;
        if (tag != MAD_KEY && !reference)
            continue;
        if (MOVIE_decodeframe(chunk, length, tag == MAD_KEY ? nullptr : reference, frames[current].data(), width,
                              height))
            break;
        WINDOW_set(&window);
        MOVIE_blit(0, 0, frames[current].data(), width, height, zoom);
        WINDOW_setnone();
        if (tag != MAD_UNREFERENCED) {
            havereference = true;
            current = 1 - current;
        }
    }
    return 0;
}
