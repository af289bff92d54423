// Every scene is a function of its own time (0..1 over the scene), so a
// frame depends on nothing but its number and the script.
#include "tools/zantdata/movie/movie_draw.h"
#include "tools/zantdata/ftface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

// Completes the type that movie_draw.h only declares, which keeps FreeType out of that header.
struct MovieArtistFont : FtFace {};

namespace {

const char *const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A view over the caller's pixels, stored row by row from the top, so px must hold width x height
// entries. Shapes take fractional coordinates with y growing downwards, and a pixel's centre lies
// at +0.5.
struct Canvas {
    int32_t width, height;
    std::vector<uint32_t> *px;
    void blend(int32_t x, int32_t y, uint32_t rgb, double a)
    {
        // Clipping happens here, which lets the shapes, glyphs and players run past the frame
        // without checks of their own.
        if (x < 0 || y < 0 || x >= width || y >= height || a <= 0)
            return;
        a = std::min(a, 1.0);
        uint32_t &p = (*px)[(size_t)y * width + x];
        uint32_t out = 0;
        for (int s = 0; s < 24; s += 8) {
            // Each 8-bit channel is mixed alone: white at a = 0.5 over black gives 127.5, which
            // rounds to 128.
            double v = (p >> s & 255) * (1 - a) + (rgb >> s & 255) * a;
            out |= (uint32_t)std::lround(v) << s;
        }
        p = out;
    }
    void fill(uint32_t top, uint32_t bottom)
    {
        for (int32_t y = 0; y < height; y++) {
            // The first row gets exactly top and the last exactly bottom. The height must be at
            // least 2, because height - 1 divides.
            double t = (double)y / (height - 1);
            uint32_t c = 0;
            for (int s = 0; s < 24; s += 8)
                c |= (uint32_t)std::lround((top >> s & 255) * (1 - t) + (bottom >> s & 255) * t) << s;
            std::fill(px->begin() + (size_t)y * width, px->begin() + (size_t)(y + 1) * width, c);
        }
    }
    void disc(double cx, double cy, double r, uint32_t rgb, double a = 1)
    {
        for (int32_t y = (int32_t)(cy - r - 1); y <= (int32_t)(cy + r + 1); y++)
            for (int32_t x = (int32_t)(cx - r - 1); x <= (int32_t)(cx + r + 1); x++) {
                // Coverage falls from 1 to 0 across the one pixel round the edge: with r = 5, a
                // centre 4.5 away is full, 5 away is half and 5.5 away is empty.
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                blend(x, y, rgb, a * std::clamp(r - d + 0.5, 0.0, 1.0));
            }
    }
    // A ring from angle 0 (top) clockwise to sweep (radians).
    void arc(double cx, double cy, double r, double thick, double sweep, uint32_t rgb, double a = 1)
    {
        for (int32_t y = (int32_t)(cy - r - thick); y <= (int32_t)(cy + r + thick); y++)
            for (int32_t x = (int32_t)(cx - r - thick); x <= (int32_t)(cx + r + thick); x++) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
                // The swapped arguments measure from the top, clockwise on a y-down frame: a pixel
                // straight to the right gives pi/2. The left half comes out negative and is lifted
                // by a full turn, so straight left is 3 pi/2.
                double angle = std::atan2(dx, -dy);
                if (angle < 0)
                    angle += 2 * M_PI;
                // The open end of the ring is a hard cut; only the inner and outer edges are
                // softened.
                if (angle <= sweep)
                    blend(x, y, rgb, a * std::clamp(thick / 2 - std::fabs(d - r) + 0.5, 0.0, 1.0));
            }
    }
    void rect(double x0, double y0, double x1, double y1, uint32_t rgb, double a = 1)
    {
        // Edges widen to whole pixels with no partial coverage: x0 = 3.2 and x1 = 5.1 paint
        // columns 3, 4 and 5 at full strength.
        for (int32_t y = (int32_t)std::floor(y0); y < (int32_t)std::ceil(y1); y++)
            for (int32_t x = (int32_t)std::floor(x0); x < (int32_t)std::ceil(x1); x++)
                blend(x, y, rgb, a);
    }
    void line(double x0, double y0, double x1, double y1, double thick, uint32_t rgb, double a = 1)
    {
        double len = std::hypot(x1 - x0, y1 - y0);
        int32_t lo_x = (int32_t)(std::min(x0, x1) - thick), hi_x = (int32_t)(std::max(x0, x1) + thick);
        int32_t lo_y = (int32_t)(std::min(y0, y1) - thick), hi_y = (int32_t)(std::max(y0, y1) + thick);
        for (int32_t y = lo_y; y <= hi_y; y++)
            for (int32_t x = lo_x; x <= hi_x; x++) {
                double px0 = x + 0.5 - x0, py0 = y + 0.5 - y0;
                // Projects the pixel onto the segment. Clamping t to its ends gives round caps,
                // and a segment of no length becomes a dot instead of dividing by zero.
                double t = len > 0 ? std::clamp((px0 * (x1 - x0) + py0 * (y1 - y0)) / (len * len), 0.0, 1.0) : 0;
                double d = std::hypot(px0 - t * (x1 - x0), py0 - t * (y1 - y0));
                blend(x, y, rgb, a * std::clamp(thick / 2 - d + 0.5, 0.0, 1.0));
            }
    }
};

