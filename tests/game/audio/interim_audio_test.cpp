/*
 * Fills the shared audio defaults with 7, then checks that AUD_defaults sets each enable word to 1
 * and each option word to 0.
 */
#include "game/audio/audio.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioDefaults, SevenPartsOnAndSixOptionsOff)
{
    AudioDefaults *words = AUD_getdefaults();
    for (int32_t &word : words->enable)
        word = 7;
    for (int32_t &word : words->option)
        word = 7;
    AUD_defaults();
    for (int32_t word : words->enable)
        EXPECT_EQ(word, 1);
    for (int32_t word : words->option)
        EXPECT_EQ(word, 0);
    static_assert(sizeof(AudioDefaults) == 13 * sizeof(int32_t), "thirteen words");
}

} // namespace
