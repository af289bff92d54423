// The effect, crowd and speech cues.
#include "tests/game/audio/maud/maud_fixture.h"

#include "game/match/player/kickrequest.h"

#include <cmath>

namespace {

using PositionalCue = MaudTest;

// The camera at the origin with yaw 0 looks along -z.
TEST_F(PositionalCue, PanByTheAngleOffTheView)
{
    int32_t camera[3] = {0, 0, 0};
    // Positive angles put the point towards +x and give a negative pan. The pan grows evenly to 60
    // at 45 degrees, so 44 degrees gives about 44 * 60 / 45 = 58, and then holds. Behind the
    // camera it mirrors: 136 degrees pans like 44, and 180 is centred again.
    struct { double degrees; int32_t low, high; } cases[] = {
        {0, 0, 0}, {44, -59, -57}, {-44, 57, 59}, {46, -60, -60}, {-46, 60, 60},
        {90, -60, -60}, {-90, 60, 60}, {180, 0, 0}, {136, -59, -57},
    };
    for (auto c : cases) {
        double r = c.degrees * M_PI / 180;
        // The point is rounded to whole units, 1000 away from the camera, which is why the cases
        // near 45 degrees allow a small range instead of one value.
        GamePoint at = {(int32_t)std::lround(std::sin(r) * 1000), 0, (int32_t)std::lround(-std::cos(r) * 1000)};
        int32_t volume = 0, pan = 0;
        MAUD_place(camera, 0, &at, &volume, &pan);
        EXPECT_GE(pan, c.low) << c.degrees << " degrees";
        EXPECT_LE(pan, c.high) << c.degrees << " degrees";
    }
    // Turning the camera turns the field: a quarter turn puts -x ahead.
    GamePoint left = {-1000, 0, 0};
    int32_t volume = 0, pan = 0;
    // Yaw counts 65536 to the full turn, so 16384 is the quarter turn.
    MAUD_place(camera, 16384, &left, &volume, &pan);
    EXPECT_EQ(pan, 0);
}

// The volume falls in a straight line from 100 at the camera to 25 at 2496 units. Halfway, at
// 1248, it is 100 - 37.5, which comes out as 63.
TEST_F(PositionalCue, DistanceVolumeFallsToTheMinimumAndStaysThere)
{
    int32_t camera[3] = {100, 0, 100};
    struct { int32_t d, volume; } cases[] = {{0, 100}, {1248, 63}, {2496, 25}, {3328, 25}, {20000, 25}};
    for (auto c : cases) {
        // The camera is off the origin and the point lies straight ahead of it, so the volume has
        // to follow the distance between them and not the point's own coordinates.
        GamePoint at = {100, 0, 100 - c.d};
        int32_t volume = 0, pan = 0;
        MAUD_place(camera, 0, &at, &volume, &pan);
        EXPECT_EQ(volume, c.volume) << c.d;
    }
}

// Each cue is played once in the fixture's own mode and once in practice, so index 0 of a slot is
// the full level and index 1 the reduced one.
TEST_F(PositionalCue, PracticePlaysEffectsAtTwoThirdsAndImpactsAtAThird)
{
    MAUD_playEffect(34);
    MAUD_playImpactEffect(30 << 16, 26);
    setMode(4);
    MAUD_playEffect(34);
    MAUD_playImpactEffect(30 << 16, 26);
    ASSERT_EQ(slot(0).size(), 2u);
    ASSERT_EQ(slot(1).size(), 2u);
    // The scale is applied first and truncated: 65 * 98 / 100 is 63, and practice takes two thirds
    // of that, 42. Changing the order of the divisions can shift the result by one.
    int32_t effect = 65 * 98 / 100; // the whistle's base 65 at scale 98
    EXPECT_EQ(slot(0)[0].args[1], effect);
    EXPECT_EQ(slot(0)[1].args[1], effect * 2 / 3);
    EXPECT_EQ(slot(1)[1].args[3], slot(1)[0].args[3] / 3);
    // Without this the one-third check would also pass with both volumes at zero.
    EXPECT_GT(slot(1)[0].args[3], 0);
}

TEST_F(PositionalCue, WithoutTheBlocksNothingPlays)
{
    // With the blocks freed, a cue must return before it reads its state or calls a hook. They are
    // loaded again at the end.
    MAUD_freeMatchAudio();
    GamePoint at = {0, 0, 0};
    MAUD_playEffectAt(&at, 4);
    MAUD_crowdCue(3);
    EXPECT_TRUE(hookCalls().empty());
    MAUD_loadMatchAudio();
}

class KickCue : public MaudTest {
protected:
    // Plays one kick by player 7 with the ball on the ground and returns the effect numbers sent
    // to slot 1, in order. The earlier calls are cleared first, so the result belongs to this kick
    // alone.
    std::vector<int32_t> kick(uint32_t action, uint8_t kind, int32_t power, int32_t apex)
    {
        MatchPlayer *p = player(7);
        p->actionCode = (uint8_t)action;
        p->kickRequest.kickClass = kind;
        p->kickRequest.power = power;
        MATCH_getBall()->apexHeight = apex;
        MATCH_getBall()->pos.y = 0;
        hookCalls().clear();
        MAUD_kickSound(p);
        std::vector<int32_t> effects;
        for (const HookCall &c : slot(1))
            effects.push_back(c.args[1]);
        return effects;
    }
};

TEST_F(KickCue, ByActionKindPowerAndHeight)
{
    // Actions 101, 103 and 104 and kinds 9 and 10 are silent at a power that otherwise sounds.
    // Kind 4 goes by the ball's apex: 40 gives 17, while 32, the band's own bound, already falls
    // to 18. Kind 2 has its own pair of effects split by power, and at 1700 it adds no second
    // effect, unlike kind 1.
    struct { uint32_t action; uint8_t kind; int32_t power, apex; std::vector<int32_t> effects; } cases[] = {
        {101, 1, 1000, 0, {}}, {103, 1, 1000, 0, {}}, {104, 1, 1000, 0, {}},
        {0, 9, 1000, 0, {}},   {0, 10, 1000, 0, {}},
        {0, 4, 0, 40, {17}},   {0, 4, 0, 32, {18}},   {0, 4, 0, 0, {20}},
        {0, 2, 800, 0, {23}},  {0, 2, 600, 0, {24}},  {0, 2, 1700, 0, {23}},
        {0, 1, 300, 0, {25}},  {0, 1, 0, 0, {0}},
        {0, 1, 1000, 0, {20}}, {0, 1, 500, 0, {21}},  {0, 3, 481, 0, {21}},
    };
    for (auto &c : cases)
        EXPECT_EQ(kick(c.action, c.kind, c.power, c.apex), c.effects)
            << "action " << c.action << " kind " << (int)c.kind << " power " << c.power;
}

// A kind 1 kick at power 1700 plays two samples: the kick, drawn from 19 and 44, then a reaction
// from 9 to 16.
TEST_F(KickCue, HardestKicksAddACrowdReactionAndChallengeKicksAClash)
{
    int hard44 = 0;
    for (int i = 0; i < 16; i++) {
        std::vector<int32_t> e = kick(0, 1, 1700, 0);
        ASSERT_EQ(e.size(), 2u);
        EXPECT_TRUE(e[0] == 19 || e[0] == 44) << e[0];
        hard44 += e[0] == 44;
        EXPECT_GE(e[1], 9);
        EXPECT_LE(e[1], 16);
    }
    // Both effects must turn up within the sixteen kicks, so the draw has to be made per kick and
    // not fixed once.
    EXPECT_GT(hard44, 0);
    EXPECT_LT(hard44, 16);
    // Kind 7 at power 500 plays the same effect 21 that kind 1 does, followed by a clash from 28
    // to 31.
    std::vector<int32_t> e = kick(0, 7, 500, 0);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0], 21);
    EXPECT_GE(e[1], 28);
    EXPECT_LE(e[1], 31);
}

