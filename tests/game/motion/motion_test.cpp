// The motion control block: name hash, directory installation, archive
// binding and the refusal of damaged archives.
#include "game/motion/motion.h"

#include "game/motion/motion_data.h"
#include "game/motion/motion_hash.h"
#include "game/motion/motion_keys.h"
#include "game/motion/motion_pose.h"
#include "tests/game/motion/motion_fixture.h"

#include <cstring>
#include <set>

namespace {

// Checks the motion directory from the bottom up: hash probing and name comparison, then
// installing names, binding data to them, the pool's free list, and the refusal of damaged input.
// Tests that bind go through install(), which leaves the directory and archive bytes in the
// fixture, so a test can bind, unbind or damage them again. The small clip used throughout has
// three keys with a position and a rotation on channel 0. Its words 1 to 12 are n * k, and of the
// rotation words 13 to 16 only the last is non-zero.
std::vector<uint8_t> smallClip()
{
    return encodeClip(makeClip(3, 1, 1, [](int32_t n, int32_t k) { return k >= 13 ? (k == 16 ? 16384 : 0) : n * k; }));
}

TEST(MotionHash, FourThousandNamesGetFourThousandNinetySixSlotsAndTheTableConstant)
{
    MotionHashShape shape = MOTION_hashShape(4000);
    EXPECT_EQ(shape.slots, 4096u);
    EXPECT_EQ(shape.probe, 4041u);
    // The probe wraps at the slot count: 4095 + 4041 = 8136, and 8136 - 4096 = 4040.
    EXPECT_EQ(MOTION_nextProbe(4095, shape), 4040u);
    EXPECT_EQ(MOTION_hashShape(1).slots, 1u);
    EXPECT_EQ(MOTION_hashShape(20).slots, 32u);
}

TEST(MotionHash, EveryProbeSequenceVisitsEverySlotBeforeRepeating)
{
    // Table sizes run through the powers of two from 1 to 4096. As many distinct slots as steps
    // means no slot came up twice; a shorter cycle could miss a free slot and never end.
    for (int32_t k = 0; k <= 12; k++) {
        MotionHashShape shape = MOTION_hashShape(1 << k);
        for (uint32_t start : {0u, shape.slots - 1, shape.slots / 3}) {
            std::set<uint32_t> seen;
            uint32_t slot = start;
            for (uint32_t i = 0; i < shape.slots; i++) {
                ASSERT_LT(slot, shape.slots);
                seen.insert(slot);
                slot = MOTION_nextProbe(slot, shape);
            }
            EXPECT_EQ(seen.size(), shape.slots) << "k " << k;
        }
    }
}

TEST(MotionHash, NamesCompareOverNineCharactersIgnoringCase)
{
    EXPECT_TRUE(MOTION_sameName("aaaaaa", "AAAAAA"));
    // These names differ only in the tenth character, which is not compared. The next pair differs
    // in the ninth, which is.
    EXPECT_TRUE(MOTION_sameName("ABCDEFGHIX", "abcdefghiY"));
    EXPECT_FALSE(MOTION_sameName("ABCDEFGH", "ABCDEFGHI"));
    // The hash must ignore case as the comparison does, or a lookup in another case would start at
    // a different slot.
    EXPECT_EQ(MOTION_hashName("run", 4096), MOTION_hashName("RUN", 4096));
}

TEST_F(MotionTest, LookupIgnoresCaseAndNamesAreNumbered)
{
    ASSERT_EQ(install({{"AAAAAA", smallClip()}, {"RUN", smallClip()}}), 2);
    const MotionDirEntry *e = MOTION_findByName("aaaaaa");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(MOTION_entryIndex(e), 0);
    EXPECT_EQ(MOTION_entryIndex(MOTION_findByName("run")), 1);
    EXPECT_EQ(MOTION_findByName("WALK"), nullptr);
    EXPECT_EQ(MOTION_getDirEntry(2), nullptr);
    EXPECT_EQ(MOTION_isAvailable(e), 1);
}

TEST_F(MotionTest, BindingTwiceBindsNothingAndUnbindingKeepsTheAddress)
{
    ASSERT_EQ(install({{"KICK", smallClip()}}), 1);
    // The result counts newly bound motions, so entries that are already available add nothing.
    EXPECT_EQ(MOTION_bindArchive(archive.data(), archive.size()), 0);
    const MotionDirEntry *e = entry("KICK");
    const uint8_t *data = MOTION_entryData(e);
    MOTION_unbindArchive(archive.data(), archive.data() + archive.size());
    EXPECT_EQ(MOTION_isAvailable(e), 0);
    // The address outlives the binding, so a non-null address does not mean the data may be read;
    // MOTION_isAvailable tells that.
    EXPECT_EQ(MOTION_entryData(e), data);
    EXPECT_EQ(MOTION_bindArchive(archive.data(), archive.size()), 1);
}

TEST_F(MotionTest, TooManyNamesForTheHashAreRefusedNotLoopedOver)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < 4096; i++)
        names.push_back("M" + std::to_string(i));
    std::vector<uint8_t> dir = MOTW_directory(names);
    EXPECT_EQ(MOTION_setDirectory(dir.data(), dir.size()), MOTION_ETOOMANY);
    // A refusal leaves an empty directory, not a partly filled one: the count is 0 and even an
    // early name is not found.
    EXPECT_EQ(MOTION_getDirCount(), 0);
    EXPECT_EQ(MOTION_findByName("M1"), nullptr);
    names.pop_back();
    dir = MOTW_directory(names);
    EXPECT_EQ(MOTION_setDirectory(dir.data(), dir.size()), 4095);
    EXPECT_NE(MOTION_findByName("M4094"), nullptr);
}

