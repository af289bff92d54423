// The clips compiled from assets/motions: the compiler and the decoder agree
// to the rotation quantum, and the clips hold what the match reads from them
// (root heights, contact points and heights, events, mirror images).
#include "engine/file/big.h"
#include "game/motion/face.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_keys.h"
#include "game/motion/motion_pose.h"
#include "tests/game/motion/motion_fixture.h"
#include "tests/support/source_tree.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/motion_script.h"
#include "tools/zantdata/motions_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace {

// Used two ways: the fixture hands the whole directory to MOTIONS_compile, while the compiler test
// lists it and parses each script itself.
const std::string kScripts = sourcetree("assets/motions").string();

// Each test compiles the scripts afresh in memory and binds the result, so it measures the clips
// as the game would read them. The helpers look clips up by name, sample them through the runtime
// decoder and turn 16.16 fixed point into doubles. A failed assertion in SetUp keeps the test body
// from running on half-bound data.
class ClipTest : public MotionTest {
protected:
    void SetUp() override
    {
        MotionTest::SetUp();
        std::string error;
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(MOTIONS_compile(kScripts, &bytes, &error)) << error;
        archive.assign(bytes.begin(), bytes.end());
        std::vector<std::string> names;
        char name[64];
        // The loop ends at the first index BIG_entryname refuses. The names kept are the count
        // that the directory and the bind must both reach below.
        for (int32_t i = 0; BIG_entryname(archive.data(), archive.size(), i, name, sizeof name); i++) {
            // '!' entries are face clip lists, not motions.
            if (name[0] != '!')
                names.push_back(name);
        }
        // The directory is made from the archive's own motion names, so a clip added to the
        // scripts needs no change here.
        directory = MOTW_directory(names);
        ASSERT_EQ(MOTION_setDirectory(directory.data(), directory.size()), (int32_t)names.size());
        MOTION_markAllMissing();
        ASSERT_EQ(MOTION_bindArchive(archive.data(), archive.size()), (int32_t)names.size());
        ASSERT_EQ(MOTION_bindDefaultPose(nullptr), 1);
        // The list left out of names above is still in the archive, and binding the archive must
        // have picked it up.
        ASSERT_EQ(FACE_boundLists(), 1);
    }

    double rootHeight(const char *name, int32_t time)
    {
        int32_t root[3];
        MOTION_sampleRootTrack(entry(name), time, 0, root);
        return root[1] / 65536.0;
    }

    // Body track at a time: {x, contact height (y - 8), z}.
    std::array<double, 3> body(const char *name, int32_t time, int32_t mirror = 0)
    {
        int32_t b[3];
        MOTION_sampleBodyTrack(entry(name), time, mirror, b);
        return {b[0] / 65536.0, b[1] / 65536.0 - 8, b[2] / 65536.0};
    }

    // Position of a bone with the origin at zero and no heading, so what remains is the clip's own
    // root motion plus the pose. Elements 9 to 11 of the matrix hold the translation.
    std::array<double, 3> joint(const char *name, int32_t time, int32_t bone, int32_t mirror = 0)
    {
        int32_t origin[3] = {0, 0, 0};
        BoneMatrix m[MOTION_BONES];
        PoseBuffer pose;
        MOTION_samplePoseMatrices(entry(name), origin, time, mirror, 0, m, &pose);
        return {m[bone].m[9] / 65536.0, m[bone].m[10] / 65536.0, m[bone].m[11] / 65536.0};
    }
};

TEST_F(ClipTest, EveryFamilyIsThere)
{
    for (const char *name : {"AAAAAA", "RUN", "IDLE", "FALL", "GETUP", "KICK", "HEADER", "THROW", "SLIDE", "DIVELO",
                             "DIVEMID", "DIVEHI", "DIVELOR", "DIVEMIDR", "DIVEHIR", "KICKL", "SLIDEL"})
        EXPECT_EQ(MOTION_isAvailable(entry(name)), 1) << name;
    EXPECT_TRUE(MOTION_isHalfRate(entry("IDLE")));
    MotionInfo kick, run;
    MOTION_entryInfo(entry("KICK"), &kick);
    MOTION_entryInfo(entry("RUN"), &run);
    EXPECT_TRUE(kick.flags & MOTION_WHOLEKEYS);
    EXPECT_FALSE(run.flags & MOTION_WHOLEKEYS);
}

