// tpagelab LAYOUT.tpl SHAPES.fsh... OUT.png [--half] [--tint 1|2] [--bits 16|32]
//          [--txb FILE --anim NAME --time T] [--model MODEL.rav]:
// fills the layout's slots from the shape files as the match does, makes the
// pages through refz without a window and writes them side by side with
// each slot outlined (the slots an animation's targets show at time T in
// yellow, listed on stdout), or the model's first model with its textures
// bound to the slots of their names.
// "tpagelab --samples DIR" writes the sample player layout and shapes there.
#include "tools/tpagelab/tpagescene.h"

#include "engine/mem/heap.h"
#include "tools/toolfile/toolfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Returns 2, so main can end with "return usage()" and a bad command line has a different exit
// code from a failed run, which gives 1.
int usage()
{
    std::fputs("usage: tpagelab LAYOUT.tpl SHAPES.fsh... OUT.png [--half] [--tint 1|2] [--bits 16|32]\n"
               "                [--txb FILE --anim NAME --time T] [--model MODEL.rav]\n"
               "       tpagelab --samples DIR\n",
               stderr);
    return 2;
}

// The reason from TOOLFILE_read already begins with the path, so only the program's name goes in
// front of it.
bool readfile(const std::string &path, std::vector<uint8_t> *out)
{
    std::string why;
    if (TOOLFILE_read(path, out, &why))
        return true;
    std::fprintf(stderr, "tpagelab: %s\n", why.c_str());
    return false;
}

bool writefile(const std::string &path, const void *data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char *>(data), (std::streamsize)size);
    return (bool)out;
}

// Nothing here creates the folder, so it must exist. The || stops at the first failed write, so
// without the layout the shapes are not tried.
int samples(const std::string &folder)
{
    TpageLabSample s = TPAGELAB_sample();
    if (!writefile(folder + "/player.tpl", s.layout.data(), s.layout.size()) ||
        !writefile(folder + "/player.fsh", s.shapes.data(), s.shapes.size())) {
        std::fprintf(stderr, "tpagelab: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

// Accepts text only when strtol uses all of it and the value lies in low..high: "12x" stops at the
// x and is refused, and so is an empty string. A number too big for long is clamped by strtol and
// then fails the range test. On failure out keeps its old value.
bool number(const char *text, long low, long high, int32_t *out)
{
    char *end;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        return false;
    *out = (int32_t)v;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Needs exactly this one option and a folder. In any other combination "--samples" reaches the
    // loop below and ends in the usage text as an unknown option.
    if (argc == 3 && std::strcmp(argv[1], "--samples") == 0)
        return samples(argv[2]);
    std::vector<std::string> files;
    TpageLabView view;
    std::string txb, model;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Without a following argument an option that takes a value matches none of its branches,
        // falls through to the "--" test and gives the usage text. A value that number refuses
        // goes the same way. For --bits the range 16 to 32 is narrowed by the mask: 24 & 15 is 8
        // and fails, only 16 and 32 leave 0.
        bool more = i + 1 < argc;
        if (a == "--half")
            view.half = true;
        else if (a == "--tint" && more && number(argv[i + 1], 1, 2, &view.tint))
            i++;
        else if (a == "--bits" && more && number(argv[i + 1], 16, 32, &view.bits) && (view.bits & 15) == 0)
            i++;
        else if (a == "--model" && more)
            model = argv[++i];
        else if (a == "--txb" && more)
            txb = argv[++i];
        else if (a == "--anim" && more)
            view.animation = argv[++i];
        else if (a == "--time" && more && number(argv[i + 1], 0, 1000000, &view.time))
            i++;
        else if (a.rfind("--", 0) == 0)
            return usage();
        else
            files.push_back(a);
    }
    // Three names are the least: layout, one shape file, output. --txb and --anim are only useful
    // together, so one without the other is refused.
    if (files.size() < 3 || txb.empty() != view.animation.empty())
        return usage();
    std::vector<uint8_t> layout;
    // The first name is the layout and the last the output, so five names give three shape files,
    // files[1] to files[3]. The size test above keeps this unsigned subtraction from wrapping.
    std::vector<std::vector<uint8_t>> shapes(files.size() - 2);
    if (!readfile(files[0], &layout)) {
        std::fprintf(stderr, "tpagelab: cannot read %s\n", files[0].c_str());
        return 1;
    }
    for (size_t i = 0; i < shapes.size(); i++) {
        if (!readfile(files[i + 1], &shapes[i])) {
            std::fprintf(stderr, "tpagelab: cannot read %s\n", files[i + 1].c_str());
            return 1;
        }
    }
    if (!txb.empty() && !readfile(txb, &view.anim)) {
        std::fprintf(stderr, "tpagelab: cannot read %s\n", txb.c_str());
        return 1;
    }
    std::vector<uint8_t> modelfile;
    if (!model.empty() && !readfile(model, &modelfile)) {
        std::fprintf(stderr, "tpagelab: cannot read %s\n", model.c_str());
        return 1;
    }
    // The draw calls need the engine's heap. It is started only after every input has been read,
    // so the returns above have nothing to shut down.
    if (MEM_init(32 << 20) <= 0) {
        std::fputs("tpagelab: no memory\n", stderr);
        return 1;
    }
    TpageLabResult result;
    std::string error;
    std::string text(layout.begin(), layout.end());
    // The picture is written only after a successful draw, and error holds the reason of whichever
    // step failed. The outcome is kept in ok so that the heap is shut down on both paths before
    // anything is reported.
    bool ok = (model.empty() ? TPAGELAB_draw(text, shapes, view, &result, &error)
                             : TPAGELAB_drawModel(text, shapes, modelfile, view, &result, &error)) &&
              IMAGEIO_writepicture(files.back(), result.picture, &error);
    MEM_shutdown();
    if (!ok) {
        std::fprintf(stderr, "tpagelab: %s\n", error.c_str());
        return 1;
    }
    std::printf("%d pages, %d slots, %d filled\n", (int)result.pages, (int)result.slots, (int)result.filled);
    if (result.unplaced)
        std::printf("%d shape entries found no free slot of their name\n", (int)result.unplaced);
    for (const std::string &line : result.targets)
        std::printf("%s\n", line.c_str());
    return 0;
}
