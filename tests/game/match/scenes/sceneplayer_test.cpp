// A playing scene's step without a match: a camera-stream scene (no actors)
// whose script and stream use only control, event and camera commands.
#include "game/match/scenes.h"
#include "game/match/scenes/sceneplayer.h"

#include "game/audio/comm/commstate.h"
#include "game/match/event.h"
#include "game/present/replay.h"
#include "game/present/scenecam.h"
#include "tools/zantdata/scene_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Events in the order they were sent. It is global because the tap is a plain function with no
// object of its own.
std::vector<uint32_t> g_events;

// Folds event 125's payload into its number, so one list shows both order and value: 125 with 7
// becomes 125007. For other events the payload is not read.
void tap(uint32_t id, const void *payload)
{
    g_events.push_back(id == 125 ? 125000 + *static_cast<const uint32_t *>(payload) : id);
}

// A compact form for commands with no argument or one 16-bit argument; commands with bytes or
// aligned words are written with SceneScript directly.
struct Entry {
    uint16_t key;
    std::vector<std::pair<uint16_t, int32_t>> commands; // opcode, argument (-1 none)
};

// Writes the entries in list order without sorting them. base is 0 for a scene script and 2 for a
// camera stream.
std::vector<uint8_t> entries(const std::vector<Entry> &list, size_t base)
{
    SceneScript s(base);
    for (const Entry &e : list) {
        s.key(e.key);
        for (auto [op, arg] : e.commands) {
            s.op(op);
            // Any negative argument is left out, not only -1, so this form can't write a value
            // below zero.
            if (arg >= 0)
                s.u16((uint16_t)arg);
        }
    }
    return s.bytes();
}

// Plays scenes with no match behind them. The tap goes in after CUTSCENE_init and comes out before
// the closing one, so nothing those calls send is logged. blob_ is a member because the registry
// points into it and it must outlast the playing.
class ScenePlaying : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUTSCENE_init();
        g_events.clear();
        EVENT_setTap(tap);
    }
    void TearDown() override
    {
        EVENT_setTap(nullptr);
        CUTSCENE_init();
    }
    // Registers the blob and plays it as a prepared camera-stream scene.
    void play(const std::vector<Entry> &script, const std::vector<Entry> &stream, uint16_t keys)
    {
        playBytes(entries(script, 0), entries(stream, 2), keys);
    }
    void playBytes(const std::vector<uint8_t> &script, const std::vector<uint8_t> &stream, uint16_t keys)
    {
        SceneBlobSource s;
        s.keyFrames = keys;
        s.script = script;
        s.streams = {stream};
        playSource(s);
    }
    void playSource(const SceneBlobSource &s)
    {
        uint16_t keys = s.keyFrames;
        std::string error;
        ASSERT_TRUE(SCENEW_blob(s, &blob_, &error)) << error;
        ASSERT_EQ(CUTSCENE_register(-1, blob_.data(), blob_.size()), SCENE_REGISTERED);
        ScenePlayer *p = SCENE_player();
        // Index 0 is the blob just registered only if the slot was empty before, so a test that
        // plays several scenes calls CUTSCENE_init between them.
        p->blob = SCENE_slotBlob(s.sceneId, s.variant, 0);
        p->mode = 2;
        p->keyCount = keys;
        p->stream = 0;
        // Times are 16.16 fixed point and key frames are 4 ticks apart. Key frame 0 is due at
        // clock 4, so key frame k is due at 4 + 4k.
        p->clock = p->target = 4 << 16;
        CUTSCENE_setState(32);
        // Checked in the prepared state, 32: 5 key frames give 5 * 4 - 8 = 12 ticks.
        EXPECT_EQ(CUTSCENE_getTimeLeft(), std::max(0, keys * 4 - 8));
        CUTSCENE_setState(8);
    }
    Bytes blob_;
};

TEST(SceneHeading, MirrorsTurnTheHeadingAndMirrorTheAnimationWhenOnlyOneIsSet)
{
    // With heading 90, the x mirror gives 360 - 90 = 270, the z mirror 180 - 90 = 90, and both
    // together a half turn, 270. Two mirrors cancel out for the animation, so it is mirrored only
    // when one is set.
    struct Case {
        int32_t mx, mz, heading, mirrored;
    } cases[] = {{1, 1, 90, 0}, {-1, 1, 270, 1}, {1, -1, 90, 1}, {-1, -1, 270, 0}};
    for (const Case &c : cases) {
        int32_t mirror = -1;
        EXPECT_EQ(SCENE_motionHeading(90, c.mx, c.mz, &mirror), c.heading) << c.mx << " " << c.mz;
        EXPECT_EQ(mirror, c.mirrored) << c.mx << " " << c.mz;
    }
    // 90 is its own image in the z mirror, so 200 shows the turn and the wrap: 180 - 200 = -20,
    // which becomes 340.
    int32_t mirror;
    EXPECT_EQ(SCENE_motionHeading(200, 1, -1, &mirror), 340);
}

