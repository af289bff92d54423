// PNG pictures: the three surface formats written and read back, damaged
// files refused with a reason, and the comparison's tolerance.
#include "tools/imageio/imageio.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Writes small pictures as PNG files in a temporary folder, reads them back, and checks that
// damaged files and null pixels are refused. IMAGEIO_picture turns a surface into the ARGB form
// that IMAGEIO_read also gives, so IMAGEIO_compare can set the two side by side. The comparison
// has its own test, since the round trip relies on it.
TEST(ImageIo, EachFormatRoundTripsAsArgb)
{
    TempFolder folder;
    uint32_t palette[256];
    // Alpha falls as the index rises, so a lost alpha shows: entry 1 is 0xFE010203.
    for (int i = 0; i < 256; i++)
        palette[i] = (uint32_t)(255 - i) << 24 | (uint32_t)i * 0x010203u;
    const uint8_t indexes[2][3] = {{0, 1, 255}, {7, 128, 3}};
    const uint16_t rgb565[2][3] = {{0x0000, 0xF800, 0x07E0}, {0x001F, 0xFFFF, 0x8410}};
    const uint32_t argb[2][3] = {{0xFF000000u, 0x80FF0000u, 0x00000000u}, {0xFFFFFFFFu, 0x12345678u, 0xFF00FF00u}};
    const ImagePixels cases[] = {
        {indexes, 3, 2, 3, IMAGEIO_INDEX8, palette},
        {rgb565, 3, 2, 6, IMAGEIO_RGB565, nullptr},
        {argb, 3, 2, 12, IMAGEIO_ARGB8888, nullptr},
    };
    for (const ImagePixels &in : cases) {
        std::string path = folder.file("picture.png"), error;
        ASSERT_TRUE(IMAGEIO_write(path, in, &error)) << error;
        ImagePicture back;
        ASSERT_TRUE(IMAGEIO_read(path, &back, &error)) << error;
        ImagePicture expected = IMAGEIO_picture(in);
        PictureDiff diff = IMAGEIO_compare(back, expected, 0);
        EXPECT_TRUE(diff.samesize) << in.format;
        EXPECT_EQ(diff.bad, 0) << in.format;
    }
    // The round trip's expected picture uses this same widening, so fixed values check it here. In
    // 0x8410 red is 16, and 16 << 3 | 16 >> 2 is 0x84; green is 32, and 32 << 2 | 32 >> 4 is 0x82.
    EXPECT_EQ(IMAGEIO_picture(cases[1]).argb[1], 0xFFFF0000u) << "5:6:5 widened by repeating the top bits";
    EXPECT_EQ(IMAGEIO_picture(cases[1]).argb[5], 0xFF848284u);
}

TEST(ImageIo, DamagedFilesAreRefusedWithAReason)
{
    TempFolder folder;
    const uint32_t argb[4] = {1, 2, 3, 4};
    std::string path = folder.file("whole.png"), error;
    ASSERT_TRUE(IMAGEIO_write(path, {argb, 2, 2, 8, IMAGEIO_ARGB8888, nullptr}, &error));
    std::vector<uint8_t> bytes = folder.read("whole.png");
    ASSERT_GT(bytes.size(), 40u);
    folder.write("cut.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + (long)bytes.size() / 2));
    folder.write("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'});
    std::vector<uint8_t> flipped = bytes;
    flipped[bytes.size() - 20] ^= 0xFF; // inside the image data: its checksum fails
    folder.write("flipped.png", flipped);
    for (const char *name : {"cut.png", "text.png", "flipped.png", "missing.png"}) {
        ImagePicture picture;
        // A width left over from before, so the check for 0 below shows that the failed read
        // cleared it.
        picture.width = 9;
        error.clear();
        EXPECT_FALSE(IMAGEIO_read(folder.file(name), &picture, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(picture.width, 0) << name << ": nothing half-read";
        EXPECT_TRUE(picture.argb.empty()) << name;
    }
    // Null pixels must be refused without leaving a file behind.
    EXPECT_FALSE(IMAGEIO_write(folder.file("none.png"), {nullptr, 2, 2, 8, IMAGEIO_ARGB8888, nullptr}, &error));
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.png")));
}

TEST(ImageIo, ComparisonCountsPixelsBeyondTheTolerance)
{
    ImagePicture a, b;
    a.width = b.width = 3;
    a.height = b.height = 1;
    a.argb = {0xFF101010u, 0xFF202020u, 0xFF303030u};
    b.argb = {0xFF101011u, 0xFF202022u, 0xFF303030u};
    // Blue differs by 1 in the first pixel and by 2 in the second, so a step of 1 leaves one bad
    // pixel and a step of 2 none; worst reports the 2.
    EXPECT_EQ(IMAGEIO_compare(a, b, 1).bad, 1);
    EXPECT_EQ(IMAGEIO_compare(a, b, 2).bad, 0);
    EXPECT_EQ(IMAGEIO_compare(a, b, 0).worst, 2);
    b.width = 1;
    EXPECT_FALSE(IMAGEIO_compare(a, b, 0).samesize);
}

} // namespace
