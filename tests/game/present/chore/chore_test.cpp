// The director's data block, its replay scripts on a 600-frame recording,
// the choice of script by the marks, the possession percentages, and the
// refusals of a full stack and a full queue.
#include "game/present/chore.h"
#include "game/present/chore/chorestate.h"
#include "game/present/replay.h"
#include "game/present/replay/replayint.h"

#include "engine/mem/heap.h"
#include "game/match/event.h"
#include "game/match/scenes/scenefile.h"
#include "tools/zantdata/chore/camrep_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFrames = 600;

void fill(uint8_t *s)
{
    static int32_t frame = 0;
    frame++;
    REPLAY_wr32(s + REPLAY_BALL, frame << 16);
    REPLAY_wr32(s + REPLAY_TICK, frame);
}

std::vector<uint8_t> blockOf(const CamrepSource &source)
{
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(CAMREPW_bytes(source, &out, &error)) << error;
    return out;
}

class Chore : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        ASSERT_GT(MEM_init(8 << 20), 0);
        EVENT_reset();
        REPLAY_setCaptureSource(fill);
        REPLAY_create(REPLAY_MATCHBYTES);
        for (int32_t i = 0; i < kFrames; i++)
            REPLAY_record();
    }
    void TearDown() override
    {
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
        block_ = blockOf(s);
        ASSERT_EQ(CHORE_init(block_.data(), (uint32_t)block_.size(), 0), 1u);
        ASSERT_GT(REPLAY_start(nullptr, -1), 0);
        ChoreState &c = *CHORE_state();
        const ChoreData &d = *CHORE_data();
        c.cursor = d.scriptAt[0];
        c.scriptEnd = d.scriptAt[0] + d.scriptSize[0];
        c.replaySpeed = CHORE_ONE;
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
    const struct {
        const char *what;
        std::vector<uint8_t> script;
        int32_t plays;     // the interpreter's answer
        int32_t position;  // the playback position afterwards
        int32_t speed;     // 16.16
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
        attach(c.script);
        EXPECT_EQ(CHORE_runScript(), c.plays) << c.what;
        EXPECT_EQ(REPLAY_getPosition(), c.position) << c.what;
        EXPECT_EQ(CHORE_state()->replaySpeed, c.speed) << c.what;
        if (c.plays) {
            EXPECT_EQ(CHORE_state()->framesLeft, c.framesLeft) << c.what;
        }
        REPLAY_stop(-1);
        CHORE_shutdown();
    }
}

TEST_F(Chore, TheMarksChooseTheScriptGroup)
{
    // Groups: 0 holds scripts 0 and 1, group 1 scripts 2, 3 and 4 (the last
    // for penalties); each script's first byte is its number.
    const struct {
        const char *what;
        int32_t shotAgo, restartAgo;
        bool penalty;
        int32_t group1Scripts;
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
        for (int32_t run = 0; run < 8; run++) {
            ASSERT_EQ(CHORE_init(block.data(), (uint32_t)block.size(), 0), 1u);
            REPLAY_setMark(0, (int32_t)REPLAY_getFrameClock() - c.shotAgo);
            REPLAY_setMark(3, (int32_t)REPLAY_getFrameClock() - c.restartAgo);
            ASSERT_GT(REPLAY_start(nullptr, -1), 0);
            if (c.penalty)
                CHORE_state()->flags |= CF_PENALTY;
            CHORE_chooseScript();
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
        EXPECT_EQ(CHORE_readData(good.data(), (uint32_t)n, &d, &reason), 0) << n;
        EXPECT_NE(reason, nullptr);
        EXPECT_EQ(d.base, nullptr);
    }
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
    ASSERT_EQ(CHORE_readData(good.data(), (uint32_t)good.size(), &d, &reason), 1);
    uint32_t first = d.sceneAt[0], last = d.sceneAt[6];
    EXPECT_EQ(damaged(first, 10, 2), "a scene is shorter than its header");
    EXPECT_EQ(damaged(last, 0xFFFF, 2), "a scene lies outside its section");
    // A block refused at attach leaves a director without scripts or scenes.
    std::vector<uint8_t> cut(good.begin(), good.begin() + (long)good.size() / 2);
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
        EXPECT_EQ(error, c.error);
    }
}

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

TEST_F(Chore, AFullStackAndAFullQueueRefuseAndKeepWhatTheyHold)
{
    ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    ChoreState &c = *CHORE_state();
    // Ids the director has no step for stand in for running sequences.
    for (uint16_t id = 100; id < 110; id++)
        ASSERT_EQ(CHORE_startSequence(id), 1);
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
    CHORE_removeSequence(0);
    EXPECT_EQ(c.stack[0].id, 101);
    EXPECT_EQ(c.stack[CHORE_STACK - 1].id, 0);
}

TEST_F(Chore, TheReplaySpeedIsTheScriptsOnlyWhileTheReplayRuns)
{
    ASSERT_EQ(CHORE_init(nullptr, 0, 0), 1u);
    CHORE_state()->replaySpeed = 0x8000;
    EXPECT_EQ(CHORE_getReplaySpeed(), CHORE_ONE);
    CHORE_state()->flags |= CF_REPLAY;
    EXPECT_EQ(CHORE_getReplaySpeed(), 0x8000);
    EXPECT_STREQ(CHORE_getVersion(), "$ZANTVER$CHOREV4-4-13        ");
    EXPECT_EQ(CHORE_getCeremonyTeam(), 2);
}

} // namespace
