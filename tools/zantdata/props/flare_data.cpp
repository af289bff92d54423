// The pictures are white on nothing with their brightness in the alpha, so
// each element's colour tints them and the blend adds their light.
#include "tools/zantdata/props/flare_data.h"

#include "tools/zantdata/scenefiles.h"
#include "tools/zantdata/source_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kSize = 64;
// Counts the terminating zero, so the "%255s" below fits a name buffer of this size.
constexpr size_t kLineSize = 256;
// These must match the shape names in FLAREW_shapes, since FLAREW_check accepts a definition by
// this list alone.
const char *const kNames[] = {"fglw", "fdsc", "frng", "fstk"};

// Alpha goes in the top byte over full white. Adding 0.5 rounds to nearest: 0.5 gives 128, so
// 0x80FFFFFF. Values outside 0..1 are clamped first.
uint32_t white(float a)
{
    return (uint32_t)(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f) << 24 | 0xFFFFFFu;
}

std::vector<uint32_t> picture(float (*alpha)(float dx, float dy))
{
    std::vector<uint32_t> px((size_t)kSize * kSize);
    for (int32_t y = 0; y < kSize; y++)
        for (int32_t x = 0; x < kSize; x++) {
            // Samples at pixel centres, mapping the picture to -1..1: x = 0 gives -0.984 and x =
            // 63 gives 0.984, so the shapes come out symmetric.
            float dx = ((float)x + 0.5f) / (kSize / 2) - 1, dy = ((float)y + 0.5f) / (kSize / 2) - 1;
            px[(size_t)y * kSize + x] = white(alpha(dx, dy));
        }
    return px;
}

} // namespace

std::vector<FshShape> FLAREW_shapes()
{
    return {
        SCENEF_shape("fglw", SCENEF_4444, kSize, kSize,
                     picture([](float dx, float dy) {
                         float d = std::sqrt(dx * dx + dy * dy);
                         // The corners lie beyond distance 1, where 1 - d is negative and pow with
                         // a fractional exponent would give NaN; hence the test. Halfway out the
                         // glow is down to about 0.22.
                         return d >= 1 ? 0.0f : std::pow(1 - d, 2.2f);
                     })),
        SCENEF_shape("fdsc", SCENEF_4444, kSize, kSize,
                     picture([](float dx, float dy) {
                         float d = std::sqrt(dx * dx + dy * dy);
                         // Flat at 0.6 up to 0.85, then a linear fall to nothing at the edge:
                         // 0.925 gives 0.3.
                         return d >= 1 ? 0.0f : d > 0.85f ? (1 - d) / 0.15f * 0.6f : 0.6f;
                     })),
        SCENEF_shape("frng", SCENEF_4444, kSize, kSize,
                     picture([](float dx, float dy) {
                         float d = std::sqrt(dx * dx + dy * dy);
                         // Peaks at 0.8 on radius 0.85 and is gone 0.1 to either side, so the ring
                         // ends at 0.95, inside the picture.
                         return std::max(0.0f, 1 - std::fabs(d - 0.85f) / 0.1f) * 0.8f;
                     })),
        SCENEF_shape("fstk", SCENEF_4444, kSize, kSize,
                     picture([](float dx, float dy) {
                         // The long arm runs along x and vanishes beyond 1/12 from the axis, under
                         // 3 pixels each way. Its falloff along the length is squared below, so it
                         // thins out faster than the upright arm.
                         float across = std::max(0.0f, 1 - std::fabs(dy) * 12), along = std::max(0.0f, 1 - std::fabs(dx));
                         float up = std::max(0.0f, 1 - std::fabs(dx) * 12) * std::max(0.0f, 1 - std::fabs(dy));
                         // The larger of the two arms is taken instead of their sum, so the
                         // crossing does not grow brighter than the long arm.
                         return std::max(across * along * along, up * 0.5f);
                     })),
    };
}

bool FLAREW_check(const std::string &text, const std::string &file, std::string *error)
{
    SourceReader reader{file, 0, error};
    size_t at = 0;
    // Takes the next line and advances past its line feed. The number goes up before the tests, so
    // a failure names the line it is on. Text that ends too early also fails here, as no further
    // line feed is found. The longest line accepted has 254 characters.
    auto line = [&](std::string *out) {
        size_t end = text.find('\n', at);
        reader.line++;
        if (end == std::string::npos)
            return reader.fail("the line has no line feed");
        if (end - at >= kLineSize - 1)
            return reader.fail("the line is longer than " + std::to_string(kLineSize - 2) + " characters");
        *out = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string l;
    int n = 0, spin = 0;
    float base = 0, most = 0;
    if (!line(&l))
        return false;
    // A count of 0 is valid; the second line is still required, and the element loop is skipped.
    if (std::sscanf(l.c_str(), "%d", &n) != 1 || n < 0 || n > 15)
        return reader.fail("expected the element count, 0 to 15");
    if (!line(&l))
        return false;
    if (std::sscanf(l.c_str(), "%f %f %d", &base, &most, &spin) != 3)
        return reader.fail("expected \"BASE MAX SPIN\"");
    for (int k = 0; k < n; k++) {
        char name[kLineSize];
        double position, scale;
        int a, r, g, b;
        if (!line(&l))
            return false;
        // Seven converted values are required. A space in the pattern matches any run of blanks,
        // including none, so the spacing around the parentheses is free.
        if (std::sscanf(l.c_str(), "%255s %lf %lf ( %d %d %d %d )", name, &position, &scale, &a, &r, &g, &b) != 7)
            return reader.fail("expected \"SLOT POSITION SCALE ( A R G B )\"");
        // Compared as strings, by content and case; comparing the char pointers would never match.
        if (std::find_if(std::begin(kNames), std::end(kNames), [&](const char *s) { return name == std::string(s); }) ==
            std::end(kNames))
            return reader.fail("unknown picture \"" + std::string(name) + "\"");
    }
    return true;
}
