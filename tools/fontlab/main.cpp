// fontlab FONT.ffn|--default TEXT OUT.png [--driver soft|tex] [--bits 8|16|32]
//   [--scale X Y] [--shear S] [--clip X Y W H] [--colours F B [T U]]
//   [--corners C0 C1 C2 C3] [--tabs P...] [--kern FILE] [--mesh DX DY] [--measure]
// Lays TEXT out ("\n" and "\t" as a line feed and a tab) and draws it on a
// checkerboard through the chosen font driver (the textured one through refz
// without a window), written to OUT.png; --measure prints FONT_measure's x,
// y, width and height instead. Colours are hexadecimal ARGB.
#include "engine/mem/heap.h"
#include "tools/fontlab/fontdraw.h"
#include "tools/imageio/imageio.h"
#include "tools/toolfile/toolfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: fontlab FONT.ffn|--default TEXT OUT.png [--driver soft|tex] [--bits 8|16|32]\n"
               "         [--scale X Y] [--shear S] [--clip X Y W H] [--colours F B [T U]]\n"
               "         [--corners C0 C1 C2 C3] [--tabs P...] [--kern FILE] [--mesh DX DY] [--measure]\n",
               stderr);
    return 2;
}

int fail(const std::string &message)
{
    std::fprintf(stderr, "fontlab: %s\n", message.c_str());
    return 1;
}

bool number(const char *word, float *out)
{
    char *end = nullptr;
    *out = std::strtof(word, &end);
    return *word && *end == 0;
}

bool colour(const char *word, uint32_t *out)
{
    char *end = nullptr;
    *out = (uint32_t)std::strtoul(word, &end, 16);
    return *word && *end == 0;
}

bool isoption(const char *word)
{
    return std::strncmp(word, "--", 2) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return usage();
    FontLabOptions o;
    std::string error;
    if (std::strcmp(argv[1], "--default") != 0) {
        std::string bytes, why;
        if (!TOOLFILE_readtext(argv[1], &bytes, &why))
            return fail(why);
        // Empty data would leave the built-in font in its place.
        if (bytes.empty())
            return fail(std::string(argv[1]) + ": no font data");
        o.data.assign(bytes.begin(), bytes.end());
    }
    o.text = argv[2];
    const std::string outpath = argv[3];
    bool measure = false;
    for (int i = 4; i < argc; i++) {
        const char *a = argv[i];
        auto floats = [&](int n, float *to) {
            if (i + n >= argc)
                return false;
            for (int k = 0; k < n; k++)
                if (!number(argv[i + 1 + k], &to[k]))
                    return false;
            i += n;
            return true;
        };
        auto colours = [&](int n, uint32_t *to) {
            if (i + n >= argc)
                return false;
            for (int k = 0; k < n; k++)
                if (!colour(argv[i + 1 + k], &to[k]))
                    return false;
            i += n;
            return true;
        };
        float v[4];
        if (std::strcmp(a, "--driver") == 0 && i + 1 < argc) {
            std::string d = argv[++i];
            if (d != "soft" && d != "tex")
                return usage();
            o.textured = d == "tex";
        } else if (std::strcmp(a, "--bits") == 0 && floats(1, v)) {
            o.bits = (int32_t)v[0];
        } else if (std::strcmp(a, "--scale") == 0 && floats(2, v)) {
            o.scalex = v[0];
            o.scaley = v[1];
        } else if (std::strcmp(a, "--shear") == 0 && floats(1, v)) {
            o.shear = v[0];
        } else if (std::strcmp(a, "--clip") == 0 && floats(4, v)) {
            o.clip = true;
            o.clipx = v[0];
            o.clipy = v[1];
            o.clipw = v[2];
            o.cliph = v[3];
        } else if (std::strcmp(a, "--colours") == 0) {
            int n = i + 4 < argc && !isoption(argv[i + 3]) && !isoption(argv[i + 4]) ? 4 : 2;
            if (!colours(n, o.colours))
                return usage();
            o.colourcount = n;
        } else if (std::strcmp(a, "--corners") == 0 && colours(4, o.cornercolours)) {
            o.corners = true;
        } else if (std::strcmp(a, "--tabs") == 0) {
            while (i + 1 < argc && !isoption(argv[i + 1]) && number(argv[i + 1], v))
                o.tabs.push_back((int32_t)v[0]), i++;
        } else if (std::strcmp(a, "--kern") == 0 && i + 1 < argc) {
            std::string text, why;
            if (!TOOLFILE_readtext(argv[++i], &text, &why))
                return fail(why);
            if (!FONTLAB_parsekerning(text, &o.kerning, &error))
                return fail(error);
        } else if (std::strcmp(a, "--mesh") == 0 && floats(2, v)) {
            o.mesh = true;
            o.meshdx = v[0];
            o.meshdy = v[1];
        } else if (std::strcmp(a, "--measure") == 0) {
            measure = true;
        } else {
            return usage();
        }
    }
    if (!MEM_initdefault())
        return fail("no memory for the engine's heap");
    if (measure) {
        float r[4];
        if (!FONTLAB_measure(o, r, &error))
            return fail(error);
        std::printf("%g %g %g %g\n", r[0], r[1], r[2], r[3]);
        return 0;
    }
    ImagePicture picture;
    if (!FONTLAB_draw(o, &picture, &error))
        return fail(error);
    if (!IMAGEIO_writepicture(outpath, picture, &error))
        return fail(error);
    return 0;
}
