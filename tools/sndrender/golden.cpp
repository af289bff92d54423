// Golden sounds, kept as the BLINTH scenes keep their pictures: the golden
// read and compared sample by sample, and on a mismatch the actual render
// and the difference (each sample the actual less the golden) left beside
// the test run.
#include "tools/sndrender/golden.h"

#include "tools/imageio/imageio.h"
#include "tools/zantdata/cli.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifndef ZANT_GOLDEN_DIR
// Checks a rendered sound against a stored WAV. The layout is settled first, because the sample
// loop indexes both sounds together; only then are differences counted. A pass leaves no extra
// files, while a mismatch writes the actual sound and, when the layouts agree, a difference sound,
// and fills the report. An environment variable can ask for the stored file to be replaced, which
// skips the comparison.
#define ZANT_GOLDEN_DIR "tests/golden"
#endif

std::string SNDR_goldenpath(const std::string &name)
{
    return std::string(ZANT_GOLDEN_DIR) + "/audio/" + name + ".wav";
}

bool SNDR_golden(const std::string &name, const WavSound &actual, int32_t tolerance, std::string *report)
{
    // Only the exact value 1 asks for the rewrite; an unset variable or other text runs the
    // comparison.
    const char *update = std::getenv("ZANT_UPDATE_GOLDENS");
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(std::filesystem::path(SNDR_goldenpath(name)).parent_path());
        if (!ZDCLI_writefile(SNDR_goldenpath(name), WAV_encode(actual, 16))) {
            *report = "cannot rewrite " + SNDR_goldenpath(name);
            return false;
        }
        return true;
    }
    std::vector<uint8_t> bytes;
    WavSound golden;
    std::string error;
    bool read = ZDCLI_readfile(SNDR_goldenpath(name), &bytes, &error) && WAV_decode(bytes, &golden, &error);
    bool same = read && golden.rate == actual.rate && golden.channels.size() == actual.channels.size();
    for (size_t c = 0; same && c < actual.channels.size(); c++)
        same = golden.channels[c].size() == actual.channels[c].size();
    int64_t bad = 0;
    int32_t worst = 0;
    // Copied for its rate and channel sizes; the loop overwrites its samples.
    WavSound difference = actual;
    for (size_t c = 0; same && c < actual.channels.size(); c++) {
        for (size_t i = 0; i < actual.channels[c].size(); i++) {
            // 32 bits hold the full range: 30000 less -10000 is 40000, which counts as such in
            // worst though the difference file stores it as 32767.
            int32_t d = actual.channels[c][i] - golden.channels[c][i];
            int32_t m = d < 0 ? -d : d;
            worst = m > worst ? m : worst;
            // A sample off by exactly the tolerance still passes.
            bad += m > tolerance;
            difference.channels[c][i] = (int16_t)(d < -32768 ? -32768 : d > 32767 ? 32767 : d);
        }
    }
    if (same && bad == 0)
        return true;
    std::string actualpath = IMAGEIO_outputpath(name + ".actual.wav");
    ZDCLI_writefile(actualpath, WAV_encode(actual, 16));
    *report = name + ": ";
    // A failed read also leaves same false, so it must be told apart first.
    if (!read) {
        *report += error;
    } else if (!same) {
        *report += "rate, channels or length differ from the golden's";
    } else {
        std::string diffpath = IMAGEIO_outputpath(name + ".diff.wav");
        ZDCLI_writefile(diffpath, WAV_encode(difference, 16));
        *report += std::to_string(bad) + " samples off by more than " + std::to_string(tolerance) + " (worst " +
                   std::to_string(worst) + "); difference " + diffpath;
    }
    *report += "; actual " + actualpath + " (ZANT_UPDATE_GOLDENS=1 rewrites the golden)";
    return false;
}