// Works without the fixture because it needs the generator's rotations from before encoding, which
// the finished archive no longer holds. It therefore runs the stages itself: parse, build, encode,
// write, bind, then sample.
TEST(ClipCompiler, DecodedRotationsMatchTheGeneratorToOneQuantum)
{
    MotionScript script;
    std::string error;
    std::vector<std::string> files;
    for (const auto &item : std::filesystem::directory_iterator(kScripts))
        files.push_back(item.path().string());
    // A directory iterator gives no fixed order, and all files are parsed into one script, so
    // sorting keeps the result the same on every machine.
    std::sort(files.begin(), files.end());
    for (const std::string &f : files) {
        std::vector<uint8_t> text;
        ASSERT_TRUE(ZDCLI_readfile(f, &text));
        ASSERT_TRUE(MOTSCRIPT_parse(std::string(text.begin(), text.end()), f, &script, &error)) << error;
    }
    // Building comes after the last file is parsed, since the clips are taken from the combined
    // script.
    ASSERT_TRUE(MOTSCRIPT_build(&script, &error)) << error;

    // The heap has to exist before the pool is created, and the end of the test takes them down in
    // the opposite order.
    MEM_resetheaps();
    ASSERT_GT(MEM_init(16 << 20), 0);
    ASSERT_EQ(MOTION_createPool(4, 0), 0);
    std::vector<std::string> names;
    std::vector<BigMember> members;
    for (const auto &clip : script.clips) {
        names.push_back(clip.name);
        members.push_back(BigMember{clip.name, {}});
        ASSERT_TRUE(MOTW_encode(clip.words, &members.back().data, &error));
    }
    std::vector<uint8_t> dir = MOTW_directory(names), archive;
    ASSERT_TRUE(BIGW_write(2, members, &archive, &error));
    MOTION_setDirectory(dir.data(), dir.size());
    MOTION_markAllMissing();
    ASSERT_EQ(MOTION_bindArchive(archive.data(), archive.size()), (int32_t)names.size());
    for (const auto &clip : script.clips) {
        const MotionDirEntry *e = MOTION_findByName(clip.name.c_str());
        // Keys lie 512 units apart, or 1024 at half rate: key 3 is sampled at 1536 or 3072.
        // Sampling exactly on a key keeps interpolation out of the comparison.
        int32_t shift = clip.words.halfRate ? 10 : 9;
        for (size_t n = 0; n < clip.rotations.size(); n++) {
            PoseBuffer pose{};
            MOTION_samplePose(e, (int32_t)n << shift, 0, 0, &pose);
            // The limit of 4 in 65536 is one step of 1/16384. Components are compared one by one,
            // so the same rotation with all four signs flipped would fail.
            for (int32_t c = 0; c < MOTION_BONES; c++)
                for (int32_t i = 0; i < 4; i++)
                    ASSERT_LE(std::fabs(pose.bone[c][4 + i] - clip.rotations[n][(size_t)c][(size_t)i] * 65536), 4.0)
                        << clip.name << " key " << n << " bone " << c;
        }
    }
    MOTION_freePool();
    MEM_shutdown();
}

TEST_F(ClipTest, RootHeightsFollowTheMatchRules)
{
    EXPECT_LT(rootHeight("IDLE", 0), 72);  // standing: knee height below 24
    EXPECT_GE(rootHeight("IDLE", 0), 48);
    EXPECT_LT(rootHeight("FALL", MOTION_getLength(entry("FALL"))), 17); // lying: never knocked again
    EXPECT_GE(rootHeight("HEADER", 6 * 512), 72);                        // off the ground
    for (const char *dive : {"DIVELO", "DIVEMID", "DIVEHI"})
        EXPECT_LT(rootHeight(dive, MOTION_getLength(entry(dive))), 17) << dive;
}

TEST_F(ClipTest, KicksMeetTheBallAtTheFootOnTheGround)
{
    for (const char *kick : {"KICK", "SLIDE"}) {
        int32_t contact = MOTION_getContact(entry(kick));
        // Checked first because the contact is used as a sample time below.
        ASSERT_GE(contact, 0) << kick;
        EXPECT_EQ(MOTION_getEventA(entry(kick)), contact) << kick;
        EXPECT_EQ(MOTION_getEventB(entry(kick)), contact) << kick;
        std::array<double, 3> b = body(kick, contact);
        EXPECT_LE(std::fabs(b[1]), 24) << kick; // the contact height of a ball on the ground
        // The bone that meets the ball differs by clip. The distance to it is taken on the ground
        // plane only, leaving height out.
        int32_t toe = std::string(kick) == "KICK" ? 19 : 15;
        std::array<double, 3> t = joint(kick, contact, toe);
        EXPECT_LT(std::hypot(t[0] - b[0], t[2] - b[2]), 16) << kick;
    }
    std::array<double, 3> head = body("HEADER", MOTION_getContact(entry("HEADER")));
    EXPECT_GT(head[1], 90);
    // Adding 8 undoes the subtraction in body(), so the limit applies to the raw track height.
    EXPECT_LE(head[1] + 8, 144);
    EXPECT_EQ(MOTION_getEventA(entry("THROW")), 0); // the hands hold the ball from the start
    EXPECT_GT(MOTION_getEventB(entry("THROW")), 0);
}

