// The crowd's mood and scripts, the chants' timing and the ambience.
#include "tests/game/audio/maud/maud_fixture.h"

namespace {

class CrowdMood : public MaudTest {
protected:
    // An attacker of team 0 (attacking +z) on the ball at a point.
    void attackerAt(int32_t x, int32_t z)
    {
        MatchPlayer *p = player(9);
        players_->place(p, x, z);
        MATCH_getPlayerIntPosition(p);
        MatchBall *b = MATCH_getBall();
        // Owner and position are both set by hand: the ball does not follow the player by itself
        // when a test places him.
        b->owner = p;
        b->pos = {x, 0, z};
    }
    // The script is chosen on a tick, so one has to pass before it is 1. The assertion ends only
    // this helper and not the test that called it.
    void inPlay()
    {
        AI_getState()->phase = PHASE_IN_PLAY;
        ticks(1);
        ASSERT_EQ(MAUD_state().crowdScript, 1);
    }
};

TEST_F(CrowdMood, ATargetWithinAWholeUnitSnapsAndTheLayerHearsEachWholeValueOnce)
{
    // Steps are truncated: (3 << 16) / 100 is 1966, and a hundred of them stop 8 / 65536 short of
    // 53. The exact value expected below therefore needs the final snap to the target.
    MAUD_moveMood(53, 100);
    for (int i = 0; i < 120; i++)
        MAUD_stepMood();
    EXPECT_EQ(MAUD_state().mood, 53 << 16);
    std::vector<int32_t> sent;
    for (const HookCall &c : slot(4))
        sent.push_back(c.args[0]);
    // 50 comes first because the reset leaves the last sent value at -1. After that the layer is
    // called only when the whole part changes, not on each of the 120 steps.
    EXPECT_EQ(sent, (std::vector<int32_t>{50, 51, 52, 53}));
    MAUD_moveMood(40, 6);
    for (int i = 0; i < 10; i++)
        MAUD_stepMood();
    EXPECT_EQ(MAUD_state().mood, 40 << 16) << "falling, never past the target";
}

// The period gives the script until the phase says otherwise: phases 7 and 9 start script 1 in
// period 0, phases 16 and 17 give script 3 in the periods tried, and period 4 keeps script 2 even
// in phase 9.
TEST_F(CrowdMood, ScriptsByPeriodAndPhase)
{
    struct { uint32_t period, phase; uint8_t script; } cases[] = {
        {0, 0, 0}, {0, 9, 1}, {0, 7, 1}, {1, 3, 0}, {2, 0, 1}, {3, 0, 1}, {4, 0, 2},
        {4, 9, 2}, {5, 0, 0}, {7, 0, 0}, {0, 16, 3}, {2, 17, 3}, {4, 16, 3},
    };
    for (auto c : cases) {
        AI_getState()->periodIndex = c.period;
        // Each row first selects its period's script at phase 0, so that the previous row's phase
        // cannot carry over. The tick then sees the change to the row's phase.
        AI_getState()->phase = 0;
        MAUD_selectCrowdScript();
        AI_getState()->phase = c.phase;
        ticks(1);
        EXPECT_EQ(MAUD_state().crowdScript, c.script) << "period " << c.period << " phase " << c.phase;
    }
}

// Six steps of a truncated sixth leave the mood a hair below; the seventh
// passes the target and lands on it.
TEST_F(CrowdMood, TheFinalScriptClimbsTo100OverSixTicks)
{
    // From 50 the step is (50 << 16) / 6 = 546133, and six of them end 2 / 65536 below 100, so the
    // whole part still reads 99.
    AI_getState()->phase = 16;
    ticks(6);
    EXPECT_EQ(MAUD_state().crowdScript, 3);
    EXPECT_EQ(MAUD_state().mood >> 16, 99);
    ticks(1);
    EXPECT_EQ(MAUD_state().mood, 100 << 16);
    EXPECT_EQ(slot(4).back().args[0], 100);
}

TEST_F(CrowdMood, TheBallsPlaceAimsTheMood)
{
    const PitchGeometry *g = PITCH_get();
    // n is the number of ticks the move is spread over. The nearer the ball is to the goal, the
    // higher the target and the shorter the move. On the goal line the step is (50 << 16) / 30 =
    // 109226; from the centre spot the mood falls to 25 over 120 ticks.
    struct { const char *name; int32_t x, z; int32_t target, n; } cases[] = {
        {"goal line, centre of the width", 0, g->halfLength - 1, 100, 30},
        {"corner flag", g->halfWidth - 1, g->halfLength - 1, 80, 60},
        {"centre spot", 0, 0, 25, 120},
        {"just inside his own half", 0, -10, 10, 240},
    };
    inPlay();
    for (auto c : cases) {
        attackerAt(c.x, c.z);
        // Mood and target both go back to 50, so the step is measured from a known start and not
        // from where the last row left the mood.
        MAUD_state().mood = MAUD_state().moodTarget = 50 << 16;
        ticks(1);
        EXPECT_EQ(MAUD_state().moodTarget >> 16, c.target) << c.name;
        EXPECT_EQ(MAUD_state().moodStep, ((c.target - 50) << 16) / c.n) << c.name;
    }
}

TEST_F(CrowdMood, AShotOutsideTheAttackingThirdHushesTheCrowd)
{
    inPlay();
    // With this flag set, the centre spot aims at 10 over 90 ticks instead of 25 over 120. On the
    // goal line the flag has no effect and the target is again 100.
    STATS_getFacts()->flagA = 1;
    attackerAt(0, 0);
    MAUD_state().mood = MAUD_state().moodTarget = 50 << 16;
    ticks(1);
    EXPECT_EQ(MAUD_state().moodTarget >> 16, 10);
    EXPECT_EQ(MAUD_state().moodStep, (-40 << 16) / 90);
    attackerAt(0, PITCH_get()->halfLength - 1);
    ticks(1);
    EXPECT_EQ(MAUD_state().moodTarget >> 16, 100) << "in his attacking third the place counts";
    STATS_getFacts()->flagA = 0;
}

class Chants : public MaudTest {
protected:
    // Ticks until a chant reaches slot 5 or the limit is used up. An earlier chant must be cleared
    // first, as otherwise the loop ends before its first tick and returns the old call.
    std::vector<HookCall> runUntilChant(int limit)
    {
        for (int i = 0; i < limit && slot(5).empty(); i++)
            ticks(1);
        return slot(5);
    }
};

TEST_F(Chants, PreMatchFirstChantThenTheNext)
{
    MAUD_selectCrowdScript();
    uint32_t start = AI_getTickCount();
    std::vector<HookCall> c = runUntilChant(1300);
    ASSERT_EQ(c.size(), 1u);
    // The wait is drawn from the default first-chant delay of 480 to 1200 ticks, with one tick
    // more allowed for the upper end.
    EXPECT_GE(c[0].tick - start, 480u);
    EXPECT_LE(c[0].tick - start, 1201u);
    EXPECT_EQ(c[0].args[0], 2) << "the pre-match script starts with kind 2";
    EXPECT_GE(c[0].args[1], 240);
    EXPECT_LE(c[0].args[1], 420);
    EXPECT_GE(c[0].args[2], 540);
    EXPECT_LE(c[0].args[2], 840);
    EXPECT_GE(c[0].args[3], 540);
    EXPECT_LE(c[0].args[3], 900);
    EXPECT_EQ(c[0].args[4], 40);
    // The second wait is measured from the first chant's start, so it takes in that chant as well
    // as the gap after it.
    hookCalls().clear();
    uint32_t first = AI_getTickCount();
    c = runUntilChant(1600);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_GE(c[0].tick - first, 600u);
    EXPECT_LE(c[0].tick - first, 1502u);
}

// A cued chant starts sooner, 240 to 482 ticks on, fades in over 60 instead of 240 to 420, and
// lasts at least 780 where an ordinary one may last 540. Its volume depends on the sound bank: 55
// or 45 against the usual 40.
TEST_F(Chants, ACuedChantIsLouderLongerAndFadesInFast)
{
    struct { int32_t bank, volume; } cases[] = {{0, 55}, {1, 45}};
    for (auto k : cases) {
        // Only the bank number changes; no parameter file is loaded, so the difference in volume
        // comes from the bank alone.
        MAUD_state().soundBank = k.bank;
        AI_getState()->phase = PHASE_IN_PLAY;
        ticks(1);
        hookCalls().clear();
        MAUD_chantCue(0);
        // Argument and kind are crossed: a cue for 0 gives kind 1, and the cue for 1 at the end
        // gives kind 0.
        EXPECT_EQ(MAUD_state().chantKind, 1);
        uint32_t start = AI_getTickCount();
        std::vector<HookCall> c = runUntilChant(600);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_GE(c[0].tick - start, 240u);
        EXPECT_LE(c[0].tick - start, 482u);
        EXPECT_EQ(c[0].args[0], 1);
        EXPECT_EQ(c[0].args[1], 60);
        EXPECT_GE(c[0].args[3], 780);
        EXPECT_LE(c[0].args[3], 1200);
        EXPECT_EQ(c[0].args[4], k.volume) << "bank " << k.bank;
        EXPECT_EQ(MAUD_state().chantExtra, 420u);
    }
    MAUD_chantCue(1);
    EXPECT_EQ(MAUD_state().chantKind, 0);
}

TEST_F(Chants, TheFinalChantIsTheLeadersAndTheLast)
{
    STATS_get()->goals[1] = 2;
    AI_getState()->phase = 16;
    uint32_t start = AI_getTickCount();
    std::vector<HookCall> c = runUntilChant(400);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_GE(c[0].tick - start, 120u);
    EXPECT_LE(c[0].tick - start, 302u);
    EXPECT_EQ(c[0].args[0], 1) << "team 1 leads";
    EXPECT_GE(c[0].args[3], 1080);
    EXPECT_LE(c[0].args[3], 1500);
    // Far longer than the chant and its wait together, so a second chant would have shown up by
    // now.
    ticks(3000);
    EXPECT_EQ(slot(5).size(), 1u);
    STATS_get()->goals[1] = 0;
}

class Ambience : public MaudTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that the phase written here is the one in force when the
        // test starts.
        MaudTest::SetUp();
        AI_getState()->phase = PHASE_IN_PLAY;
    }
};