// Text centred on cx with its baseline at y.
void text(Canvas &c, FT_Face face, const std::string &s, int32_t size, double cx, int32_t y, uint32_t rgb, double a)
{
    // The face keeps one current size, which fitting or an earlier text may have changed, so it is
    // set before the width is measured.
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size);
    int32_t pen = (int32_t)std::lround(cx - FTFACE_textWidth(face, s) / 2.0);
    for (unsigned char ch : s) {
        // A non-zero result is a failure; that character is left out and the pen stays where it
        // is.
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot g = face->glyph;
        // bitmap_top counts upwards from the baseline, hence the subtraction. Rows are stepped by
        // pitch, which may be wider than the bitmap, and each byte is a coverage of 0..255.
        for (int32_t j = 0; j < (int32_t)g->bitmap.rows; j++)
            for (int32_t i = 0; i < (int32_t)g->bitmap.width; i++)
                c.blend(pen + g->bitmap_left + i, y - g->bitmap_top + j, rgb,
                        a * g->bitmap.buffer[j * g->bitmap.pitch + i] / 255.0);
        // The advance is in 1/64 pixel, so 640 moves the pen 10 pixels.
        pen += (int32_t)(g->advance.x >> 6);
    }
}

// The size up to size at which the text fits the width.
int32_t fitting(FT_Face face, const std::string &s, int32_t size, double width)
{
    // Tries each size in turn, going down. Size 8 is the floor and is returned unmeasured, so a
    // very long text can still exceed the width.
    for (; size > 8; size--) {
        FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size);
        if (FTFACE_textWidth(face, s) <= width)
            break;
    }
    return size;
}

// Rises from 0 to 1 as t goes from one bound to the other and holds outside them: ramp(0.25, 0.05,
// 0.45) is 0.5. The bounds must differ, since their distance divides.
double ramp(double t, double from, double to)
{
    return std::clamp((t - from) / (to - from), 0.0, 1.0);
}

// In over the first fifth, out over the last tenth.
double fade(double t)
{
    return std::min(ramp(t, 0, 0.2), 1 - ramp(t, 0.9, 1.0));
}

// The invented maker: a ring that closes round a quill-and-leaf mark, then
// the name.
void logo(Canvas &c, FT_Face face, double t)
{
    // The stages overlap: the ring closes over 0.05..0.45, the leaf grows over 0.3..0.6 and the
    // name appears over 0.5..0.7. From 0.9 on, out fades all of them, but not the background.
    c.fill(0x0B1630, 0x02040A);
    double cx = c.width / 2.0, cy = c.height * 0.42, r = c.height * 0.22, out = 1 - ramp(t, 0.9, 1.0);
    c.arc(cx, cy, r, 7, 2 * M_PI * ramp(t, 0.05, 0.45), 0xE8B33A, out);
    double grow = ramp(t, 0.3, 0.6);
    // The leaf: two crossing arcs filled between.
    for (int32_t y = (int32_t)(cy - r); y < (int32_t)(cy + r); y++)
        for (int32_t x = (int32_t)(cx - r); x < (int32_t)(cx + r); x++) {
            double u = (x - cx) / (r * 0.75), v = (y - cy) / (r * 0.75);
            // Turns the axes by 45 degrees: ru runs along the leaf from top left to bottom right,
            // rv across it. The half-width is 0.35 in the middle and shrinks to 0 at ru = -1 and
            // 1.
            double ru = u * 0.7071 + v * 0.7071, rv = -u * 0.7071 + v * 0.7071;
            double width = 0.35 * (1 - ru * ru);
            // Comparing ru with grow opens the leaf from its middle towards both tips.
            if (std::fabs(ru) < grow && std::fabs(rv) < width)
                c.blend(x, y, 0x3FA34D, out * std::clamp((width - std::fabs(rv)) * 20, 0.0, 1.0));
        }
    // The far end starts on the near one at grow = 0, passes the centre at 0.5 and reaches the top
    // right at 1.
    c.line(cx - r * 0.5, cy + r * 0.5, cx + r * 0.5 * (2 * grow - 1), cy - r * 0.5 * (2 * grow - 1), 3, 0xF4F0E0,
           out * grow);
    double name = ramp(t, 0.5, 0.7) * out;
    text(c, face, "QUILL & OAK", c.height / 9, cx, (int32_t)(cy + r + c.height * 0.16), 0xF4F0E0, name);
    text(c, face, "INTERACTIVE", c.height / 20, cx, (int32_t)(cy + r + c.height * 0.25), 0xE8B33A, name);
}

