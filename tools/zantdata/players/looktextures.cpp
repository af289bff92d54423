// Looks are drawn procedurally: skin in four tones with a little shading,
// faces as eyes, brows and a mouth on skin, hair as strands in five colours,
// digits as blocky strokes on a clear ground.
#include "tools/zantdata/players/looktextures.h"

#include "tools/zantdata/players/kittextures.h"
#include "tools/zantdata/players/playermodels.h"
#include "tools/zantdata/tpl_writer.h"

#include <algorithm>
#include <cstdio>
#include <functional>

// Draws skin, faces, hair and number digits from colour functions over the unit square, and
// gathers them with the page layouts into four lists of files. For skin, shared parts, faces and
// hair, the slot table below ties the two halves together: columns takes names and sizes from it
// to draw, and layout takes them again to reserve page space. LOOKS_archives runs the whole job,
// layouts first, and stops at the first failure.
const char *const LOOKS_HAIRCOLOURS[5] = {"bl", "br", "rd", "bk", "as"};

// Each entry gives a code, its size in column 'h', how many places the layout reserves for it, and
// the columns it exists in. A four-letter code is used as the full name without a column letter,
// so it must exist in one column only or its names would collide.
const LookSlot LOOKS_SLOTS[] = {
    {"jfr", 32, 32, 5, "lmh"}, {"jbx", 32, 32, 5, "lmh"}, {"slv", 16, 16, 5, "lmh"}, {"lsv", 16, 32, 3, "lmh"},
    {"glv", 16, 16, 1, "lmh"}, {"redc", 8, 8, 1, "h"},    {"ylwc", 8, 8, 1, "h"},     {"sht", 32, 16, 5, "lmh"},
    {"crst", 16, 16, 5, "h"},  {"sck", 16, 16, 5, "lmh"}, {"clt", 16, 16, 1, "lmh"},  {"arm", 16, 16, 4, "lmh"},
    {"hnd", 8, 8, 4, "lmh"},   {"mth", 8, 8, 1, "h"},     {"tee", 8, 8, 1, "h"},      {"ebl", 8, 8, 1, "mh"},
    {"leg", 16, 16, 4, "lmh"}, {"ifa", 32, 32, 23, "lmh"}, {"hra", 16, 16, 23, "lmh"}, {"hrb", 16, 16, 23, "lmh"},
    {"hrc", 16, 16, 23, "lmh"}, {"hrd", 16, 16, 23, "lmh"}, {"hre", 16, 16, 23, "lmh"}, {"hrf", 16, 16, 23, "lmh"},
    {"hrg", 16, 16, 23, "lmh"},
};
const int32_t LOOKS_SLOTCOUNT = (int32_t)(sizeof LOOKS_SLOTS / sizeof LOOKS_SLOTS[0]);