TEST_F(Ambience, DistantSamplesAndBurstsNeverRepeatEitherOfTheLastTwo)
{
    ticks(20000);
    std::vector<int32_t> distant, bursts;
    // Slot 1 carries both sorts of sample. First argument 1 marks a distant one and other values a
    // burst, and the tests below sort them the same way.
    for (const HookCall &c : slot(1))
        (c.args[0] == 1 ? distant : bursts).push_back(c.args[1]);
    EXPECT_EQ(std::count(bursts.begin(), bursts.end(), 50) + std::count(bursts.begin(), bursts.end(), 51), 0)
        << "no thunder without rain";
    // The loops below prove nothing on short lists, so a minimum number is required first.
    ASSERT_GT(distant.size(), 50u);
    ASSERT_GT(bursts.size(), 20u);
    for (size_t i = 2; i < distant.size(); i++) {
        EXPECT_NE(distant[i], distant[i - 1]);
        EXPECT_NE(distant[i], distant[i - 2]);
        ASSERT_LT(distant[i], 33);
    }
    // A burst repeats its effect; a new burst differs from the last two.
    std::vector<int32_t> starts;
    // Equal neighbours are folded into one start, so effects 7 7 9 become 7 9. Two bursts of the
    // same effect in a row would look like one here.
    for (size_t i = 0; i < bursts.size(); i++)
        if (i == 0 || bursts[i] != bursts[i - 1])
            starts.push_back(bursts[i]);
    for (size_t i = 2; i < starts.size(); i++)
        EXPECT_TRUE(starts[i] != starts[i - 2] || starts[i - 1] == starts[i]) << i;
    for (const HookCall &c : slot(1)) {
        EXPECT_GE(c.args[2], c.args[0] == 1 ? -75 : -90);
        EXPECT_LE(c.args[2], c.args[0] == 1 ? 75 : 90);
    }
}