void card(Canvas &c, FT_Face face, const MovieScene &s, double t)
{
    c.fill(0x0E3B1C, 0x03120A);
    double a = fade(t), grow = 0.9 + 0.1 * ramp(t, 0, 0.3);
    // The rule is wiped in from the left, from 10% to 90% of the width.
    c.rect(c.width * 0.1, c.height * 0.58, c.width * (0.1 + 0.8 * ramp(t, 0.05, 0.4)), c.height * 0.58 + 3, 0xE8B33A, a);
    // At a height of 240 the wanted size grows from 30 to 34. A title too long for that is held at
    // the largest size that fits.
    int32_t size = fitting(face, s.title, (int32_t)(c.height / 7 * grow), c.width * 0.9);
    text(c, face, s.title, size, c.width / 2.0, (int32_t)(c.height * 0.52), 0xFFFFFF, a);
    if (!s.subtitle.empty())
        text(c, face, s.subtitle, c.height / 16, c.width / 2.0, (int32_t)(c.height * 0.70), 0xD8E8D0,
             a * ramp(t, 0.25, 0.45));
}

// A pitch from above with two teams' moves drawn as they happen.
void pitch(Canvas &c, const MovieScene &s, double t)
{
    double w = c.width, h = c.height, m = 14;
    // The stripes cover the whole frame at full strength, so no fill is needed first.
    for (int32_t stripe = 0; stripe < 10; stripe++)
        c.rect(w * stripe / 10, 0, w * (stripe + 1) / 10, h, stripe % 2 ? 0x2E8B3A : 0x34973F);
    uint32_t white = 0xF0F0F0;
    double x0 = m, y0 = m, x1 = w - m, y1 = h - m, cx = w / 2, cy = h / 2;
    c.line(x0, y0, x1, y0, 2, white), c.line(x1, y0, x1, y1, 2, white);
    c.line(x1, y1, x0, y1, 2, white), c.line(x0, y1, x0, y0, 2, white);
    c.line(cx, y0, cx, y1, 2, white);
    c.arc(cx, cy, h * 0.15, 2, 2 * M_PI, white);
    for (int side = 0; side < 2; side++) {
        // dir points from the goal line into the field, so the same three lines draw both penalty
        // areas.
        double gx = side ? x1 : x0, dir = side ? -1 : 1;
        c.line(gx, cy - h * 0.28, gx + dir * w * 0.14, cy - h * 0.28, 2, white);
        c.line(gx + dir * w * 0.14, cy - h * 0.28, gx + dir * w * 0.14, cy + h * 0.28, 2, white);
        c.line(gx + dir * w * 0.14, cy + h * 0.28, gx, cy + h * 0.28, 2, white);
    }
    // Only the players and the ball fade; the grass and its markings stay at full strength.
    double a = fade(t);
    // Each pattern: attackers run in waves; the ball passes between them.
    const int32_t players = 5;
    double px[players], py[players];
    for (int32_t i = 0; i < players; i++) {
        // Sines of pattern and player index stand in for random movement, so a frame drawn again
        // is the same. The lanes lie at 0.1, 0.3, 0.5, 0.7 and 0.9 of the field's height.
        double lane = (i + 0.5) / players, phase = s.pattern * 1.7 + i * 2.1;
        px[i] = x0 + (x1 - x0) * (0.2 + 0.55 * t + 0.08 * std::sin(phase + t * 6) + (i % 2) * 0.05);
        // Odd patterns weave twice as fast as even ones.
        py[i] = y0 + (y1 - y0) * (lane + 0.08 * std::cos(phase * 0.7 + t * 4 * (1 + s.pattern % 2)));
        double ox = w - px[i] + 20 * std::sin(phase + t * 3), oy = y0 + (y1 - y0) * (1 - lane);
        c.disc(ox, oy, 5, 0x2050D0, a);
        c.disc(px[i], py[i], 5, 0xD03030, a);
    }
    // Eight legs fill the scene. The whole part of leg chooses the player the ball leaves and the
    // fraction is its progress: t = 0.3 gives 2.4, so player 2 and k = 0.4.
    double leg = t * (players - 1) * 2;
    int32_t from = (int32_t)leg % players, to = (from + 2 + s.pattern) % players;
    double k = leg - std::floor(leg);
    double bx = px[from] + (px[to] - px[from]) * k, by = py[from] + (py[to] - py[from]) * k;
    c.line(px[from], py[from], bx, by, 1.5, 0xFFFF80, a * 0.8);
    c.disc(bx, by, 3, 0xFFFFFF, a);
}

