/*
 * Checks the parts of the audio layer that need no sound data: the default enable words, the class
 * a machine gets from its clock rate and vendor, and the calls that must do nothing while every
 * enable word is clear. The enable words are shared by the whole program, so a test that changes
 * them calls AUD_defaults before it ends.
 */
#include "game/audio/audio.h"

#include "game/audio/crowd.h"
#include "game/audio/maud.h"
#include "game/audio/sfx.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioDefaults, SevenPartsOnAndSixReservedWordsOff)
{
    AudioEnableFlags *words = AUD_getdefaults();
    // 7 is neither default, so a word that AUD_defaults skipped would still read 7 and fail below.
    for (int32_t &word : words->enable)
        word = 7;
    for (int32_t &word : words->reserved)
        word = 7;
    AUD_defaults();
    for (int32_t word : words->enable)
        EXPECT_EQ(word, 1);
    for (int32_t word : words->reserved)
        EXPECT_EQ(word, 0);
    static_assert(sizeof(AudioEnableFlags) == 13 * sizeof(int32_t), "thirteen words");
}

TEST(MachineClass, RowsAtTheirEdges)
{
    // Upper edges are inclusive: vendor 0 moves up a class after 100, 133, 200 and 300 MHz, vendor
    // 2 after 100, 200, 300 and 350, so 301 MHz is class 4 for one and 3 for the other.
    struct { int32_t mhz, vendor, cls; } cases[] = {
        {90, 0, 0},  {100, 0, 0}, {101, 0, 1}, {120, 0, 1}, {133, 0, 1}, {134, 0, 2}, {150, 0, 2}, {200, 0, 2},
        {201, 0, 3}, {250, 0, 3}, {300, 0, 3}, {301, 0, 4}, {450, 0, 4}, {1000, 0, 4}, {100, 1, 0}, {301, 1, 4},
        {100, 2, 0}, {101, 2, 1}, {200, 2, 1}, {201, 2, 2}, {300, 2, 2}, {301, 2, 3}, {350, 2, 3}, {351, 2, 4},
    };
    for (auto c : cases)
        EXPECT_EQ(AUD_machineclass(c.mhz, c.vendor), c.cls) << c.mhz << " MHz, vendor " << c.vendor;
}

// With "AUDIO" every word is clear: nothing starts and no call has an effect.
TEST(AudioSwitchedOff, NoCallHasAnEffect)
{
    AUD_defaults();
    for (int32_t &word : AUD_getdefaults()->enable)
        word = 0;
    // An option is stored even with every word clear; the volume, mute and unmute calls below must
    // leave this 40 alone.
    AUD_setoption(AUD_OPT_MUSIC, 40);
    int32_t bank = MAUD_soundBank();
    AUD_startsystem();
    EXPECT_EQ(AUD_isstarted(), 0);
    AUD_setvolume(1, 90);
    // Control 4 selects the sound bank; bank + 1 differs from the current one, so a switch would
    // show.
    AUD_setvolume(4, bank + 1);
    AUD_mute();
    EXPECT_EQ(AUD_getoption(AUD_OPT_MUSIC), 40);
    EXPECT_EQ(MAUD_soundBank(), bank);
    EXPECT_EQ(AUD_loadfesfx(), 0);
    EXPECT_EQ(AUD_playfesfx(1), 0);
    SFX_loadmatch();
    EXPECT_EQ(SFX_isloaded(), 0);
    CROWD_load();
    EXPECT_EQ(CROWD_isloaded(), 0);
    AUD_unmute();
    EXPECT_EQ(AUD_getoption(AUD_OPT_MUSIC), 40);
    AUD_stopsystem();
    AUD_defaults();
}

} // namespace