namespace {

constexpr int32_t k565 = 120, k4444 = 109;
const char kColumns[3] = {'h', 'm', 'l'};
// Divisors of the 'h' size, in the order of kColumns: a 32-pixel slot is 32, 16 and 8 pixels wide.
constexpr int32_t kScale[3] = {1, 2, 4};
const uint32_t kSkin[4] = {0xFFF0C8A8, 0xFFD8A070, 0xFF9A6840, 0xFF5A3A22};
const uint32_t kHair[5] = {0xFFE8D070, 0xFF7A4A20, 0xFFB04818, 0xFF181410, 0xFFB8B0A8};

// A t of 0 gives a and 1 gives b. Alpha is blended like the colours, so black is passed in as
// 0xFF000000 and not as 0.
uint32_t mix(uint32_t a, uint32_t b, float t)
{
    auto ch = [&](int s) {
        float v = (float)((a >> s) & 255) * (1 - t) + (float)((b >> s) & 255) * t;
        return (uint32_t)std::clamp(v, 0.0f, 255.0f) << s;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

using Painter = std::function<uint32_t(float x, float y)>; // x, y 0..1 across the image

FshShape picture(const std::string &name, int32_t type, int32_t w, int32_t h, const Painter &paint)
{
    std::vector<uint32_t> px((size_t)w * h);
    // Painters are sampled at pixel centres, so one painter serves every size; at 8 pixels x runs
    // from 0.0625 to 0.9375 and never reaches 0 or 1.
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            px[(size_t)y * w + x] = paint(((float)x + 0.5f) / (float)w, ((float)y + 0.5f) / (float)h);
    FshShape s;
    s.name = name;
    s.type = type;
    s.width = w, s.height = h;
    s.pixels = FSHW_pixels(type, w, h, px);
    return s;
}

// An unknown code does not fail but gets the first slot's size and columns, so a new code must be
// added to the table before it is drawn.
const LookSlot &slot(const char *code)
{
    for (int32_t i = 0; i < LOOKS_SLOTCOUNT; i++)
        if (std::string(LOOKS_SLOTS[i].code) == code)
            return LOOKS_SLOTS[i];
    return LOOKS_SLOTS[0];
}

// The images of a code in each column it exists in.
void columns(std::vector<FshShape> *out, const char *code, int32_t type, const Painter &paint)
{
    const LookSlot &s = slot(code);
    bool fixed = std::string(code).size() == 4;
    for (int32_t c = 0; c < 3; c++) {
        // Columns the slot lacks are skipped: "ebl" yields "hebl" and "mebl" but no "lebl".
        if (std::string(s.columns).find(kColumns[c]) == std::string::npos)
            continue;
        std::string name = fixed ? code : std::string(1, kColumns[c]) + code;
        out->push_back(picture(name, type, std::max(1, s.width / kScale[c]), std::max(1, s.height / kScale[c]), paint));
    }
}

Painter skinPaint(uint32_t skin)
{
    // Darkens by up to 12 percent towards the bottom and 2.5 percent towards either side. The
    // colour is captured by value because the painter outlives this call.
    return [skin](float x, float y) { return mix(skin, 0xFF000000u, 0.12f * y + 0.05f * (x > 0.5f ? x - 0.5f : 0.5f - x)); };
}

bool inBox(float x, float y, float x0, float y0, float x1, float y1)
{
    // The upper edges are excluded, so boxes that share an edge never both claim a point.
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

// Blocky seven-segment strokes on a 3 x 5 grid.
bool digitAt(int32_t d, float x, float y)
{
    // Indexed by d without a check, so d must be 0..9; LOOKS_numbers tests that before it calls.
    static const uint8_t kSegments[10] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F};
    uint8_t s = kSegments[d];
    float t = 0.22f;
    bool top = y < t, mid = y > 0.5f - t / 2 && y < 0.5f + t / 2, bottom = y > 1 - t;
    bool left = x < 0.3f, right = x > 0.7f, upper = y < 0.5f;
    // Each bit switches one stroke: 1 top, 2 upper left, 4 upper right, 8 middle, 16 lower left,
    // 32 lower right, 64 bottom. The side strokes split at half height.
    return ((s & 1) && top) || ((s & 2) && left && upper) || ((s & 4) && right && upper) || ((s & 8) && mid) ||
           ((s & 16) && left && !upper) || ((s & 32) && right && !upper) || ((s & 64) && bottom);
}

bool writeFsh(std::vector<BigMember> *to, const std::string &name, const std::vector<FshShape> &shapes,
              std::string *error)
{
    // The member joins the list only after it has been encoded, so a failure leaves the list as it
    // was and puts the file name in front of the reason.
    BigMember m;
    m.name = name;
    std::string why;
    if (!FSHW_write("SHPI", "G264", shapes, &m.data, &why)) {
        *error = name + ": " + why;
        return false;
    }
    to->push_back(std::move(m));
    return true;
}

// A layout of one column: the kit, skin, face and hair slots in a 5:6:5
// page, the number digits of four kit sets in a 4444 page.
bool layout(char column, std::string *text, std::string *error)
{
    int32_t c = column == 'h' ? 0 : column == 'm' ? 1 : 2;
    std::vector<TplSlotSize> opaque, clear;
    for (int32_t i = 0; i < LOOKS_SLOTCOUNT; i++) {
        const LookSlot &s = LOOKS_SLOTS[i];
        if (std::string(s.columns).find(column) == std::string::npos)
            continue;
        bool fixed = std::string(s.code).size() == 4;
        std::string name = fixed ? s.code : std::string(1, column) + s.code;
        // The same name is entered once per reserved place, so "hjfr" appears five times and
        // "hifa" 23 times.
        for (int32_t k = 0; k < s.count; k++)
            opaque.push_back({name, std::max(2, s.width / kScale[c]), std::max(2, s.height / kScale[c])});
    }
    // Digits exist in the large and small columns only. Each of the four sets has ten digits and
    // one "mpt" place, 44 places in all, at 8 x 16 or 4 x 8 pixels.
    if (column != 'm') {
        int32_t w = column == 'h' ? 8 : 4, h = 2 * w;
        for (int32_t set = 0; set < 4; set++) {
            for (int32_t d = 0; d < 10; d++)
                clear.push_back({std::string(1, column) + "nm" + std::to_string(d), w, h});
            clear.push_back({std::string(1, column) + "mpt", w, h});
        }
    }
    std::vector<TplPage> pages, more;
    TplPageLayout a;
    a.prefix = std::string("pl") + column;
    if (!TPLW_pack(opaque, a, &pages, error))
        return false;
    // Empty for column 'm', which therefore gets no digit pages.
    if (!clear.empty()) {
        TplPageLayout b;
        b.width = b.height = 128;
        b.type = "ARGB_4444";
        b.prefix = std::string("pn") + column;
        if (!TPLW_pack(clear, b, &more, error))
            return false;
        // Opaque pages come first in the text and digit pages after them, told apart by the
        // prefixes "pl" and "pn".
        pages.insert(pages.end(), more.begin(), more.end());
    }
    return TPLW_text(pages, text, error);
}

bool alphaLayout(std::string *text, std::string *error)
{
    std::vector<TplPage> pages;
    TplPageLayout a;
    a.width = a.height = 64;
    a.type = "ARGB_4444";
    a.prefix = "pa";
    // The text is written only if packing worked, since the second call is skipped after a
    // failure.
    return TPLW_pack({{"pblb", 32, 32}, {"RED1", 8, 8}, {"YEL1", 8, 8}}, a, &pages, error) &&
           TPLW_text(pages, text, error);
}

} // namespace

std::vector<FshShape> LOOKS_skin(int32_t tone)
{
    // A tone out of range takes the nearest of the four.
    uint32_t skin = kSkin[std::clamp(tone, 0, 3)];
    std::vector<FshShape> out;
    for (const char *code : {"arm", "hnd", "leg"})
        columns(&out, code, k565, skinPaint(skin));
    return out;
}

std::vector<FshShape> LOOKS_shared()
{
    std::vector<FshShape> out;
    // Adding x and y before the remainder gives diagonal bands in two greens.
    columns(&out, "glv", k565, [](float x, float y) { return (int)(x * 4 + y * 4) % 2 ? 0xFF20A040u : 0xFF186830u; });
    columns(&out, "redc", k565, [](float, float) { return 0xFFD01010u; });
    columns(&out, "ylwc", k565, [](float, float) { return 0xFFF0D010u; });
    columns(&out, "clt", k565, [](float x, float y) { return y > 0.8f ? 0xFFE0E0E0u : x < 0.15f ? 0xFFC01010u : 0xFF101010u; });
    columns(&out, "mth", k565, [](float, float y) { return y < 0.5f ? 0xFF802030u : 0xFFA03040u; });
    columns(&out, "tee", k565, [](float, float) { return 0xFFF0F0E8u; });
    columns(&out, "ebl", k565, [](float x, float y) {
        float dx = x - 0.5f, dy = y - 0.5f;
        // The limit is a squared distance, so the dark disc has a radius of about 0.245 of the
        // image.
        return dx * dx + dy * dy < 0.06f ? 0xFF302010u : 0xFFF8F8F8u;
    });
    return out;
}

std::vector<FshShape> LOOKS_face(int32_t head, int32_t tone, int32_t hairClass, int32_t variant)
{
    uint32_t skin = kSkin[std::clamp(tone, 0, 3)], brow = kHair[std::clamp(hairClass, 0, 4)];
    // The head number moves the eyes between 0.40 and 0.42 of the height, and the variant sets
    // half the mouth's width between 0.12 and 0.18. Both wrap, so variants 0, 4 and 8 of one head,
    // tone and hair class draw the same picture.
    float eyeY = 0.40f + 0.01f * (float)(head % 3), mouthW = 0.12f + 0.02f * (float)(variant % 4);
    Painter paint = [=](float x, float y) {
        // Folds both halves onto one eye: ex is the distance from the eye centre at 0.35 or 0.65,
        // so the brow and eye boxes below are written once.
        float ex = x < 0.5f ? x - 0.35f : x - 0.65f;
        if (inBox(ex, y, -0.07f, eyeY - 0.09f, 0.07f, eyeY - 0.05f))
            return brow;
        // The dark middle is only 0.03 wide. At 8 pixels the nearest centres lie 0.0375 from the
        // eye's centre, so the small column shows no dark middle.
        if (inBox(ex, y, -0.05f, eyeY - 0.03f, 0.05f, eyeY + 0.03f))
            return ex > -0.015f && ex < 0.015f ? 0xFF302010u : 0xFFF8F8F8u;
        if (inBox(x, y, 0.5f - mouthW, 0.72f, 0.5f + mouthW, 0.76f))
            return 0xFF903040u;
        if (inBox(x, y, 0.47f, 0.5f, 0.53f, 0.62f))
            return mix(skin, 0xFF000000u, 0.2f);
        return mix(skin, 0xFF000000u, 0.08f * y);
    };
    std::vector<FshShape> out;
    columns(&out, "ifa", k565, paint);
    return out;
}

std::vector<FshShape> LOOKS_hair(int32_t style, int32_t colour)
{
    uint32_t hair = kHair[std::clamp(colour, 0, 4)];
    std::vector<FshShape> out;
    for (int32_t k = 0; k < 7; k++) {
        std::string code = std::string("hr") + (char)('a' + k);
        // A bald style still yields an image under every name, three columns of seven codes, so
        // the set of names is the same for each style.
        if (style == PLAYERS_BALD) {
            // A bald head's images are single pixels: the match shows skin instead.
            for (char col : {'h', 'm', 'l'})
                out.push_back(picture(std::string(1, col) + code, k565, 1, 1, [](float, float) { return 0xFF000000u; }));
            continue;
        }
        columns(&out, code.c_str(), k565, [=](float x, float y) {
            // The width is cut into 6 + style strands, alternately darkened and lightened, so
            // style 0 has 6 and style 15 has 21. Adding k swaps the order from one image to the
            // next.
            int32_t strand = (int32_t)(x * (float)(6 + style)) + k;
            return mix(hair, strand % 2 ? 0xFF000000u : 0xFFFFFFFFu, 0.1f + 0.15f * y);
        });
    }
    return out;
}

std::vector<FshShape> LOOKS_numbers(bool hi, int32_t style)
{
    // A number style is a kit colour: the digits in the team editor's colour.
    uint32_t ink = KITS_editorColour(style);
    int32_t w = hi ? 8 : 4, h = 2 * w;
    std::vector<FshShape> out;
    // The eleventh picture, "empt", is entirely clear: d = 10 fails the d < 10 test, which also
    // keeps digitAt within its table.
    for (int32_t d = 0; d <= 10; d++) {
        std::string name = d < 10 ? "num" + std::to_string(d) : std::string("empt");
        out.push_back(picture(name, k4444, w, h, [=](float x, float y) {
            // Stretches the middle 80 percent to 0..1 and leaves a clear margin. At 4 pixels wide
            // the centres map to about 0.03, 0.34, 0.66 and 0.97, so the outer two still fall on
            // the side strokes.
            float gx = (x - 0.1f) / 0.8f, gy = (y - 0.1f) / 0.8f;
            bool on = d < 10 && gx >= 0 && gx < 1 && gy >= 0 && gy < 1 && digitAt(d, gx, gy);
            return on ? ink : 0x00000000u;
        }));
    }
    return out;
}

// Members are appended as they are made, so after a failure the four lists hold whatever was
// finished before it.
bool LOOKS_archives(std::vector<BigMember> *textures, std::vector<BigMember> *faces, std::vector<BigMember> *hair,
                    std::vector<BigMember> *numbers, std::string *error)
{
    static const char *kLayouts[3] = {"layhi.tpl", "laymed.tpl", "laylow.tpl"};
    // One index picks both the column letter and the file name, so kColumns and kLayouts must keep
    // the same order.
    for (int32_t c = 0; c < 3; c++) {
        std::string text;
        if (!layout(kColumns[c], &text, error))
            return false;
        textures->push_back({kLayouts[c], std::vector<uint8_t>(text.begin(), text.end())});
    }
    std::string text;
    if (!alphaLayout(&text, error))
        return false;
    textures->push_back({"layalpha.tpl", std::vector<uint8_t>(text.begin(), text.end())});
    char name[32];
    for (int32_t tone = 0; tone < 4; tone++) {
        // File numbers start at 1 while tones start at 0: tone 0 is skin001 and tone 3 is skin004.
        std::snprintf(name, sizeof name, "skin%03d.fsh", tone + 1);
        if (!writeFsh(textures, name, LOOKS_skin(tone), error))
            return false;
    }
    if (!writeFsh(textures, "pkshared.fsh", LOOKS_shared(), error))
        return false;
    // A match maps a player's face value to variants 2-6 and 8; the player
    // editor's preview shows every value of its face list (0..8) as it is.
    static const int32_t kClasses[3] = {0, 1, 3}, kVariants[LOOKS_FACEVARIANTS] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Each head gets 4 tones, 3 hair classes and 9 variants, 108 files. The name holds the four
    // numbers in that order, two digits each: head 5, tone 1, class 3, variant 8 is 05010308.fsh.
    for (int32_t head : PLAYERS_HEADS)
        for (int32_t tone = 0; tone < 4; tone++)
            for (int32_t cls : kClasses)
                for (int32_t v : kVariants) {
                    std::snprintf(name, sizeof name, "%02d%02d%02d%02d.fsh", head, tone, cls, v);
                    if (!writeFsh(faces, name, LOOKS_face(head, tone, cls, v), error))
                        return false;
                }
    for (int32_t style = 0; style < 16; style++)
        for (int32_t colour = 0; colour < 5; colour++) {
            // Sixteen styles in five colours make 80 files; the suffix comes from
            // LOOKS_HAIRCOLOURS, whose order must match kHair, as colour indexes both.
            std::snprintf(name, sizeof name, "hair%02d%s.fsh", style, LOOKS_HAIRCOLOURS[colour]);
            if (!writeFsh(hair, name, LOOKS_hair(style, colour), error))
                return false;
        }
    // One file per kit colour at each size, 48 in all, with the small digits written first.
    for (bool hi : {false, true})
        for (int32_t style = 0; style < KITS_COLOURS; style++) {
            std::snprintf(name, sizeof name, "%snum%02d.fsh", hi ? "hi" : "lo", style);
            if (!writeFsh(numbers, name, LOOKS_numbers(hi, style), error))
                return false;
        }
    return true;
}
