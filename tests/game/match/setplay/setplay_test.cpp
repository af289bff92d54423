// Set plays on the pitch: the selection's timing, the variant a restart
// picks, the runner's tracks, and a play that cannot be filled.
#include "game/match/aiming.h"
#include "game/match/pitch.h"
#include "game/match/practice.h"
#include "game/match/settings.h"
#include "game/match/setplay.h"
#include "game/match/setplay/runner.h"
#include "tests/game/match/player/player_fixture.h"
#include "tests/game/match/setplay/setplay_data.h"

namespace {

// Fixture for the set-play tests, with the shipped archive loaded and a ball that can be put down
// for a restart. The selection, the runner and the aim words are shared state reached through
// SETPLAY_ calls, so a test that loops over cases resets them before each restart.
class SetPlayTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The archive is a member, so its bytes outlive the load and a test can swap them and call
        // load() again, as the unfilled-play test does.
        archive = SPTEST_archive();
        load();
        hl = PITCH_get()->halfLength;
        hw = PITCH_get()->halfWidth;
    }
    void TearDown() override
    {
        // The runner's tracks and the aim words hold player pointers, so both are cleared before
        // the base fixture tears down.
        SETPLAY_reset();
        SETPLAY_clearAim();
        PlayerTest::TearDown();
    }
    // Takes the scripts from the current archive, then prepares the runners. The order matters to
    // a test that replaces the archive.
    void load() { SETPLAY_loadScripts(archive.data(), archive.size()); SETPLAY_prepareRunners(); }
    // A restart of the phase at the spot, the ball there.
    void restart(uint32_t phase, int32_t x, int32_t z)
    {
        MatchStateBlock *b = AI_getState();
        b->phase = phase;
        // Coming from open play, with no owner on the ball, makes this a fresh restart. A test
        // that wants the play cancelled later sets the phase and the owner itself.
        b->previousPhase = PHASE_IN_PLAY;
        GamePoint spot = {x, 0, z};
        BALL_setPosition(&spot, 0, 0);
        MATCH_getBall()->restartSpot = spot;
        MATCH_getBall()->owner = nullptr;
        b->frameTicks = 1;
        // Player 9 of side 0 is the default receiver, and a test may name another after this call.
        SETPLAY_getAimWords()->receiver = player(0, 9);
    }
    // One frame: the set play is advanced before the players are stepped. Tests that need just the
    // selection's clock call SETPLAY_tick alone.
    void tick(int32_t n = 1)
    {
        for (int32_t i = 0; i < n; i++) {
            SETPLAY_tick();
            step();
        }
    }
    std::vector<uint8_t> archive;
    int32_t hl = 0, hw = 0;
};

TEST_F(SetPlayTest, TheButtonCyclesThePlaysAndLaunchesAfterTheLastPress)
{
    struct Case {
        std::vector<int> presses; // ticks of the presses
        int offered;
        int launchTick;
    };
    // A launch comes 60 ticks after the last press: 0 gives 60 and 40 gives 100. The last row
    // shows a limit of 180 ticks from the first press, as 150 + 60 would be 210. Its fourth press
    // also wraps the choice from 2 back to 0.
    const Case cases[] = {
        {{0}, 0, 60},
        {{0, 20, 40}, 2, 100},
        {{0, 50, 100, 150}, 0, 180},
    };
    MatchTeam *team = MATCH_getTeam(0);
    for (const Case &c : cases) {
        SETPLAY_reset();
        load();
        restart(2, hw, hl);
        int launched = -1;
        // The loop ends at tick 200, so a launch at 210 would leave -1 and fail the last row.
        for (int t = 0; t <= 200 && launched < 0; t++) {
            // Presses go in before the tick of the same number. With a press at 0, the tick at t =
            // 59 is the sixtieth, hence the t + 1 below.
            for (int press : c.presses)
                if (press == t)
                    SETPLAY_cycleChoice(team);
            SETPLAY_tick();
            if (SETPLAY_isRunning())
                launched = t + 1;
        }
        EXPECT_EQ(SETPLAY_getSelection()->offered, c.offered);
        EXPECT_EQ(launched, c.launchTick);
    }
}

