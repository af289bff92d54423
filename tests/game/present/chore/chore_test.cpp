// The director's data block, its replay scripts on a 600-frame recording,
// the choice of script by the marks, the possession percentages, and the
// refusals of a full stack and a full queue.
#include "game/present/chore.h"
#include "game/present/chore/chorestate.h"
#include "game/present/replay.h"
#include "game/present/replay/replayint.h"

#include "engine/mem/heap.h"
#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/msetup.h"
#include "game/match/scenes.h"
#include "game/match/scenes/scenefile.h"
#include "game/match/scenes/sceneplayer.h"
#include "game/present/interim/interim_topscorer.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/chore/camrep_writer.h"
#include "tools/zantdata/scene_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Indices run from 0 to 599, and many expected positions below depend on that: a rewind of 10 from
// the newest frame has to land on 589. Changing the length means working those numbers out again.
constexpr int32_t kFrames = 600;

void fill(uint8_t *s)
{
    // The counter is static and is not reset in SetUp, so the stamps run on from one test's
    // recording to the next. Frames differ from each other, but a test cannot count on its first
    // frame being stamped 1.
    static int32_t frame = 0;
    frame++;
    REPLAY_wr32(s + REPLAY_BALL, frame << 16);
    REPLAY_wr32(s + REPLAY_TICK, frame);
}

// A source the writer refuses fails the test here with the writer's message. The function still
// returns, with whatever bytes it got, so the caller's own check of CHORE_init is what stops a
// test that cannot go on.
std::vector<uint8_t> blockOf(const CamrepSource &source)
{
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(CAMREPW_bytes(source, &out, &error)) << error;
    return out;
}

// Gives a test a fresh heap and a full 600-frame recording, but no director: a test attaches its
// own, through attach() or CHORE_init, because the data block differs from case to case.
class Chore : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        ASSERT_GT(MEM_init(8 << 20), 0);
        EVENT_reset();
        // The source has to be in place before the loop below, since the recorded frames get their
        // ball and tick from it.
        REPLAY_setCaptureSource(fill);
        REPLAY_create(REPLAY_MATCHBYTES);
        for (int32_t i = 0; i < kFrames; i++)
            REPLAY_record();
    }
    void TearDown() override
    {
        // The director goes before the recording it plays from. Several tests have already shut it
        // down by this point, and some never start one, so CHORE_shutdown has to accept being
        // called without a state.
        CHORE_shutdown();
        REPLAY_destroy();
        REPLAY_setCaptureSource(nullptr);
    }
    // The director with one script of group 0 (and two of group 1 that
    // are never chosen here), the playback at the newest frame.
    void attach(const std::vector<uint8_t> &script)
    {
        CamrepSource s;
        s.scripts[0] = {script};
        s.scripts[1] = {{11}, {11}};
        // Held by the fixture, not by a local, so that the bytes outlast this call: the cursor and
        // end set below are offsets into this block, and CHORE_runScript is called after attach()
        // has returned.
        block_ = blockOf(s);
        ASSERT_EQ(CHORE_init(block_.data(), (uint32_t)block_.size(), 0), 1u);
        ASSERT_GT(REPLAY_start(nullptr, -1), 0);
        ChoreState &c = *CHORE_state();
        const ChoreData &d = *CHORE_data();
        // Points the interpreter at group 0's script by hand, as a half-open range from its first
        // byte to one past its last. CHORE_chooseScript is left out, so the marks a test sets act
        // as seek targets and have no say in which script runs.
        c.cursor = d.scriptAt[0];
        c.scriptEnd = d.scriptAt[0] + d.scriptSize[0];
        // The speed a script keeps when it has no speed opcode. Without this line the cases that
        // never set one would compare against whatever the state held.
        c.replaySpeed = CHORE_ONE;
        // Puts the replay on the stack directly, as its one running sequence, so that no fade or
        // choice of script comes before the interpreter is called.
        c.sequenceCount = 1;
        c.stack[0] = {0, 0, 3, 0, SEQ_REPLAY, 8};
    }
    std::vector<uint8_t> block_;
};

TEST_F(Chore, ScriptsSeekSetTheSpeedAndPlayWithinTheRecording)
{
    // The recording's frames are 0..599 and its clock 600: a mark at frame
    // clock m is frame m of the stretch.
    REPLAY_setMark(0, 300); // mark A, the last shot (script mark 1)
    REPLAY_setMark(1, 550); // the last possession (script mark 0)
    REPLAY_setMark(2, -50); // mark C, the last foul, before the recording
    // Scripts are raw bytes, an opcode and then its operands, with 11 as the end. The playback
    // stands at 599 when a script begins, so 6, 100, 3, 200 goes back to 499 and forward to 699,
    // which is held at 599. The bytes 2, 1, -20 take the shot's 300 and land on 280. The speed
    // operands 0, 128 give 0x8000, half of CHORE_ONE.
    const struct {
        const char *what;
        std::vector<uint8_t> script;
        // It is 1 when the script stopped at a play opcode with frames to show, and 0 when it ran
        // to its end. Playing 40 frames from 599 has nothing left to show, so that script answers
        // 0.
        int32_t plays;     // the interpreter's answer
        int32_t position;  // the playback position afterwards
        int32_t speed;     // 16.16
        // In 16.16, and compared only where the script plays. From 290 to the shot at 300 is 10 <<
        // 16. A distance of zero or less is raised to one frame: from 550 back to 300 gives 1 <<
        // 16, not a negative count.
        int32_t framesLeft;
    } cases[] = {
        {"seek to the shot", {1, 1, 11}, 0, 300, CHORE_ONE, 0},
        {"seek to the possession", {4, 0, 11}, 0, 550, CHORE_ONE, 0},
        {"a mark before the recording seeks to its first frame", {1, 2, 11}, 0, 1, CHORE_ONE, 0},
        {"an offset past the end seeks to the last frame", {2, 0, 127, 5, 0, 127, 11}, 0, 599, CHORE_ONE, 0},
        {"a negative offset", {2, 1, (uint8_t)-20, 11}, 0, 280, CHORE_ONE, 0},
        {"rewind, then advance no further than the end", {6, 100, 3, 200, 11}, 0, 599, CHORE_ONE, 0},
        {"15, 15 is normal speed", {7, 0, 128, 7, 15, 15, 11}, 0, 599, CHORE_ONE, 0},
        {"0, 128 is half speed", {7, 0, 128, 11}, 0, 599, 0x8000, 0},
        {"a still speed plays at normal speed", {7, 0, 0, 11}, 0, 599, CHORE_ONE, 0},
        {"play to the shot from before it", {1, 1, 6, 10, 8, 1}, 1, 290, CHORE_ONE, 10 << 16},
        {"a mark at the position still plays one frame", {1, 1, 8, 1}, 1, 300, CHORE_ONE, 1 << 16},
        {"a mark behind the position plays one frame", {1, 0, 8, 1}, 1, 550, CHORE_ONE, 1 << 16},
        {"play to a mark with an offset", {1, 1, 9, 1, 25}, 1, 300, CHORE_ONE, 25 << 16},
        {"playn 0 plays nothing and goes on", {1, 1, 10, 0, 10, 40}, 1, 300, CHORE_ONE, 40 << 16},
        {"playn stops at the end", {10, 40, 11}, 0, 599, CHORE_ONE, 0},
        {"a script without its end opcode ends at its last byte", {6, 10}, 0, 589, CHORE_ONE, 0},
        {"an operand past the end ends the script", {6, 10, 7, 0}, 0, 589, CHORE_ONE, 0},
        {"unknown opcodes are skipped", {200, 12, 6, 1, 11}, 0, 598, CHORE_ONE, 0},
        {"a scene of an empty group is skipped", {0, 2, 0, 9, 6, 1, 11}, 0, 598, CHORE_ONE, 0},
        {"nothing after the end opcode runs", {11, 6, 1}, 0, 599, CHORE_ONE, 0},
    };
    for (const auto &c : cases) {
        // Each case gets a new director and a playback started at the newest frame. Otherwise the
        // position and speed one script leaves behind would become the next one's starting point.
        attach(c.script);
        EXPECT_EQ(CHORE_runScript(), c.plays) << c.what;
        EXPECT_EQ(REPLAY_getPosition(), c.position) << c.what;
        EXPECT_EQ(CHORE_state()->replaySpeed, c.speed) << c.what;
        if (c.plays) {
            EXPECT_EQ(CHORE_state()->framesLeft, c.framesLeft) << c.what;
        }
        // Both have to end before the next attach(): CHORE_init answers 0 while a state exists,
        // and attach() asserts a 1.
        REPLAY_stop(-1);
        CHORE_shutdown();
    }
}

