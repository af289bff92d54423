// The introduction as movieplay draws it: frames 0, 12 and the last at
// zooms 0 and 3 into a 16-bit window, against their goldens.
#include "tools/movieplay/movieframes.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/movie/movie_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the introduction in memory from its script, reads it back and draws its frames against
// goldens, so the script, the artist, the writer and the reader all bear on the pictures. A second
// test gives the reader broken byte strings and checks the reason for each refusal.
TEST(MovieplayGolden, IntroductionFrames)
{
    std::string script = std::string(ZANT_GOLDEN_DIR) + "/../../assets/video/intro.txt", error;
    std::vector<uint8_t> text, bytes;
    MovieScript parsed;
    MovieArtist artist;
    ASSERT_TRUE(ZDCLI_readfile(script, &text, &error)) << error;
    ASSERT_TRUE(MOVIESCRIPT_parse(std::string(text.begin(), text.end()), script, &parsed, &error)) << error;
    ASSERT_TRUE(MOVIEDRAW_open(&artist, &error)) << error;
    ASSERT_TRUE(MOVIEW_build(parsed, &artist, &bytes, &error)) << error;
    MovieFile movie;
    ASSERT_TRUE(MOVIEF_read(bytes, &movie, &error)) << error;
    for (int zoom : {0, 3}) {
        std::vector<ImagePicture> frames;
        ASSERT_TRUE(MOVIEF_frames(movie, zoom, 16, &frames, &error)) << error;
        ASSERT_EQ((int)frames.size(), MOVIESCRIPT_frames(parsed));
        // These index frames directly, so the script must keep at least 13 frames for number 12 to
        // exist.
        for (size_t n : {(size_t)0, (size_t)12, frames.size() - 1}) {
            // The final frame is named by its place, as in movieplay_intro_z3_last, so its golden
            // keeps its name when the movie's length changes.
            std::string name = "movieplay_intro_z" + std::to_string(zoom) + "_" +
                               (n + 1 == frames.size() ? std::string("last") : std::to_string(n));
            std::string report;
            EXPECT_TRUE(IMAGEIO_golden(name, frames[n], 0, 0, &report)) << report;
        }
    }
}

TEST(MovieplayGolden, RefusesCutAndForeignFiles)
{
    std::vector<uint8_t> keyOnly = {'M', 'A', 'D', 'm', 32, 0, 0, 0};
    // The size field says 32 and the buffer is filled to 32, so the size agrees and the refusal is
    // for the missing key frame.
    keyOnly.resize(32, 0);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        const char *says;
    } cases[] = {
        {"cut head", {'S', 'C', 'H', 'l', 40}, "cut"},
        {"runs past the end", {'S', 'C', 'H', 'l', 40, 0, 0, 0}, "past the end"},
        {"predicted first", keyOnly, "not a key frame"},
        {"no frame", {'S', 'C', 'E', 'l', 8, 0, 0, 0}, "no frame"},
    };
    for (const Case &c : cases) {
        MovieFile movie;
        std::string error;
        EXPECT_FALSE(MOVIEF_read(c.bytes, &movie, &error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
