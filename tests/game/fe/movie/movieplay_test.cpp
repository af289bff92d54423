// The movie player: its tables and clock on their own, then small movies
// played headless from files through the engine stream, on a clock the
// test moves.
#include "game/fe/movie/movie.h"

#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "engine/movie/mad.h"
#include "game/fe/zone/zone.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/movie/mad_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The zoom rises at 100, at most 166, and 200 million Hz; the second value becomes 1 from
// 999999000 Hz on. The values on both sides of a limit pin it down, as 199999999 and 200000000 do.
TEST(MoviePlayRules, SpeedTable)
{
    struct Case {
        int64_t hz;
        int32_t zoom, unreferenced;
    } cases[] = {{90000000, 0, 0},  {100000000, 1, 0}, {150000000, 1, 0},  {166000000, 2, 0},
                 {199999999, 2, 0}, {200000000, 3, 0}, {999998999, 3, 0},  {999999000, 3, 1},
                 {1200000000, 3, 1}};
    for (const Case &c : cases) {
        // The speed function never gives -1, so a value it failed to write would show.
        int32_t zoom = -1, unreferenced = -1;
        MOVIE_speed(c.hz, &zoom, &unreferenced);
        EXPECT_EQ(zoom, c.zoom) << c.hz;
        EXPECT_EQ(unreferenced, c.unreferenced) << c.hz;
    }
}

// Entries 2 and 4 depend on the locale and share their two files; the others are asked for one
// locale each. An index outside 0 to 4 gives null, which MOVIE_play has to turn into a refusal.
TEST(MoviePlayRules, MovieTableFollowsTheLocale)
{
    struct Case {
        int32_t index, northamerica;
        const char *name;
    } cases[] = {{0, 1, "data\\video\\qologo.mad"}, {1, 0, "data\\video\\intro.mad"},
                 {2, 1, "data\\video\\cross.mad"},  {2, 0, "data\\video\\crosse.mad"},
                 {3, 0, "data\\video\\credits.mad"}, {4, 1, "data\\video\\cross.mad"},
                 {4, 0, "data\\video\\crosse.mad"}};
    for (const Case &c : cases)
        EXPECT_STREQ(MOVIE_name(c.index, c.northamerica), c.name) << c.index;
    EXPECT_EQ(MOVIE_name(5, 1), nullptr);
    EXPECT_EQ(MOVIE_name(-1, 1), nullptr);
}

// A 320 x 240 picture at zoom 0 is centred on 640 x 480 at (640 - 320) / 2 = 160 and (480 - 240) /
// 2 = 120. At zoom 1 and 3 the corner is 0, 0. Entry 3 keeps the position passed in, here 7, 9.
TEST(MoviePlayRules, PlacementCentresAllButTheCredits)
{
    struct Case {
        int32_t index, zoom, x, y;
    } cases[] = {{1, 3, 0, 0}, {1, 0, 160, 120}, {0, 1, 0, 0}, {3, 3, 7, 9}, {3, 0, 7, 9}};
    for (const Case &c : cases) {
        int32_t x = 7, y = 9;
        MOVIE_place(c.index, c.zoom, 640, 480, 320, 240, &x, &y);
        EXPECT_EQ(x, c.x) << c.index << " zoom " << c.zoom;
        EXPECT_EQ(y, c.y) << c.index << " zoom " << c.zoom;
    }
}

// The clock stands at 1500 - 1000 = 500, and the audio position differs from it by the amount
// given. That difference adds to the drift. At 264 it is just kept; at 300 the base moves by 37
// towards the audio and the drift starts again at 0, so the time returned is 537, or 463 when the
// audio is behind.
TEST(MoviePlayRules, AudioAheadPullsTheClock)
{
    struct Case {
        int32_t ahead, base, drift;
    } cases[] = {{300, 1000 - 37, 0}, {200, 1000, 200}, {-300, 1000 + 37, 0}, {264, 1000, 264}};
    for (const Case &c : cases) {
        MovieClock clock{1000, 0, 0};
        int32_t now = MOVIE_clocknow(&clock, 1500, 500 + c.ahead);
        EXPECT_EQ(clock.base, c.base) << c.ahead;
        EXPECT_EQ(clock.drift, c.drift) << c.ahead;
        EXPECT_EQ(now, 1500 - c.base) << c.ahead;
    }
    // A position that has not moved is not counted again.
    MovieClock clock{0, 0, 0};
    // The first call adds 200 - 100 = 100. The second brings the same audio position, so the drift
    // stays 100 instead of growing to 200.
    MOVIE_clocknow(&clock, 100, 200);
    MOVIE_clocknow(&clock, 100, 200);
    EXPECT_EQ(clock.drift, 100);
}