// The frame clock is 600, so a shot 100 frames ago has its mark at 500 and a restart 300 ago at
// 300. The shot lies inside the stretch from the restart on, and group 0 is used. A shot 400 ago
// has its mark at 200, before the stretch, and group 1 is used. The penalty case has the marks of
// the first one and still gets group 1, so the flag outranks the marks.
TEST_F(Chore, TheMarksChooseTheScriptGroup)
{
    // Groups: 0 holds scripts 0 and 1, group 1 scripts 2, 3 and 4 (the last
    // for penalties); each script's first byte is its number.
    const struct {
        const char *what;
        int32_t shotAgo, restartAgo;
        bool penalty;
        int32_t group1Scripts;
        // The script numbers accepted, both ends included. With three scripts in group 1 an
        // ordinary replay may take 2 or 3, while 4 is kept back for penalties.
        int32_t lowest, highest;
    } cases[] = {
        {"the shot inside the replayed stretch: group 0", 100, 300, false, 3, 0, 1},
        {"the shot before the stretch: group 1 but its last", 400, 300, false, 3, 2, 3},
        {"a penalty: group 1's last", 100, 300, true, 3, 4, 4},
        {"a group 1 of one script uses it", 400, 300, false, 1, 2, 2},
        {"the stretch goes back no further than the recording", 650, 5000, false, 3, 2, 3},
    };
    for (const auto &c : cases) {
        CamrepSource s;
        s.scripts[0] = {{0, 11}, {1, 11}};
        for (int32_t i = 0; i < c.group1Scripts; i++)
            s.scripts[1].push_back({(uint8_t)(2 + i), 11});
        if (c.group1Scripts == 1)
            s.scripts[1] = {{2, 11}};
        std::vector<uint8_t> block = blockOf(s);
        // The table allows a range of scripts, so the choice within a group may differ between
        // runs. Eight runs give a pick outside the range more chances to show up.
        for (int32_t run = 0; run < 8; run++) {
            ASSERT_EQ(CHORE_init(block.data(), (uint32_t)block.size(), 0), 1u);
            // Marks are set relative to the frame clock, and one older than the recording comes
            // out negative: 600 - 650 is -50. Such a shot still counts as before the stretch,
            // which has itself been cut to the recording.
            REPLAY_setMark(0, (int32_t)REPLAY_getFrameClock() - c.shotAgo);
            REPLAY_setMark(3, (int32_t)REPLAY_getFrameClock() - c.restartAgo);
            ASSERT_GT(REPLAY_start(nullptr, -1), 0);
            // Set after CHORE_init, which creates the state that holds the flag, and before the
            // choice that reads it.
            if (c.penalty)
                CHORE_state()->flags |= CF_PENALTY;
            CHORE_chooseScript();
            // The cursor is an offset into the block, so the byte it points at is the chosen
            // script's number. These scripts are chosen but not run: their first byte is a label
            // here, not an opcode meant to have an effect.
            int32_t chosen = block[CHORE_state()->cursor];
            EXPECT_GE(chosen, c.lowest) << c.what;
            EXPECT_LE(chosen, c.highest) << c.what;
            // The oldest frame a playback shows is frame 1.
            EXPECT_EQ(REPLAY_getPosition(), std::max(1, 599 - c.restartAgo)) << c.what;
            REPLAY_stop(-1);
            CHORE_shutdown();
        }
    }
}

// Builds a good block from source text, then shows that shortened and altered copies of it are
// refused. The checks on the good block come first, because the later ones take their offsets from
// it.
TEST_F(Chore, TheDataBlockIsCheckedWholeAndADamagedOneIsRefusedWithItsReason)
{
    CamrepSource source;
    std::string error;
    ASSERT_TRUE(CAMREPW_parse("script 0\n seek 1 -30\n playn 20\n end\n"
                              "script 1\n playn 5\nscript 1\n end\n"
                              "group 0 behindgoal\ngroup 1 goalline\ngroup 2 behindgoal goalline shaken\n"
                              "group 3 scorerrun\ngroup 4 sideline\n",
                              "t.txt", &source, &error))
        << error;
    std::vector<uint8_t> good = blockOf(source);
    ChoreData d;
    const char *reason = nullptr;
    // The counts follow from the source text. Script 0 is 6 bytes: 3 for the seek with its mark
    // and offset, 2 for playn 20 and 1 for end. The five scene groups hold 1, 1, 3, 1 and 1
    // scenes, which makes the 7 the loop below goes through.
    ASSERT_EQ(CHORE_readData(good.data(), (uint32_t)good.size(), &d, &reason), 1);
    EXPECT_EQ(d.scriptCount[0], 1u);
    EXPECT_EQ(d.scriptCount[1], 2u);
    EXPECT_EQ(d.sceneCount[2], 3u);
    EXPECT_EQ(d.scriptSize[0], 6u);
    EXPECT_EQ(good[d.scriptAt[1]], 10); // playn
    // Each scene is one the scene player takes, behind its length word.
    for (uint32_t i = 0; i < 7; i++) {
        SceneBlob blob;
        EXPECT_EQ(SCENE_checkBlob(good.data() + d.sceneAt[i] + 4, d.sceneSize[i] - 4, &blob), 0) << i;
        EXPECT_EQ(blob.subBlocks, 1) << i;
    }
    // Every cut of the block is refused, and nothing is kept of it.
    for (size_t n = 0; n < good.size(); n++) {
        // When the loop begins, d still holds the good block from the read above. The null base
        // therefore shows that a refused read clears the caller's structure and does not leave the
        // earlier contents in it.
        EXPECT_EQ(CHORE_readData(good.data(), (uint32_t)n, &d, &reason), 0) << n;
        EXPECT_NE(reason, nullptr);
        EXPECT_EQ(d.base, nullptr);
    }
    // Overwrites some bytes of a copy, lowest byte first, and returns the reason for the refusal.
    // The reason is reset before the read so that one from an earlier call cannot pass for this
    // one's. It works on the test's own d, which the refused read clears.
    auto damaged = [&](size_t at, uint32_t value, int32_t bytes) {
        std::vector<uint8_t> b = good;
        for (int32_t i = 0; i < bytes; i++)
            b[at + (size_t)i] = (uint8_t)(value >> (8 * i));
        reason = nullptr;
        EXPECT_EQ(CHORE_readData(b.data(), (uint32_t)b.size(), &d, &reason), 0) << at;
        return std::string(reason ? reason : "");
    };
    EXPECT_EQ(damaged(0, 0xFFFFFFFFu, 4), "too many scripts");
    EXPECT_EQ(damaged(12, 0x7FFFFFFFu, 4), "a script lies outside its section");
    // The two damaged() calls above have cleared d, so the good block is read again before its
    // scene offsets are used.
    ASSERT_EQ(CHORE_readData(good.data(), (uint32_t)good.size(), &d, &reason), 1);
    uint32_t first = d.sceneAt[0], last = d.sceneAt[6];
    // Both lines change the low two bytes of a scene's length word. A length of 10 is too small
    // for a scene's header, and 0xFFFF on the last scene reaches past the end of its section.
    // Different reasons are expected, so the two bounds are checked apart from each other.
    EXPECT_EQ(damaged(first, 10, 2), "a scene is shorter than its header");
    EXPECT_EQ(damaged(last, 0xFFFF, 2), "a scene lies outside its section");
    // A block refused at attach leaves a director without scripts or scenes.
    std::vector<uint8_t> cut(good.begin(), good.begin() + (long)good.size() / 2);
    // The director starts, with an answer of 1, even though its block is refused. A damaged data
    // file costs the match its scripts and scenes but not its director.
    ASSERT_EQ(CHORE_init(cut.data(), (uint32_t)cut.size(), 0), 1u);
    EXPECT_EQ(CHORE_data()->base, nullptr);
    EXPECT_EQ(CHORE_data()->scriptCount[0] + CHORE_data()->scriptCount[1], 0u);
    EXPECT_EQ(CHORE_init(good.data(), (uint32_t)good.size(), 0), 0u); // a state exists already
}

TEST_F(Chore, TheSourceRefusesABadLineWithFileAndLine)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"playn 3\n", "s.txt:1: playn outside a script"},
        {"script 2\n", "s.txt:1: script takes a group 0 or 1"},
        {"script 0\n\n seek 3\n", "s.txt:3: operand 3 of seek out of range 0..2"},
        {"script 0\n speed 1\n", "s.txt:2: speed takes 2 operands"},
        {"script 0\n jump 1\n", "s.txt:2: unknown word jump"},
        {"group 0 nowhere\n", "s.txt:1: no scene named nowhere"},
        {"script 0\n end\nscript 1\n end\n", "s.txt:0: group 1 needs at least two scripts (the last one for penalties)"},
        {"script 1\nscript 1\ngroup 0 behindgoal\n", "s.txt:0: scene group 1 is empty"},
    };
    for (const auto &c : cases) {
        CamrepSource s;
        std::string error;
        EXPECT_FALSE(CAMREPW_parse(c.text, "s.txt", &s, &error)) << c.text;
        // The whole message is compared, so a change to the parser's wording has to be made here
        // as well.
        EXPECT_EQ(error, c.error);
    }
}

// Each side's three counts are added up before the share is taken, and two sides without
// possession give 0 and 0, not a division by zero. In the last case the sums need more than 32
// bits: three times 0xFFFFFFFF would wrap to 0xFFFFFFFD, almost the other side's sum, and give
// about half each where 75 and 25 are right.
TEST(ChorePercentages, ShareOfPossessionWithTheRemainder)
{
    const struct {
        uint32_t a[3], b[3];
        uint32_t want[2];
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0}},
        {{1, 0, 0}, {1, 0, 0}, {50, 50}},
        {{1, 0, 0}, {2, 0, 0}, {34, 66}},   // 33 + 66: the 1 left goes to side 0 (33 > 1)
        {{2, 0, 0}, {1, 0, 0}, {67, 33}},
        {{1, 0, 0}, {199, 0, 0}, {0, 100}}, // 0 + 99: side 0's 0 does not exceed 1
        {{10, 10, 10}, {0, 0, 0}, {100, 0}},
        {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0, 0}, {75, 25}},
    };
    for (const auto &c : cases) {
        uint32_t out[2];
        CHORE_percentages(c.a, c.b, out);
        EXPECT_EQ(out[0], c.want[0]) << c.a[0] << " " << c.b[0];
        EXPECT_EQ(out[1], c.want[1]) << c.a[0] << " " << c.b[0];
    }
}