TEST_F(Ambience, DistantVolumeByTheBallsDistanceFromTheCentre)
{
    // Centre line: v in 30..60; goal line: halfway to 60..100 (45..80).
    struct { int32_t z, low, high; } cases[] = {{0, 30, 60}, {PITCH_get()->halfLength, 45, 80}};
    for (auto c : cases) {
        hookCalls().clear();
        MATCH_getBall()->pos = {0, 0, c.z};
        ticks(3000);
        int n = 0;
        for (const HookCall &h : slot(1))
            if (h.args[0] == 1) {
                n++;
                EXPECT_GE(h.args[3], c.low * 40 / 100);
                EXPECT_LE(h.args[3], c.high * 40 / 100);
            }
        EXPECT_GT(n, 5);
    }
}

TEST_F(Ambience, NoneOutsidePlayInPracticeOrForADeadBall)
{
    // Each row breaks one condition and leaves the others as in open play, so a row that plays a
    // sample points to the condition that was missed.
    struct { const char *name; uint32_t phase; int32_t mode; uint32_t flags; } cases[] = {
        {"phase 3", 3, 0, 0}, {"practice", 9, 4, 0}, {"no referee", 9, 17, 0}, {"dead ball", 9, 0, BALL_OUT},
    };
    for (auto c : cases) {
        hookCalls().clear();
        AI_getState()->phase = c.phase;
        setMode(c.mode);
        MATCH_getBall()->flags = c.flags;
        ticks(2000);
        int distant = 0;
        // Only distant samples are counted, as bursts share the slot and are not ruled out by this
        // test.
        for (const HookCall &h : slot(1))
            distant += h.args[0] == 1;
        EXPECT_EQ(distant, 0) << c.name;
    }
}

TEST_F(Ambience, ThunderOnlyInRainWithTheCommentaryLineLater)
{
    AI_getState()->phase = 3;
    // A long dry run comes first to show that thunder stays away. Its calls remain in the list,
    // but as none of them is 50 or 51, the count after the rain starts from zero.
    ticks(6000);
    for (const HookCall &c : slot(1))
        EXPECT_FALSE(c.args[1] == 50 || c.args[1] == 51);
    SETTINGS_setMatchWeather(SETTINGS_get(), 1);
    ticks(8000);
    int thunder = 0;
    for (const HookCall &c : slot(1))
        thunder += c.args[1] == 50 || c.args[1] == 51;
    EXPECT_GE(thunder, 1);
    SETTINGS_setMatchWeather(SETTINGS_get(), 0);
}

} // namespace