// Frames of a small moving picture, coded by the project's encoder.
struct Built {
    std::vector<uint8_t> bytes;
};

// Appends a chunk: four characters of tag, the size in four bytes with the lowest first, then the
// body. The size includes these eight bytes, so a body of 8 is written as 16. The tag must have at
// least four characters.
void putChunk(std::vector<uint8_t> *out, const char *tag, const std::vector<uint8_t> &body)
{
    uint32_t size = (uint32_t)(8 + body.size());
    out->insert(out->end(), tag, tag + 4);
    for (int i = 0; i < 4; i++)
        out->push_back((uint8_t)(size >> (8 * i)));
    out->insert(out->end(), body.begin(), body.end());
}

// Builds a whole movie file in memory, one frame for each kind in the list. With audioFirst a
// sound chunk with a zeroed body stands before the first picture.
std::vector<uint8_t> movie(const std::vector<MadFrameKind> &kinds, int32_t width = 32, int32_t height = 32,
                           bool audioFirst = false)
{
    std::vector<uint8_t> out;
    if (audioFirst)
        putChunk(&out, "SCHl", std::vector<uint8_t>(8, 0));
    MadEncoder e;
    e.width = width, e.height = height, e.quantiser = 4;
    // The upper 16 bits hold whole milliseconds, the lower ones the fraction.
    e.duration = 100u << 16; // 100 ms a frame
    for (size_t n = 0; n < kinds.size(); n++) {
        // One 32-bit word holds two pixels, so a row of 32 pixels takes 16 words.
        std::vector<uint32_t> frame((size_t)width / 2 * height);
        // The two upper bytes run through 0 to 99 and the two lower stay at 0x40. Each frame
        // shifts the pattern by three words, so a predicted frame differs from the one before it.
        for (size_t i = 0; i < frame.size(); i++)
            frame[i] = (uint32_t)((i + n * 3) % 100) * 0x01010000u | 0x4040u;
        // One encoder goes through all the frames, as a predicted frame is coded against an
        // earlier picture.
        MADENC_frame(&e, frame.data(), kinds[n], &out);
    }
    return out;
}

// The time in milliseconds that the player sees. It moves only where a test adds to it, so the
// tests do not depend on how fast they run.
int32_t g_now = 0;
int32_t testClock()
{
    return g_now;
}

// Gives the player a temporary folder as its working directory, since the movie names are relative
// to it. The tests install files there, start a movie by its number and step it on the test clock.
class MoviePlay : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        ASSERT_TRUE(folder.ok());
        std::filesystem::create_directories(folder.file("data/video"));
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        // Set before FILESYS_init, so that the file system gets a user folder inside the temporary
        // one and not the real one.
        setenv("ZANT_USER_DIR", folder.file("home").c_str(), 1);
        ASSERT_EQ(FILESYS_init(0, 0, 0), 1);
        g_now = 0;
        MOVIE_setclock(testClock);
        // The player marks what it draws for the front end's redraw.
        ZONE_init(nullptr, 16);
    }
    void TearDown() override
    {
        // Tests may end with a movie still playing. It is stopped and its buffers freed while the
        // file system it streams from is still up; the working directory is put back before the
        // temporary folder goes.
        MOVIE_stop(nullptr);
        MOVIE_free();
        MOVIE_setclock(nullptr);
        ZONE_free();
        FILESYS_shutdown();
        unsetenv("ZANT_USER_DIR");
        std::filesystem::current_path(previous);
        HeapZeroTest::TearDown();
    }
    void install(const char *name, const std::vector<uint8_t> &bytes)
    {
        folder.write(std::string("data/video/") + name, bytes);
    }
    // Steps until the result is 1 (or the step limit), the clock moving
    // 20 ms a step: the steps taken.
    int32_t playOut(MovieRequest *r, int32_t limit = 500)
    {
        for (int32_t i = 0; i < limit; i++) {
            g_now += 20;
            MOVIE_step(r);
            if (r->result == 1)
                return i + 1;
        }
        return limit;
    }
    TempFolder folder;
    std::filesystem::path previous;
};