TEST_F(ClipTest, DivesCoverTheThreeRowsToTheSide)
{
    const char *dives[] = {"DIVELO", "DIVEMID", "DIVEHI"};
    for (int32_t row = 0; row < 3; row++) {
        std::array<double, 3> b = body(dives[row], MOTION_getContact(entry(dives[row])));
        // The cast truncates before the integer division: a contact height of 50 gives 54 / 44 =
        // 1, the middle row. Row 1 runs from 40 up to 84, and row 2 from there up to 128.
        EXPECT_EQ((int32_t)(b[1] + 4) / 44, row) << dives[row]; // heights in thirds of the crossbar
        EXPECT_GT(b[0], 67) << dives[row];                      // outside the centre column
        EXPECT_LT(b[0], 335) << dives[row];
        // The R clip is sampled at the contact time of its counterpart, so the two sides are
        // compared at the same moment.
        std::array<double, 3> m = body((std::string(dives[row]) + "R").c_str(),
                                       MOTION_getContact(entry(dives[row])));
        EXPECT_NEAR(m[0], -b[0], 0.1);
    }
}

// Compares two separate clips, both played unmirrored. Each bone is matched with its partner from
// MOTION_mirrorBone, with x negated and y and z kept.
TEST_F(ClipTest, MirrorImagesSwapTheLimbsAcrossTheBody)
{
    int32_t t = 5 * 512;
    for (int32_t bone = 0; bone < MOTION_BONES; bone++) {
        std::array<double, 3> a = joint("KICK", t, bone), b = joint("KICKL", t, MOTION_mirrorBone[bone]);
        EXPECT_NEAR(b[0], -a[0], 0.2) << bone;
        EXPECT_NEAR(b[1], a[1], 0.2) << bone;
        EXPECT_NEAR(b[2], a[2], 0.2) << bone;
    }
}

TEST_F(ClipTest, AHeadingTurnsTheWholeBodyWithItsRoot)
{
    int32_t origin[3] = {0, 0, 0};
    BoneMatrix straight[MOTION_BONES], turned[MOTION_BONES];
    PoseBuffer pose;
    MOTION_samplePoseMatrices(entry("KICK"), origin, 2560, 0, 0, straight, &pose);
    // A heading of 256 is a quarter turn, so a joint at (3, 40, 10) must land at (10, 40, -3). The
    // matrices are compared in raw 16.16, where a tolerance of 256 is 1/256 of a unit.
    MOTION_samplePoseMatrices(entry("KICK"), origin, 2560, 0, 256, turned, &pose); // +z to +x, within 1/256
    for (int32_t bone = 0; bone < MOTION_BONES; bone++) {
        EXPECT_NEAR(turned[bone].m[9], straight[bone].m[11], 256) << bone;
        EXPECT_NEAR(turned[bone].m[10], straight[bone].m[10], 256) << bone;
        EXPECT_NEAR(turned[bone].m[11], -straight[bone].m[9], 256) << bone;
    }
}

// Here the runtime mirror flag is set against the stored mirror clip. Bone indices are the same on
// both sides, because mirrored playback must already have swapped the limbs.
TEST_F(ClipTest, MirroredPlaybackOfAnUprightOrRollingClipIsItsMirrorImage)
{
    const char *pairs[][2] = {{"KICK", "KICKL"}, {"DIVEMID", "DIVEMIDR"}, {"DIVELO", "DIVELOR"}};
    for (const auto &pair : pairs) {
        // 5000 is not a multiple of 512, so the last sample does not fall on a key time as the
        // others can.
        for (int32_t t : {0, 1536, 3072, 5000}) {
            for (int32_t bone = 0; bone < MOTION_BONES; bone++) {
                std::array<double, 3> a = joint(pair[0], t, bone, 1), b = joint(pair[1], t, bone);
                for (int32_t i = 0; i < 3; i++)
                    EXPECT_NEAR(a[(size_t)i], b[(size_t)i], 0.05) << pair[0] << " " << t << " bone " << bone;
            }
        }
    }
}

} // namespace