TEST_F(ScenePlaying, OneStepOverSeveralKeyFramesRunsEachInOrderAndEndsAtTheLast)
{
    // Command 201 sends event 117 and 205 sends event 125 with its argument. Event 47 comes after
    // key frame 0's script commands and before key frame 1's.
    play({{0, {{201, 0}}}, {1, {{205, 7}}}, {3, {{205, 9}}}}, {{0, {{405, 90}}}}, 5);
    CUTSCENE_step(5 << 16); // key frames 0 and 1 (clock 4 and 8 reached by 9)
    EXPECT_EQ(g_events, (std::vector<uint32_t>{117, 47, 125007}));
    EXPECT_EQ(CUTSCENE_getCamera()->sceneFov, 16384); // 90 degrees
    EXPECT_EQ(CUTSCENE_getTimeLeft(), (5 - 2) * 4 - 8);
    g_events.clear();
    // Key frame 4, the last, is due at clock 20, so this step runs the remaining ones and ends the
    // scene once, with event 44 and state 16.
    CUTSCENE_step(40 << 16);
    EXPECT_EQ(g_events, (std::vector<uint32_t>{125009, 44})); // the key's commands first
    EXPECT_EQ(CUTSCENE_getState(), 16);
    EXPECT_EQ(CUTSCENE_getTimeLeft(), 0);
    g_events.clear();
    CUTSCENE_step(8 << 16); // no longer playing
    EXPECT_TRUE(g_events.empty());
    // The step leaves the scene in state 16; the update is what takes it to state 1 and sends
    // event 45.
    CUTSCENE_update();
    EXPECT_EQ(CUTSCENE_getState(), 1);
    EXPECT_EQ(g_events, (std::vector<uint32_t>{45}));
}

TEST_F(ScenePlaying, StoppingTheScriptOrTheStreamLeavesTheOtherRunning)
{
    struct Case {
        const char *what;
        std::vector<Entry> script, stream;
        std::vector<uint32_t> events;
        int32_t angle;
        uint8_t mark;
    } cases[] = {
        {"script stopped", {{1, {{202, -1}}}, {2, {{205, 9}}}}, {{2, {{424, 5}, {405, 180}}}}, {47}, 32768, 0x05},
        {"stream stopped", {{2, {{205, 9}}}}, {{1, {{406, -1}}}, {2, {{424, 5}, {405, 180}}}}, {47, 125009}, 0, 0x01},
    };
    // 12 ticks take the clock from 4 to 16, past key frames 1 (at 8) and 2 (at 12). One side stops
    // at 1, and what stands at 2 shows who still runs: event 125 with 9 for the script, the angle
    // 32768 (180 degrees) and mark 0x05 for the stream.
    for (const Case &c : cases) {
        // SetUp runs once for the whole test, so each case empties the player and the log itself.
        CUTSCENE_init();
        g_events.clear();
        play(c.script, c.stream, 8);
        CUTSCENE_step(12 << 16);
        EXPECT_EQ(g_events, c.events) << c.what;
        EXPECT_EQ(CUTSCENE_getCamera()->sceneFov, c.angle) << c.what;
        EXPECT_EQ(SCENE_player()->marks[3], c.mark) << c.what;
    }
}

