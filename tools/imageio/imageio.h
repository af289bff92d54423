// PNG pictures for tests and tools: frames in the engine's pixel formats
// written out, pictures read back as ARGB 8888, compared channel by channel
// with a tolerance, and checked against the goldens in tests/golden/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum ImageFormat : int32_t {
    IMAGEIO_INDEX8,   // 8-bit indexes into a 256-entry ARGB palette
    IMAGEIO_RGB565,   // 16-bit 5:6:5
    IMAGEIO_ARGB8888, // 32-bit 0xAARRGGBB
};

// Rows of pixels as a surface holds them.
struct ImagePixels {
    const void *pixels;
    int32_t width;
    int32_t height;
    int32_t pitch; // bytes per row
    ImageFormat format;
    const uint32_t *palette; // IMAGEIO_INDEX8 only
};

// A decoded picture, ARGB 8888 row by row.
struct ImagePicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;
};

// The pixels widened to ARGB 8888 (5:6:5 channels by repeating their top bits).
ImagePicture IMAGEIO_picture(const ImagePixels &in);
// Writes an 8-bit paletted, RGB or RGBA PNG by the format. On failure false
// and the reason in *error; no partial file is left.
bool IMAGEIO_write(const std::string &path, const ImagePixels &in, std::string *error);
bool IMAGEIO_writepicture(const std::string &path, const ImagePicture &picture, std::string *error);
// Reads any PNG into ARGB 8888; false and the reason for a missing, damaged
// or truncated file (*out is left empty).
bool IMAGEIO_read(const std::string &path, ImagePicture *out, std::string *error);

struct PictureDiff {
    bool samesize = false;
    int64_t bad = 0;   // pixels with a channel off by more than the tolerance
    int32_t worst = 0; // the largest channel difference seen
};
PictureDiff IMAGEIO_compare(const ImagePicture &a, const ImagePicture &b, int32_t tolerance);
// Bad pixels red over a dimmed copy of a, the rest grey.
ImagePicture IMAGEIO_diffpicture(const ImagePicture &a, const ImagePicture &b, int32_t tolerance);

// Compares against tests/golden/NAME.png: true when the sizes agree and at
// most maxbad pixels are off by more than the tolerance. On a mismatch the
// actual picture and the diff are written beside the build's test output
// and *report names them. With ZANT_UPDATE_GOLDENS=1 the golden is
// rewritten instead (and the check passes).
bool IMAGEIO_golden(const std::string &name, const ImagePicture &actual, int32_t tolerance, int64_t maxbad,
                    std::string *report);
// Where the goldens and the mismatch pictures go: the pictures (and the
// sounds of the sound goldens) under $TMPDIR/zant-golden/PID/, the folder
// made.
std::string IMAGEIO_goldenpath(const std::string &name);
std::string IMAGEIO_outputpath(const std::string &name);
