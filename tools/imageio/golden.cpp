// Golden pictures: the stored expectation of a rendering, the pictures a
// mismatch leaves for a look, and the rewrite on request.
#include "tools/imageio/imageio.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#ifndef ZANT_GOLDEN_DIR
#define ZANT_GOLDEN_DIR "tests/golden"
#endif

std::string IMAGEIO_goldenpath(const std::string &name)
{
    return std::string(ZANT_GOLDEN_DIR) + "/" + name + ".png";
}

// A folder of the process's own below the temporary folder: two test runs
// at once (another worktree's, another ctest's) never write or read each
// other's frames.
std::string IMAGEIO_outputpath(const std::string &name)
{
    std::error_code ignored;
    std::string path = std::filesystem::temp_directory_path(ignored).string() + "/zant-golden/" +
                       std::to_string(::getpid()) + "/" + name;
    // A golden named with a folder ("font/plain") leaves its pictures in one too.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return path;
}

bool IMAGEIO_golden(const std::string &name, const ImagePicture &actual, int32_t tolerance, int64_t maxbad,
                    std::string *report)
{
    std::string ignored, error;
    if (!report)
        report = &ignored;
    const char *update = std::getenv("ZANT_UPDATE_GOLDENS");
    if (update && std::strcmp(update, "1") == 0) {
        if (!IMAGEIO_writepicture(IMAGEIO_goldenpath(name), actual, &error)) {
            *report = "cannot rewrite the golden: " + error;
            return false;
        }
        return true;
    }
    ImagePicture golden;
    bool read = IMAGEIO_read(IMAGEIO_goldenpath(name), &golden, &error);
    PictureDiff diff = IMAGEIO_compare(actual, golden, tolerance);
    if (read && diff.samesize && diff.bad <= maxbad)
        return true;
    std::string actualpath = IMAGEIO_outputpath(name + ".actual.png");
    IMAGEIO_writepicture(actualpath, actual, nullptr);
    *report = name + ": ";
    if (!read) {
        *report += error;
    } else if (!diff.samesize) {
        *report += "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + " against " +
                   std::to_string(golden.width) + "x" + std::to_string(golden.height);
    } else {
        std::string diffpath = IMAGEIO_outputpath(name + ".diff.png");
        IMAGEIO_writepicture(diffpath, IMAGEIO_diffpicture(actual, golden, tolerance), nullptr);
        *report += std::to_string(diff.bad) + " pixels off (worst channel by " + std::to_string(diff.worst) +
                   "); diff " + diffpath;
    }
    *report += "; actual " + actualpath + " (ZANT_UPDATE_GOLDENS=1 rewrites the golden)";
    return false;
}
