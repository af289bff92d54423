/*
 * Checks the animation table that turns an id into a clip: how a row is fitted to its clip, which
 * entry an id ends up playing, and what the queries for length, range, heading and speed answer. A
 * test usually builds a table of 525 rows over one small archive, installs both and asks by id.
 * Some tests walk through a list of changes in order and ask again after each, because answers are
 * kept between asks and must not outlive the data they came from. Others feed in damaged files,
 * ids out of range and sets of dynamic animations.
 */
#include "game/motion/animate.h"

#include "game/motion/motion.h"
#include "tests/game/motion/anim_fixture.h"
#include "tests/support/abortcapture.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace animfixture;

// The clips of the tests: AAAAAA the default pose, STAND still, TWENTY a
// 20-frame clip, EVENTA4 the same with event A at frame 4, FORWARD walking 10
// units along +z, SIDEWAYS the same along +x.
std::vector<Clip> clips()
{
    Clip pose{"AAAAAA", 1};
    // 11 keys are 10 steps of 512 time units, which is 20 frames of 256. A step of 32 in 1/32
    // units is 1 unit, so the moving clips below cover 10 units in those 20 frames.
    Clip stand{"STAND", 11};
    Clip twenty{"TWENTY", 11};
    Clip eventA{"EVENTA4", 11, 4, 14};
    Clip forward{"FORWARD", 11, -1, -1, 32};
    Clip sideways{"SIDEWAYS", 11, -1, -1, 0, 32};
    return {pose, stand, twenty, eventA, forward, sideways};
}

// The table's directory lists these names, but clips() has no GONE. A row naming it has no data
// unless a test brings some in a second archive or binds it by hand.
const std::vector<std::string> kMotions = {"AAAAAA", "STAND", "TWENTY", "EVENTA4", "FORWARD", "SIDEWAYS", "GONE"};

// Keeps the archive and the current table alive for the whole test. SetUp builds just the archive;
// no table is installed until a test asks for one, so the state without a table can be tested too.
class AnimateTable : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        archive_ = archive(clips());
    }
    void TearDown() override
    {
        // This also runs after tests that installed no table or have already shut it down, so the
        // call has to cope with both.
        Animate_shutdown();
        DBG_setabort(nullptr);
        HeapZeroTest::TearDown();
    }

    // Not the fixture's SetUp, from which it differs by one capital: this installs a table of the
    // given rows and may be called several times in a test, each call replacing the table before
    // it. The second archive is left out.
    int32_t setUp(const std::vector<std::pair<int, Row>> &rows)
    {
        table_ = table(rows, kMotions);
        return Animate_setupMatch(archive_.data(), archive_.size(), nullptr, 0, table_.data(), table_.size(), 0);
    }

    Bytes archive_, table_;
};

// Builds a row whose follow-up stays at the default of 1. Blend comes before lead, and the default
// fallback of 1 is the STAND row, which the archive does hold.
Row row(const char *motion, int blend, int lead, int fallback = 1, uint32_t flags = 0)
{
    Row r;
    r.motion = motion;
    r.blend = blend;
    r.lead = lead;
    r.fallback = fallback;
    r.flags = flags;
    return r;
}

TEST_F(AnimateTable, WithoutATableEveryIdPlaysSix)
{
    // 0 and 524 are the first and last ids a table would have, so the answer without one does not
    // depend on the id.
    for (int32_t id : {0, 1, 100, 524})
        EXPECT_EQ(Animate_getIndex(id), ANIM_NO_TABLE_ID);
    EXPECT_EQ(Animate_getEntry(1), nullptr);
}

