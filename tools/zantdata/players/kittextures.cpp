// Kit images are drawn in three columns ('h' 32 px across a shirt, 'm' 16,
// 'l' 8). Recoloured kits hold palette indexes with the pattern's own
// 32-bit colour table; fixed kits hold the same indexes with their colours
// already in the table.
#include "tools/zantdata/players/kittextures.h"

#include "game/present/players/kitpalette.h"

#include <algorithm>
#include <cstdio>

namespace {

// Builds kit images as palette indexes with 256-colour tables and gathers them as named files. A
// Paint function picks a region for each pixel, cloth turns the region into an index of one of the
// three ramps, and image encodes the result. The column helper repeats this at up to three sizes,
// and kit runs it over the parts of a strip with one table each for shirt, shorts and socks.
// KITS_files calls the public builders in turn and stops at the first shape list that does not
// encode.
constexpr int32_t kIndexed = 123, kTable = 42;
const char kColumns[3] = {'h', 'm', 'l'};
constexpr int32_t kScale[3] = {1, 2, 4};

// The last entry, index 23, doubles as the fallback: KITS_colour returns it for an index out of
// range, and table uses it for a missing ramp.
const uint32_t kBase[KITS_COLOURS] = {
    0xFFD01010, 0xFF901018, 0xFF701020, 0xFF1030C0, 0xFF102070, 0xFF3080E0, 0xFF108020, 0xFF0A5018,
    0xFF40C040, 0xFFF0D010, 0xFFF08010, 0xFFC0A030, 0xFFF4F4F4, 0xFFD0D0D0, 0xFF909090, 0xFFE8E0C8,
    0xFF181818, 0xFF303030, 0xFF202840, 0xFF7020A0, 0xFF80C0F0, 0xFF600818, 0xFFC06000, 0xFF808080,
};

uint32_t shade(uint32_t c, float f)
{
    // Factors above 1 brighten until a channel saturates at 255, so bright colours can shift in
    // hue at the top of a ramp.
    auto ch = [&](int s) { return (uint32_t)std::clamp((float)((c >> s) & 255) * f, 0.0f, 255.0f) << s; };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

using Ramp = std::vector<uint32_t> (*)(int32_t index);

// The fixed colours 96-255: trims and details in white, black and greys.
std::vector<uint32_t> table(const std::vector<int32_t> &colours, Ramp ramps = KITS_ramp)
{
    std::vector<uint32_t> t(256);
    // Exactly three ramps are laid down, 32 entries apart, to match the 32 * region that cloth
    // adds.
    for (int32_t r = 0; r < 3; r++) {
        std::vector<uint32_t> ramp = ramps(r < (int32_t)colours.size() ? colours[(size_t)r] : 23);
        std::copy(ramp.begin(), ramp.end(), t.begin() + 32 * r);
    }
    for (int32_t i = 96; i < 256; i++) {
        // Greys run evenly from black at 96 to white at 255; the trim index 250 gets 154 * 255 /
        // 159 = 246, nearly white.
        int32_t g = (i - 96) * 255 / 159;
        t[(size_t)i] = 0xFF000000u | (uint32_t)g << 16 | (uint32_t)g << 8 | (uint32_t)g;
    }
    return t;
}

// A folded-cloth shade 8..23 of a region, by position.
uint8_t cloth(int32_t region, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Integer steps give a fold pattern across and a darkening downwards. In a 32 x 32 image the
    // top left pixel gets 16 - 2 - 0 + 2 = 16 and the bottom left 16 - 2 - 5 + 2 = 11, so in
    // region 1 they become indexes 48 and 43.
    int32_t s = 16 + (int32_t)(5 * (x * 7 % w - w / 2) / std::max(1, w)) - (y * 6 / std::max(1, h)) + 2;
    return (uint8_t)(32 * region + std::clamp(s, 8, 23));
}

using Paint = int32_t (*)(int32_t pattern, int32_t x, int32_t y, int32_t w, int32_t h); // region 0..2, or -1 trim

// The divisions are whole numbers, so details vanish in small images: the collar is 3 rows at
// height 32 but none at 8, and the seam is 2 pixels at width 32 but none at 8.
int32_t shirtRegion(int32_t pattern, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (y < h / 10)
        return -1; // collar
    switch (pattern % 5) {
    case 1: return (x * 8 / w) % 2;            // stripes
    case 2: return (y * 6 / h) % 2;            // hoops
    case 3: return x < w / 2 ? 0 : 1;          // halves
    case 4: return std::abs(x - y * w / h) < w / 6 ? 1 : 0; // sash
    default: return x * 16 / w == 7 ? 2 : 0;   // plain with a seam
    }
}

// Odd patterns add a band of region 2 in the second eighth of the height, rows 2 and 3 of 16. The
// hem is at least one row, however small the image.
int32_t plainRegion(int32_t pattern, int32_t x, int32_t y, int32_t w, int32_t h)
{
    (void)x, (void)w;
    if (y >= h - std::max(1, h / 8))
        return 1; // hem
    return y * 8 / h == 1 && pattern % 2 ? 2 : 0;
}

// Only regions 0 and 1 are used, which is why the sock tables need just two chosen colours. Odd
// patterns add a second band, rows 6 and 7 of 16.
int32_t sockRegion(int32_t pattern, int32_t x, int32_t y, int32_t w, int32_t h)
{
    (void)x, (void)w;
    return y < h / 4 || (pattern % 2 && y * 8 / h == 3) ? 1 : 0;
}

FshShape image(const std::string &name, int32_t w, int32_t h, int32_t pattern, Paint paint,
               const std::vector<uint32_t> *colours)
{
    std::vector<uint32_t> px((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            int32_t r = paint(pattern, x, y, w, h);
            // Trim pixels take an index above 95, outside the three ramps, so replacing the ramps
            // leaves them as they are.
            px[(size_t)y * w + x] = r < 0 ? 250u : cloth(r, x, y, w, h);
        }
    FshShape s;
    s.name = name;
    s.type = kIndexed;
    s.width = w, s.height = h;
    s.pixels = FSHW_pixels(kIndexed, w, h, px);
    // A null colours leaves the image with indexes only.
    if (colours)
        s.blocks.push_back(FSHW_clut(kTable, *colours));
    return s;
}

// One image per column of a code; the first (column 'h') of the named codes
// carries the colour table.
void column(std::vector<FshShape> *out, const char *code, int32_t w, int32_t h, int32_t pattern, Paint paint,
            const std::vector<uint32_t> &colours, bool withTable, bool highOnly = false)
{
    for (int32_t c = 0; c < (highOnly ? 1 : 3); c++) {
        // A three-letter code gets its column letter in front, so "jfr" becomes "hjfr", "mjfr" and
        // "ljfr"; a highOnly code such as "crst" is the whole name.
        std::string name = highOnly ? code : std::string(1, kColumns[c]) + code;
        out->push_back(image(name, std::max(1, w / kScale[c]), std::max(1, h / kScale[c]), pattern, paint,
                             withTable && c == 0 ? &colours : nullptr));
    }
}

int32_t crestRegion(int32_t pattern, int32_t x, int32_t y, int32_t w, int32_t h)
{
    (void)pattern;
    // Doubled coordinates put the centre between the middle pixels, so the disc is symmetric at
    // even sizes. At 16 x 16 the limit is 128: pixel (7, 7) gives 1 + 1 and lies inside, corner
    // (0, 0) gives 225 + 225 and lies outside.
    int32_t dx = 2 * x - w + 1, dy = 2 * y - h + 1;
    return dx * dx + dy * dy < w * h / 2 ? (dy < 0 ? 1 : 2) : 0;
}

// The shirt's, the shorts' and the socks' patterns of a kit.
struct Patterns {
    int32_t shirt, shorts, socks;
};

// The colours must hold at least eight indexes, since they are read without a check: 0-2 shirt,
// 3-5 shorts, 6-7 socks.
std::vector<FshShape> kit(Patterns pattern, const std::vector<int32_t> &colours, bool longSleeves,
                          Ramp ramps = KITS_ramp)
{
    std::vector<uint32_t> shirt = table({colours[0], colours[1], colours[2]}, ramps);
    std::vector<uint32_t> shorts = table({colours[3], colours[4], colours[5]}, ramps);
    std::vector<uint32_t> socks = table({colours[6], colours[7], 23}, ramps);
    std::vector<FshShape> out;
    // Only the large front image carries the shirt's table; the back, sleeves and crest below are
    // indexed for that same table but hold none themselves.
    column(&out, "jfr", 32, 32, pattern.shirt, shirtRegion, shirt, true);
    column(&out, "jbx", 32, 32, pattern.shirt, shirtRegion, shirt, false);
    column(&out, "slv", 16, 16, pattern.shirt, shirtRegion, shirt, false);
    if (longSleeves)
        column(&out, "lsv", 16, 32, pattern.shirt, shirtRegion, shirt, false);
    column(&out, "sht", 32, 16, pattern.shorts, plainRegion, shorts, true);
    column(&out, "sck", 16, 16, pattern.socks, sockRegion, socks, true);
    column(&out, "crst", 16, 16, pattern.shirt, crestRegion, shirt, false, true);
    return out;
}

std::vector<FshShape> kit(int32_t pattern, const std::vector<int32_t> &colours, bool longSleeves)
{
    return kit(Patterns{pattern, pattern, pattern}, colours, longSleeves);
}

// A team's colours from its number: three shirt colours, shorts, socks.
std::vector<int32_t> teamColours(int32_t team, bool away)
{
    // The same team and strip give the same colours on each run, and the constant added for away
    // separates the two strips. The remainders stay in 0..22, so the fallback grey is not drawn
    // from here.
    uint32_t h = (uint32_t)team * 2654435761u + (away ? 0x9E37u : 0);
    int32_t a = (int32_t)(h % 23), b = (int32_t)((h >> 8) % 23), c = (int32_t)((h >> 16) % 23);
    // Neighbouring base colours are alike, so a second colour from the same group of three is
    // moved on by six. Team 0 at home hashes to 0, 0, 0 and ends with a = 0, b = 6, c = 0; c is
    // not compared.
    if (b / 3 == a / 3)
        b = (b + 6) % 23;
    return {a, b, c, away ? a : 12, b, c, a, b};
}

} // namespace

uint32_t KITS_colour(int32_t index)
{
    return index >= 0 && index < KITS_COLOURS ? kBase[index] : kBase[23];
}

std::vector<uint32_t> KITS_ramp(int32_t index)
{
    std::vector<uint32_t> r(32);
    // Brightness runs from 0.25 to 1.25 of the base colour. The shades cloth picks, 8 to 23, cover
    // about 0.51 to 0.99 of it.
    for (int32_t i = 0; i < 32; i++)
        r[(size_t)i] = shade(KITS_colour(index), 0.25f + 1.0f * (float)i / 31.0f);
    return r;
}

uint32_t KITS_editorColour(int32_t index)
{
    // The one index past the editor's colours keeps the builder's grey.
    return index >= 0 && index < KIT_PALETTE_COLOURS ? KIT_PALETTE[index] : KITS_colour(index);
}

std::vector<uint32_t> KITS_jerseyRamp(int32_t index)
{
    // True at the cloth's middle shade.
    uint32_t base = KITS_editorColour(index);
    std::vector<uint32_t> r(32);
    // Each step is 1/32 of the base colour, and the factor is exactly 1 where i equals
    // KIT_RAMP_TRUE.
    for (int32_t i = 0; i < 32; i++)
        r[(size_t)i] = shade(base, 1.0f + (float)(i - KIT_RAMP_TRUE) / 32.0f);
    return r;
}

std::vector<FshShape> KITS_pattern(int32_t n)
{
    // A pattern file's own ramps are greys; the match recolours them.
    return kit(n, {14, 12, 17, 14, 12, 17, 14, 12}, false);
}

std::vector<FshShape> KITS_shorts(int32_t n)
{
    std::vector<uint32_t> t = table({14, 12, 17});
    std::vector<FshShape> out;
    column(&out, "sht", 32, 16, n, plainRegion, t, true);
    return out;
}

std::vector<FshShape> KITS_socks(int32_t n)
{
    std::vector<uint32_t> t = table({14, 12, 23});
    std::vector<FshShape> out;
    column(&out, "sck", 16, 16, n, sockRegion, t, true);
    return out;
}

std::vector<FshShape> KITS_keeper(int32_t n)
{
    static const int32_t kKeeper[10] = {9, 6, 19, 16, 10, 20, 14, 8, 22, 0};
    // File numbers start at 1, so 1 takes the first entry and 10 the last; adding 10 before the
    // remainder keeps n = 0 in range, where it also takes the last.
    int32_t c = kKeeper[(n - 1 + 10) % 10];
    return kit(0, {c, 16, c, 16, 16, c, c, 16}, true);
}

std::vector<FshShape> KITS_referee(int32_t n)
{
    static const int32_t kReferee[4] = {16, 9, 20, 0};
    // The same wrap as for keepers, over four entries: 1 to 4 take them in order.
    int32_t c = kReferee[(n - 1 + 4) % 4];
    return kit(0, {c, 12, c, 16, 16, 16, 16, c}, false);
}

std::vector<FshShape> KITS_team(const KitsTeam &team, bool away)
{
    // A team with its own kit art wears the builder's art; another wears
    // its database kit as the team editor shows it, so that the strip and
    // the kit recoloured from the same bytes after an edit are one.
    if (team.ownArt)
        return kit(team.id % 5, teamColours(team.id, away), false);
    const std::array<uint8_t, 11> &k = away ? team.kit2 : team.kit1;
    // The eleven bytes interleave styles and colours: bytes 0, 4 and 8 are the styles, and the
    // other eight are the colours in the order kit reads them. The jersey ramp keeps them in the
    // editor's colours.
    return kit(Patterns{k[0], k[4], k[8]}, {k[1], k[2], k[3], k[5], k[6], k[7], k[9], k[10]}, false,
               KITS_jerseyRamp);
}

std::vector<FshShape> KITS_flag(const KitsTeam &team, bool away)
{
    // The strip's shirt colours, as KITS_team draws them.
    const std::array<uint8_t, 11> &k = away ? team.kit2 : team.kit1;
    std::vector<int32_t> c = team.ownArt ? teamColours(team.id, away) : std::vector<int32_t>{k[1], k[2], k[3]};
    // The lookup has to follow the source of the indexes, because the two palettes can give
    // different colours for one index.
    auto colour = team.ownArt ? KITS_colour : KITS_editorColour;
    std::vector<uint32_t> px(32 * 16);
    // Three upright bands fill 32 pixels unevenly: columns 0-10, 11-21 and 22-31.
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 32; x++)
            px[(size_t)y * 32 + x] = colour(c[(size_t)(x * 3 / 32)]);
    FshShape s;
    s.name = "flag";
    s.type = 120;
    s.width = 32, s.height = 16;
    s.pixels = FSHW_pixels(120, 32, 16, px);
    return {s};
}

std::vector<FshShape> KITS_ramps()
{
    std::vector<FshShape> out;
    for (int32_t r = 0; r < KITS_COLOURS; r++) {
        FshShape s;
        char name[8];
        std::snprintf(name, sizeof name, "r%03d", r);
        s.name = name;
        s.type = kTable;
        s.width = 32, s.height = 1;
        // A ramp is stored as an image one row high whose pixels are the 32 colour entries
        // themselves, so the data of the encoded table serves as the pixel data.
        s.pixels = FSHW_clut(kTable, KITS_jerseyRamp(r)).data;
        out.push_back(s);
    }
    return out;
}

bool KITS_files(const std::vector<KitsTeam> &teams, std::vector<BigMember> *files, std::string *error)
{
    // On failure the message names the file and nothing is appended for it, but files added
    // earlier stay in the list.
    auto add = [&](const std::string &name, const std::vector<FshShape> &shapes) {
        BigMember m;
        m.name = name;
        std::string why;
        if (!FSHW_write("SHPI", "G264", shapes, &m.data, &why)) {
            *error = name + ": " + why;
            return false;
        }
        files->push_back(std::move(m));
        return true;
    };
    char name[32];
    // Both ends are included, giving 54 pattern files, pk000 to pk053.
    for (int32_t n = 0; n <= KITS_PATTERNS; n++) {
        std::snprintf(name, sizeof name, "pk%03d.fsh", n);
        if (!add(name, KITS_pattern(n)))
            return false;
    }
    for (int32_t n = 0; n <= 12; n++) {
        std::snprintf(name, sizeof name, "sh%03d.fsh", n);
        if (!add(name, KITS_shorts(n)))
            return false;
    }
    for (int32_t n = 0; n <= 3; n++) {
        std::snprintf(name, sizeof name, "sk%03d.fsh", n);
        if (!add(name, KITS_socks(n)))
            return false;
    }
    for (int32_t n = 1; n <= 10; n++) {
        std::snprintf(name, sizeof name, "gk%05d.fsh", n);
        if (!add(name, KITS_keeper(n)))
            return false;
    }
    for (int32_t n = 1; n <= 4; n++) {
        std::snprintf(name, sizeof name, "ref%03d.fsh", n);
        if (!add(name, KITS_referee(n)))
            return false;
    }
    for (const KitsTeam &team : teams) {
        for (bool away : {false, true}) {
            // Each team adds four files, strip then flag for home and then away; team 12 gives
            // jh00012, flh00012, ja00012 and fla00012.
            std::snprintf(name, sizeof name, "j%c%05d.fsh", away ? 'a' : 'h', team.id);
            if (!add(name, KITS_team(team, away)))
                return false;
            std::snprintf(name, sizeof name, "fl%c%05d.fsh", away ? 'a' : 'h', team.id);
            if (!add(name, KITS_flag(team, away)))
                return false;
        }
    }
    return add("paljer.fsh", KITS_ramps());
}