using BounceCue = MaudTest;

TEST_F(BounceCue, TheHighestApexSinceTheLastBouncePicksTheBand)
{
    // The bounds belong to the lower band: 97 is still effect 0 but 96 is effect 1, and 48 is
    // effect 2. An apex of 4 or less makes no sound.
    struct { int32_t apex; int32_t effect; } cases[] = {{100, 0}, {97, 0}, {96, 1}, {49, 1}, {48, 2}, {5, 2}, {4, -1}};
    for (auto c : cases) {
        hookCalls().clear();
        MATCH_getBall()->apexHeight = c.apex;
        // The first tick records the apex. The second runs with the apex back at 0 and must not
        // lower the recorded height, as the bounce is judged by the highest value since the last
        // one.
        ticks(1);
        MATCH_getBall()->apexHeight = 0;
        ticks(1);
        MAUD_bounceEffect();
        std::vector<HookCall> played = slot(1);
        if (c.effect < 0) {
            EXPECT_TRUE(played.empty()) << c.apex;
        } else {
            ASSERT_EQ(played.size(), 1u) << c.apex;
            EXPECT_EQ(played[0].args[1], c.effect) << c.apex;
        }
        // The height is cleared even when the bounce was silent, otherwise a low bounce would
        // leave its value to the next one.
        EXPECT_EQ(MAUD_state().bounceHeight, 0u);
    }
}

using CrowdCue = MaudTest;

TEST_F(CrowdCue, LevelsByKindAndKind13AtMostOncePer600Ticks)
{
    MAUD_crowdCue(2);
    MAUD_crowdCue(13);
    // Kind 13 first plays at tick 0. The repeat at tick 599 is one tick early and is dropped; at
    // tick 600 the wait is over.
    ticks(599);
    MAUD_crowdCue(13);
    ticks(1);
    MAUD_crowdCue(13);
    MAUD_crowdCue(16);
    std::vector<HookCall> c = slot(2);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].args, (std::vector<int32_t>{2, 80}));
    EXPECT_EQ(c[1].args, (std::vector<int32_t>{13, 80}));
    EXPECT_EQ(c[2].tick, 600u);
}