TEST_F(MotionTest, ADirectoryWithoutItsTerminatorIsRefused)
{
    std::vector<uint8_t> dir = MOTW_directory({"RUN", "KICK"});
    // Dropping the last 24 bytes removes the terminator and leaves both names whole.
    EXPECT_EQ(MOTION_setDirectory(dir.data(), dir.size() - 24), MOTION_EDIRECTORY);
    EXPECT_EQ(MOTION_setDirectory(nullptr, 480), MOTION_EDIRECTORY);
    EXPECT_EQ(MOTION_setDirectory(dir.data(), dir.size()), 2);
}

TEST_F(MotionTest, ResetReturnsEveryStateToTheFreeListInPoolOrder)
{
    MOTION_takeState();
    MOTION_takeState();
    EXPECT_EQ(MOTION_getFreeCount(), 67);
    MOTION_resetPool();
    EXPECT_EQ(MOTION_getFreeCount(), 69);
    // After the reset, states come out in index order, and the take after the 69th gives null.
    for (int32_t i = 0; i < 69; i++)
        EXPECT_EQ(MOTION_takeState(), MOTION_getPoolState(i));
    EXPECT_EQ(MOTION_takeState(), nullptr);
}

TEST_F(MotionTest, VersionTextEndsInTenBlanks)
{
    EXPECT_STREQ(MOTION_getVersion(), "$ZANTVER$MOTIONV1-3-8          ");
}

// Damaged motion data: each case a clear refusal of that motion, which
// stays missing, while the rest of its archive binds.
struct Damage {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> apply;
    // The result expected from MOTION_checkData for the damaged bytes.
    int32_t code;
};

TEST_F(MotionTest, ADamagedMotionStaysMissingAndTheRestOfItsArchiveBinds)
{
    // Header fields are little-endian: first key offset at byte 2, key count at 6, key size at 16.
    // The masks need 16 words, so a key size of 12 is too small. Byte 45 is the delta width of
    // word 10. Setting 0x10 in byte 30 sets bit 20 of the position mask at byte 28, one past the
    // last channel, 19.
    const Damage cases[] = {
        {"key size 256 with delta keys", [](std::vector<uint8_t> &b) { b[16] = 0; b[17] = 1; }, MOTION_DATA_KEYSIZE},
        {"key size below the masks", [](std::vector<uint8_t> &b) { b[16] = 12; }, MOTION_DATA_KEYSIZE},
        {"delta width 17", [](std::vector<uint8_t> &b) { b[45] = 17; }, MOTION_DATA_WIDTH},
        {"key length 0", [](std::vector<uint8_t> &b) { b[b[2]] = 0; b[b[2] + 1] = 0; }, MOTION_DATA_KEYLENGTH},
        {"no keys", [](std::vector<uint8_t> &b) { b[6] = 0; }, MOTION_DATA_NOKEYS},
        {"channel 20", [](std::vector<uint8_t> &b) { b[30] = 0x10; }, MOTION_DATA_CHANNELS},
        {"keys past the end", [](std::vector<uint8_t> &b) { b.resize(b.size() - 3); }, MOTION_DATA_SHORT},
        {"first key inside the header", [](std::vector<uint8_t> &b) { b[2] = 20; }, MOTION_DATA_SHORT},
        {"header cut", [](std::vector<uint8_t> &b) { b.resize(30); }, MOTION_DATA_SHORT},
    };
    for (const Damage &d : cases) {
        std::vector<uint8_t> bad = smallClip();
        d.apply(bad);
        EXPECT_EQ(MOTION_checkData(bad.data(), bad.size()), d.code) << d.what;
        EXPECT_EQ(install({{"GOOD", smallClip()}, {"BAD", bad}}), 1) << d.what;
        EXPECT_EQ(MOTION_isAvailable(entry("GOOD")), 1) << d.what;
        EXPECT_EQ(MOTION_isAvailable(entry("BAD")), 0) << d.what;
        // A refused motion never gets an address, unlike one that was bound and then unbound.
        EXPECT_EQ(MOTION_entryData(entry("BAD")), nullptr) << d.what;
    }
}

