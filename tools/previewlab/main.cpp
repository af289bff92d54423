// previewlab PLAYER.txt OUT-%03d.png [--frames N] [--mode 0|1]
//           [--change FIELD=VALUE@FRAME ...]:
// the front end's turning player preview headless through refz, each frame
// written to the pattern's file.
#include "tools/previewlab/previewrun.h"

#include "tools/toolfile/toolfile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads all options before touching a file or the engine, then draws the frames in rising order
// and writes each one out. Changes are parsed along with the options and the output pattern is
// checked next, so a bad argument ends the run early. Exit code 2 means the command line was
// refused, 1 that reading the player, opening the preview or writing a picture failed.
int usage()
{
    std::fputs("usage: previewlab PLAYER.txt OUT-%03d.png [--frames N] [--mode 0|1] [--change FIELD=VALUE@FRAME ...]\n",
               stderr);
    return 2;
}

// Takes text only if strtol reads it to its end, so "12x" and an empty text are refused. On false,
// out keeps its old value.
bool count(const char *text, int32_t low, int32_t high, int32_t *out)
{
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        return false;
    *out = (int32_t)v;
    return true;
}

// The pattern takes the frame number once, as a decimal conversion.
bool onePattern(const std::string &pattern)
{
    size_t at = pattern.find('%');
    if (at == std::string::npos || pattern.find('%', at + 1) != std::string::npos)
        return false;
    size_t i = at + 1;
    // Only digits may stand between '%' and 'd': "%03d" and "%d" pass, "%s" and "%-3d" do not.
    // main hands snprintf a single integer, so no other conversion would fit.
    while (i < pattern.size() && std::isdigit((unsigned char)pattern[i]))
        i++;
    return i < pattern.size() && pattern[i] == 'd';
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    int32_t frames = 1, mode = 0;
    std::vector<PreviewLabChange> changes;
    for (int i = 3; i < argc; i++) {
        std::string error;
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc && count(argv[i + 1], 1, 100000, &frames)) {
            i++;
        } else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc && count(argv[i + 1], 0, 1, &mode)) {
            i++;
        } else if (std::strcmp(argv[i], "--change") == 0 && i + 1 < argc) {
            PreviewLabChange c;
            if (!PLAB_parseChange(argv[++i], &c, &error)) {
                std::fprintf(stderr, "previewlab: %s\n", error.c_str());
                return 2;
            }
            changes.push_back(c);
        } else {
            return usage();
        }
    }
    std::string pattern = argv[2];
    if (!onePattern(pattern)) {
        std::fprintf(stderr, "previewlab: %s: the output name takes the frame number once (as %%03d)\n",
                     pattern.c_str());
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    PreviewLabPlayer player;
    if (!TOOLFILE_read(argv[1], &bytes, &error) ||
        !PLAB_parsePlayer(std::string(bytes.begin(), bytes.end()), argv[1], &player, &error)) {
        std::fprintf(stderr, "previewlab: %s\n", error.c_str());
        return 1;
    }
    if (!PLAB_open(player, mode, &error)) {
        std::fprintf(stderr, "previewlab: %s\n", error.c_str());
        return 1;
    }
    int result = 0;
    // With --frames 10 this draws frames 0 to 9, so a change at frame 10 never applies. Each frame
    // builds on the one before; a failed write ends the loop but still reaches PLAB_close.
    for (int32_t n = 0; n < frames && result == 0; n++) {
        ImagePicture picture = PLAB_frame(n, changes);
        char name[4096];
        std::snprintf(name, sizeof name, pattern.c_str(), n);
        if (!IMAGEIO_writepicture(name, picture, &error)) {
            std::fprintf(stderr, "previewlab: %s\n", error.c_str());
            result = 1;
        }
    }
    PLAB_close();
    return result;
}
