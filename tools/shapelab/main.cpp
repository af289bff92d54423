// shapelab [FILE.fsh] OUT.png [--bits 8|16|32]: the shape card of a file, or of
// the built-in card of every format and table type, written to PNG.
#include "tools/shapelab/shapecard.h"

#include "engine/mem/heap.h"
#include "tools/toolfile/toolfile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: shapelab [FILE.fsh] OUT.png [--bits 8|16|32]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> names;
    int32_t bits = 32;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--bits") == 0 && i + 1 < argc)
            bits = std::atoi(argv[++i]);
        else
            names.push_back(argv[i]);
    }
    if (names.empty() || names.size() > 2 || (bits != 8 && bits != 16 && bits != 32))
        return usage();
    // The heap the engine draws from; the built-in card packs one shape in it too.
    if (MEM_init(64 << 20) <= 0) {
        std::fputs("shapelab: no memory\n", stderr);
        return 1;
    }
    std::vector<uint8_t> file;
    if (names.size() == 2) {
        std::string why;
        if (!TOOLFILE_read(names[0], &file, &why)) {
            std::fprintf(stderr, "shapelab: %s\n", why.c_str());
            return 1;
        }
    } else {
        file = CARD_builtin();
    }
    ImagePicture card;
    std::string error;
    if (!CARD_draw(file, bits, &card, &error)) {
        std::fprintf(stderr, "shapelab: %s: %s\n", names.size() == 2 ? names[0].c_str() : "card", error.c_str());
        return 1;
    }
    if (!IMAGEIO_writepicture(names.back(), card, &error)) {
        std::fprintf(stderr, "shapelab: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