TEST_F(SetPlayTest, APracticeMatchRunsPlaysOnlyWhenItsOptionAllowsThem)
{
    // Game mode 4 is a practice match, 2 a friendly.
    struct Case {
        int32_t gameMode;
        uint32_t option;
        bool runs;
    } const cases[] = {{2, 0, true}, {4, 0, false}, {4, 1, true}};
    MatchTeam *team = MATCH_getTeam(0);
    // The game mode outlives the case, so it is saved here and put back at the end along with the
    // practice option.
    int32_t mode = SETTINGS_getGameMode(SETTINGS_get());
    for (const Case &c : cases) {
        SETPLAY_reset();
        load();
        SETTINGS_setGameMode(SETTINGS_get(), c.gameMode);
        PRACT_getSession()->option = c.option;
        restart(2, hw, hl);
        EXPECT_EQ(SETPLAY_start(team, 0) == 1, c.runs) << c.gameMode << " " << c.option;
        // The scripts stay loaded through this reset: the button still offers a play in the rows
        // that allow one. This checks the button's path apart from SETPLAY_start.
        SETPLAY_reset();
        SETPLAY_cycleChoice(team);
        EXPECT_EQ(SETPLAY_getSelection()->state == SETPLAY_OFFERING, c.runs) << "the button, " << c.gameMode;
    }
    SETTINGS_setGameMode(SETTINGS_get(), mode);
    PRACT_getSession()->option = 0;
}

TEST_F(SetPlayTest, TheShownPlayIsTheTeamsOwnForThreeHundredTicks)
{
    restart(2, hw, hl);
    MatchTeam *own = MATCH_getTeam(0), *other = MATCH_getTeam(1);
    EXPECT_EQ(SETPLAY_getShownPlay(own), -1);
    ASSERT_EQ(SETPLAY_start(own, 1), 1);
    EXPECT_EQ(SETPLAY_getShownPlay(own), 1);
    tick();
    ASSERT_TRUE(SETPLAY_isRunning());
    // Choice 1 reads as 1 while it waits to run and as 4 once the runner has it, so a reader of
    // this value can tell the two stages apart.
    EXPECT_EQ(SETPLAY_getShownPlay(own), 4);
    EXPECT_EQ(SETPLAY_getShownPlay(other), -1);
    SETPLAY_tick(), SETPLAY_tick();
    // Ends when the play finishes or its timer passes 300, whichever is first. Either way nothing
    // may be shown afterwards.
    while (SETPLAY_isRunning() && SETPLAY_getSelection()->timer <= 300)
        tick();
    EXPECT_EQ(SETPLAY_getShownPlay(own), -1);
    // Outside throw-ins, corners and free kicks no play starts, nor a play
    // refused at load.
    SETPLAY_reset();
    load();
    restart(3, 0, -hl + 96);
    EXPECT_EQ(SETPLAY_start(own, 0), 0);
    // An empty load is refused. The restart after it is the corner that started a play above, so
    // the refusal must come from the missing scripts.
    SETPLAY_loadScripts(nullptr, 0);
    restart(2, hw, hl);
    EXPECT_EQ(SETPLAY_start(own, 0), 0);
}

TEST_F(SetPlayTest, TheVariantFollowsTheRestart)
{
    struct Case {
        const char *name;
        uint32_t phase;
        int32_t x, z;
        uint32_t wall;
        uint32_t variant;
    };
    // A quarter of 2544 is 636, so the two throw-ins lie at z = 636 and z = 1908, on either side
    // of the line that separates their variants.
    const int32_t q = 2544 / 4;
    // For free kicks the place picks the pair, 0 and 1 wide or 2 and 3 central, and a wall takes
    // the second of the pair. The wide rows use both signs of x, so the side of the pitch must not
    // matter.
    const Case cases[] = {
        {"a wide free kick with a wall", 5, 1700, 1900, 1, 1},
        {"a wide free kick", 5, -1700, 1900, 0, 0},
        {"a central free kick with a wall", 5, 0, 1200, 1, 3},
        {"a central free kick", 5, 100, 1200, 0, 2},
        {"a throw-in short of the quarter line", 1, 1800, q, 0, 0},
        {"a throw-in beyond it", 1, 1800, q * 3, 0, 1},
        {"a corner", 2, 1800, 2544, 0, 0},
    };
    for (const Case &c : cases) {
        SETPLAY_reset();
        load();
        restart(c.phase, c.x, c.z);
        // The wall is known from this flag alone, and it has to be set before the play starts,
        // since the variant is picked by the first tick.
        AI_getState()->aiFlags = c.wall ? (uint32_t)AIFLAG_WALL_FORMED : 0u;
        ASSERT_EQ(SETPLAY_start(MATCH_getTeam(0), 0), 1) << c.name;
        SETPLAY_tick();
        ASSERT_TRUE(SETPLAY_isRunning()) << c.name;
        const SetPlayRunner *r = RUNNER_get();
        // Which entry of the variant table the runner took.
        uint32_t index = 0;
        // Choice 0 is the first play of its kind in the archive: 0 for free kicks, 6 for throw-ins
        // and 12 for corners.
        SetPlaySource s = SPTEST_shipped()[c.phase == 5 ? 0 : c.phase == 1 ? 6 : 12];
        // The runner keeps the table's value, not its index, so the index is found by comparing
        // the four words at offsets 4, 8, 12 and 16 of the play file.
        for (uint32_t v = 0; v < 4; v++)
            if (PLAYFILE_u32(s.play.data(), 4 + 4 * v) == r->variant)
                index = v;
        EXPECT_EQ(index, c.variant) << c.name;
    }
}