// Key frames stand at 0 and 4. No other frame is predicted from the unreferenced ones at 2 and 6.
const std::vector<MadFrameKind> EIGHT = {MAD_FRAMEKEY,          MAD_FRAMEPREDICTED, MAD_FRAMEUNREFERENCED,
                                         MAD_FRAMEPREDICTED,    MAD_FRAMEKEY,       MAD_FRAMEPREDICTED,
                                         MAD_FRAMEUNREFERENCED, MAD_FRAMEPREDICTED};

// The result is 0 while the movie plays and 1 once it has ended. At 20 ms a step, 800 ms are 40
// steps, and at most five more are allowed for the end to be noticed.
TEST_F(MoviePlay, PlaysToTheEndWithoutSound)
{
    install("intro.mad", movie(EIGHT));
    MovieRequest r{};
    r.movie = 1;
    MOVIE_play(&r);
    ASSERT_EQ(r.result, 0);
    // Eight frames of 100 ms: the movie ends once the clock passes 800 ms.
    int32_t steps = playOut(&r);
    EXPECT_EQ(r.result, 1);
    EXPECT_GE(steps * 20, 800);
    EXPECT_LE(steps * 20, 900);
}

// The first chunk is not a picture, so the player has to pass over it to find the first frame and
// its size.
TEST_F(MoviePlay, AMovieStartingWithSoundStillStarts)
{
    install("qologo.mad", movie(EIGHT, 32, 32, true));
    MovieRequest r{};
    r.movie = 0;
    MOVIE_play(&r);
    EXPECT_EQ(r.result, 0);
}

TEST_F(MoviePlay, RefusalsWriteResultOne)
{
    std::vector<uint8_t> predictedFirst = movie(EIGHT);
    // Only the tag of the first frame changes. There is no earlier picture to predict it from, so
    // the movie cannot start.
    std::memcpy(predictedFirst.data(), "MADm", 4);
    std::vector<uint8_t> oddWidth = movie(EIGHT), tooBig = movie({MAD_FRAMEKEY});
    // Macroblocks are 16 pixels wide, and 40 is two and a half of them. MAD_WIDTH counts from the
    // start of the chunk, which is the start of the file here.
    oddWidth[MAD_WIDTH] = 40;
    // The sizes are stored with the low byte first: 0, 2 is a width of 512 and 0, 1 a height of
    // 256.
    tooBig[MAD_WIDTH] = 0, tooBig[MAD_WIDTH + 1] = 2, tooBig[MAD_HEIGHT] = 0, tooBig[MAD_HEIGHT + 1] = 1;
    std::vector<uint8_t> negative = movie(EIGHT);
    // The low byte stays 32, so the height becomes 0xFF20, which is -224 as a signed 16-bit
    // number.
    negative[MAD_HEIGHT + 1] = 0xFF;
    struct Case {
        const char *what;
        int32_t index;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"missing file", 1, {}},
        {"first frame predicted", 1, predictedFirst},
        {"width not whole macroblocks", 1, oddWidth},
        {"frame larger than a buffer", 1, tooBig},
        {"negative height", 1, negative},
        {"no such movie", 7, movie(EIGHT)},
    };
    for (const Case &c : cases) {
        // Cases share the file name, so the last one's file is removed first. The case with number
        // 7 does install a good file, which shows that the number alone is refused.
        std::filesystem::remove(folder.file("data/video/intro.mad"));
        if (!c.bytes.empty())
            install("intro.mad", c.bytes);
        MovieRequest r{};
        r.movie = c.index;
        MOVIE_play(&r);
        EXPECT_EQ(r.result, 1) << c.what;
    }
}

