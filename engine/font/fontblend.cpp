// What both font drivers make of the 16 palette colours: the premultiplied
// form and the 8-bit surfaces' blend table over the global palette.
#include "engine/font/fontdriver.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/windowdraw.h"

#include <algorithm>

// Turns palette colours into premultiplied form, from which the blend table is then built, one
// 256-byte row a colour. For example 0x80FF4000 becomes 0x80802000.
uint32_t FONT_premultiply(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    uint32_t out = argb & 0xFF000000u;
    for (int32_t shift = 0; shift < 24; shift += 8)
        out |= (((argb >> shift & 255) * a + 128) / 255) << shift;
    return out;
}

void FONT_premultiplypalette(const uint32_t in[16], uint32_t out[16])
{
    for (int32_t i = 0; i < 16; i++)
        out[i] = FONT_premultiply(in[i]);
}

// Fills 4096 bytes from the global palette as it stands now, so the table is stale once that
// palette changes.
void FONT_buildblendtable(uint8_t *table, const uint32_t premultiplied[16])
{
    const uint32_t *global = PAL_global();
    for (int32_t c = 0; c < 16; c++) {
        uint8_t *row = table + 256 * c;
        const uint32_t colour = premultiplied[c], a = colour >> 24;
        for (int32_t b = 0; b < 256; b++) {
            // A clear colour keeps the background's own index, with no colour matching that could
            // pick a duplicate entry.
            if (a == 0) {
                row[b] = (uint8_t)b;
                continue;
            }
            uint32_t mixed = a << 24;
            for (int32_t shift = 0; shift < 24; shift += 8) {
                uint32_t back = global[b] >> shift & 255, own = colour >> shift & 255;
                // The colour already carries its alpha and is added as it is: 128 at alpha 128
                // over 255 gives 127 + 128 = 255.
                mixed |= std::min<uint32_t>(255, (255 - a) * back / 255 + own) << shift;
            }
            row[b] = (uint8_t)WINDOW_rgbtopixel(mixed);
        }
    }
}