TEST_F(AnimateTable, BlendAndLeadAreLimitedByTheClip)
{
    // Rows 10 and 11 ask for far more than a 20-frame clip can give, so the limits show; row 12
    // asks for a blend below the minimum and a lead that fits.
    ASSERT_EQ(setUp({{10, row("TWENTY", 30, 30)}, {11, row("EVENTA4", 30, 30)}, {12, row("TWENTY", 2, 3)}}),
              ANIMATE_OK);
    const AnimTableEntry *twenty = Animate_getEntry(10);
    EXPECT_EQ(Animate_getLength(10), 20);
    EXPECT_EQ(twenty->blendIn, 10) << "half the clip";
    EXPECT_EQ(twenty->lead, 10);
    EXPECT_FALSE(twenty->flags & ANIM_ENTRY_EVENTS);
    const AnimTableEntry *eventA = Animate_getEntry(11);
    // Half the clip would allow 10 and event A at frame 4 would allow 4, but the minimum of 6
    // wins. The lead is cut to 20 - 14 = 6, the frames after event B.
    EXPECT_EQ(eventA->blendIn, 6) << "no later than event A, but at least 6";
    EXPECT_EQ(eventA->lead, 6) << "what is left after event B";
    EXPECT_TRUE(eventA->flags & ANIM_ENTRY_EVENTS);
    EXPECT_EQ(Animate_getFirstFrame(11), 4);
    EXPECT_EQ(Animate_getLastFrame(11), 14);
    EXPECT_EQ(Animate_getContactFrame(11), 4) << "event A stands in for a missing contact frame";
    EXPECT_EQ(Animate_getEntry(12)->blendIn, 6) << "a blend-in is at least 6 frames";
    EXPECT_EQ(Animate_getEntry(12)->lead, 3);
}

TEST_F(AnimateTable, HeadingOffsetsTurnTheDisplacementOntoTheRequest)
{
    ASSERT_EQ(setUp({{20, row("FORWARD", 8, 4)}, {21, row("SIDEWAYS", 8, 4)}}), ANIMATE_OK);
    EXPECT_EQ(Animate_getEntry(20)->headingOffset, 0);
    // SIDEWAYS travels along +x, which is heading 256; an offset of -256 turns that onto heading
    // 0, so a requested heading is the direction of travel.
    EXPECT_EQ(Animate_getEntry(21)->headingOffset, -256);
    // The heading starts at 99 so that the expected 0 can only come from the query writing it.
    int32_t distance = 0, heading = 99;
    EXPECT_EQ(Animate_getRange(21, 0, ANIM_FRAME_END, 0, 0, &distance, &heading), 20);
    EXPECT_EQ(distance, 10);
    EXPECT_EQ(heading, 0);
    EXPECT_EQ(Animate_getSpeed(20), 65536 / 2) << "10 units over 20 frames";
    EXPECT_EQ(Animate_getRange(20, 5, 4, 0, 0, &distance, &heading), -1) << "backwards";
    EXPECT_EQ(Animate_getRange(20, ANIM_FRAME_EVENT_A, ANIM_FRAME_END, 0, 0, &distance, &heading), -1)
        << "a clip without event A";
    // 1024 lies just past the valid headings 0 to 1023 and is the answer when there is none, here
    // because the clip has no event B.
    EXPECT_EQ(Animate_getHeadingAt(20, ANIM_FRAME_EVENT_B), 1024);
}

