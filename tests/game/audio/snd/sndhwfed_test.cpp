/*
 * Builds the unit chain of a fed hardware voice on five 16-bit samples, pulls them through it and
 * takes it apart again. The build needs a started library and a voice with a rate. Samples flow
 * from the source to the 16-bit conversion at the head of the list, which is the unit the caller
 * processes.
 */
#include "game/audio/snd/sndhwfed.h"

#include "tests/game/audio/snd/sndbankfixture.h"

#include <gtest/gtest.h>

namespace {

using HardwareFed = SoundPlayTest;

TEST_F(HardwareFed, TheChainEndsInSixteenBitSamplesAndFreesAllButTheVoicesOwnUnits)
{
    ASSERT_EQ(start(), 0);
    std::vector<int16_t> data = {100, -200, 300, -400, 500};
    SND_voice(0)->rate = 22050;
    SndVoiceStart s = {};
    s.format = 8;
    s.length = 5;
    // Minus one in both fields means no loop, so the source can run out.
    s.loopstart = s.loopend = -1;
    s.data[0] = data.data();
    HwFedState state;
    ASSERT_EQ(SND_hwfedbuild(&state, 0, &s), 1);
    EXPECT_EQ(state.units, state.tosixteen) << "the float-to-16-bit unit sits at the output end";
    EXPECT_EQ(state.tosixteen->next, state.source);
    EXPECT_EQ(state.tosixteen->priority, SND_HWFED_TOSIXTEEN);
    EXPECT_EQ(state.source->priority, SND_HWFED_SOURCE);
    std::vector<uint8_t> a(8192), b(8192);
    ASSERT_EQ(state.units->process(state.units, 5, a.data(), b.data(), 0), 5);
    EXPECT_EQ(std::vector<int16_t>(reinterpret_cast<int16_t *>(b.data()), reinterpret_cast<int16_t *>(b.data()) + 5),
              data);
    EXPECT_EQ(SND_hwfedposquery(&state, 0, 0), 5);
    EXPECT_LT(state.units->process(state.units, 5, a.data(), b.data(), 0), 0) << "the source has ended";
    SND_hwfedlowpass(&state, 100, 0);
    SND_hwfedhighpass(&state, 0, 0);
    // The head unit a hardware voice keeps in its own mixing record stays.
    VoiceMixState *own = SND_mixstate(0);
    // The voice's mixing record owns this memory, so SND_hwfedfree must unlink the unit without
    // deleting it.
    MixUnit *inside = reinterpret_cast<MixUnit *>(own->handlerstate);
    *inside = {state.units, nullptr, 0, 0};
    state.units = inside;
    SND_hwfedfree(&state, own);
    EXPECT_EQ(state.units, nullptr);
    EXPECT_EQ(state.rate, 22050);
    s.format = 10;
    EXPECT_EQ(SND_hwfedbuild(&state, 0, &s), 0) << "no XA source yet";
    EXPECT_EQ(state.units, nullptr);
}

} // namespace
