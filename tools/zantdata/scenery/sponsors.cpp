// The names are set at a size that fits the board and centred in what the
// mark leaves; FreeType's coverage is the text colour's weight over the
// background.
#include "tools/zantdata/scenery/sponsors.h"
#include "tools/zantdata/ftface.h"

#include "tools/zantdata/scenefiles.h"
#include "tools/zantdata/source_reader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Parses the sponsors' text and draws a board picture for each. A picture starts as flat
// background, drawMark adds the mark and reports where the free space begins, and the name is then
// blended over the rest, glyph by glyph. Pictures are numbered in source order, which decides the
// board texture each one fills.
constexpr int32_t kWidth = 128, kHeight = 32;
// The position here is the number kept in SponsorSource::mark, and drawMark tests those numbers,
// so the order is fixed.
constexpr const char *kMarks[4] = {"none", "ring", "stripe", "dot"};

// t has to lie within 0 to 1, as nothing clamps it; adding 0.5 rounds to the nearest value.
uint32_t blend(uint32_t under, uint32_t over, float t)
{
    auto ch = [&](int s) {
        return (uint32_t)((float)(under >> s & 255) * (1 - t) + (float)(over >> s & 255) * t + 0.5f) << s;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

void drawMark(std::vector<uint32_t> &px, const SponsorSource &s, int32_t *left)
{
    *left = 4;
    if (s.mark == 0)
        return;
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < 30; x++) {
            float dx = (float)x - 15, dy = (float)y - 15.5f, r = std::sqrt(dx * dx + dy * dy);
            // The last case is the stripe: 4 columns on in every 10, moving one column left every
            // two rows, so row 0 has 10 to 13 and row 2 has 9 to 12.
            bool on = s.mark == 1 ? r > 8 && r < 12 : s.mark == 3 ? r < 9 : (x + y / 2) % 10 < 4 && x > 4;
            if (on)
                px[(size_t)y * kWidth + x] = 0xFF000000u | s.text;
        }
    *left = 30;
}

} // namespace

bool SPONSORS_parse(const std::string &text, const std::string &file, std::vector<SponsorSource> *out,
                    std::string *error)
{
    SourceReader reader{file, 0, error};
    std::istringstream lines(text);
    std::string line;
    out->clear();
    while (std::getline(lines, line)) {
        reader.line++;
        std::vector<std::string> w = SRCR_words(line);
        if (w.empty())
            continue;
        if (w[0] != "sponsor" || w.size() != 5)
            return reader.fail("expected \"sponsor NAME background=RRGGBB text=RRGGBB mark=KIND\"");
        SponsorSource s;
        s.name = w[1];
        // Keeps one byte to one character, which SPONSORS_pictures relies on when it loads glyphs
        // byte by byte.
        for (char c : s.name)
            if (c < 0x21 || c > 0x7E)
                return reader.fail("a sponsor's name is plain letters and signs");
        if (w[2].rfind("background=", 0) != 0 || !SRCR_colour(w[2].substr(11), &s.background))
            return reader.fail("expected background=RRGGBB, not \"" + w[2] + "\"");
        if (w[3].rfind("text=", 0) != 0 || !SRCR_colour(w[3].substr(5), &s.text))
            return reader.fail("expected text=RRGGBB, not \"" + w[3] + "\"");
        // The field's default of 0 means none, so without -1 an unknown kind would pass as no
        // mark.
        s.mark = -1;
        for (int32_t k = 0; k < 4; k++)
            if (w[4] == std::string("mark=") + kMarks[k])
                s.mark = k;
        if (s.mark < 0)
            return reader.fail("expected mark=ring|stripe|dot|none, not \"" + w[4] + "\"");
        out->push_back(s);
    }
    if (out->empty()) {
        reader.line = 0;
        return reader.fail("no sponsor");
    }
    return true;
}

std::string SPONSORS_font()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

bool SPONSORS_pictures(const std::vector<SponsorSource> &sponsors, const std::string &font,
                       std::vector<FshShape> *out, std::string *error)
{
    FtFace f;
    if (FT_Init_FreeType(&f.library) || FT_New_Face(f.library, font.c_str(), 0, &f.face)) {
        *error = "cannot open the font " + font + " (fonts-dejavu-core)";
        return false;
    }
    out->clear();
    for (size_t i = 0; i < sponsors.size(); i++) {
        const SponsorSource &s = sponsors[i];
        std::vector<uint32_t> px((size_t)kWidth * kHeight, 0xFF000000u | s.background);
        int32_t left;
        drawMark(px, s, &left);
        int32_t room = kWidth - left - 4, size = 22;
        FT_Set_Pixel_Sizes(f.face, 0, (FT_UInt)size);
        // The room is 94 pixels beside a mark and 120 without one. A name still too wide at size 8
        // is centred all the same and cut at the picture's edges.
        while (size > 8 && FTFACE_textWidth(f.face, s.name) > room)
            FT_Set_Pixel_Sizes(f.face, 0, (FT_UInt)--size);
        int32_t pen = left + (room - FTFACE_textWidth(f.face, s.name)) / 2;
        // 7/20 of the size is about half a capital's height: at 22 the baseline is 16 + 7 = 23.
        int32_t baseline = kHeight / 2 + size * 7 / 20;
        for (unsigned char c : s.name) {
            if (FT_Load_Char(f.face, c, FT_LOAD_RENDER))
                continue;
            const FT_GlyphSlot g = f.face->glyph;
            for (int32_t y = 0; y < (int32_t)g->bitmap.rows; y++)
                for (int32_t x = 0; x < (int32_t)g->bitmap.width; x++) {
                    int32_t tx = pen + g->bitmap_left + x, ty = baseline - g->bitmap_top + y;
                    if (tx < 0 || ty < 0 || tx >= kWidth || ty >= kHeight)
                        continue;
                    float a = (float)g->bitmap.buffer[y * g->bitmap.pitch + x] / 255.0f;
                    uint32_t &p = px[(size_t)ty * kWidth + tx];
                    p = blend(p, s.text, a);
                }
            // FreeType gives the advance in 64ths of a pixel.
            pen += (int32_t)(g->advance.x >> 6);
        }
        out->push_back(SCENEF_shape("adb" + std::to_string(i + 1), SCENEF_565, kWidth, kHeight, px));
    }
    return true;
}