// The speed of an entry is kept between asks; each change of what it is
// computed from must be seen at the next ask.
TEST_F(AnimateTable, ASpeedFollowsEveryChangeOfItsClipsData)
{
    ASSERT_EQ(setUp({{20, row("FORWARD", 8, 4)}}), ANIMATE_OK);
    ASSERT_EQ(Animate_getSpeed(20), 65536 / 2) << "10 units over 20 frames";
    ASSERT_EQ(Animate_getSpeed(20), 65536 / 2) << "asked again";
    const MotionDirEntry *entry = Animate_getEntry(20)->motion;
    ASSERT_NE(entry, nullptr);

    // 64 / 32 = 2 units a key over 10 steps are 20 units. The buffer must stay alive as long as it
    // is bound, which here is until the unbind below.
    Bytes faster = motion(Clip{"FORWARD", 11, -1, -1, 64});
    ASSERT_EQ(MOTION_bindEntry(entry, faster.data(), faster.size()), 1);
    EXPECT_EQ(Animate_getSpeed(20), 65536) << "other data bound to the same entry: 20 units over 20 frames";

    // The data is named by its address range, so the same buffer that was bound has to be given.
    // Id 20 then plays its fallback, STAND, which travels nowhere.
    MOTION_unbindArchive(faster.data(), faster.data() + faster.size());
    EXPECT_EQ(Animate_getSpeed(20), 0) << "its data unbound";

    // 6 keys are 5 steps, or 10 frames; 128 / 32 = 4 units a step make 20 units, hence 2.0 a
    // frame.
    Bytes shorter = motion(Clip{"FORWARD", 6, -1, -1, 128});
    ASSERT_EQ(MOTION_bindEntry(entry, shorter.data(), shorter.size()), 1);
    EXPECT_EQ(Animate_getSpeed(20), 2 * 65536) << "20 units over 10 frames";

    // A new set-up whose table gives the id another clip.
    ASSERT_EQ(setUp({{20, row("TWENTY", 8, 4)}}), ANIMATE_OK);
    EXPECT_EQ(Animate_getSpeed(20), 0) << "a clip standing still";
    ASSERT_EQ(setUp({{20, row("FORWARD", 8, 4)}}), ANIMATE_OK);
    EXPECT_EQ(Animate_getSpeed(20), 65536 / 2) << "the archive's own data again";
}

// The speed is kept by id as well, ahead of the id's index: whichever entry
// an id plays (its own or its fallback) and whether a table is installed at
// all must be seen at the next ask.
TEST_F(AnimateTable, ASpeedByIdFollowsTheEntryItPlaysAndTheTable)
{
    // 128 / 32 = 4 units a key make 40 units over 20 frames, a speed of 2.0; the clip bound by
    // hand later covers half of that and gives 1.0.
    Bytes second = archive({Clip{"GONE", 11, -1, -1, 128}});
    table_ = table({{20, row("FORWARD", 8, 4)}, {30, row("GONE", 8, 4, 20)}}, kMotions);
    Bytes faster = motion(Clip{"GONE", 11, -1, -1, 64});
    struct Ask {
        const char *what;
        std::function<void()> change;
        int32_t speed20, speed30;
    };
    // The order matters, since each change works on the state the one before has left. A failed
    // ASSERT inside a change leaves just that lambda, and the loop goes on with the next check.
    const Ask asks[] = {
        {"GONE from the second archive",
         [&] {
             ASSERT_EQ(Animate_setupMatch(archive_.data(), archive_.size(), second.data(), second.size(),
                                          table_.data(), table_.size(), 0),
                       ANIMATE_OK);
         },
         65536 / 2, 2 * 65536},
        {"asked again", [] {}, 65536 / 2, 2 * 65536},
        {"the second archive flushed: 30 plays its fallback", [] { ASSERT_EQ(Animate_flushLoads(), 1); }, 65536 / 2,
         65536 / 2},
        {"GONE bound again", [&] {
             // GONE can still be found by name after the flush because the table's directory lists
             // it; what went away is its data.
             ASSERT_EQ(MOTION_bindEntry(MOTION_findByName("GONE"), faster.data(), faster.size()), 1);
         }, 65536 / 2, 65536},
        {"no table", [] { Animate_shutdown(); }, 0, 0},
        {"a table that plays FORWARD for 30",
         [&] { ASSERT_EQ(setUp({{20, row("TWENTY", 8, 4)}, {30, row("FORWARD", 8, 4)}}), ANIMATE_OK); }, 0,
         65536 / 2},
        {"a refused table", [&] {
             // A refused file also takes down the table installed before it, so both speeds drop
             // to 0 instead of keeping their last values.
             Bytes bad(8, 0xFF);
             EXPECT_EQ(Animate_initTables(bad.data(), bad.size()), 0);
         }, 0, 0},
    };
    for (const Ask &ask : asks) {
        ask.change();
        EXPECT_EQ(Animate_getSpeed(20), ask.speed20) << ask.what;
        EXPECT_EQ(Animate_getSpeed(30), ask.speed30) << ask.what;
    }
}

