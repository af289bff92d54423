// texlab SCENE OUT.png [--bits 8|16|32] [--trace]: draws one of the texture
// test scenes through the reference driver without a window and writes the
// hidden page to PNG (the software mappers' scenes draw into an 8-bit
// window with --bits 8, a 16-bit one otherwise, on a 16-bit page); --trace
// prints the texture manager's loads and swaps.
// "texlab --list" names the scenes.
#include "engine/mem/heap.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/texlab/mapscenes.h"
#include "tools/texlab/texscenes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: texlab SCENE OUT.png [--bits 8|16|32] [--trace]\n       texlab --list\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const std::string &name : TEX_scenes())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc < 3)
        return usage();
    int32_t bits = 16;
    bool trace = false;
    for (int i = 3; i < argc; i++) {
        if (std::strcmp(argv[i], "--bits") == 0 && i + 1 < argc)
            bits = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--trace") == 0)
            trace = true;
        else
            return usage();
    }
    if (bits != 8 && bits != 16 && bits != 32)
        return usage();
    TEX_setmapbits(bits);
    if (!MEM_initdefault()) {
        std::fputs("texlab: no memory for the engine's heap\n", stderr);
        return 1;
    }
    std::string error;
    if (!LAB_open(bits == 8 ? 16 : bits, &error)) {
        std::fprintf(stderr, "texlab: %s\n", error.c_str());
        return 1;
    }
    if (!TEX_draw(argv[1], trace)) {
        std::fprintf(stderr, "texlab: no scene \"%s\" (--list names them)\n", argv[1]);
        LAB_close();
        return 2;
    }
    ImagePicture frame = TEX_capture();
    LAB_close();
    if (!IMAGEIO_writepicture(argv[2], frame, &error)) {
        std::fprintf(stderr, "texlab: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
