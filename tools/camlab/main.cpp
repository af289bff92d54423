// camlab CAMERA.dat SCRIPT OUT.png [--camera N] [--csv F]
#include "tools/camlab/camlab.h"

#include "tools/toolfile/toolfile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Wraps the camera script runner in a command line: it reads the camera data and the script whole,
// runs the script, then writes the picture and, if asked, the CSV. The exit code is 2 for wrong
// arguments and 1 when reading, running or writing fails. Both outputs are written only after a
// successful run, so a script error leaves earlier ones as they were.
bool readFile(const std::string &path, std::string *out)
{
    std::string why;
    if (TOOLFILE_readtext(path, out, &why))
        return true;
    std::fprintf(stderr, "camlab: %s\n", why.c_str());
    return false;
}

int usage()
{
    std::fputs("usage: camlab CAMERA.dat SCRIPT OUT.png [--camera N] [--csv F]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return usage();
    int32_t camera = 0;
    std::string csvPath;
    for (int i = 4; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--camera" && i + 1 < argc) {
            char *end = nullptr;
            camera = (int32_t)std::strtol(argv[++i], &end, 10);
            // Refuses text after the number; the range is left to CAMLAB_run, which knows how many
            // cameras there are.
            if (*end)
                return usage();
        } else if (a == "--csv" && i + 1 < argc) {
            csvPath = argv[++i];
        } else {
            return usage();
        }
    }
    std::string data, script;
    if (!readFile(argv[1], &data)) {
        std::fprintf(stderr, "camlab: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!readFile(argv[2], &script)) {
        std::fprintf(stderr, "camlab: cannot read %s\n", argv[2]);
        return 1;
    }
    CamlabRun run;
    std::string error;
    if (!CAMLAB_run(std::vector<uint8_t>(data.begin(), data.end()), script, camera, &run, &error)) {
        std::fprintf(stderr, "camlab: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    if (!IMAGEIO_writepicture(argv[3], CAMLAB_draw(run), &error)) {
        std::fprintf(stderr, "camlab: %s\n", error.c_str());
        return 1;
    }
    if (!csvPath.empty()) {
        std::ofstream csv(csvPath, std::ios::binary);
        csv << CAMLAB_csv(run);
        // Tested after the write, so a file that could not be opened is reported here too.
        if (!csv) {
            std::fprintf(stderr, "camlab: cannot write %s\n", csvPath.c_str());
            return 1;
        }
    }
    return 0;
}
