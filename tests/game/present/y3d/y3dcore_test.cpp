// The library's core beyond the display: the driver report, the precision
// setters, the memory and file module's errors, the 2D primitives and the
// housekeeping error.
#include "tests/game/present/y3d/y3dkit.h"

#include "engine/file/filesys.h"
#include "game/present/scene/worldparts.h"
#include "game/present/tpage/tpage.h"
#include "tests/support/temp_folder.h"

#include <cstring>
#include <fstream>

namespace {

TEST(Y3dInfo, TheDefaultRecordPrintsItsWholeReport)
{
    Y3D_setDefaultDriverInfo(Y3D_driverInfoRecord());
    // Output is held back from here until GetCapturedStdout, so nothing else may print in between.
    testing::internal::CaptureStdout();
    Y3D_printDriverInfo();
    std::string mode = "  mode %d : type EMPTY\n";
    std::string expected = " driver informations\n"
                           "  driver unknown, written by ZANT 2001\n"
                           "  driver revision 1.00\n"
                           "  chipset revision 0.00\n\n"
                           "  supports fast-fpu : YES\n"
                           "  supports vertex+texture alpha : YES\n"
                           "  supports mip mapping : YES\n\n"
                           "  0 kb texture memory available\n"
                           "  0 TMU(s) available\n"
                           "  texture ram is accessible via AGP : NO\n\n"
                           "  texture modes : \n"
                           "  mode 0 : type EMPTY\n  mode 1 : type EMPTY\n  mode 2 : type EMPTY\n"
                           "  mode 3 : type EMPTY\n\n"
                           "  the chip has no 3d-specific video ram\n"
                           "  video modes :\n"
                           "  managed by host\n  managed by host\n  managed by host\n  managed by host\n";
    // The whole text is compared, so a change to a space, a blank line or the number of rows in
    // the report fails here.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST(Y3dInfo, FilledRowsPrintTheirKinds)
{
    Y3dDriverInfo *r = Y3D_driverInfoRecord();
    Y3D_setDefaultDriverInfo(r);
    r->hardware = 0;
    // The sign is dropped in the report: -4096 prints as 4096 kb.
    r->textureKb = -4096;
    r->bufferKb = 2048;
    r->textureModes[0] = {1, 4, 4, 4, 4};
    // With 0 as the first of its four depths the row prints three figures, "RBG 565", where the
    // row above prints four, "ARBG 4444".
    r->textureModes[1] = {1, 0, 5, 6, 5};
    r->textureModes[2] = {2, 0, 0, 0, 0};
    r->videoModes[0] = {640, 480, 60.0f, 59.5f, Y3D_MODE_ZBUFFER | Y3D_MODE_TRIPLE, 640, 480};
    // A width of -1 prints as "free", unlike the default rows, which print as "managed by host".
    r->videoModes[1].width = -1;
    testing::internal::CaptureStdout();
    Y3D_printDriverInfo();
    std::string out = testing::internal::GetCapturedStdout();
    // The record is shared by the whole library, so the defaults go back as soon as the text is in
    // hand. This also sets valid to the 1 checked at the end.
    Y3D_setDefaultDriverInfo(r);
    // Each piece is looked for on its own, so their order in the report is not checked.
    for (const char *line : {"  software rendering\n\n", "  4096 kb texture memory available\n",
                             "  mode 0 : type TRUE-COLOR, depth ARBG 4444 \n", "  mode 1 : type TRUE-COLOR, depth RBG 565 \n",
                             "  mode 2 : type PALETTED - not supported now\n", "  2048 kb buffer memory available\n",
                             "  (640,480), 60.0hz(59.5) z-buffer,3-buffers,clip (640,480)\n  free\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\nin\n" << out;
    // The copy handed out is the record's, and changing it changes nothing.
    Y3D_getDriverInfo()->valid = 0;
    EXPECT_EQ(r->valid, 1);
}

#if defined(__x86_64__)
// Reads the x87 control word. The instruction stores to memory, hence the "=m" operand, and
// volatile keeps the compiler from reusing an earlier reading after a setter has changed the word.
uint16_t controlword()
{
    uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

// Bits 0x300 hold the x87 precision: 0 is single and 0x200 is double. A word of 0x37F becomes
// 0x07F and then 0x27F, with the bits outside the field as they were.
TEST(Y3dFpu, PrecisionSettersChangeOnlyThePrecisionBits)
{
    uint16_t before = controlword();
    Y3D_setFpuSingle();
    EXPECT_EQ(controlword(), before & ~0x300);
    Y3D_setFpuPrecision();
    EXPECT_EQ(controlword(), (before & ~0x300) | 0x200);
    // Later tests on this thread would otherwise compute with the changed precision.
    __asm__ volatile("fldcw %0" : : "m"(before));
}
#endif

TEST(Y3dFile, MissingAndEmptyFilesEndInTheMemoryAndFileError)
{
    // A loaded file is handed over in a block from this heap, so the heap is started first and
    // ended last.
    ASSERT_GT(MEM_init(1 << 20), 0);
    TempFolder folder;
    EnvValue home("ZANT_USER_DIR", folder.path().c_str());
    ASSERT_EQ(FILESYS_init(0, 0, 0), 1);
    std::string empty = folder.path() + "/empty.y3d";
    std::ofstream(empty).close();
    // y3dfatal stores -1 when nothing ended the call, which keeps that case apart from the exit
    // code 0 expected here.
    int32_t code = -1;
    EXPECT_EQ(y3dfatal([&] { Y3D_loadFile((folder.path() + "/none.y3d").c_str()); }, &code),
              "Y3D - Memory/File module\nERROR - file doesn't exist\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(y3dfatal([&] { Y3D_loadFile(empty.c_str()); }, &code),
              "Y3D - Memory/File module\nERROR - file is empty\n");
    std::string full = folder.path() + "/four.y3d";
    // The temporary stream is flushed and closed at the end of the statement, so all four bytes
    // are on disk before the load.
    std::ofstream(full) << "Y3d ";
    uint32_t size = 0;
    void *block = Y3D_loadFile(full.c_str(), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(block, "Y3d ", 4), 0);
    // The block belongs to the caller, who gives it back before the heap ends.
    Y3D_free(block);
    FILESYS_shutdown();
    MEM_shutdown();
}

TEST(Y3dHousekeeping, ASecondOpeningEndsWithCodeOne)
{
    ASSERT_EQ(Y3D_open(), 1);
    int32_t code = -1;
    EXPECT_EQ(y3dfatal([] { Y3D_open(); }, &code), "Y3D - HouseKeeping module\nERROR - Engine already opened\n");
    // The housekeeping error ends with 1, where the memory and file errors above end with 0.
    EXPECT_EQ(code, 1);
    testing::internal::CaptureStdout();
    // The refused second opening leaves the first in force, so one close is still due, and it
    // prints nothing.
    Y3D_close();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

using Y3d2d = Y3dTest;

// Corners go round top-left, bottom-left, bottom-right, top-right.
TEST_F(Y3d2d, RectanglesSendTheirCornersInOrder)
{
    // Each corner has its own colour, so a swapped pair shows even where two corners share an x or
    // a y.
    const uint32_t colours[4] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
    Y3D_drawGradientRect(10, 20, 5, 30, 40, colours);
    ASSERT_EQ(cliprecord().quads.size(), 4u);
    // The sizes are added to the place: 10 + 30 = 40 on the right and 20 + 60 - 20 = 60 at the
    // bottom. The third argument, 5, does not reach the vertices, whose z stays 0.
    const float xs[4] = {10, 10, 40, 40}, ys[4] = {20, 60, 60, 20};
    for (int i = 0; i < 4; i++) {
        const BlinthVertex &v = cliprecord().quads[(size_t)i];
        EXPECT_EQ(v.x, xs[i]);
        EXPECT_EQ(v.y, ys[i]);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.w, 1.0f);
        EXPECT_EQ(v.colour, colours[i]);
        EXPECT_EQ(v.second, 0u);
    }
    // The three states must come directly after one another, in this order.
    EXPECT_NE(stub_.log().find("setstate 10 2\nsetstate 2 0\nsetstate 40 7\n"), std::string::npos) << stub_.log();
}

// At 8 bits a see-through colour takes the translucency index, an opaque
// one the nearest palette index (0 before a palette is built) under its own
// alpha, which the driver's blend state reads.
TEST_F(Y3d2d, EightBitRectanglesTakePaletteIndexes)
{
    // SetUp chose 16 bits; this switches the same display to 8 before anything is drawn.
    display(8);
    // The limit lies between alpha 0xC0 and 0xC1. 0xC0FFFFFF still becomes the bare index 254,
    // while 0xC1FFFFFF keeps its alpha over index 0, giving 0xC1000000.
    struct Case {
        uint32_t colour, index;
    } cases[] = {{0x80000000u, 254}, {0xC0FFFFFFu, 254}, {0xC1FFFFFFu, 0xC1000000u}, {0xFF123456u, 0xFF000000u}};
    for (const Case &c : cases) {
        // Emptied for each case, so the count of four belongs to this draw alone.
        cliprecord() = {};
        Y3D_drawRect(0, 0, 0, 8, 8, c.colour);
        ASSERT_EQ(cliprecord().quads.size(), 4u);
        for (const BlinthVertex &v : cliprecord().quads)
            EXPECT_EQ(v.colour, c.index) << std::hex << c.colour;
    }
}

TEST_F(Y3d2d, ShapesSampleTheirSlotFromTheTexelCentres)
{
    // A 16 x 16 slot at (32, 16) on a 64 x 32 page. The offsets and page sizes differ between the
    // axes, so mixing up u and v gives wrong numbers.
    static const char PAGE[] = "TPAGE\n{\nNAME=p\nWIDTH=64\nHEIGHT=32\nTYPE=RGB_565\nTSLOT\n{\nNAME=s\nWIDTH=16\n"
                               "HEIGHT=16\nUOFFSET=32\nVOFFSET=16\n}\n}\n}\n";
    TPAGE_init(1, 1);
    ASSERT_EQ(TPAGE_load(PAGE, (uint32_t)std::strlen(PAGE), 0), 1);
    // The handle is set by hand, so that "settexture 9" in the log can be tied to this page.
    TPAGE_getSlot(0)->page->texture = 9;
    struct Case {
        float half, left, right, top, bottom;
    } cases[] = {
        {0.0f, (4 + 32) / 64.0f, (4 + 32 + 8) / 64.0f, (2 + 16) / 32.0f, (2 + 16 + 4) / 32.0f},
        {0.5f, (4.5f + 32) / 64.0f, (4.5f + 32 + 7) / 64.0f, (2.5f + 16) / 32.0f, (2.5f + 16 + 3) / 32.0f},
    };
    // The shape covers 8 x 4 texels from (4, 2) of the slot. With no pixel centre u runs from
    // 36/64 to 44/64; with a half it runs from 36.5/64 to 43.5/64, half a texel in at each end, so
    // the span is 7 texels and not 8.
    for (const Case &c : cases) {
        WORLD_view().pixelCentreX = WORLD_view().pixelCentreY = c.half;
        cliprecord() = {};
        Y3D_drawShape(0, 0, 0, 8, 4, 0, 4, 2, 8, 4);
        ASSERT_EQ(cliprecord().quads.size(), 4u);
        const float us[4] = {c.left, c.left, c.right, c.right}, vs[4] = {c.top, c.bottom, c.bottom, c.top};
        for (int i = 0; i < 4; i++) {
            EXPECT_FLOAT_EQ(cliprecord().quads[(size_t)i].u, us[i]) << c.half << " corner " << i;
            EXPECT_FLOAT_EQ(cliprecord().quads[(size_t)i].v, vs[i]) << c.half << " corner " << i;
            EXPECT_EQ(cliprecord().quads[(size_t)i].colour, 0xFFFFFFFFu);
        }
    }
    EXPECT_NE(stub_.log().find("settexture 9\n"), std::string::npos);
    // The world view is shared, so the pixel centre goes back to 0 for the tests that follow.
    WORLD_view().pixelCentreX = WORLD_view().pixelCentreY = 0;
    TPAGE_shutdown();
}

TEST_F(Y3dTest, FramesBeginOnTheHiddenPageAndEndWithAFlip)
{
    Y3D_selectCamera(1);
    // Width and height come first, then left and top. The centre is 10 + 200 / 2 = 110 and 20 +
    // 100 / 2 = 70, and the clip runs to 210 and 120.
    Y3D_setCameraViewport(200, 100, 10, 20);
    // Read before the frame, because the count is compared as a step of one and not as a fixed
    // number.
    int32_t frames = Y3D_frameCount();
    Y3D_beginFrame();
    float cx, cy;
    Y3D_projectionCentre(&cx, &cy);
    EXPECT_EQ(cx, 110.0f);
    EXPECT_EQ(cy, 70.0f);
    EXPECT_EQ(Y3D_frameCount(), frames + 1);
    EXPECT_NE(stub_.log().find("clip 10 20 210 120\n"), std::string::npos) << stub_.log();
    EXPECT_NE(stub_.log().find("window 2\n"), std::string::npos);
    // Emptied so that the log after the end of the frame can be compared whole: the window is
    // flushed before the page flips.
    stub_.clearlog();
    Y3D_resetStatistics();
    uint32_t cycles = Y3D_statisticCycles();
    Y3D_endFrame();
    EXPECT_EQ(stub_.log(), "flushwindow\npageflip\n");
    // Ending a frame sets the frame count to zero and closes one statistic cycle.
    EXPECT_EQ(Y3D_frameCount(), 0);
    EXPECT_EQ(Y3D_statisticCycles(), cycles + 1);
    Y3D_selectCamera(0);
}

} // namespace
