// Hue, saturation and value in bytes: hue runs 0..255 round the colour
// circle (85 a third of a turn), so it wraps with & 255.
#include "engine/pal/pal.h"

#include <algorithm>

// Converts colours between RGB and HSV in whole numbers, so a round trip can shift a channel
// slightly: 255, 128, 0 gives hue 21 and returns as 255, 126, 0.
void PAL_rgbtohsv(int32_t red, int32_t green, int32_t blue, int32_t *hue, int32_t *saturation, int32_t *value)
{
    int32_t high = std::max({red, green, blue});
    int32_t low = std::min({red, green, blue});
    int32_t delta = high - low;
    *value = high;
    // Greys leave here, which also keeps black from dividing by zero.
    if (delta < 1) {
        *hue = 0;
        *saturation = 0;
        return;
    }
    *saturation = delta * 255 / high;
    // May go negative when red is highest: 255, 0, 128 gives -21, which wraps to 235.
    int32_t h;
    if (high == red)
        h = (green - blue) * 255 / (6 * delta);
    else if (high == green)
        h = 85 + (blue - red) * 255 / (6 * delta);
    else
        h = 170 + (red - green) * 255 / (6 * delta);
    *hue = h & 255;
}

void PAL_hsvtorgb(int32_t hue, int32_t saturation, int32_t value, int32_t *red, int32_t *green, int32_t *blue)
{
    // Returns greys exactly; the shifts below would turn 255 into 254.
    if (saturation == 0) {
        *red = *green = *blue = value;
        return;
    }
    // The high bits pick one of six sectors, at most 1530 >> 8 = 5, and the low byte is the
    // position within it.
    int32_t scaled = (hue & 255) * 6;
    int32_t f = scaled & 255;
    int32_t p = value * (255 - saturation) >> 8;
    int32_t q = value * (255 - (saturation * f >> 8)) >> 8;
    int32_t t = value * (255 - (saturation * (255 - f) >> 8)) >> 8;
    const int32_t sectors[6][3] = {
        {value, t, p}, {q, value, p}, {p, value, t}, {p, q, value}, {t, p, value}, {value, p, q},
    };
    const int32_t *rgb = sectors[scaled >> 8];
    *red = rgb[0];
    *green = rgb[1];
    *blue = rgb[2];
}