TEST_F(CrowdCue, AGoalJumpsTheMoodAndFadesTheChants)
{
    MAUD_goalCrowd(0, 0);
    AI_getState()->ownGoalPlayer = player(3);
    MAUD_goalCrowd(0, 0);
    // The own-goal player is still set here, yet the reaction is kind 1 at 65 and not the own
    // goal's kind 2 at 100: the second argument takes precedence.
    MAUD_goalCrowd(0, 1);
    std::vector<int> slots;
    for (const HookCall &h : hookCalls())
        slots.push_back(h.slot);
    // Each goal sends the mood first, then the chant fade, then the crowd's reaction.
    EXPECT_EQ(slots, (std::vector<int>{4, 6, 2, 4, 6, 2, 4, 6, 2}));
    EXPECT_EQ(slot(4)[0].args[0], 100);
    EXPECT_EQ(slot(4)[1].args[0], 90);
    // The reactions' levels are scaled by the crowd volume of 80 percent: 45 becomes 36, 100
    // becomes 80 and 65 becomes 52.
    EXPECT_EQ(slot(2)[0].args, (std::vector<int32_t>{0, 45 * 80 / 100}));
    EXPECT_EQ(slot(2)[1].args, (std::vector<int32_t>{2, 100 * 80 / 100}));
    EXPECT_EQ(slot(2)[2].args, (std::vector<int32_t>{1, 65 * 80 / 100}));
    EXPECT_EQ(slot(6)[0].args[0], 60);
    EXPECT_EQ(MAUD_state().moodSent, 90);
}

using SpeechCue = MaudTest;

TEST_F(SpeechCue, DuckAndBoostBySituation)
{
    // In open play the second duck value rises with the mood, from 20 at 25 to 29 at 100, and
    // stays at 20 below that. The other rows override it: a held clock outranks the ball's place
    // in the penalty area, and a scored side gives the longest first value, 240.
    struct { const char *name; int32_t mood; uint32_t phase; int32_t ballZ; uint32_t scored; uint32_t held;
             std::vector<int32_t> duck; } cases[] = {
        {"quiet crowd", 25, 9, 0, 2, 0, {90, 20, 0, 150}},
        {"below the low byte", 10, 9, 0, 2, 0, {90, 20, 0, 150}},
        {"loud crowd", 100, 9, 0, 2, 0, {90, 29, 0, 150}},
        {"middling", 60, 9, 0, 2, 0, {90, 24, 0, 150}},
        {"ball in a penalty area", 60, 9, 2500, 2, 0, {90, 30, 10, 150}},
        {"clock held", 60, 9, 2500, 2, PERIOD_CLOCK_HELD, {90, 40, 5, 150}},
        {"phase 12", 60, 12, 0, 2, 0, {90, 40, 5, 150}},
        {"phase 17", 60, 17, 0, 2, 0, {90, 40, 10, 150}},
        {"after a goal", 60, 9, 0, 1, 0, {240, 40, 20, 150}},
    };
    for (auto &c : cases) {
        hookCalls().clear();
        // The mood is fixed point with 16 fraction bits, so 60 is stored as 60 << 16. Each input
        // is written anew for a row, since the state carries over from the row before.
        MAUD_state().mood = c.mood << 16;
        AI_getState()->phase = c.phase;
        AI_getState()->periodFlags = c.held;
        MATCH_getBall()->pos = {0, 0, c.ballZ};
        COMM_state()->facts.scoredSide = c.scored;
        MAUD_speechCue();
        ASSERT_EQ(slot(7).size(), 1u) << c.name;
        EXPECT_EQ(slot(7)[0].args, c.duck) << c.name;
    }
}

class Whistles : public ListeningMaudTest {
protected:
    // Reduces the calls on slot 0 to pairs of tick and effect number, so that timing and choice
    // are compared together.
    std::vector<std::pair<uint32_t, int32_t>> heard()
    {
        std::vector<std::pair<uint32_t, int32_t>> out;
        for (const HookCall &c : slot(0))
            out.push_back({c.tick, c.args[0]});
        return out;
    }
};

// Event 86 whistles at 0, 30 and 90 ticks after it is raised, event 87 at 0 and 60. In both the
// last whistle is effect 34 and the earlier ones 35.
TEST_F(Whistles, LongAndShortAtTheirTicks)
{
    AI_getState()->tickCount = 100;
    int32_t payload[1] = {-1};
    EVENT_raise(86, payload);
    // Runs past the last whistle at 90 ticks, so none is still pending when the clock is moved to
    // 300 below.
    ticks(120);
    using V = std::vector<std::pair<uint32_t, int32_t>>;
    EXPECT_EQ(heard(), (V{{100, 35}, {130, 35}, {190, 34}}));
    hookCalls().clear();
    AI_getState()->tickCount = 300;
    EVENT_raise(87, payload);
    ticks(100);
    EXPECT_EQ(heard(), (V{{300, 35}, {360, 34}}));
}

} // namespace