// Ten sequences fill the stack and the eleventh is refused. Starting an id that already runs
// answers 1 even on the full stack, so a caller cannot read that answer as a new entry having been
// made.
TEST_F(Chore, AFullStackAndAFullQueueRefuseAndKeepWhatTheyHold)
{
    ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    ChoreState &c = *CHORE_state();
    // Ids the director has no step for stand in for running sequences.
    for (uint16_t id = 100; id < 110; id++)
        ASSERT_EQ(CHORE_startSequence(id), 1);
    // A copy of the full stack, compared byte by byte after the refusal. The count alone would not
    // show an entry that had been overwritten.
    ChoreSequence before[CHORE_STACK];
    std::memcpy(before, c.stack, sizeof before);
    EXPECT_EQ(CHORE_startSequence(110), 0);
    EXPECT_EQ(c.sequenceCount, CHORE_STACK);
    EXPECT_EQ(0, std::memcmp(before, c.stack, sizeof before));
    EXPECT_EQ(CHORE_startSequence(105), 1); // already running: nothing changes
    EXPECT_EQ(c.sequenceCount, CHORE_STACK);
    for (uint32_t k = 0; k < (uint32_t)CHORE_QUEUE; k++)
        ASSERT_EQ(CHORE_queueRequest(20 + k, k), 1);
    EXPECT_EQ(CHORE_queueRequest(99, 7), 0);
    EXPECT_EQ(c.requestCount, CHORE_QUEUE);
    EXPECT_EQ(c.queue[CHORE_QUEUE - 1].kind, 20u + CHORE_QUEUE - 1);
    // Takes a position, not an id. Removing position 0 moves the later entries down, so 101
    // becomes the first, and the slot freed at the end is cleared to id 0.
    CHORE_removeSequence(0);
    EXPECT_EQ(c.stack[0].id, 101);
    EXPECT_EQ(c.stack[CHORE_STACK - 1].id, 0);
}

// The speed a script set stays in the state, but CHORE_getReplaySpeed reports normal speed until
// CF_REPLAY is set. A half speed left there therefore does not slow the live match.
TEST_F(Chore, TheReplaySpeedIsTheScriptsOnlyWhileTheReplayRuns)
{
    ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    CHORE_state()->replaySpeed = 0x8000;
    EXPECT_EQ(CHORE_getReplaySpeed(), CHORE_ONE);
    CHORE_state()->flags |= CF_REPLAY;
    EXPECT_EQ(CHORE_getReplaySpeed(), 0x8000);
    EXPECT_STREQ(CHORE_getVersion(), "$ZANTVER$CHOREV4-4-13        ");
    // Sides are 0 and 1, and 2 stands for no team. A new director has no ceremony team yet.
    EXPECT_EQ(CHORE_getCeremonyTeam(), 2);
}

} // namespace

namespace {

// One event as the tap saw it: its id and the first two words that came with it, both zero when it
// had no payload.
struct Raised {
    uint32_t id;
    int32_t words[2];
};
// These are globals because the event tap and the log sink are plain functions that cannot carry a
// fixture. Cases clear them before the step they check, since the lookups below would otherwise
// find what an earlier case left.
std::vector<Raised> g_raised;
std::vector<std::string> g_log; // the director's log lines, where a test keeps them

void tapChore(uint32_t id, const void *payload)
{
    Raised r{id, {0, 0}};
    if (payload)
        std::memcpy(r.words, payload, sizeof r.words);
    g_raised.push_back(r);
}

// A director with no data, the frames one tick each.
class ChoreFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        ASSERT_GT(MEM_init(8 << 20), 0);
        EVENT_reset();
        g_raised.clear();
        EVENT_setTap(tapChore);
        // No data block is given, so the director has no scripts or scenes of its own. What these
        // tests see comes from its rules and sequences alone.
        ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
        // The match state is shared by the whole program and the tests write to it freely, so it
        // is copied here and put back in TearDown. Statistics, settings, teams and players are not
        // covered by this copy: a test that changes those has to look after them itself.
        saved_ = *AI_getState();
        // With one tick a frame, a fade time given in ticks is also the number of CHORE_update
        // calls it takes. The frame counts in the tests rest on this.
        AI_getState()->frameTicks = 1;
    }
    void TearDown() override
    {
        CHORE_shutdown();
        *AI_getState() = saved_;
        EVENT_setTap(nullptr);
    }
    // Frames until the fade has gone; the frames it took.
    static int32_t runFade()
    {
        // The limit of 1000 keeps a fade that never finishes from hanging the test: it comes back
        // as 1000 and fails the caller's bounds. With no fade on the stack the answer is 0.
        int32_t frames = 0;
        while (CHORE_find(SEQ_FADE) && frames < 1000) {
            CHORE_update();
            frames++;
        }
        return frames;
    }
    // No ceremony decided and nothing on the stack.
    static ChoreState &undecided()
    {
        // Clears the decision, the stack and the flags, and nothing else. Queued requests, the
        // present bits and the score stage keep their values, so a test that depends on those sets
        // them itself. Flags a case needs have to be set after this call.
        ChoreState &s = *CHORE_state();
        s.ceremonyWanted = 0;
        s.ceremonyTeam = 2;
        s.sequenceCount = 0;
        s.flags = 0;
        std::memset(s.stack, 0, sizeof s.stack);
        return s;
    }
    // A goal's stoppage about to be decided: nothing on the stack, the
    // choreography option and the period's kind as given.
    static ChoreState &goalStoppage(int32_t option, uint32_t periodKind)
    {
        // The log and the events are emptied too, so that what a case finds afterwards was caused
        // by its own stoppage.
        g_log.clear();
        g_raised.clear();
        ChoreState &s = undecided();
        s.choreoOption = option;
        MatchStateBlock &b = *AI_getState();
        b.phase = PHASE_GOAL;
        b.periodFlags = 0;
        b.periodKind = periodKind;
        return s;
    }
    static const Raised *find(uint32_t id)
    {
        // Returns the first event with this id since the list was last cleared, not the latest.
        // The pointer leads into g_raised, so it should be used before more events are raised:
        // adding to the vector may move its elements.
        for (const Raised &r : g_raised)
            if (r.id == id)
                return &r;
        return nullptr;
    }
    MatchStateBlock saved_;
};

// Kind 0 announces itself with events 118 and 119, kind 1 is instant and silent, and the other
// kinds tested use 143 and 144. The quick flag cuts kind 0's fade-out to 0 but leaves kind 7 at
// its 30, so it shortens the standard fade alone.
TEST_F(ChoreFlow, EachFadeKindHasItsTimesAndAnnouncements)
{
    const struct {
        int32_t kind;
        bool quick;
        uint32_t outEvent, inEvent;
        int32_t outTime, inTime;
    } cases[] = {
        {0, false, 118, 119, 15, 15}, {0, true, 118, 119, 0, 15}, {1, false, 0, 0, 0, 0},
        {3, false, 143, 144, 45, 45}, {4, false, 143, 144, 60, 60}, {2, false, 143, 144, 30, 30},
        {7, true, 143, 144, 30, 30},
    };
    for (const auto &c : cases) {
        g_raised.clear();
        ChoreState &s = *CHORE_state();
        s.fadeKind = c.kind;
        s.flags = c.quick ? (uint32_t)CF_QUICKFADE : 0u;
        CHORE_fade();
        EXPECT_EQ(s.flags & (CF_FADEOUT | CF_FADING | CF_NOSKIP), CF_FADEOUT | CF_FADING | CF_NOSKIP);
        EXPECT_EQ(s.flags & CF_QUICKFADE, 0u) << "every fade-out clears the quick fade, kind " << c.kind;
        int32_t frames = runFade();
        EXPECT_EQ(s.flags & (CF_FADEOUT | CF_FADEIN | CF_FADING | CF_NOSKIP), 0u);
        if (c.outEvent == 0) {
            EXPECT_EQ(find(118), nullptr);
            EXPECT_EQ(find(143), nullptr);
            EXPECT_LE(frames, 6) << "an instant fade: a frame a step";
            continue;
        }
        const Raised *out = find(c.outEvent);
        const Raised *in = find(c.inEvent);
        ASSERT_NE(out, nullptr) << c.kind;
        ASSERT_NE(in, nullptr) << c.kind;
        // The standard fade's events carry the time, the others the kind and time.
        int32_t outTime = c.outEvent == 118 ? out->words[0] : out->words[1];
        int32_t inTime = c.inEvent == 119 ? in->words[0] : in->words[1];
        EXPECT_EQ(outTime, c.outTime) << c.kind;
        EXPECT_EQ(inTime, c.inTime) << c.kind;
        if (c.outEvent == 143) {
            EXPECT_EQ(out->words[0], c.kind);
        }
        // Out, more than 7 frames of black twice, in.
        EXPECT_GE(frames, c.outTime + c.inTime + 16) << c.kind;
        EXPECT_LE(frames, c.outTime + c.inTime + 22) << c.kind;
    }
}

// Two separate waits are checked in the order the fade meets them: step 14 lasts while
// CF_SCENERUNS is set, step 16 while CF_RECORDPAUSED is. A standard fade is over within 52 frames,
// so 100 updates show that it is being held and is not merely slow.
TEST_F(ChoreFlow, AFadeWaitsForTheSceneAndHoldsBlackUntilRecordingMayResume)
{
    ChoreState &s = *CHORE_state();
    s.fadeKind = 0;
    s.flags = CF_SCENERUNS | CF_RECORDPAUSED;
    CHORE_fade();
    for (int32_t i = 0; i < 100; i++)
        CHORE_update();
    EXPECT_EQ(CHORE_find(SEQ_FADE)->step, 14) << "the scene still runs";
    s.flags &= ~CF_SCENERUNS;
    for (int32_t i = 0; i < 100; i++)
        CHORE_update();
    EXPECT_EQ(CHORE_find(SEQ_FADE)->step, 16) << "black while recording stays paused";
    EXPECT_NE(s.flags & CF_FADING, 0u);
    s.flags &= ~CF_RECORDPAUSED;
    // What remains once the pause is lifted includes the whole fade-in of 15 frames, so the
    // fade-in had not begun behind the wait.
    EXPECT_GT(runFade(), 15);
    EXPECT_NE(find(119), nullptr);
}

