/*
 * Checks how an option, the duck and a percentage combine into a volume from 0 to 127, and which
 * apply routines run when an option changes. The fixture swaps the layer's routines for recorders
 * that append their option's number to one shared list, so a test can compare both which ran and
 * in what order. Options, duck words and routines outlive a test, so SetUp brings them to a known
 * state and TearDown puts the layer's routines back.
 */
#include "game/audio/audio.h"

#include "game/audio/chant.h"
#include "game/audio/crowd.h"
#include "game/audio/maud.h"
#include "game/audio/music.h"
#include "game/audio/speech.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> &applied()
{
    static std::vector<int> calls;
    return calls;
}

// An apply routine gets no argument that tells it the option, so the number is a template argument
// and each option has a function of its own.
template <int N>
void record()
{
    applied().push_back(N);
}

class Volumes : public ::testing::Test {
protected:
    void SetUp() override
    {
        AUD_defaults();
        AudioApply hooks[AUD_OPTIONCOUNT] = {record<0>, record<1>, record<2>, record<3>, record<4>,
                                             record<5>, record<6>, record<7>, record<8>};
        // Routines are detached while the options go to 100, so neither the layer's code nor a
        // recorder runs during the preparation.
        for (int n = 0; n < AUD_OPTIONCOUNT; n++)
            AUD_setapply(n, nullptr);
        for (int n = 0; n < AUD_OPTIONCOUNT; n++)
            AUD_setoption(n, 100);
        for (int n = 0; n < AUD_OPTIONCOUNT; n++)
            AUD_setapply(n, hooks[n]);
        AUD_resetduck();
        applied().clear();
    }
    void TearDown() override
    {
        // The layer's own routines back: the suites after this one change
        // volumes and expect their sounds to follow.
        const AudioApply layer[AUD_OPTIONCOUNT] = {nullptr,           nullptr,       CHANT_applyvolume,
                                                   CROWD_applyvolume, CROWD_refresh, SPEECH_applyvolume,
                                                   MUSIC_applyvolume, nullptr,       nullptr};
        for (int n = 0; n < AUD_OPTIONCOUNT; n++)
            AUD_setapply(n, layer[n]);
        AUD_resetduck();
    }
    // Writes both duck words directly, so a case can hold a level and a target that differ, as
    // they do in the middle of a ramp, without turning any ticks.
    void duck(int level, int target)
    {
        AUD_duck()->duckLevel = level;
        AUD_duck()->duckTarget = target;
    }
};

TEST_F(Volumes, CategoriesFollowTheirDuckWord)
{
    for (int n = 0; n < AUD_OPTIONCOUNT; n++)
        EXPECT_EQ(AUD_getvolume(n), 127) << n;
    // Category 1 follows the ramp's level; 2, 3, 4 and 8 its target; the
    // rest no duck at all.
    struct { int level, target, category, percent, volume, scaled; } cases[] = {
        {100, 100, 1, 50, 127, 63}, {60, 100, 1, 50, 76, 38},  {0, 100, 1, 50, 0, 0},
        {100, 60, 1, 50, 127, 63},  {100, 60, 2, 50, 76, 38},  {100, 60, 3, 100, 76, 76},
        {100, 60, 4, 50, 76, 38},   {100, 60, 8, 50, 76, 38},  {100, 0, 8, 50, 0, 0},
        {0, 0, 0, 50, 127, 63},     {0, 0, 5, 100, 127, 127}, {0, 0, 6, 10, 127, 12},
        {60, 60, 7, 50, 127, 63},
    };
    // Every option is at 100 here and fractions are cut off: a duck of 60 gives 127 * 60 / 100 =
    // 76.2, so 76, and 50 percent of that is 38; without a duck, 50 percent of 127 gives 63 and 10
    // percent gives 12.
    for (auto c : cases) {
        duck(c.level, c.target);
        EXPECT_EQ(AUD_getvolume(c.category), c.volume) << c.category << " at " << c.level << "/" << c.target;
        EXPECT_EQ(AUD_scalevolume(c.category, c.percent), c.scaled) << c.category << " at " << c.level << "/" << c.target;
    }
    duck(100, 100);
    AUD_setoption(5, 50);
    EXPECT_EQ(AUD_getvolume(5), 63);
}

TEST_F(Volumes, AnUnchangedValueRunsNoApplyRoutine)
{
    AUD_setoption(3, 100);
    EXPECT_TRUE(applied().empty());
    // The first 40 changes the option and runs its routine; the second finds it already there, so
    // the list holds a single 3.
    AUD_setoption(3, 40);
    AUD_setoption(3, 40);
    EXPECT_EQ(applied(), std::vector<int>{3});
}

TEST_F(Volumes, FrontEndControls)
{
    // Control 3 drives five options, and 4 must come after 8. The controls in the table below
    // reach one option each, mostly under another number.
    AUD_setvolume(3, 70);
    EXPECT_EQ(applied(), (std::vector<int>{1, 2, 3, 8, 4})) << "control 3's order";
    struct { int control, option; } cases[] = {{0, 0}, {1, 6}, {2, 5}, {5, 7}};
    for (auto c : cases) {
        applied().clear();
        AUD_setvolume(c.control, 30 + c.control);
        EXPECT_EQ(AUD_getoption(c.option), 30 + c.control) << c.control;
        EXPECT_EQ(applied(), std::vector<int>{c.option}) << c.control;
    }
    applied().clear();
    int32_t switches = MAUD_switchCount();
    // Control 4 selects a bank instead of setting an option, and neither 6 nor -1 reaches an
    // option, so the list must stay empty through all three calls.
    AUD_setvolume(4, 2);
    EXPECT_EQ(MAUD_soundBank(), 2);
    EXPECT_EQ(MAUD_switchCount(), switches + 1);
    AUD_setvolume(6, 10);
    AUD_setvolume(-1, 10);
    EXPECT_TRUE(applied().empty());
}

TEST_F(Volumes, FocusLossAndReturnLeaveTheOptionsAsBefore)
{
    // Each option gets a value of its own, none of them 0, so muting changes them all and a
    // mixed-up restore would show.
    for (int n = 0; n < AUD_OPTIONCOUNT; n++)
        AUD_setoption(n, 10 + n);
    applied().clear();
    AUD_mute();
    EXPECT_EQ(applied().size(), 9u) << "every option ran its routine going to 0";
    for (int n = 0; n < AUD_OPTIONCOUNT; n++)
        EXPECT_EQ(AUD_getvolume(n), 0) << n;
    // Control 1 is option 6, which must read 16 after the unmute, not 99.
    AUD_setvolume(1, 99);
    AUD_unmute();
    for (int n = 0; n < AUD_OPTIONCOUNT; n++)
        EXPECT_EQ(AUD_getoption(n), 10 + n) << n << ": a change while muted is overwritten";
}

} // namespace