void scroll(Canvas &c, FT_Face face, const MovieScene &s, double t)
{
    c.fill(0x05070C, 0x101828);
    int32_t spacing = c.height / 9, size = c.height / 18;
    // The list starts below the frame and travels its height plus one spacing per line, so at t =
    // 1 the last baseline is at the top edge. More lines in the same seconds scroll faster.
    double total = c.height + spacing * (double)s.lines.size();
    double top = c.height - t * total;
    for (size_t i = 0; i < s.lines.size(); i++) {
        double y = top + spacing * (double)(i + 1);
        // Lines well outside the frame are skipped before any glyph is rendered.
        if (y < -spacing || y > c.height + spacing)
            continue;
        bool heading = !s.lines[i].empty() && s.lines[i][0] == '*';
        std::string line = heading ? s.lines[i].substr(1) : s.lines[i];
        // Lines fade within 15% of the top and bottom: at a height of 240, a baseline at 18 is
        // half visible.
        double edge = std::min(ramp(y, 0, c.height * 0.15), 1 - ramp(y, c.height * 0.85, c.height));
        text(c, face, line, heading ? size * 3 / 2 : size, c.width / 2.0, (int32_t)std::lround(y),
             heading ? 0xE8B33A : 0xE0E0E0, edge);
    }
}

} // namespace

bool MOVIEDRAW_open(MovieArtist *artist, std::string *error)
{
    auto f = std::make_shared<MovieArtistFont>();
    if (FT_Init_FreeType(&f->library) || FT_New_Face(f->library, FONT, 0, &f->face)) {
        *error = std::string("cannot open the font ") + FONT + " (fonts-dejavu-core)";
        return false;
    }
    // Set only once both the library and the face have opened, so a failure leaves the artist as
    // it was.
    artist->font = f;
    return true;
}

void MOVIEDRAW_frame(MovieArtist *artist, const MovieScript &script, int32_t n, std::vector<uint32_t> *rgb)
{
    rgb->assign((size_t)script.width * script.height, 0);
    Canvas c{script.width, script.height, rgb};
    int32_t start = 0;
    for (const MovieScene &s : script.scenes) {
        // Must round just as MOVIESCRIPT_frames does, or the scene boundaries and the movie's
        // length would disagree.
        int32_t frames = (int32_t)std::lround(s.seconds * script.rate);
        // The last scene also takes any number past the end, where the clamp below holds t at 1.
        if (n < start + frames || &s == &script.scenes.back()) {
            // Dividing by frames - 1 makes a scene's last frame land on t = 1, so its fades
            // finish. A scene of one frame stays at 0.
            double t = frames > 1 ? std::clamp((double)(n - start) / (frames - 1), 0.0, 1.0) : 0;
            FT_Face face = artist->font->face;
            switch (s.kind) {
            case MovieScene::LOGO: logo(c, face, t); break;
            case MovieScene::CARD: card(c, face, s, t); break;
            case MovieScene::PITCH: pitch(c, s, t); break;
            case MovieScene::SCROLL: scroll(c, face, s, t); break;
            }
            return;
        }
        start += frames;
    }
}