TEST_F(ScenePlaying, CommandsForAnEmptyEntryAreSkippedWholeAndAStreamObjectThereIsTheReferee)
{
    // Each actor command for an entry holding nobody, then event 125 with 7:
    // the cursor must land on it whatever the command's size and alignment.
    struct Case {
        uint16_t op;
        int32_t bytes; // argument bytes after the actor, -1 for 115 and -2 for 116
    } cases[] = {{100, 6}, {101, 2}, {102, 4}, {103, 4}, {104, 4}, {107, 2}, {108, 2}, {109, 0},
                 {110, 0}, {111, 2}, {114, 2}, {115, -1}, {116, -2}, {117, 4}, {42, 0}};
    for (const Case &c : cases) {
        for (uint8_t pad = 0; pad < 2; pad++) { // shifts the command off a 4-byte boundary
            CUTSCENE_init();
            g_events.clear();
            SceneScript script;
            script.key(0);
            // Command 203 takes no argument and sends event 121, which is why the expected list
            // begins with 121 when pad is 1.
            if (pad) {
                script.op(203);
            }
            script.actor(c.op, 0, 3);
            // 115 and 116 carry 32-bit words, one and five, that start on a 4-byte boundary; the
            // other commands are followed directly by plain bytes.
            if (c.bytes == -1) {
                script.align4();
                script.u32(1);
            } else if (c.bytes == -2) {
                script.align4();
                for (int i = 0; i < 5; i++)
                    script.u32(0x8000000);
            } else {
                for (int i = 0; i < c.bytes; i++)
                    script.u8(0);
            }
            script.op(205);
            script.u16(7);
            SceneScript stream(2);
            // Command 407 makes the camera follow an object. Its two bytes name an entry with
            // nobody in it, so the target becomes the referee.
            stream.key(0);
            stream.op(407);
            stream.u8(1);
            stream.u8(4);
            playBytes(script.bytes(), stream.bytes(), 4);
            // Takes the clock from 4 to 5, so key frame 0 alone is run.
            CUTSCENE_step(1 << 16);
            std::vector<uint32_t> want = {125007, 47};
            if (pad)
                want.insert(want.begin(), 121);
            EXPECT_EQ(g_events, want) << c.op << " pad " << (int)pad;
            EXPECT_EQ(CUTSCENE_getCamera()->follow, REPLAY_targetReferee()) << c.op;
            EXPECT_EQ(REPLAY_getTargetObject(), SCENE_REFEREE_ACTOR) << c.op;
        }
    }
}

TEST_F(ScenePlaying, TimeLeftIsZeroOutsidePlayingAndPreparedAndNeverNegative)
{
    play({}, {}, 1);
    EXPECT_EQ(CUTSCENE_getTimeLeft(), 0); // one key frame: 4 - 8 is cut to 0
    for (uint16_t state : {1, 2, 4, 16}) {
        CUTSCENE_setState(state);
        EXPECT_EQ(CUTSCENE_getTimeLeft(), 0) << state;
    }
}

// The card commentary waits for the card scene's end; the authored scenes
// run it before the scene ends, once in each, whichever scene and variant
// the match chooses.
TEST_F(ScenePlaying, EachAuthoredCardSceneRunsTheCardCommentaryOnceBeforeItEnds)
{
    std::vector<SceneTableSource> records = SCENEW_cardRecords();
    ASSERT_EQ(records.size(), 7u);
    for (const SceneTableSource &r : records) {
        CUTSCENE_init();
        g_events.clear();
        // The place of the mask's lowest set bit: 0b100 gives variant 2. This relies on a record
        // naming one variant, since a second bit would go untested.
        uint16_t variant = (uint16_t)std::countr_zero(r.variantMask);
        SceneBlobSource card = SCENEW_card((uint16_t)r.sceneId, variant);
        playSource(card);
        CommFacts &f = COMM_state()->facts;
        uint16_t keysWhenRun = 0;
        int32_t runs = 0;
        // Steps one key frame's length at a time, so that k tells roughly where the commentary
        // ran.
        for (uint16_t k = 0; k < card.keyFrames && CUTSCENE_getState() == 8; k++) {
            f.cardScenePending = 1; // offender and victim unset: it only clears the word
            CUTSCENE_step(4 << 16);
            if (!f.cardScenePending) {
                runs++;
                keysWhenRun = k;
            }
        }
        EXPECT_EQ(runs, 1) << r.name;
        // The clock starts at 4, so step k can already reach key frame k + 1. Adding 2 keeps even
        // that one ahead of the last, keyFrames - 1.
        EXPECT_LT(keysWhenRun + 2, card.keyFrames) << r.name;
        EXPECT_EQ(CUTSCENE_getState(), 16) << r.name;
        EXPECT_EQ(std::count(g_events.begin(), g_events.end(), 44u), 1) << r.name;
        // This word belongs to the commentary's shared state, so the test clears it for whatever
        // runs next.
        f.cardScenePending = 0;
    }
}

} // namespace