// A skip holds the match and raises event 120 only in the case with no flag set. Of the others,
// just the fade-out over a scene adds a flag, CF_CUTSHORT; the rest add none.
TEST_F(ChoreFlow, ASkipCutsAFadingSceneShortOrEndsThePanelsAndHoldsTheMatch)
{
    const struct {
        const char *what;
        uint32_t flags;
        uint32_t flagsAfter;
        bool pauses;
    } cases[] = {
        {"fading out over a stoppage scene", CF_FADING | CF_FADEOUT | CF_SCENE, CF_CUTSHORT, false},
        {"fading out without a scene", CF_FADING | CF_FADEOUT, 0, false},
        {"fading in over a scene", CF_FADING | CF_FADEIN | CF_SCENE, 0, false},
        {"while a period opens", CF_NOSKIP, 0, false},
        {"in play", 0, CF_HOLD, true},
    };
    for (const auto &c : cases) {
        g_raised.clear();
        ChoreState &s = *CHORE_state();
        s.flags = c.flags;
        CHORE_skip();
        // Masks out the flags the case began with, so this compares the flags the skip added.
        // Whether it cleared one of the old flags is not looked at here.
        EXPECT_EQ(s.flags & ~c.flags, c.flagsAfter) << c.what;
        EXPECT_EQ(find(120) != nullptr, c.pauses) << c.what;
    }
}

// The period is 100 seconds long, so the seconds in the table read as percentages. Kind 20 is
// possession and 18 the score. The score's stage goes from 1 to 2 at 40 %, and from 2 back to 0 at
// 80 %. Where both are due possession is queued alone, and the stage stays at 2 so that the score
// can still follow later.
TEST_F(ChoreFlow, RestartPanelsFollowThePeriodsProgress)
{
    MatchStateBlock &b = *AI_getState();
    b.periodDuration = 100;
    b.attackingTeam = 0;
    const struct {
        const char *what;
        uint32_t phase, seconds;
        uint32_t present;
        uint16_t stage;
        std::vector<uint32_t> kinds; // requests queued
        uint16_t stageAfter;
    } cases[] = {
        {"possession before 60 %", PHASE_THROW_IN, 59, PF_POSSESSION, 0, {}, 0},
        {"possession at 60 %", PHASE_THROW_IN, 60, PF_POSSESSION, 0, {20}, 0},
        {"the score before 40 %", PHASE_THROW_IN, 39, PF_SCORES, 1, {}, 1},
        {"the score at 40 %", PHASE_THROW_IN, 40, PF_SCORES, 1, {18}, 2},
        {"the second score before 80 %", PHASE_THROW_IN, 79, PF_SCORES, 2, {}, 2},
        {"the second score at 80 %", PHASE_THROW_IN, 80, PF_SCORES, 2, {18}, 0},
        {"possession comes before the score", PHASE_THROW_IN, 90, PF_SCORES | PF_POSSESSION, 2, {20}, 2},
        {"nothing compared without a length", PHASE_THROW_IN, 0, PF_POSSESSION, 0, {}, 0},
    };
    for (const auto &c : cases) {
        ChoreState &s = *CHORE_state();
        s.requestCount = 0;
        s.present = c.present;
        s.scoreStage = c.stage;
        b.phase = c.phase;
        b.periodSeconds = c.seconds;
        // The last case is recognised by the words in its description, so rewording that text
        // would silently give it a length of 100. With a length of 0 no share of the period can be
        // worked out, and nothing is queued.
        b.periodDuration = std::strstr(c.what, "without a length") ? 0 : 100;
        CHORE_queueRestartPanels();
        std::vector<uint32_t> kinds;
        for (uint32_t i = 0; i < s.requestCount; i++)
            kinds.push_back(s.queue[i].kind);
        EXPECT_EQ(kinds, c.kinds) << c.what;
        EXPECT_EQ(s.scoreStage, c.stageAfter) << c.what;
    }
    // The goal-kick toggle of the restart team: two statistics at every
    // other goal kick, possession (once due) at the others.
    ChoreState &s = *CHORE_state();
    // Four goal kicks at 70 % give 19, 20, 19 and nothing. The first and third show statistics.
    // The second shows possession, which is due from 60 % on, and the fourth finds it already
    // shown and queues nothing, recorded here as 0.
    s.present = PF_POSSESSION;
    b.phase = PHASE_GOAL_KICK;
    b.periodSeconds = 70;
    b.periodDuration = 100;
    std::vector<uint32_t> kinds;
    for (int32_t i = 0; i < 4; i++) {
        s.requestCount = 0;
        CHORE_queueRestartPanels();
        kinds.push_back(s.requestCount ? s.queue[0].kind : 0);
    }
    EXPECT_EQ(kinds, (std::vector<uint32_t>{19, 20, 19, 0}));
}

} // namespace

namespace {

// With the score at 2 to 1, side 0 leads in all of these cases. The finals of types 10 and 19 go
// by the goals: they name team 0 although the winner column says 1. The other last rounds go by
// the winner column, and there a computer side that beat a user gets no ceremony, while a win
// between two computer sides does.
TEST_F(ChoreFlow, TheCeremonyIsDecidedByTheFirstRuleThatApplies)
{
    SettingsRecord *settings = SETTINGS_get();
    MatchStateBlock &b = *AI_getState();
    STATS_get()->goals[0] = 2;
    STATS_get()->goals[1] = 1;
    const struct {
        const char *what;
        uint32_t phase;
        int32_t type, stage, round, leg;
        uint32_t winner;
        uint32_t users0, users1;
        uint32_t wanted;
        int32_t team;
    } cases[] = {
        {"another period follows: nothing changes", PHASE_NEXT_PERIOD, 10, 3, 7, 1, 0, 1, 0, 0, 2},
        {"the final of type 10: the leading side", PHASE_WON, 10, 3, 7, 1, 1, 0, 0, 1, 0},
        {"the final of type 19: the leading side", PHASE_WON, 19, 3, 7, 0, 1, 0, 1, 1, 0},
        {"another round of type 10: nothing", PHASE_WON, 10, 3, 6, 1, 0, 1, 0, 0, 2},
        {"a last round won by a user", PHASE_WON, 3, 2, 7, 2, 1, 0, 1, 1, 1},
        {"a last round won by the computer against a user", PHASE_WON, 3, 2, 7, 2, 0, 0, 1, 0, 2},
        {"a last round between computers", PHASE_WON, 3, 2, 7, 3, 0, 0, 0, 1, 0},
        {"a drawn last round: no rule", PHASE_DRAWN, 3, 2, 7, 1, 2, 0, 0, 0, 2},
        {"a first leg", PHASE_WON, 3, 2, 7, 0, 0, 1, 0, 0, 2},
    };
    for (const auto &c : cases) {
        // Makes the ceremony fields start as no ceremony and team 2. The cases where no rule
        // applies expect exactly these values back, so one left over from the case before would
        // hide a mistake.
        ChoreState &s = undecided();
        b.phase = c.phase;
        b.resultTeam = c.winner;
        SETTINGS_setCompetitionType(settings, c.type);
        SETTINGS_setCompetitionStage(settings, c.stage);
        SETTINGS_setRoundKind(settings, c.round);
        SETTINGS_setLegKind(settings, c.leg);
        MATCH_getTeam(0)->userControllers = c.users0;
        MATCH_getTeam(1)->userControllers = c.users1;
        CHORE_decideCeremony();
        EXPECT_EQ(s.ceremonyWanted, c.wanted) << c.what;
        EXPECT_EQ(s.ceremonyTeam, c.team) << c.what;
        // Either way the stoppage is decided (the motion loads are idle): a fade.
        EXPECT_NE(CHORE_find(SEQ_FADE), nullptr) << c.what;
    }
    // Teams and statistics lie outside the copy TearDown puts back, so the user counts and goals
    // are returned to zero here.
    MATCH_getTeam(0)->userControllers = MATCH_getTeam(1)->userControllers = 0;
    STATS_get()->goals[0] = STATS_get()->goals[1] = 0;
}

} // namespace