// The clip with whole keys padded to keysize words after the length word.
std::vector<uint8_t> longKeys(MotionClipWords clip, int32_t keysize)
{
    // Whole keys can be padded by appending zeros, with no delta stream to rebuild.
    clip.wholeKeys = true;
    std::vector<uint8_t> bytes = encodeClip(clip);
    uint32_t first = bytes[2] | bytes[3] << 8;
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + first);
    out[16] = (uint8_t)keysize;
    out[17] = (uint8_t)(keysize >> 8);
    uint32_t at = first;
    for (size_t n = 0; n < clip.keys.size(); n++) {
        uint32_t length = bytes[at] | bytes[at + 1] << 8;
        std::vector<uint8_t> key(bytes.begin() + at, bytes.begin() + at + length);
        // The length word counts bytes and includes itself: key size 300 gives (300 + 1) * 2 =
        // 602, stored as 0x5A, 0x02.
        key.resize((size_t)(keysize + 1) * 2, 0);
        key[0] = (uint8_t)key.size();
        key[1] = (uint8_t)(key.size() >> 8);
        out.insert(out.end(), key.begin(), key.end());
        // Steps by the old key length, because at indexes the source bytes and not the padded
        // output.
        at += length;
    }
    return out;
}

// A key longer than a decode slot makes the motion its first key alone:
// whole keys of any size sample, only the delta path needs a slot per word.
TEST_F(MotionTest, AKeySizeAbove256MakesASingleKeyMotion)
{
    MotionClipWords clip = makeClip(3, 1, 1, [](int32_t n, int32_t k) { return k >= 13 ? (k == 16 ? 16384 : 0) : n * 100 + k; });
    std::vector<uint8_t> whole = encodeClip(clip);
    // Key size 300: the header says so and every key is that long (words
    // past the channels are padding).
    std::vector<uint8_t> longkeys = longKeys(clip, 300);
    ASSERT_EQ(MOTION_checkData(longkeys.data(), longkeys.size()), MOTION_DATA_OK);
    ASSERT_EQ(install({{"LONG", longkeys}, {"SHORT", whole}}), 2);
    EXPECT_EQ(MOTION_getLength(entry("LONG")), 0) << "one key";
    int32_t rootlong[3], rootshort[3];
    // At 512 time units a key, 1024 would be key 2, whose words 1 to 12 are 200 above those of key
    // 0. A match with the short clip at time 0 therefore shows that the later keys are ignored.
    MOTION_sampleRootTrack(entry("LONG"), 1024, 0, rootlong);
    MOTION_sampleRootTrack(entry("SHORT"), 0, 0, rootshort);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(rootlong[i], rootshort[i]) << "the first key, whatever the time";
    PoseBuffer poselong{}, poseshort{};
    MOTION_samplePose(entry("LONG"), 1024, 0, 0, &poselong);
    MOTION_samplePose(entry("SHORT"), 0, 0, 0, &poseshort);
    EXPECT_EQ(std::memcmp(&poselong, &poseshort, sizeof poselong), 0);
}

TEST_F(MotionTest, AnArchiveWithADamagedDirectoryIsRefused)
{
    ASSERT_EQ(install({{"RUN", smallClip()}}), 1);
    // install() has already bound RUN, so it is marked missing first; otherwise the last check
    // could not show that the refused archives bound nothing.
    MOTION_markAllMissing();
    std::vector<uint8_t> bad = archive;
    bad[12] = 0x7F; // directory end far past the archive
    EXPECT_EQ(MOTION_bindArchive(bad.data(), bad.size()), MOTION_ENOTBIGF);
    bad = archive;
    bad[16 + 3] = 0xFF; // entry data offset outside the archive
    EXPECT_EQ(MOTION_bindArchive(bad.data(), bad.size()), MOTION_ENOTBIGF);
    // Ten bytes end before the directory end field at byte 12.
    EXPECT_EQ(MOTION_bindArchive(archive.data(), 10), MOTION_ENOTBIGF);
    EXPECT_EQ(MOTION_isAvailable(entry("RUN")), 0);
}

} // namespace