// A range is kept between asks too: each change of the query, of the clip's
// data or of the table must be seen at the next ask.
TEST_F(AnimateTable, ARangeFollowsItsQueryAndEveryChangeOfItsClipsData)
{
    ASSERT_EQ(setUp({{21, row("SIDEWAYS", 8, 4)}}), ANIMATE_OK);
    const MotionDirEntry *entry = Animate_getEntry(21)->motion;
    ASSERT_NE(entry, nullptr);
    // 64 / 32 = 2 units a key along +x make 20 units over the clip, twice what the archive's own
    // SIDEWAYS covers.
    Bytes faster = motion(Clip{"SIDEWAYS", 11, -1, -1, 0, 64});
    struct Ask {
        const char *what;
        std::function<void()> change;
        int32_t from, to, track;
        int32_t frames, distance, heading; // frames -1: none, the outputs left as they were
    };
    // At half a unit a frame, one frame gives 0 whole units and ten give 5. The root and body
    // tracks of these clips move alike, so either track gives the same distance. The heading stays
    // 0 because each table's offset cancels the clip's own direction.
    const Ask asks[] = {
        {"the whole clip", [] {}, 0, ANIM_FRAME_END, 0, 20, 10, 0},
        {"asked again", [] {}, 0, ANIM_FRAME_END, 0, 20, 10, 0},
        {"the first step", [] {}, 0, 1, 0, 1, 0, 0},
        {"half the clip", [] {}, 0, 10, 0, 10, 5, 0},
        {"to the body track", [] {}, 0, 10, 1, 10, 5, 0},
        {"backwards", [] {}, 5, 4, 0, -1, 7, 7},
        {"other data bound to the entry", [&] { ASSERT_EQ(MOTION_bindEntry(entry, faster.data(), faster.size()), 1); },
         0, ANIM_FRAME_END, 0, 20, 20, 0},
        {"its data unbound: the fallback, standing still",
         [&] { MOTION_unbindArchive(faster.data(), faster.data() + faster.size()); }, 0, ANIM_FRAME_END, 0, 20, 0, 0},
        {"a table that plays the clip forward", [&] { ASSERT_EQ(setUp({{21, row("FORWARD", 8, 4)}}), ANIMATE_OK); },
         0, 10, 0, 10, 5, 0},
        {"a table that mirrors it sideways",
         [&] { ASSERT_EQ(setUp({{21, row("SIDEWAYS", 8, 4, 1, ANIM_ENTRY_MIRRORED)}}), ANIMATE_OK); }, 0, 10, 0, 10,
         5, 0},
    };
    for (const Ask &ask : asks) {
        ask.change();
        // Set to 7 ahead of each ask, so the backwards query can show that a refused range leaves
        // both outputs as they were.
        int32_t distance = 7, heading = 7;
        EXPECT_EQ(Animate_getRange(21, ask.from, ask.to, 0, ask.track, &distance, &heading), ask.frames) << ask.what;
        EXPECT_EQ(distance, ask.distance) << ask.what;
        EXPECT_EQ(heading, ask.heading) << ask.what;
    }
}

TEST_F(AnimateTable, AFallbackIsUsedAsItStands)
{
    // GONE is listed in the directory but no archive holds it; 30 falls back
    // on 31, which is just as absent and falls back on 10: 30 plays 31.
    ASSERT_EQ(setUp({{10, row("TWENTY", 8, 4)}, {30, row("GONE", 8, 4, 31)}, {31, row("GONE", 8, 4, 10)}}),
              ANIMATE_OK);
    // 31 falls back on 10, which is present, so asking for 31 itself ends on a playable clip;
    // asking for 30 does not get that far.
    EXPECT_EQ(Animate_getIndex(31), 10);
    EXPECT_EQ(Animate_getIndex(30), 31) << "not looked up again";
    EXPECT_EQ(Animate_getIndex(10), 10);
}