TEST_F(SetPlayTest, TheReceiverRunsAndTheDirectorIsReady)
{
    restart(2, hw, hl);
    MatchPlayer *receiver = player(0, 9);
    // Starts him 400 in from both lines, so that the run shows as a change of x.
    place(receiver, hw - 400, hl - 400);
    SETPLAY_getAimWords()->receiver = receiver;
    ASSERT_EQ(SETPLAY_start(MATCH_getTeam(0), 1), 1); // play 13: a short one
    tick();
    ASSERT_TRUE(SETPLAY_isRunning());
    EXPECT_TRUE(SETPLAY_isReady());
    GamePoint from = at(receiver);
    tick(120);
    GamePoint to = at(receiver);
    EXPECT_NE(from.x, to.x);
    // He waits past the takers' delays: the play still runs.
    EXPECT_TRUE(SETPLAY_isRunning());
    EXPECT_NE(RUNNER_teamMask(0) & (1u << receiver->slot), 0u);
    // The opponents winning the ball cancel it and free him.
    AI_getState()->phase = PHASE_IN_PLAY;
    // The phase alone is not the whole condition under test: the ball must also belong to the
    // other side.
    MATCH_getBall()->owner = player(1, 5);
    tick();
    EXPECT_FALSE(SETPLAY_isRunning());
    EXPECT_EQ(RUNNER_teamMask(0), 0u);
    EXPECT_EQ(receiver->flags & PFLAG_HOOK_MODE, 0u);
}

TEST_F(SetPlayTest, ThePostRunsWaitOnEachOtherAndNameTheReceiver)
{
    restart(2, hw, hl);
    MatchPlayer *receiver = player(0, 9);
    SETPLAY_getAimWords()->receiver = receiver;
    ASSERT_EQ(SETPLAY_start(MATCH_getTeam(0), 0), 1);
    tick();
    const SetPlayRunner *r = RUNNER_get();
    ASSERT_TRUE(r->active);
    ASSERT_EQ(r->trackCount, 3u);
    EXPECT_FALSE(SETPLAY_isReady()) << "the director waits for the far-post run";
    // Kept before the run starts, because the check at the end compares the receiver with the
    // player who was given this track at the start.
    MatchPlayer *nearRunner = r->tracks[1].player;
    int ready = -1;
    // The 600 ticks are a bound for a run that never finishes; ready then stays -1 and the check
    // below fails.
    for (int t = 0; t < 600 && ready < 0; t++) {
        tick();
        if (SETPLAY_isReady())
            ready = t;
    }
    EXPECT_GT(ready, 0);
    // The near-post runner, once there, was made receiver 0.
    EXPECT_EQ(MATCH_getTeam(0)->receivers[0], nearRunner);
}

TEST_F(SetPlayTest, APlayThatCannotBeFilledDoesNotStartAndLeavesTheHandleFree)
{
    // A corner whose track asks for the goalkeeper: a side without one.
    std::vector<uint8_t> play = SPTEST_play(R"(play 12
variant 0 origin 12 mirror 1
director
  end
track role 2
  point a offset 0 0
  move a
  end
)");
    // Entry 12 is the corner's choice 0, so the start below picks the replaced play and choice 1
    // remains a shipped one.
    archive = SPTEST_archive(12, play);
    load();
    restart(2, hw, hl);
    // Positions run from 1 upwards, so no player of the side has position 0, the one the track's
    // role needs.
    for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++)
        player(0, s)->position = s + 1;
    // The start is still accepted, because players are matched to tracks on the next tick, and
    // that is where the play fails.
    ASSERT_EQ(SETPLAY_start(MATCH_getTeam(0), 0), 1);
    tick();
    EXPECT_FALSE(SETPLAY_isRunning());
    EXPECT_EQ(SETPLAY_getSelection()->state, (uint32_t)SETPLAY_NONE);
    // The handle went back: the next play of the team runs.
    ASSERT_EQ(SETPLAY_start(MATCH_getTeam(0), 1), 1);
    tick();
    EXPECT_TRUE(SETPLAY_isRunning());
}

} // namespace