namespace {

// What each camera-stream command leaves in the scene camera block: its
// fields, the request the camera handles next and the behaviour it runs.
TEST_F(ScenePlaying, StreamCommandsWriteTheSceneCameraBlock)
{
    constexpr int32_t kOne = 0x10000;
    const struct Case {
        uint16_t op;
        std::vector<int16_t> args;
        uint32_t request, mode;
    } cases[] = {
        {400, {15, 10, 20, 30}, SCENECAM_REQ_MOVE, SCENECAM_MOVE | SCENECAM_ANGLESFROMMOVES},
        {401, {10, 20, 30}, SCENECAM_REQ_PLACE, 0},
        {402, {15, 10, 20, 30}, SCENECAM_REQ_LOOKMOVE, SCENECAM_LOOKMOVE},
        {403, {10, 20, 30}, SCENECAM_REQ_LOOKANCHOR, 0},
        {404, {15, 90}, SCENECAM_REQ_FOVMOVE, SCENECAM_FOVMOVE},
        {405, {90}, SCENECAM_REQ_FOV, 0},
        {407, {254}, SCENECAM_REQ_FOLLOW, SCENECAM_FOLLOW | SCENECAM_ANGLESFROMMOVES},
        {411, {254, 1}, SCENECAM_REQ_FOLLOW,
         SCENECAM_FOLLOW | SCENECAM_ANGLESFROMMOVES | SCENECAM_FOLLOWX | SCENECAM_FOLLOWZ},
        {409, {254}, SCENECAM_REQ_LOOKOBJECT, 0},
        {418, {16384, 1000}, SCENECAM_REQ_PAN, SCENECAM_PAN},
    };
    for (const Case &c : cases) {
        CUTSCENE_init();
        SceneScript stream(2);
        stream.key(0);
        stream.op(c.op);
        // These three name an object with two single bytes, and 411 adds a 16-bit word; the other
        // commands take signed 16-bit arguments throughout.
        if (c.op == 407 || c.op == 409 || c.op == 411) {
            stream.u8((uint8_t)c.args[0]); // the ball
            stream.u8(0);
            if (c.op == 411)
                stream.u16((uint16_t)c.args[1]);
        } else {
            for (int16_t a : c.args)
                stream.i16(a);
        }
        playBytes({}, stream.bytes(), 2);
        // Reset after the scene is set up and before the step, so the block shows what this one
        // command wrote.
        SCENE_resetCamera();
        CUTSCENE_step(1 << 16);
        const SceneCameraBlock &b = *CUTSCENE_getCamera();
        // The active bit is masked out, since the case is about the request alone.
        EXPECT_EQ(b.command & ~SCENECAM_ACTIVE, SCENECAM_REQUEST | c.request) << c.op;
        EXPECT_EQ(b.mode, c.mode) << c.op;
        // The point each command places, and the time or angle it takes.
        const int32_t *point = c.op == 400 ? b.moveTo
                               : c.op == 401 ? b.point
                               : c.op == 402 ? b.lookTo
                               : c.op == 403 ? b.anchor
                                             : nullptr;
        // Arguments 10, 20 and 30 arrive as 16.16 fixed point. point is null for commands that
        // place none, and the loop is then skipped.
        for (int k = 0; point && k < 3; k++) {
            EXPECT_EQ(point[k], (10 + 10 * k) * kOne) << c.op;
        }
        const int32_t *word = c.op == 400 ? &b.moveDuration
                              : c.op == 402 ? &b.lookDuration
                              : c.op == 404 ? &b.fovTo
                              : c.op == 405 ? &b.sceneFov
                                            : nullptr;
        // Angles use 65536 for a full turn, so 90 degrees is 16384. A time of 15 becomes 0x10000,
        // one second in fixed point.
        if (word) {
            EXPECT_EQ(*word, c.op >= 404 ? 16384 : kOne) << c.op << ": 90 degrees, or 15 is a second";
        }
        // Commands without an object get the address of kOne, which is not null, so the check
        // below bites only for 407, 409 and 411.
        const int32_t *object = c.op == 407 || c.op == 411 ? b.follow : c.op == 409 ? b.lookObject : &kOne;
        EXPECT_NE(object, nullptr) << c.op;
        // The pan's heading is stored as given, already in units of 65536 a turn, unlike the
        // degrees of 404 and 405.
        if (c.op == 418) {
            EXPECT_EQ(b.panTargetHeading, 16384);
        }
    }
}

} // namespace