namespace {

// The kind asked for is not always the kind shown. For cards the last one on record decides: a
// request 9 with a sending-off on record becomes 10, and a request 10 with a plain booking becomes
// 9. Requests 27 and 28 trade places, and the goalkeeper requests 31 and 32 both become 22, told
// apart by the team.
TEST_F(ChoreFlow, ThePopupBuilderTurnsRequestsIntoTheirShownKinds)
{
    MatchStats &stats = *STATS_get();
    MatchStats saved = stats;
    const struct {
        const char *what;
        uint32_t request;
        uint32_t goals[2];
        uint8_t lastGoalFlags, lastCardFlags;
        uint32_t kind;
        uint32_t side0Team;
    } cases[] = {
        {"queued 27 shows the away team's 28", 27, {0, 0}, 0, 0, 28, 1},
        {"queued 28 shows the home team's 27", 28, {0, 0}, 0, 0, 27, 0},
        {"side 0's goalkeeper", 31, {0, 0}, 0, 0, 22, 0},
        {"side 1's goalkeeper", 32, {0, 0}, 0, 0, 22, 1},
        {"a sending-off", 9, {0, 0}, 0, 2, 10, 0},
        {"a booking", 10, {0, 0}, 0, 0, 9, 0},
        {"an own goal", 3, {1, 0}, GOAL_OWN, 0, 5, 0},
        {"the leading side: away when level", 21, {1, 1}, 0, 0, 21, 1},
        {"the leading side: home ahead", 21, {2, 1}, 0, 0, 21, 0},
    };
    for (const auto &c : cases) {
        // The statistics are rebuilt for each case with one goal and one card in their lists, so
        // that the last goal and the last card exist and carry the flags under test.
        stats = MatchStats{};
        stats.goals[0] = c.goals[0];
        stats.goals[1] = c.goals[1];
        stats.goalCount = 1;
        stats.goalList[0] = {c.lastGoalFlags, 3, 12};
        stats.disciplineCount = 1;
        stats.disciplineList[0] = {c.lastCardFlags, 4, 30};
        CHORE_preparePopup({c.request, 0});
        EXPECT_EQ(CHORE_getPopupInfo()->kind, c.kind) << c.what;
        EXPECT_EQ(CHORE_getPopupInfo()->sides[0].team, c.side0Team) << c.what;
    }
    stats = saved;
}

// Three players a side (ids 101-103 at home, 201-203 away) with goals in
// the statistics entries of their set-ups and in this match.
TEST_F(ChoreFlow, TheTopScorerLeadsBothSquadsByTheirGoalsBeforeAndInTheMatch)
{
    MatchStats &stats = *STATS_get();
    MatchStats savedStats = stats;
    MatchTeamSetup savedSides[2] = {*MSETUP_getSide(0), *MSETUP_getSide(1)};
    TopScorerInfo savedLeader = *PRES_getTopScorer();
    // Static, because the set-ups are given pointers to these records and entries, which have to
    // outlive the loop that fills them in.
    static KvdbPlayerRecord records[2][3];
    static KvdbStatsRecord entries[2][3];
    for (int32_t side = 0; side < 2; side++) {
        MatchTeamSetup &setup = *MSETUP_getSide(side);
        setup = MatchTeamSetup{};
        setup.squadCount = 3;
        // Id and name both encode side and place: side 1 with k = 2 becomes id 203 and name A3.
        // The cases name players by id, and the loop over the goals undoes the sum: 203 / 100 - 1
        // is side 1, and 203 % 100 - 1 is place 2.
        for (int32_t k = 0; k < 3; k++) {
            KvdbPlayerRecord &r = records[side][k];
            r = KvdbPlayerRecord{};
            r.id = (uint16_t)(100 * (side + 1) + k + 1);
            r.name[0] = side ? u'A' : u'H';
            r.name[1] = (char16_t)(u'1' + k);
            setup.squadPlayers[k] = &r;
            setup.squadStatus[k] = &entries[side][k];
        }
    }
    struct Goals {
        uint16_t id;
        uint16_t before, inMatch;
    };
    // Goals before the match and in it are added: player 201 with 3 and 2 comes to 5 and passes
    // 102's 4. On equal totals the home squad comes before the away squad, and within a squad the
    // earlier place wins, so 101 leads 102 although the case lists him second.
    const struct {
        const char *what;
        std::vector<Goals> goals;
        uint32_t leaderGoals; // stored by the competition, 0 none
        const char16_t *player, *team; // the set-ups carry no team records
        uint16_t total, inMatch;
        uint32_t side;
    } cases[] = {
        {"nobody scored and nothing stored", {}, 0, u"", u"", 0, 0, 0},
        {"goals before the match alone", {{102, 4, 0}}, 0, u"H2", u"", 4, 0, 0},
        {"this match's goals overtake an earlier lead", {{102, 4, 0}, {201, 3, 2}}, 0, u"A1", u"", 5, 2, 1},
        {"level across the sides: the home player", {{103, 3, 0}, {202, 1, 2}}, 0, u"H3", u"", 3, 0, 0},
        {"level in a squad: the earlier one", {{102, 2, 0}, {101, 0, 2}}, 0, u"H1", u"", 2, 2, 0},
        {"nobody scored: the competition's stored leader", {}, 9, u"Leader", u"Leaders FC", 9, 0, 0},
        {"one goal in the squads comes before the stored leader", {{203, 0, 1}}, 9, u"A3", u"", 1, 1, 1},
    };
    for (const auto &c : cases) {
        stats = MatchStats{};
        for (auto &side : entries)
            for (KvdbStatsRecord &e : side)
                e = KvdbStatsRecord{};
        for (const Goals &g : c.goals) {
            int32_t side = g.id / 100 - 1, k = g.id % 100 - 1;
            stats.teams[side].rows[k].goals = g.inMatch;
            entries[side][k].goals = g.before;
        }
        TopScorerInfo &leader = *PRES_getTopScorer();
        // Zeroed before the names are copied in, because the copies bring no terminating zero with
        // them and rely on the zeros already there.
        leader = TopScorerInfo{};
        leader.goals = c.leaderGoals;
        // The stored leader's name is filled in for every case, also where his goals are 0. The
        // first case expects empty names, which shows that the goals, not the name, say whether a
        // leader is stored.
        std::u16string name = u"Leader", line = u"Leaders FC";
        std::copy(name.begin(), name.end(), leader.name);
        std::copy(line.begin(), line.end(), leader.caption);
        CHORE_preparePopup({24, 0});
        const ChorePopupSide &shown = CHORE_getPopupInfo()->sides[0];
        EXPECT_EQ(CHORE_getPopupInfo()->kind, 24u) << c.what;
        EXPECT_EQ(std::u16string(shown.playerName), c.player) << c.what;
        EXPECT_EQ(std::u16string(shown.teamName), c.team) << c.what;
        EXPECT_EQ(shown.stats[CHORE_STAT_TOTAL_GOALS], c.total) << c.what;
        EXPECT_EQ(shown.stats[CHORE_STAT_MATCH_GOALS], c.inMatch) << c.what;
        EXPECT_EQ(shown.team, c.side) << c.what;
    }
    // The last goal's scorer counts his goals before the match too: his
    // fifth in all is the milestone panel.
    entries[0][0].goals = 4;
    // The scorer is H1 with 4 goals before the match and 1 in it, 5 in all. The request is the
    // ordinary goal panel 3, and the builder turns it into kind 8 because of that total.
    stats = MatchStats{};
    stats.goals[0] = 1;
    stats.goalCount = 1;
    stats.goalList[0] = {0, 0, 12};
    static MatchPlayer scorer;
    scorer = MatchPlayer{};
    scorer.squadIndex = 0;
    scorer.record = &records[0][0];
    AI_getState()->scorer = &scorer;
    int32_t mode = SETTINGS_getGameMode(SETTINGS_get());
    SETTINGS_setGameMode(SETTINGS_get(), 2);
    CHORE_preparePopup({3, 0});
    EXPECT_EQ(CHORE_getPopupInfo()->sides[0].stats[CHORE_STAT_TOTAL_GOALS], 5);
    EXPECT_EQ(CHORE_getPopupInfo()->sides[0].stats[CHORE_STAT_MATCH_GOALS], 1);
    EXPECT_EQ(CHORE_getPopupInfo()->kind, 8u);
    SETTINGS_setGameMode(SETTINGS_get(), mode);
    // Put back by hand, since TearDown restores the match state alone. The set-ups would otherwise
    // go on pointing at this test's records.
    stats = savedStats;
    *MSETUP_getSide(0) = savedSides[0];
    *MSETUP_getSide(1) = savedSides[1];
    *PRES_getTopScorer() = savedLeader;
}

} // namespace

namespace {

// Follows one substitution scene through: the players who came on are recorded,
// CHORE_restorePlayers lends their records to players already in the team's list, and
// CHORE_revertPlayers gives those their own records back. The holding state is 1 just between
// these last two calls.
TEST_F(ChoreFlow, DoublesCarryTheSubstitutesIdentitiesDuringTheSceneOnly)
{
    MatchTeam *team = MATCH_getTeam(0);
    MatchTeam savedTeam = *team;
    static KvdbPlayerRecord records[MATCH_PLAYERS];
    const struct {
        const char *what;
        // In the third case player 2 is both on the list and coming on. Positions 1 and 3 take the
        // two records, passing over position 2, where player 2 himself stands.
        std::vector<uint32_t> incoming; // player numbers of the side who came on
        std::vector<uint32_t> doubles;  // list positions that double for them
    } cases[] = {
        {"one change", {20}, {1}},
        {"two changes", {20, 21}, {1, 2}},
        {"an incoming player already in the list is no double", {2, 21}, {1, 3}},
    };
    for (const auto &c : cases) {
        // Players 0 to 4 form the side's list, and the others, 20 and 21 among them, belong to the
        // team without being on it. Player 0 has position 0, the goalkeeper's, so he can serve as
        // the keeper who must not be recorded.
        team->onPitch = 5;
        for (uint32_t i = 0; i < (uint32_t)MATCH_PLAYERS; i++) {
            MatchPlayer *p = MATCH_getPlayer(i);
            p->team = team;
            p->slot = i;
            p->position = i == 0 ? 0 : 5;
            p->record = &records[i];
            if (i < 5)
                team->players[i] = p;
        }
        ChoreState &s = *CHORE_state();
        s.flags = 0;
        std::memset(s.sub, 0xFF, sizeof s.sub);
        s.sub[1] = c.incoming.size() > 1 ? 1 : 0; // side 0
        for (uint32_t n : c.incoming)
            CHORE_recordIncoming(MATCH_getPlayer(n));
        if (c.incoming.size() == 2)
            CHORE_recordIncoming(MATCH_getPlayer(19)); // a third is not recorded
        CHORE_recordIncoming(MATCH_getPlayer(0)); // nor a goalkeeper
        CHORE_substitutionMade();
        // The upper half of this word counts the recorded players. The extra calls for player 19
        // and for the goalkeeper must not raise it, so it equals the number of incoming players
        // listed in the case.
        ASSERT_EQ(s.sub[1] >> 16, c.incoming.size()) << c.what;
        EXPECT_EQ(CHORE_isHoldingPlayers(), 0);
        CHORE_restorePlayers();
        EXPECT_EQ(CHORE_isHoldingPlayers(), 1);
        for (size_t k = 0; k < c.doubles.size(); k++)
            EXPECT_EQ(team->players[c.doubles[k]]->record, &records[c.incoming[k]]) << c.what << " " << k;
        uint32_t sequence[18];
        CHORE_getSequenceState(sequence);
        EXPECT_EQ(sequence[1] & 0xF, c.incoming.size() > 1 ? 1u : 0u) << c.what;
        // Reverting also sets the count back to 0. That is why a second CHORE_restorePlayers finds
        // nothing to lend and the players keep their own records.
        CHORE_revertPlayers();
        EXPECT_EQ(CHORE_isHoldingPlayers(), 0);
        for (uint32_t i = 0; i < 5; i++)
            EXPECT_EQ(team->players[i]->record, &records[i]) << c.what << " " << i;
        EXPECT_EQ(s.sub[1] >> 16, 0u) << "no doubles are left";
        CHORE_restorePlayers();
        EXPECT_EQ(CHORE_isHoldingPlayers(), 0) << "nothing to restore once reverted";
    }
    // The players are shared with the other tests and hold pointers to this test's team and
    // records, so they are cleared before the next test can follow them.
    for (uint32_t i = 0; i < (uint32_t)MATCH_PLAYERS; i++)
        *MATCH_getPlayer(i) = MatchPlayer{};
    *team = savedTeam;
}

} // namespace

