// The driver information record and the display block, their handed-out
// copies, and the record's report on standard output.
#include "game/present/y3d/y3d.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps one driver record and one display block in g_info and lends them out in two ways.
// Y3D_driverInfoRecord gives the live record, so writes through it show in the report. The two
// getters refresh a second copy and return its address, so a caller's edits stay out of the
// original but are lost at the next call. Y3D_setDefaultDriverInfo fills whichever record it is
// handed, and Y3D_printDriverInfo reads the live one.
constexpr int32_t DISPLAYINFO_BYTES = 32;
// The report shows the first few rows of each table: more than any driver
// of the time filled in.
constexpr int32_t REPORT_ROWS = 4;
constexpr const char *DEFAULT_AUTHOR = "ZANT 2001";

struct InfoState {
    Y3dDriverInfo record = {};
    Y3dDriverInfo copy = {};
    uint8_t display[DISPLAYINFO_BYTES] = {};
    uint8_t displaycopy[DISPLAYINFO_BYTES] = {};
};
InfoState g_info;

const char *yesno(uint8_t flag)
{
    return flag ? "YES" : "NO";
}

const char *orunknown(const char *text)
{
    // Looks at the first byte alone, so the text must be a real, terminated string, not null.
    return text[0] ? text : "unknown";
}

void printtexturemode(int32_t n, const Y3dTextureMode &mode)
{
    std::printf("  mode %d : type ", (int)n);
    if (mode.kind == 1) {
        std::printf("TRUE-COLOR, depth ");
        if (mode.alpha)
            std::printf("A");
        std::printf("RBG ");
        // The alpha digit prints only when alpha is nonzero: 4, 4, 4, 4 ends the line in 4444,
        // while alpha 0 with 5, 6, 5 ends it in 565.
        if (mode.alpha)
            std::printf("%d", (int)mode.alpha);
        std::printf("%d%d%d \n", (int)mode.red, (int)mode.green, (int)mode.blue);
    } else if (mode.kind == 2) {
        std::printf("PALETTED - not supported now\n");
    } else {
        std::printf("EMPTY\n");
    }
}

void printvideomode(const Y3dVideoMode &mode)
{
    // The width doubles as the row's state, so it is tested before any other field is used: 0 is
    // left to the host, a negative value marks a free row, and a positive one is a real mode.
    if (mode.width == 0) {
        std::printf("  managed by host\n");
        return;
    }
    if (mode.width < 0) {
        std::printf("  free\n");
        return;
    }
    std::printf("  (%d,%d), %2.1fhz(%2.1f) ", (int)mode.width, (int)mode.height, (double)mode.refresh,
                (double)mode.refresh2);
    if (mode.flags & Y3D_MODE_GLASSES)
        std::printf("3d glasses,");
    if (mode.flags & Y3D_MODE_ZBUFFER)
        std::printf("z-buffer,");
    if (mode.flags & Y3D_MODE_ABUFFER)
        std::printf("a-buffer,");
    if (mode.flags & Y3D_MODE_TRIPLE)
        std::printf("3-buffers,");
    std::printf("clip (%d,%d)\n", (int)mode.clipx, (int)mode.clipy);
}

} // namespace

void Y3D_setDefaultDriverInfo(Y3dDriverInfo *info)
{
    *info = {};
    info->valid = 1;
    // Copying one byte less than the field leaves its last byte at the zero set by the clearing
    // above, so the text stays terminated.
    std::strncpy(info->author, DEFAULT_AUTHOR, sizeof info->author - 1);
    info->driverRevision = 1.0f;
    info->hardware = 1;
    info->fastFpu = 1;
    info->vertexAlpha = 1;
    info->mipmaps = 1;
}

Y3dDriverInfo *Y3D_driverInfoRecord()
{
    return &g_info.record;
}

Y3dDriverInfo *Y3D_getDriverInfo()
{
    g_info.copy = g_info.record;
    return &g_info.copy;
}

uint8_t *Y3D_getDisplayInfo()
{
    std::memcpy(g_info.displaycopy, g_info.display, DISPLAYINFO_BYTES);
    return g_info.displaycopy;
}

void Y3D_printDriverInfo()
{
    const Y3dDriverInfo &r = g_info.record;
    // One byte longer than the fields and zeroed, so a name that fills its field with no
    // terminator still prints as a proper string.
    char name[sizeof r.name + 1] = {}, author[sizeof r.author + 1] = {};
    std::memcpy(name, r.name, sizeof r.name);
    std::memcpy(author, r.author, sizeof r.author);
    std::printf(" driver informations\n");
    std::printf("  driver %s, written by %s\n", orunknown(name), orunknown(author));
    std::printf("  driver revision %2.2f\n", (double)r.driverRevision);
    if (r.hardware)
        std::printf("  chipset revision %2.2f\n\n", (double)r.chipsetRevision);
    else
        std::printf("  software rendering\n\n");
    std::printf("  supports fast-fpu : %s\n", yesno(r.fastFpu));
    std::printf("  supports vertex+texture alpha : %s\n", yesno(r.vertexAlpha));
    std::printf("  supports mip mapping : %s\n\n", yesno(r.mipmaps));
    // A negative size prints as its magnitude: -2048 reads as 2048 kb.
    std::printf("  %d kb texture memory available\n", std::abs((int)r.textureKb));
    std::printf("  %d TMU(s) available\n", (int)r.textureUnits);
    std::printf("  texture ram is accessible via AGP : %s\n\n", yesno(r.agp));
    std::printf("  texture modes : \n");
    for (int32_t i = 0; i < REPORT_ROWS; i++)
        printtexturemode(i, r.textureModes[i]);
    std::printf("\n");
    if (r.bufferKb)
        std::printf("  %d kb buffer memory available\n", (int)r.bufferKb);
    else
        std::printf("  the chip has no 3d-specific video ram\n");
    std::printf("  video modes :\n");
    for (int32_t i = 0; i < REPORT_ROWS; i++)
        printvideomode(r.videoModes[i]);
    // Pushes the report out at once, even where standard output is buffered.
    std::fflush(stdout);
}
