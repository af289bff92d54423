// The sample player textures: shapes with stripes, bands and gradients, so
// a scaled, misplaced or tinted slot shows at a glance.
#include "tools/tpagelab/tpagescene.h"

#include "engine/shape/shapetype.h"
#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/tpl_writer.h"

#include <functional>

namespace {

using Paint = std::function<uint32_t(int32_t x, int32_t y)>;

// Calls paint row by row from the top with x running fastest, so the colour of (x, y) lands at
// argb[y * w + x]. The pixels are then converted to the type stored in the shape, which must stay
// the same for both.
FshShape shape(const char *name, int32_t w, int32_t h, const Paint &paint)
{
    std::vector<uint32_t> argb;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            argb.push_back(paint(x, y));
    FshShape s;
    s.name = name;
    s.type = SHAPE_TYPE_565;
    s.width = w;
    s.height = h;
    s.pixels = FSHW_pixels(s.type, w, h, argb);
    return s;
}

// v must lie in 0..255, since a larger value would spill into the next channel. The largest passed
// here is 250.
uint32_t grey(int32_t v)
{
    return 0xFF000000u | (uint32_t)v << 16 | (uint32_t)v << 8 | (uint32_t)v;
}

} // namespace

TpageLabSample TPAGELAB_sample()
{
    // The patterns follow from integer division: x / 8 % 2 is 0 for x 0 to 7 and 1 for 8 to 15,
    // giving stripes 8 texels wide. The face sums stay within a byte (150 + 31 = 181), and the
    // number's gradient ends at 8 * 62 / 2 = 248.
    std::vector<FshShape> shapes = {
        shape("shfr", 64, 64, [](int32_t x, int32_t) { return x / 8 % 2 ? 0xFFD02020u : 0xFFF0F0F0u; }),
        shape("shbk", 64, 64, [](int32_t x, int32_t y) { return y < 8 ? 0xFF202080u : x / 8 % 2 ? 0xFFD02020u : 0xFFF0F0F0u; }),
        shape("shts", 64, 32, [](int32_t x, int32_t) { return x < 4 || x >= 60 ? 0xFFF0F0F0u : 0xFF182878u; }),
        shape("sock", 32, 32, [](int32_t, int32_t y) { return y / 4 % 2 ? 0xFFD02020u : 0xFF101010u; }),
        shape("face", 32, 32, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(150 + x) << 16 | (uint32_t)(100 + y) << 8 | 80; }),
        shape("face", 32, 32, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(90 + y) << 16 | (uint32_t)(60 + x) << 8 | 40; }),
        shape("numb", 32, 32, [](int32_t x, int32_t y) { return (x >= 12 && x < 20) || y < 4 ? grey(250) : grey(8 * (x + y) / 2); }),
    };
    TpageLabSample sample;
    std::string error;
    FSHW_write("SHPI", "PLYR", shapes, &sample.shapes, &error);
    // The slots are taken from the same list as the shape file, so names and sizes agree. "face"
    // is in it twice and asks for two slots of one name, one for each face.
    std::vector<TplSlotSize> slots;
    for (const FshShape &s : shapes)
        slots.push_back({s.name, s.width, s.height});
    std::vector<TplPage> pages;
    TPLW_pack(slots, {128, 128, 0, "RGB_565", "plyr"}, &pages, &error);
    TPLW_text(pages, &sample.layout, &error);
    return sample;
}