namespace {


// The line is copied into a string of its own, so it stays readable whatever the director does
// with its buffer afterwards.
void keepLine(const char *line)
{
    g_log.push_back(line);
}

// Matches a whole line exactly, anywhere in the log, without regard to order or repeats. A test
// that needs an order has to look at g_log itself.
bool logged(const std::string &line)
{
    return std::find(g_log.begin(), g_log.end(), line) != g_log.end();
}

// The director hears the match's events and its log is kept.
void listenAndLog()
{
    // Called once, ahead of a test's cases: those that shut the director down and start a new one
    // do not register again. TearDown does not remove the log sink, so a test that calls this sets
    // the sink back to null at its end.
    CHORE_registerEvents();
    CHORE_setLogSink(keepLine);
}

// Event 50 opens a period. Apart from practice, the cases get a fade: kind 0 for the first period,
// kind 1 for the later ones, which also raise the cut, event 142. Practice has no fade to act
// behind, so it carries the restart and reposition flags straight away and takes camera 18.
TEST_F(ChoreFlow, APeriodStartsWithItsFadeOrInPracticeWithoutOne)
{
    SettingsRecord *settings = SETTINGS_get();
    int32_t savedMode = SETTINGS_getGameMode(settings);
    MatchStateBlock &b = *AI_getState();
    listenAndLog();
    // Game modes: 2 a friendly, 4 practice, 1 the self-running match.
    const struct {
        const char *what;
        int32_t gameMode;
        uint32_t period, periodKind;
        const char *fadeOut; // the log's fade-out line, null: no fade
        bool cut, practiceCamera, cycle, scores;
    } cases[] = {
        {"the first period", 2, 0, 0, "fade kind 0 time 0 out", false, false, false, true},
        {"the second period", 2, 1, 0, "fade kind 1 time 0 out", true, false, false, true},
        {"a shoot-out", 2, 4, PERIODKIND_SHOOTOUT, "fade kind 1 time 0 out", true, false, false, false},
        {"practice", 4, 0, 0, nullptr, false, true, false, true},
        {"the self-running match", 1, 0, 0, "fade kind 0 time 0 out", false, false, true, true},
    };
    for (const auto &c : cases) {
        g_raised.clear();
        g_log.clear();
        SETTINGS_setGameMode(settings, c.gameMode);
        b.periodIndex = c.period;
        b.periodKind = c.periodKind;
        ChoreState &s = *CHORE_state();
        s.flags = CF_HOLD; // what the last period left is cleared
        s.ceremonyWanted = 1;
        EVENT_raise(50, nullptr);
        EXPECT_EQ(s.flags & CF_HOLD, 0u) << c.what;
        EXPECT_EQ(s.ceremonyWanted, 0u) << c.what;
        EXPECT_EQ(s.ceremonyTeam, 2) << c.what;
        ASSERT_GE(s.sequenceCount, 1) << c.what;
        EXPECT_EQ(s.stack[0].id, SEQ_PANELS) << c.what;
        const Raised *start = find(125);
        ASSERT_NE(start, nullptr) << c.what;
        EXPECT_EQ(start->words[0], 1) << c.what;
        EXPECT_EQ(logged("camera 18 forced 1"), c.practiceCamera) << c.what;
        EXPECT_EQ(find(142) != nullptr, c.cut) << c.what;
        EXPECT_EQ(CHORE_find(SEQ_CYCLE) != nullptr, c.cycle) << c.what;
        EXPECT_EQ((s.present & (PF_SCORES | PF_POSSESSION)) != 0, c.scores) << c.what;
        if (c.fadeOut) {
            EXPECT_TRUE(logged(c.fadeOut)) << c.what;
            EXPECT_NE(CHORE_find(SEQ_FADE), nullptr) << c.what;
            // This flag is expected wherever the period opens with a fade, the second period and
            // the shoot-out included. Despite its name it does not mark the match's first kick-off
            // alone.
            EXPECT_NE(s.flags & CF_FIRSTKICKOFF, 0u) << c.what;
        } else {
            EXPECT_EQ(CHORE_find(SEQ_FADE), nullptr) << c.what;
            EXPECT_EQ(s.flags & (CF_NOSKIP | CF_SCENERUNS), 0u) << c.what;
            EXPECT_EQ(s.flags & (CF_RESTARTAFTER | CF_REPOSITION), CF_RESTARTAFTER | CF_REPOSITION) << c.what;
        }
        // A new director for the next case, so that its stack, its present bits and a fade still
        // running do not carry over.
        CHORE_shutdown();
        ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    }
    CHORE_setLogSink(nullptr);
    b.periodIndex = 0;
    b.periodKind = 0;
    SETTINGS_setGameMode(settings, savedMode);
}

// The words count in game modes 8 and 10 from stage 5 on, and only when word B is set on both
// sides. A winning side then needs its word A clear and a user of its own. Without a winner the
// side whose word C is clear gets the ceremony, and side 0 is taken when both are.
TEST_F(ChoreFlow, TheCompetitionsWordsDecideTheLateCeremonyAndTheFirstTeamPanel)
{
    SettingsRecord *settings = SETTINGS_get();
    int32_t savedMode = SETTINGS_getGameMode(settings);
    MatchStateBlock &b = *AI_getState();
    // Game modes of competition matches: 8 kind 0, 10 kind 2, 7 kind 1.
    const struct {
        const char *what;
        int32_t gameMode, stage;
        uint32_t winner;
        uint32_t words[2][3]; // A, B, C of each side
        uint32_t users0, users1;
        uint32_t wanted;
        int32_t team;
    } cases[] = {
        {"a kind the words do not decide", 7, 5, 0, {{0, 1, 0}, {0, 1, 0}}, 1, 0, 0, 2},
        {"before the late stages", 8, 4, 0, {{0, 1, 0}, {0, 1, 0}}, 1, 0, 0, 2},
        {"a side without word B", 8, 5, 0, {{0, 1, 0}, {0, 0, 0}}, 1, 0, 0, 2},
        {"side 0 wins, its word A clear", 8, 5, 0, {{0, 1, 0}, {0, 1, 0}}, 1, 0, 1, 0},
        {"side 0 wins without a user", 8, 5, 0, {{0, 1, 0}, {0, 1, 0}}, 0, 1, 0, 0},
        {"side 1 wins, its word A set", 10, 6, 1, {{0, 1, 0}, {1, 1, 0}}, 0, 1, 0, 2},
        {"side 1 wins, its word A clear", 10, 6, 1, {{1, 1, 0}, {0, 1, 0}}, 0, 1, 1, 1},
        {"no winner: side 0's word C clear", 8, 5, 2, {{0, 1, 0}, {0, 1, 0}}, 1, 1, 1, 0},
        {"no winner: side 1's word C only", 8, 5, 2, {{0, 1, 1}, {0, 1, 0}}, 0, 1, 1, 1},
    };
    CHORE_setLogSink(keepLine);
    for (const auto &c : cases) {
        g_log.clear();
        ChoreState &s = undecided();
        SETTINGS_setGameMode(settings, c.gameMode);
        // Type and round are set to 0 so that the rules for finals and last rounds, which look for
        // types 10 and 19 or round 7, cannot decide the ceremony before the words do.
        SETTINGS_setCompetitionType(settings, 0);
        SETTINGS_setCompetitionStage(settings, c.stage);
        SETTINGS_setRoundKind(settings, 0);
        SETTINGS_setLegKind(settings, 0);
        b.phase = PHASE_WON;
        b.resultTeam = c.winner;
        for (int32_t side = 0; side < 2; side++)
            std::memcpy(MSETUP_getSide(side)->ceremony, c.words[side], sizeof c.words[side]);
        MATCH_getTeam(0)->userControllers = c.users0;
        MATCH_getTeam(1)->userControllers = c.users1;
        CHORE_decideCeremony();
        EXPECT_EQ(s.ceremonyWanted, c.wanted) << c.what;
        EXPECT_EQ(s.ceremonyTeam, c.team) << c.what;
        // The ceremony is announced as it starts.
        auto start = std::find(g_log.begin(), g_log.end(), "start sequence 14 step 1");
        ASSERT_EQ(start != g_log.end(), c.wanted == 1) << c.what;
        if (start != g_log.end()) {
            // The line directly before the start has to be event 125 with value 0. The comparison
            // with begin() comes first because start[-1] does not exist when the start is the
            // first line of the log.
            EXPECT_TRUE(start != g_log.begin() && start[-1] == "event 125 [0]") << c.what;
        }
    }
    // The first kick-off's team panel: the competition's (1) once either
    // side's progress word is set, late in a competition only.
    const struct {
        // Any value but 0 counts as set: a progress of 3 on side 1 is enough for panel 1. Stage 4
        // and game mode 7 keep panel 2 even with both words set, so the mode and the stage come
        // before the words.
        int32_t gameMode, stage;
        uint32_t progress[2];
        uint32_t kind;
    } panels[] = {
        {8, 5, {0, 0}, 2}, {8, 5, {0, 3}, 1}, {10, 7, {1, 0}, 1}, {8, 4, {1, 1}, 2}, {7, 5, {1, 1}, 2},
    };
    for (const auto &p : panels) {
        ChoreState &s = *CHORE_state();
        SETTINGS_setGameMode(settings, p.gameMode);
        SETTINGS_setCompetitionStage(settings, p.stage);
        MSETUP_getSide(0)->progress = p.progress[0];
        MSETUP_getSide(1)->progress = p.progress[1];
        b.phase = PHASE_KICKOFF;
        s.flags = CF_FIRSTKICKOFF;
        s.present = PF_TEAMPANEL;
        s.requestCount = 0;
        CHORE_queueRestartPanels();
        ASSERT_GE(s.requestCount, 1) << p.gameMode << " " << p.stage;
        EXPECT_EQ(s.queue[0].kind, p.kind) << p.gameMode << " " << p.stage << " " << p.progress[1];
    }
    CHORE_setLogSink(nullptr);
    // Clears the ceremony and progress words written above. They lie in the set-ups, which
    // TearDown does not touch.
    MSETUP_clearSides();
    MATCH_getTeam(0)->userControllers = MATCH_getTeam(1)->userControllers = 0;
    SETTINGS_setGameMode(settings, savedMode);
    SETTINGS_setCompetitionStage(settings, 0);
}

} // namespace

