// speechheard MIX.wav QUIET.wav PHRASELOG CUELOG INSTALL: whether the
// commentator in a match's WAV says what its phrase log says (see
// speechheard.h for the two runs it needs). Prints a line a phrase; exit 1
// when a phrase is not heard as its recording or speech is left unexplained.
#include "tools/sndrender/speechheard.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

bool read(const char *path, std::string *out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: speechheard MIX.wav QUIET.wav PHRASELOG CUELOG INSTALL\n");
        return 2;
    }
    std::string mixBytes, quietBytes, phrases, cues, error;
    for (int i = 1; i <= 4; i++) {
        std::string *to[] = {&mixBytes, &quietBytes, &phrases, &cues};
        if (!read(argv[i], to[i - 1])) {
            std::fprintf(stderr, "speechheard: cannot read %s\n", argv[i]);
            return 2;
        }
    }
    WavSound mix, quiet;
    if (!WAV_decode(std::vector<uint8_t>(mixBytes.begin(), mixBytes.end()), &mix, &error) ||
        !WAV_decode(std::vector<uint8_t>(quietBytes.begin(), quietBytes.end()), &quiet, &error)) {
        std::fprintf(stderr, "speechheard: %s\n", error.c_str());
        return 2;
    }
    HeardReport report;
    if (!HEARD_check(mix, quiet, phrases, cues, argv[5], HeardLimits{}, &report, &error)) {
        std::fprintf(stderr, "speechheard: %s\n", error.c_str());
        return 2;
    }
    std::fputs(HEARD_describe(report, mix.rate).c_str(), stdout);
    return report.ok ? 0 : 1;
}
