// blinthlab SCENE OUT.png [--bits 16|32] [--driver PATH]: draws one of the
// driver test scenes through the reference driver (or another) without a
// window and writes the hidden page to PNG. "blinthlab --list" names them.
// The scene "y3d2d" draws the 3D object library's 2D screen primitives.
#include "tools/blinthlab/labscenes.h"
#include "tools/y3dlab/y3dscene.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: blinthlab SCENE OUT.png [--bits 16|32] [--driver PATH]\n       blinthlab --list\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const std::string &name : LAB_scenes())
            std::printf("%s\n", name.c_str());
        std::printf("%s\n", Y3DLAB_SCENE);
        return 0;
    }
    if (argc < 3)
        return usage();
    int32_t bits = 16;
    std::string driver;
    for (int i = 3; i < argc; i++) {
        if (std::strcmp(argv[i], "--bits") == 0 && i + 1 < argc)
            bits = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--driver") == 0 && i + 1 < argc)
            driver = argv[++i];
        else
            return usage();
    }
    if (bits != 16 && bits != 32)
        return usage();
    std::string error;
    if (!LAB_open(bits, &error, driver)) {
        std::fprintf(stderr, "blinthlab: %s\n", error.c_str());
        return 1;
    }
    bool drawn = true;
    if (std::strcmp(argv[1], Y3DLAB_SCENE) == 0) {
        LAB_clear(0xFF202020u);
        Y3DLAB_draw2d(bits);
    } else {
        drawn = LAB_draw(argv[1]);
    }
    if (!drawn) {
        std::fprintf(stderr, "blinthlab: no scene \"%s\" (--list names them)\n", argv[1]);
        LAB_close();
        return 2;
    }
    ImagePicture frame = LAB_capture();
    LAB_close();
    if (!IMAGEIO_writepicture(argv[2], frame, &error)) {
        std::fprintf(stderr, "blinthlab: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