namespace {

// Event 122 has the director decide the stoppage, and the phase tells it which kind this is. A
// foul in the own box asks for a scene without a panel, while a card asks for both. The answer -1
// in the log means that no scene was found, so in each of these cases play restarts behind the
// fade.
TEST_F(ChoreFlow, ACardStoppageQueuesItsPanelAndWithoutAScenePlaysOnFromThePlace)
{
    MatchStateBlock &b = *AI_getState();
    RefereeIncident &incident = *REF_getIncident();
    RefereeIncident saved = incident;
    listenAndLog();
    const struct {
        const char *what;
        uint32_t card, inOwnBox;
        const char *request; // the panel queued, null none
        uint32_t present;
        bool sceneAsked;
    } cases[] = {
        {"a foul without a card", 0, 0, nullptr, 0, false},
        {"a foul in the own box", 0, 1, nullptr, 0, true},
        {"a booking", 1, 0, "request 9 7", PF_YELLOW, true},
        {"a sending-off", 2, 0, "request 10 7", PF_RED, true},
    };
    for (const auto &c : cases) {
        g_log.clear();
        ChoreState &s = undecided();
        s.present = 0;
        b.phase = PHASE_CARD;
        incident = RefereeIncident{};
        incident.card = c.card;
        incident.inOwnBox = c.inOwnBox;
        // Player 7 is the second number in the expected request lines: 9 7 is a booking's panel
        // for him, and 10 7 a sending-off's.
        incident.offender = MATCH_getPlayer(7);
        EVENT_raise(122, nullptr);
        EXPECT_EQ(logged("scene 10 mode 0 -> -1"), c.sceneAsked) << c.what;
        if (c.request) {
            EXPECT_TRUE(logged(c.request)) << c.what;
        }
        EXPECT_EQ(s.present & (PF_YELLOW | PF_RED), c.present) << c.what;
        // No scene was found: play restarts from the place behind the fade.
        EXPECT_EQ(s.flags & (CF_REPOSITION | CF_RESTARTAFTER | CF_RECORDPAUSED),
                  CF_REPOSITION | CF_RESTARTAFTER | CF_RECORDPAUSED)
            << c.what;
        EXPECT_NE(CHORE_find(SEQ_FADE), nullptr) << c.what;
        CHORE_shutdown();
        ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    }
    CHORE_setLogSink(nullptr);
    incident = saved;
}

} // namespace

namespace {

// Event 137 ends the period. A decision is asked for when the sides are level after the second
// half, whether the phase says drawn or another period. Half time is level as well, but its period
// index is 0, so the match simply goes on.
TEST_F(ChoreFlow, APeriodsEndHoldsTheEndAndShowsTheFullStatistics)
{
    SettingsRecord *settings = SETTINGS_get();
    int32_t savedMode = SETTINGS_getGameMode(settings);
    MatchStateBlock &b = *AI_getState();
    MatchStats &stats = *STATS_get();
    MatchStats savedStats = stats;
    listenAndLog();
    SETTINGS_setGameMode(settings, 2); // a friendly: match type 0
    const struct {
        const char *what;
        uint32_t phase, period, periodFlags;
        uint32_t goals[2];
        const char *scene;
        int32_t announced; // event 125's value
        bool endCamera, decision;
    } cases[] = {
        {"half time", PHASE_NEXT_PERIOD, 0, PERIOD_DECIDED, {0, 0}, "scene 14 mode 2 -> -1", 2, false, false},
        {"a win at the final whistle", PHASE_WON, 1, PERIOD_DECIDED | PERIOD_FINAL, {1, 0}, "scene 16 mode 2 -> -1",
         0, true, false},
        {"level after the second half", PHASE_DRAWN, 1, PERIOD_DECIDED, {1, 1}, "scene 15 mode 2 -> -1", 2, false,
         true},
        {"level after the second half with extra time to follow", PHASE_NEXT_PERIOD, 1, PERIOD_DECIDED, {0, 0},
         "scene 14 mode 2 -> -1", 2, false, true},
    };
    for (const auto &c : cases) {
        g_log.clear();
        g_raised.clear();
        undecided();
        b.phase = c.phase;
        b.periodIndex = c.period;
        b.periodFlags = c.periodFlags;
        b.periodKind = 0;
        stats.goals[0] = c.goals[0];
        stats.goals[1] = c.goals[1];
        // The referee's end of the period: the ceremony is decided (none
        // here), then the stoppage.
        EVENT_raise(137, nullptr);
        EXPECT_TRUE(logged(c.scene)) << c.what;
        const Raised *announced = find(125);
        ASSERT_NE(announced, nullptr) << c.what;
        EXPECT_EQ(announced->words[0], c.announced) << c.what;
        // Runs until one of the two possible ends: sequence 13 finishes, or the match is held for
        // a decision. The limit of 500 frames stops the loop if neither comes, and the checks
        // below then fail.
        for (int32_t frame = 0; frame < 500 && !logged("remove sequence 13 step 13") &&
                                !(CHORE_state()->flags & CF_HOLD);
             frame++)
            CHORE_update();
        EXPECT_TRUE(logged("start sequence 13 step 1")) << c.what;
        EXPECT_EQ(logged("camera 18 forced 1"), c.endCamera) << c.what;
        EXPECT_EQ(find(130) != nullptr, c.decision) << c.what;
        if (c.decision) {
            EXPECT_NE(CHORE_state()->flags & CF_HOLD, 0u) << "the match waits for its decision";
        } else {
            EXPECT_TRUE(logged("referee request 0")) << c.what;
            EXPECT_TRUE(logged("request 25 0")) << "the full statistics, " << c.what;
        }
        CHORE_shutdown();
        ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    }
    CHORE_setLogSink(nullptr);
    stats = savedStats;
    b.phase = 0;
    b.periodIndex = 0;
    b.periodFlags = 0;
    SETTINGS_setGameMode(settings, savedMode);
}

} // namespace

namespace {

// No scene archive is loaded here, so the search for a goal scene answers -1 and the replay
// depends on the option and the period alone. A shoot-out's goal is not replayed even with the
// option on.
TEST_F(ChoreFlow, AGoalWithoutASceneIsReplayedWhenTheOptionIsOn)
{
    MatchStateBlock &b = *AI_getState();
    listenAndLog();
    const struct {
        const char *what;
        int32_t option;
        uint32_t periodKind;
        bool replay;
    } cases[] = {
        {"the option on", 1, 0, true},
        {"the option off", 0, 0, false},
        {"a shoot-out's goal", 1, PERIODKIND_SHOOTOUT, false},
    };
    for (const auto &c : cases) {
        ChoreState &s = goalStoppage(c.option, c.periodKind);
        EVENT_raise(122, nullptr);
        EXPECT_TRUE(c.periodKind == PERIODKIND_SHOOTOUT || logged("scene 13 mode 0 -> -1")) << c.what;
        EXPECT_EQ((s.flags & CF_REPLAYWANTED) != 0, c.replay) << c.what;
        // A replay records on until it starts; either way play restarts
        // from the kick-off behind the fade.
        EXPECT_EQ((s.flags & CF_RECORDPAUSED) == 0, c.replay) << c.what;
        EXPECT_NE(s.flags & CF_REPOSITION, 0u) << c.what;
        // Where no replay is wanted the loop runs its full 200 frames, longer than a standard fade
        // takes from start to end. The missing line then means that the replay is not coming, not
        // that the test stopped too early.
        for (int32_t frame = 0; frame < 200 && !logged("start sequence 12 step 1"); frame++)
            CHORE_update();
        EXPECT_EQ(logged("start sequence 12 step 1"), c.replay) << "the replay after the fade-out, " << c.what;
        CHORE_shutdown();
        ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    }
    CHORE_setLogSink(nullptr);
    b.phase = 0;
    b.periodKind = 0;
}

} // namespace

