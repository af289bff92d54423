// y3dlab FILE OUT.png [--bits 8|16|32] [--software] [--bend DEG] [--light P Q R]
//        [--camera X Y Z A0 A1 A2]: loads a Y3D object file, renders one frame
// of it through refz (or the software driver's sorted path) and writes it.
// "bar" for FILE draws the bar of assets/y3d/bar.txt.
#include "tools/y3dlab/y3dscene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

int usage()
{
    std::fputs("usage: y3dlab FILE OUT.png [--bits 8|16|32] [--software] [--bend DEG] [--light P Q R]\n"
               "              [--camera X Y Z A0 A1 A2]\n",
               stderr);
    return 2;
}

bool numbers(int argc, char **argv, int *i, float *out, int n)
{
    for (int k = 0; k < n; k++) {
        if (*i + 1 >= argc)
            return false;
        char *end;
        const char *text = argv[++*i];
        out[k] = std::strtof(text, &end);
        if (!*text || *end)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    Y3dLabView view;
    for (int i = 3; i < argc; i++) {
        float bits;
        if (std::strcmp(argv[i], "--software") == 0)
            view.software = true;
        else if (std::strcmp(argv[i], "--bits") == 0 && numbers(argc, argv, &i, &bits, 1))
            view.bits = (int32_t)bits;
        else if (std::strcmp(argv[i], "--bend") == 0 && numbers(argc, argv, &i, &view.bendDegrees, 1))
            continue;
        else if (std::strcmp(argv[i], "--light") == 0 && numbers(argc, argv, &i, view.light, 3))
            continue;
        else if (std::strcmp(argv[i], "--camera") == 0 && numbers(argc, argv, &i, view.camera, 6))
            continue;
        else
            return usage();
    }
    if (view.bits != 8 && view.bits != 16 && view.bits != 32)
        return usage();
    std::string error;
    std::vector<uint8_t> file;
    if (std::strcmp(argv[1], "bar") == 0) {
        file = Y3DLAB_bar(&error);
    } else {
        std::ifstream in(argv[1], std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in)
            error = std::string("cannot read ") + argv[1];
    }
    ImagePicture picture;
    if (file.empty() || !Y3DLAB_draw(file, view, &picture, &error) ||
        !IMAGEIO_writepicture(argv[2], picture, &error)) {
        std::fprintf(stderr, "y3dlab: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
