// The set plays' data: the shipped archive loads whole, and every way a play
// can be damaged is refused at load, reported, and never offered.
#include "game/match/setplay.h"
#include "game/match/setplay/playfile.h"
#include "tests/game/match/setplay/setplay_data.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A corner play (group 2): a director that ends and one track with a move.
const char *kCorner = R"(play 12
variant 0 origin 12 mirror 1
director
  end
track role 12
  point a offset 10 20
  point b offset 30 40
  move a
  wait 200
  end
)";

class PlayFileTest : public HeapZeroTest {};

TEST_F(PlayFileTest, TheShippedPlaysAllLoad)
{
    std::vector<uint8_t> archive = SPTEST_archive();
    SETPLAY_loadScripts(archive.data(), archive.size());
    for (int n = 0; n < SETPLAY_ENTRIES; n++)
        EXPECT_TRUE(SETPLAY_isLoaded(n)) << n;
    SETPLAY_reset();
}

TEST_F(PlayFileTest, DamagedPlaysAreRefused)
{
    // Offsets in the corner play: variant at 8, director header at 24, the
    // track record at 36, the director's commands at 60, the track's path
    // data at 68 (points a, b) and its commands at 116 (move, wait, end).
    std::vector<uint8_t> good = SPTEST_play(kCorner);
    const char *why = nullptr;
    ASSERT_EQ(PLAYFILE_check(good.data(), good.size(), SETPLAY_GROUP_CORNER, &why), 1) << why;
    ASSERT_EQ(PLAYFILE_u32(good.data(), 116), (uint32_t)PLAYOP_MOVE);
    struct Case {
        const char *name;
        size_t at;
        uint32_t value;
        const char *reason;
    };
    const Case cases[] = {
        {"eight tracks", 8 + 8, 8, "more than seven player tracks"},
        {"a command of size 0", 60 + 4, 0, "shorter than its arguments"},
        {"a command leaving the play", 116 + 20 + 4, 4000, "runs past"},
        {"a chain looping", 68 + 20, 68 - 8, "loops"},
        {"a chain leaving its path data", 68 + 20, 500, "outside its track's path data"},
        {"a move's first point outside", 116 + 16, 2, "outside its track's path data"},
        {"the variant table outside", 0, 5000, "variant table"},
        {"a director outside", 8, 9000, "director header"},
        {"a quarter turn", 116 + 10, 256, "quarter turn"},
        {"a turn behind him", 116 + 10, 300, "quarter turn"},
        {"a turn of -256", 116 + 10, 0xFF00, "quarter turn"},
        {"a step far off the pitch", 68 + 12, 2147483616u, "further than any pitch"},
        {"a sideways step far off the pitch", 68 + 16, 0x80000000u, "further than any pitch"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.at == 116 + 10) {
            bad[c.at] = (uint8_t)c.value;
            bad[c.at + 1] = (uint8_t)(c.value >> 8);
        } else {
            SPTEST_put32(bad, c.at, c.value);
        }
        why = nullptr;
        EXPECT_EQ(PLAYFILE_check(bad.data(), bad.size(), SETPLAY_GROUP_CORNER, &why), 0) << c.name;
        ASSERT_NE(why, nullptr) << c.name;
        EXPECT_NE(std::strstr(why, c.reason), nullptr) << c.name << ": " << why;
        // Loaded as entry 12 of an archive, the play is refused and the
        // others stay.
        std::vector<uint8_t> archive = SPTEST_archive(12, bad);
        SETPLAY_loadScripts(archive.data(), archive.size());
        EXPECT_FALSE(SETPLAY_isLoaded(12)) << c.name;
        EXPECT_TRUE(SETPLAY_isLoaded(13)) << c.name;
    }
    // Every cut of the play short of its end is refused, never read past.
    for (size_t n = 0; n < good.size(); n++)
        EXPECT_EQ(PLAYFILE_check(good.data(), n, SETPLAY_GROUP_CORNER, nullptr), 0) << n;
    SETPLAY_reset();
}

TEST_F(PlayFileTest, APlayLargerThanTheBufferIsRefused)
{
    std::vector<uint8_t> big = SPTEST_play(kCorner);
    big.resize(SETPLAY_BUFFER + 1);
    std::vector<uint8_t> archive = SPTEST_archive(12, big);
    SETPLAY_loadScripts(archive.data(), archive.size());
    EXPECT_FALSE(SETPLAY_isLoaded(12));
    EXPECT_TRUE(SETPLAY_isLoaded(11));
    // No data: no play at all.
    SETPLAY_loadScripts(nullptr, 0);
    EXPECT_FALSE(SETPLAY_isLoaded(0));
    // A damaged archive: every play refused.
    archive.resize(40);
    SETPLAY_loadScripts(archive.data(), archive.size());
    EXPECT_FALSE(SETPLAY_isLoaded(0));
    SETPLAY_reset();
}

TEST(SetPlaySource, BadSourcesAreRefusedByLine)
{
    struct Case {
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {"variant 0 origin 12 mirror 1\n", "test:1: a source begins with \"play N\""},
        {"play 18\n", "test:1: play must be from 0 to 17"},
        {"play 12\nvariant 0 origin 12 mirror 1\ndirector\n  end\ntrack role 12\n  move nowhere\n  end\n",
         "test:6: no point \"nowhere\" in this block"},
        {"play 12\nvariant 0 origin 12 mirror 1\ndirector\n  wait 3\n", "test:3: a block's commands end with"},
        {"play 12\nvariant 0 origin 12 mirror 1\ndirector\n  end\ntrack role 12\n  point a offset 0 0\n"
         "  move a turn 256\n  end\n",
         "test:7: a move's turn must be from -255 to 255"},
        {"play 0\nvariant 0 origin 12 mirror 1\ndirector\n  end\n", "test:5: play 0 needs 4 variants"},
        {"play 12\nvariant 0 origin 12 mirror 1\ndirector\n  jump\n", "test:4: unknown command \"jump\""},
        {"play 12\nvariant 0 origin 12 mirror 1\n", "test:2: variant 0 has no \"director\""},
    };
    for (const Case &c : cases) {
        SetPlaySource s;
        std::string error;
        EXPECT_FALSE(SPSRC_parse(c.text, "test", &s, &error)) << c.text;
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error) << error;
    }
}

} // namespace