namespace {

// The match's scene archive with one goal scene, scene 8 in its variant for
// a late equaliser, and a list that serves it in every situation.
std::vector<uint8_t> goalSceneArchive()
{
    SceneBlobSource scene;
    scene.sceneId = 8;
    scene.variant = 1;
    scene.keyFrames = 4;
    scene.streams = {{}};
    BigMember blob{"goal.scn", {}};
    std::string error;
    EXPECT_TRUE(SCENEW_blob(scene, &blob.data, &error)) << error;
    // The list's entry finds its scene by member name, so goal.scn has to be spelled the same in
    // the entry and in the blob. The entry's scene number 8 likewise repeats the blob's sceneId.
    std::vector<BigMember> members = {{"sctable.sti", SCENEW_table({{2, 8, 1u << 1, 0x1FF, "goal.scn"}})}, blob};
    std::vector<uint8_t> archive;
    EXPECT_TRUE(BIGW_write(2, members, &archive, &error)) << error;
    return archive;
}

// A goal the scene list serves: the scene instead of the fade's restart, the
// scorer's panel, and once the scene has ended the restart sequence, then
// (with the option on) the replay. A goal it does not serve goes to the
// replay at once, as without any scene.
TEST_F(ChoreFlow, AGoalWithASceneShowsItAndTheScorerAndReplaysItAfterwards)
{
    MatchStateBlock &b = *AI_getState();
    MatchStats &stats = *STATS_get();
    MatchStats savedStats = stats;
    MatchTeam *teams[2] = {MATCH_getTeam(0), MATCH_getTeam(1)};
    MatchTeam savedTeams[2] = {*teams[0], *teams[1]};
    // The bytes stay in this test's scope until MATCH_unloadScenes has run at its end, so the
    // loaded scenes do not outlive the archive they came from.
    std::vector<uint8_t> archive = goalSceneArchive();
    CUTSCENE_init();
    SCENE_loadArchive(archive.data(), archive.size());
    // Numbers the players through both sides: side 0 starts at player 0 and side 1 at player 11.
    // The scorer, player 3, is therefore a home player, and his side is the one that draws level.
    for (uint32_t t = 0; t < 2; t++) {
        teams[t]->index = t;
        teams[t]->onPitch = 11;
        for (uint32_t slot = 0; slot < (uint32_t)MATCH_TEAM_PLAYERS; slot++) {
            teams[t]->players[slot] = MATCH_getPlayer(t * 11 + slot);
            teams[t]->players[slot]->team = teams[t];
        }
    }
    listenAndLog();
    const struct {
        const char *what;
        uint32_t periodKind, goals[2]; // before the goal
        int32_t option;
        bool scene, replay;
    } cases[] = {
        {"a late equaliser, the option on", PERIODKIND_EXTRA_TIME, {0, 1}, 1, true, true},
        {"a late equaliser, the option off", PERIODKIND_EXTRA_TIME, {0, 1}, 0, true, false},
        {"a goal no scene serves", PERIODKIND_FIRST_HALF, {0, 0}, 1, false, true},
    };
    for (const auto &c : cases) {
        ChoreState &s = goalStoppage(c.option, c.periodKind);
        b.scorer = MATCH_getPlayer(3);
        b.ownGoalPlayer = nullptr;
        // The score as it stood before the goal. At 0 to 1 in extra time a goal by side 0 makes it
        // 1 to 1, the late equaliser the archive's scene is meant for. At 0 to 0 in the first half
        // the list has nothing to serve, and the replay follows without a scene.
        stats.goals[0] = c.goals[0];
        stats.goals[1] = c.goals[1];
        EVENT_raise(122, nullptr);
        EXPECT_EQ(logged("scene 13 mode 0 -> 8"), c.scene) << c.what;
        EXPECT_EQ(logged("request 3 3"), c.scene) << "the scorer's panel, " << c.what;
        if (c.scene) {
            EXPECT_EQ(s.flags & CF_RESTARTAFTER, 0u) << "the scene restarts play, " << c.what;
            // The fade holds while the scene runs; the scene ends.
            for (int32_t frame = 0; frame < 100; frame++)
                CHORE_update();
            EXPECT_FALSE(logged("start sequence 12 step 1")) << c.what;
            // Ends the scene by hand: the player is set idle first and then event 42 reports the
            // end, so the director finds no scene playing when it hears of it. Sequence 0, the
            // restart, is its answer, and the replay comes after that.
            CUTSCENE_setState(SCENESTATE_IDLE);
            EVENT_raise(42, nullptr);
            EXPECT_TRUE(logged("start sequence 0 step 1")) << c.what;
        }
        for (int32_t frame = 0; frame < 300 && !logged("start sequence 12 step 1"); frame++)
            CHORE_update();
        if (c.scene) {
            EXPECT_TRUE(logged("remove sequence 0 step 0")) << c.what;
        }
        EXPECT_EQ(logged("start sequence 12 step 1"), c.replay) << c.what;
        CHORE_shutdown();
        ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    }
    CHORE_setLogSink(nullptr);
    // The scenes are unloaded and the scene player reset while the archive is still in scope, so
    // that a later test finds neither.
    MATCH_unloadScenes();
    CUTSCENE_init();
    for (uint32_t i = 0; i < (uint32_t)MATCH_PLAYERS; i++)
        MATCH_getPlayer(i)->team = nullptr;
    *teams[0] = savedTeams[0];
    *teams[1] = savedTeams[1];
    stats = savedStats;
    b.phase = 0;
    b.periodKind = 0;
    b.scorer = nullptr;
}

} // namespace

namespace {

// Event 132 asks the director for a card the referee did not give: only in
// open play, with nothing being shown, and while both sides still have more
// than seven players (a card could otherwise end the match).
TEST_F(ChoreFlow, AForcedCardNeedsOpenPlayAndMoreThanSevenPlayersEachSide)
{
    MatchStateBlock &b = *AI_getState();
    MatchTeam *teams[2] = {MATCH_getTeam(0), MATCH_getTeam(1)};
    MatchTeam saved[2] = {*teams[0], *teams[1]};
    RefereeIncident savedIncident = *REF_getIncident();
    const struct {
        const char *what;
        uint32_t phase, onPitch[2], flags;
        bool card;
    } cases[] = {
        {"eight a side in play", PHASE_IN_PLAY, {8, 8}, 0, true},
        {"seven on the home side", PHASE_IN_PLAY, {7, 11}, 0, false},
        {"seven on the away side", PHASE_IN_PLAY, {11, 7}, 0, false},
        {"play stopped", PHASE_CARD, {11, 11}, 0, false},
        {"during a fade", PHASE_IN_PLAY, {11, 11}, CF_FADING, false},
        {"during a scene", PHASE_IN_PLAY, {11, 11}, CF_SCENE, false},
    };
    const int32_t index = 11 + 4; // the away side's fifth player
    listenAndLog();
    for (const auto &c : cases) {
        ChoreState &s = undecided();
        // Set after undecided(), which clears the flags. The fade and the scene are given by their
        // flags alone, with no sequence running behind them.
        s.flags = c.flags;
        b.phase = c.phase;
        for (uint32_t t = 0; t < 2; t++) {
            teams[t]->onPitch = c.onPitch[t];
            for (uint32_t slot = 0; slot < (uint32_t)MATCH_TEAM_PLAYERS; slot++)
                teams[t]->players[slot] = MATCH_getPlayer(t * 11 + slot);
        }
        *REF_getIncident() = RefereeIncident{};
        EVENT_raise(132, &index);
        // The incident was emptied just before the event, so finding this player as the offender
        // can only come from the forced card.
        EXPECT_EQ(REF_getIncident()->offender == MATCH_getPlayer((uint32_t)index), c.card) << c.what;
    }
    *teams[0] = saved[0];
    *teams[1] = saved[1];
    *REF_getIncident() = savedIncident;
    b.phase = 0;
    CHORE_setLogSink(nullptr);
}

} // namespace

namespace {

// A substitution through the match's events: opened (12), each player who
// came on (108), made (16). With no scene to show, play goes on (referee
// request 0); before the first kick-off nothing is asked for at all.
TEST_F(ChoreFlow, ASubstitutionAsksForItsSceneOnlyOnceSomebodyCameOn)
{
    MatchTeam *team = MATCH_getTeam(1); // nobody's changes are pending: the away side is chosen
    MatchTeam savedTeam = *team;
    // Static, since the players are given pointers to these records. They are cleared at the end
    // of the test so that no later one uses them.
    static KvdbPlayerRecord records[MATCH_PLAYERS];
    listenAndLog();
    const struct {
        const char *what;
        uint32_t flags;
        std::vector<uint32_t> incoming;
        bool sceneAsked;
    } cases[] = {
        {"one change", 0, {20}, true},
        {"two changes", 0, {20, 21}, true},
        {"nobody came on", 0, {}, false},
        {"before the first kick-off", CF_FIRSTKICKOFF, {20}, false},
    };
    for (const auto &c : cases) {
        g_log.clear();
        team->index = 1;
        team->onPitch = 5;
        // Puts every player in the away team, so that 20 and 21 count as its substitutes. Its list
        // on the pitch is players 11 to 15, with 11 as the goalkeeper.
        for (uint32_t i = 0; i < (uint32_t)MATCH_PLAYERS; i++) {
            MatchPlayer *p = MATCH_getPlayer(i);
            p->team = team;
            p->position = i == 11 ? 0 : 5;
            p->record = &records[i];
            if (i >= 11 && i < 16)
                team->players[i - 11] = p;
        }
        undecided().flags = c.flags;
        EVENT_raise(12, nullptr);
        for (uint32_t n : c.incoming) {
            int32_t index = (int32_t)n;
            // The event carries the player's index in its first word. The rest of the 24 bytes
            // stays zero.
            uint8_t payload[24] = {};
            std::memcpy(payload, &index, sizeof index);
            EVENT_raise(108, payload);
        }
        // Drops what the opening and the players coming on have logged, so that the lines checked
        // below come from event 16 alone.
        g_log.clear();
        EVENT_raise(16, nullptr);
        EXPECT_EQ(logged("scene -6 mode 2 -> -1"), c.sceneAsked) << c.what;
        // Expected in all four cases, whether a scene was asked for or not: without this request
        // the match would stay stopped. No scene was found in any of them, so no player may be
        // left holding a substitute's record either.
        EXPECT_TRUE(logged("referee request 0")) << c.what << ": play goes on";
        EXPECT_EQ(CHORE_isHoldingPlayers(), 0) << c.what;
    }
    for (uint32_t i = 0; i < (uint32_t)MATCH_PLAYERS; i++)
        *MATCH_getPlayer(i) = MatchPlayer{};
    *team = savedTeam;
    CHORE_setLogSink(nullptr);
}

} // namespace
