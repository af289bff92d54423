// modellab MODEL.rav OUT.png [--bits 16|32] [--light] [--bend DEG] [--morph T]:
// draws the file's first model through refz without a window and writes the
// picture. "modellab --samples DIR" writes the sample models there.
#include "tools/modellab/modelscene.h"

#include "tools/toolfile/toolfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

int usage()
{
    std::fputs("usage: modellab MODEL.rav OUT.png [--bits 16|32] [--light] [--bend DEG] [--morph T]\n"
               "       modellab --samples DIR\n",
               stderr);
    return 2;
}

// True only if the whole text is one number: "45" passes, while "45deg" and an empty text do not.
// *out is written in either case, so use it only after true.
bool number(const char *text, float *out)
{
    char *end;
    *out = std::strtof(text, &end);
    return *text && !*end;
}

int writeSamples(const std::string &folder)
{
    for (const ModelLabSample &s : MLAB_samples()) {
        std::string path = folder + "/" + s.name + ".rav";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(s.file.data()), (std::streamsize)s.file.size());
        // One test covers both failures: a stream that could not be opened stays in its failed
        // state and ignores the write.
        if (!out) {
            std::fprintf(stderr, "modellab: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--samples") == 0)
        return writeSamples(argv[2]);
    if (argc < 3)
        return usage();
    ModelLabView view;
    for (int i = 3; i < argc; i++) {
        // An option's value is fetched with ++i only after i + 1 < argc has held, so a missing or
        // malformed value falls through to usage. A negative --morph is refused because a view
        // uses values below 0 to mean no morphing.
        float value;
        if (std::strcmp(argv[i], "--light") == 0)
            view.light = true;
        else if (std::strcmp(argv[i], "--bits") == 0 && i + 1 < argc && number(argv[++i], &value))
            view.bits = (int32_t)value;
        else if (std::strcmp(argv[i], "--bend") == 0 && i + 1 < argc && number(argv[++i], &value))
            view.bendDegrees = value;
        else if (std::strcmp(argv[i], "--morph") == 0 && i + 1 < argc && number(argv[++i], &value) && value >= 0)
            view.morph = value;
        else
            return usage();
    }
    // Tested after the loop, so that the view's default and a given value pass the same check.
    if (view.bits != 16 && view.bits != 32)
        return usage();
    std::vector<uint8_t> file;
    std::string error;
    if (!TOOLFILE_read(argv[1], &file, &error)) {
        std::fprintf(stderr, "modellab: %s\n", error.c_str());
        return 1;
    }
    ImagePicture picture;
    // The picture is written only if drawing succeeded, and whichever call fails leaves its reason
    // in error.
    if (!MLAB_draw(file, view, &picture, &error) || !IMAGEIO_writepicture(argv[2], picture, &error)) {
        std::fprintf(stderr, "modellab: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