// Three good frames, a key frame without data, then eight good ones. The player must stop at the
// damaged frame and not go on at the next key frame.
TEST_F(MoviePlay, DamagedFrameEndsTheMovie)
{
    std::vector<uint8_t> bytes = movie({MAD_FRAMEKEY, MAD_FRAMEPREDICTED, MAD_FRAMEPREDICTED});
    // A key frame whose bit stream is cut to nothing: no code reads from zeros.
    std::vector<uint8_t> cut(MAD_BITS - 8, 0);
    // This is the chunk's body, which lacks the eight bytes of tag and size, hence the - 8. Width
    // and height are valid, so the frame fails on its data and not on its size.
    cut[MAD_WIDTH - 8] = 32, cut[MAD_HEIGHT - 8] = 32;
    putChunk(&bytes, "MADk", cut);
    std::vector<uint8_t> after = movie(EIGHT);
    bytes.insert(bytes.end(), after.begin(), after.end());
    install("intro.mad", bytes);
    MovieRequest r{};
    r.movie = 1;
    MOVIE_play(&r);
    ASSERT_EQ(r.result, 0);
    // Twelve frames of 100 ms, but the fourth ends it while priming.
    EXPECT_LE(playOut(&r, 50), 2);
    EXPECT_EQ(r.result, 1);
}

// The largest free block is the same after a second play in mid-movie, so the buffers of the first
// are used again and no second set is allocated.
TEST_F(MoviePlay, PlayingAgainKeepsTheBuffers)
{
    install("intro.mad", movie(EIGHT));
    MovieRequest r{};
    r.movie = 1;
    MOVIE_play(&r);
    ASSERT_EQ(r.result, 0);
    MOVIE_step(&r);
    int32_t free = MEM_largestfree();
    MOVIE_play(&r);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(MEM_largestfree(), free);
    playOut(&r);
    EXPECT_EQ(r.result, 1);
}

TEST_F(MoviePlay, BuffersThatCannotBeHadFailTheFirstPlay)
{
    install("intro.mad", movie(EIGHT));
    // Leave less than the six frame buffers need.
    void *hog = MEM_alloc("hog", MEM_largestfree() - 1000000, 0);
    ASSERT_NE(hog, nullptr);
    int32_t free = MEM_largestfree();
    MovieRequest r{};
    r.movie = 1;
    MOVIE_play(&r);
    EXPECT_EQ(r.result, 1);
    // What was had is given back.
    EXPECT_EQ(MEM_largestfree(), free);
    MEM_free(hog);
    // The same request works once there is room: a failed play leaves nothing behind that blocks
    // the next.
    MOVIE_play(&r);
    EXPECT_EQ(r.result, 0);
}

// Entry 1 repeats because it is asked to, entry 3 without being asked. 120 steps of 20 ms are 2400
// ms, three times the 800 ms of the movie. Such a movie does not end by itself, so it is stopped
// before the next case.
TEST_F(MoviePlay, RepeatAndTheCreditsPlayAgain)
{
    install("intro.mad", movie(EIGHT));
    install("credits.mad", movie(EIGHT));
    struct Case {
        int32_t index, repeat;
    } cases[] = {{1, 1}, {3, 0}};
    for (const Case &c : cases) {
        MovieRequest r{};
        r.movie = c.index, r.repeat = c.repeat, r.x = 5, r.y = 6;
        MOVIE_play(&r);
        ASSERT_EQ(r.result, 0);
        // Three times the movie's length and still playing.
        EXPECT_EQ(playOut(&r, 120), 120) << c.index;
        EXPECT_EQ(r.result, 0) << c.index;
        MOVIE_stop(&r);
    }
}

// The first step takes frames 0 to 5. Of 6 to 19 the key frames are 8, 12 and 16, so few decodes
// are left.
TEST_F(MoviePlay, LateFramesAreDroppedToTheNextKeyFrame)
{
    // Twenty frames, key frames every fourth: once primed, a clock far
    // ahead lets the player skip to the end instead of decoding every frame.
    std::vector<MadFrameKind> kinds;
    for (int i = 0; i < 20; i++)
        kinds.push_back(i % 4 == 0 ? MAD_FRAMEKEY : MAD_FRAMEPREDICTED);
    install("intro.mad", movie(kinds));
    MovieRequest r{};
    r.movie = 1;
    MOVIE_play(&r);
    ASSERT_EQ(r.result, 0);
    MOVIE_step(&r); // primes six frames
    g_now += 100000;
    int32_t steps = 0;
    // The clock stands still in this loop, so the end is reached by dropping late frames and not
    // by waiting. The bound of 100 keeps a player that never ends from hanging the test.
    while (r.result == 0 && steps < 100) {
        MOVIE_step(&r);
        steps++;
    }
    EXPECT_EQ(r.result, 1);
    // Fourteen frames left; only the key frames among them are decoded.
    EXPECT_LE(steps, 8);
}

} // namespace