TEST_F(AnimateTable, FlushingTheSecondArchiveFallsBackAgain)
{
    // Declared here so that the archive outlives the flush; until then GONE plays straight out of
    // this buffer's clip.
    Bytes second = archive({Clip{"GONE", 11}});
    table_ = table({{10, row("TWENTY", 8, 4)}, {30, row("GONE", 8, 4, 10)}}, kMotions);
    ASSERT_EQ(Animate_setupMatch(archive_.data(), archive_.size(), second.data(), second.size(), table_.data(),
                                 table_.size(), 0),
              ANIMATE_OK);
    EXPECT_EQ(Animate_getIndex(30), 30) << "resident from the second archive";
    EXPECT_EQ(Animate_isIdle(), 0);
    EXPECT_EQ(Animate_flushLoads(), 1) << "no state plays from it";
    EXPECT_EQ(Animate_isIdle(), 1);
    EXPECT_EQ(Animate_getIndex(30), 10) << "its fallback once the archive is gone";
}

TEST_F(AnimateTable, FallbacksEndingInMissingMotionsInstallAndTheirQueriesAnswer)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int, Row>> rows;
        int32_t plays;
    };
    // In the first case 30 steps once to 31 and stops there, so the loop is not followed. In the
    // second the row's always flag keeps it on its own id despite the fallback to 31.
    const Case cases[] = {
        {"fallbacks that loop through absent motions", {{30, row("GONE", 8, 4, 31)}, {31, row("GONE", 8, 4, 30)}}, 31},
        {"an always-playable row whose motion is absent", {{30, row("GONE", 8, 4, 31, ANIM_ENTRY_ALWAYS)}}, 30},
        {"a fallback chain ending on itself", {{30, row("GONE", 8, 4, 30)}}, 30},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(setUp(c.rows), ANIMATE_OK) << c.what;
        EXPECT_EQ(Animate_getIndex(30), c.plays) << c.what;
        int32_t distance = 7, heading = 7;
        // With no clip behind the entry each query gives its own empty answer: -1 for ranges,
        // heights and frames, 1024 for a heading, 0 for length and speed.
        EXPECT_EQ(Animate_getRange(30, 0, ANIM_FRAME_END, 0, 0, &distance, &heading), -1) << c.what;
        EXPECT_EQ(Animate_getHeadingAt(30, 0), 1024) << c.what;
        EXPECT_EQ(Animate_getHeightAt(30, 0, 1), -1) << c.what;
        EXPECT_EQ(Animate_getLength(30), 0) << c.what;
        EXPECT_EQ(Animate_getSpeed(30), 0) << c.what;
        EXPECT_EQ(Animate_getFirstFrame(30), -1) << c.what;
        EXPECT_EQ(Animate_getContactFrame(30), -1) << c.what;
        EXPECT_EQ(Animate_getIndex(10), 10) << c.what << ": the rest of the table plays";
    }
}

