// The audio levels handed to the shell's hook and the colour preferences.
#include "game/fe/core/fe.h"

#include "game/fe/draw/fedraw.h"
#include "game/match/settings.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A slot without an entry reads as 0, which the check on slot 16 relies on.
uint32_t slotColour(int32_t slot)
{
    const FeTextColour *entry = FEDRAW_textColourEntry(slot);
    return entry ? entry->argb : 0;
}

// The hook is a plain function and can't capture anything, so its calls are collected here. Tests
// clear the list before they use it.
std::vector<std::pair<int32_t, int32_t>> g_calls;

void hook(int32_t category, int32_t level)
{
    g_calls.push_back({category, level});
}

// Each setter gets a different level, so every pair shows which setting it came from. The levels
// arrive times ten: 1 becomes 10. The sound bank comes last, as it is.
TEST(FeSettings, AudioLevelsGoToTheHookInItsOrder)
{
    SettingsRecord *s = SETTINGS_get();
    SETTINGS_setVolumeB(s, 1);
    SETTINGS_setFrontEndVolume(s, 2);
    SETTINGS_setMusicVolume(s, 3);
    SETTINGS_setCommentaryVolume(s, 4);
    SETTINGS_setEffectsVolume(s, 5);
    g_calls.clear();
    FE_setAudioHook(hook);
    FE_applyAudioSettings(s);
    EXPECT_EQ(g_calls, (std::vector<std::pair<int32_t, int32_t>>{{5, 10}, {0, 20}, {1, 30}, {2, 40}, {3, 50}, {4, SETTINGS_getSoundBank(s)}}));
    g_calls.clear();
    // Without a settings record the hook is not called, not even with zeros.
    FE_applyAudioSettings(nullptr);
    EXPECT_TRUE(g_calls.empty());
    // Takes the hook away so that later tests don't add to the list.
    FE_setAudioHook(nullptr);
}

TEST(FeSettings, ColourLinesFillTheSlotsInOrder)
{
    // The drawing layer's own colours go back after the case: the suites
    // after it read the built-in ones.
    uint32_t kept[16];
    for (int32_t slot = 0; slot < 16; slot++)
        kept[slot] = slotColour(slot);
    // Each slot starts with its own number in all four bytes, so one that was skipped is easy to
    // tell: slot 2 reads 0x02020202.
    for (int32_t slot = 0; slot < 16; slot++)
        FEDRAW_setColourSlot(slot, (uint32_t)slot, (uint32_t)slot, (uint32_t)slot, (uint32_t)slot);
    std::string text = "; text colours\n"
                       "[colour] 255, 0, 128, 64\r\n"
                       "[colour]300,-5,1.9,2\n"     // held to a byte each
                       "[colour] 1, 2, 3\n"         // too few: keeps its default
                       "[colour] 16,32,48,64";
    // Thirteen lines follow the four above, which makes seventeen for sixteen slots.
    for (int i = 4; i < 17; i++)
        text += "\n[colour] 9,9,9,9";              // the seventeenth is ignored
    FE_readPreferenceText(text.data(), (int32_t)text.size());
    EXPECT_EQ(slotColour(0), 0xFF008040u);
    EXPECT_EQ(slotColour(1), 0xFF000102u);
    EXPECT_EQ(slotColour(2), 0x02020202u);
    EXPECT_EQ(slotColour(3), 0x10203040u);
    EXPECT_EQ(slotColour(15), 0x09090909u);
    EXPECT_EQ(slotColour(16), 0u);
    // Takes each kept colour apart into the four bytes that the setter wants, highest first.
    for (int32_t slot = 0; slot < 16; slot++)
        FEDRAW_setColourSlot(slot, kept[slot] >> 24, kept[slot] >> 16 & 255, kept[slot] >> 8 & 255, kept[slot] & 255);
}

} // namespace

namespace {

using CommonKeys = fetest::FrontEnd;

// Codes 11, 12 and 13 come back as their own answer outside a match. During a match the same codes
// give 0, as others do. This fixture doesn't call start(), so each case starts the front end
// itself in the mode it needs.
TEST_F(CommonKeys, AreTheFrontEndsAloneAndAnsweredWithTheirCode)
{
    struct Case {
        int32_t inmatch;
        int32_t code;
        int32_t answer;
    } cases[] = {{0, 11, 11}, {0, 12, 12}, {0, 13, 13}, {0, 5, 0}, {0, 1, 0}, {1, 13, 0}, {1, 11, 0}};
    for (const Case &c : cases) {
        FE_shutdown();
        FE_init(c.inmatch);
        EXPECT_EQ(FE_commonScreenMessage(nullptr, c.code), c.answer) << c.inmatch << " " << c.code;
    }
    // A yes to the quit question quits.
    FE_quitAnswer(0);
    EXPECT_EQ(FE_exitCode(), 0);
    FE_quitAnswer(1);
    EXPECT_EQ(FE_exitCode(), 1);
}

} // namespace