TEST_F(AnimateTable, DamagedTableFilesAreRefused)
{
    // The file is an 8-byte header, 525 rows of 20 bytes, the names, and the directory. The
    // offsets below reach into row 300: its id at +0, follow-up at +2, fallback at +4 and name at
    // +8.
    Bytes good = table({}, kMotions);
    struct Case {
        const char *what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // The rows end at 8 + 525 * 20 = 10508, so 5000 bytes stop in the middle of them.
    cases.push_back({"cut inside the entries", Bytes(good.begin(), good.begin() + 5000)});
    Bytes fallback = good;
    putle(fallback, 8 + 300 * 20 + 4, 600, 2);
    cases.push_back({"a fallback of 600", fallback});
    Bytes id = good;
    // 525 is the smallest id past the table, whose rows run from 0 to 524.
    putle(id, 8 + 300 * 20, 525, 2);
    cases.push_back({"an entry id of 525", id});
    Bytes follow = good;
    putle(follow, 8 + 300 * 20 + 2, 0xFFFF, 2);
    cases.push_back({"a follow-up of 65535", follow});
    Bytes name = good;
    putle(name, 8 + 300 * 20 + 8, 0x7FFFFFFF, 4);
    cases.push_back({"a name outside the file", name});
    Bytes directory = good;
    // A directory entry is 24 bytes and a zeroed one ends the list; starting 10 bytes before the
    // end leaves no room for even one.
    putle(directory, 4, (uint32_t)good.size() - 10, 4);
    cases.push_back({"a directory without its terminator", directory});
    for (Case &c : cases) {
        EXPECT_EQ(Animate_setupMatch(archive_.data(), archive_.size(), nullptr, 0, c.bytes.data(), c.bytes.size(), 0),
                  ANIMATE_EBADTABLE)
            << c.what;
        EXPECT_EQ(Animate_getEntry(1), nullptr) << c.what;
    }
}

TEST_F(AnimateTable, InstallingTheSameFileTwiceKeepsTheFirst)
{
    ASSERT_EQ(setUp({}), ANIMATE_OK);
    // The return of 0 is the same as for a refused file; what differs is that the installed table
    // stays, as the next check shows.
    EXPECT_EQ(Animate_initTables(table_.data(), table_.size()), 0);
    EXPECT_NE(Animate_getEntry(1), nullptr);
}

TEST_F(AnimateTable, IdsPastTheTableAreMisuse)
{
    ASSERT_EQ(setUp({}), ANIMATE_OK);
    capturedaborts().clear();
    DBG_setabort(captureabort);
    // 525 is the first id past the table and -1 lies before it; each one aborts once and answers
    // with the standing id 1.
    for (int32_t id : {525, 600, -1}) {
        EXPECT_EQ(Animate_getIndex(id), 1) << id;
    }
    EXPECT_EQ(capturedaborts().size(), 3u);
}

TEST_F(AnimateTable, DynamicSets)
{
    ASSERT_EQ(setUp({}), ANIMATE_OK);
    // The set refers to the caller's own records, as Animate_getDynamic returning &records[1]
    // shows, so they have to outlive it. Being static they are still there when TearDown shuts the
    // tables down.
    static DynamicAnimRecord records[2] = {{nullptr, 0, "FORWARD"}, {nullptr, 0x8000, "nothing"}};
    EXPECT_EQ(Animate_addDynamic(nullptr, 1), -1);
    EXPECT_EQ(Animate_addDynamic(records, 129), -1) << "more than a set's ids";
    // Dynamic ids start right after the table's 525 and each set takes a block of 128, however few
    // records it has: the second set starts at 653.
    EXPECT_EQ(Animate_addDynamic(records, 2), 525);
    EXPECT_EQ(Animate_addDynamic(records, 2), 525 + 128);
    EXPECT_NE(records[0].entry, nullptr);
    // A name that is not in the directory does not fail the set; its record is registered with a
    // null entry.
    EXPECT_EQ(records[1].entry, nullptr);
    EXPECT_EQ(Animate_getDynamic(526), &records[1]);
    EXPECT_EQ(Animate_getDynamic(527), nullptr) << "past the set's records";
    EXPECT_EQ(Animate_removeDynamic(526), 0) << "not a base id";
    EXPECT_EQ(Animate_removeDynamic(525 + 128), 1);
    EXPECT_EQ(Animate_removeDynamic(525 + 128), 0) << "already empty";
    EXPECT_EQ(Animate_getDynamic(525 + 128), nullptr);
    int32_t added = 0;
    // The loop ends when no slot is left and the call answers with a negative id. The set at 525
    // is still registered, so 98 of the 99 slots can be filled.
    while (Animate_addDynamic(records, 1) >= 0)
        added++;
    EXPECT_EQ(added, 98) << "99 slots, one still held";
}

} // namespace
