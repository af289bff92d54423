/*
 * Checks how SDL scancodes are turned into two numberings, the DirectInput-style codes of
 * SDLKEY_dicode and the Windows virtual keys of SDLKEY_vkey, and how the lock states are set and
 * read. Zero from SDLKEY_dicode means the key has no code, which the duplicate search relies on to
 * skip such keys.
 */
#include "platform/sdl/sdlkeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

namespace {

TEST(SdlKeys, ScanCodesAreThePcSetOneCodes)
{
    // Extended keys carry their plain partner's code plus 128: left control is 29 and right
    // control 157, keypad 8 is 72 and the up arrow 200.
    const struct {
        SDL_Scancode scancode;
        int dicode;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},   {SDL_SCANCODE_2, 3},         {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_S, 31},       {SDL_SCANCODE_LSHIFT, 42},   {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LCTRL, 29},   {SDL_SCANCODE_RCTRL, 157},   {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_RALT, 184},   {SDL_SCANCODE_SPACE, 57},    {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F11, 87},     {SDL_SCANCODE_F12, 88},      {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_DOWN, 208},   {SDL_SCANCODE_LEFT, 203},    {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_KP_8, 72},    {SDL_SCANCODE_KP_0, 82},     {SDL_SCANCODE_PAGEUP, 201},
        {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_SCROLLLOCK, 70},
        {SDL_SCANCODE_TAB, 15},     {SDL_SCANCODE_T, 20},        {SDL_SCANCODE_MINUS, 12},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SDLKEY_dicode(c.scancode), c.dicode) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(SDLKEY_dicode(SDL_SCANCODE_F24), 0);
}

TEST(SdlKeys, NoTwoKeysShareACode)
{
    std::map<int, int> seen;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; scancode++) {
        int code = SDLKEY_dicode(scancode);
        if (!code || scancode == SDL_SCANCODE_NONUSHASH) // the same key as backslash
            continue;
        // Checked before the store below, so a clash is reported at the second scancode that gives
        // the code.
        EXPECT_EQ(seen.count(code), 0u) << "code " << code << " twice";
        seen[code] = scancode;
    }
}

TEST(SdlKeys, KeypadGivesDigitsWithNumLockAndNavigationWithout)
{
    // With num lock on, keypad digits count up from 96, so 9 gives 105; with it off the same key
    // gives 33, Page Up.
    EXPECT_EQ(SDLKEY_vkey(SDL_SCANCODE_KP_9, 1), 105);
    EXPECT_EQ(SDLKEY_vkey(SDL_SCANCODE_KP_9, 0), 33);
    EXPECT_EQ(SDLKEY_vkey(SDL_SCANCODE_KP_5, 0), 12);
    EXPECT_EQ(SDLKEY_vkey(SDL_SCANCODE_PAGEUP, 0), 33);
    EXPECT_EQ(SDLKEY_vkey(SDL_SCANCODE_PAGEUP, 1), 33);
    EXPECT_EQ(SDLKEY_vkey(SDL_SCANCODE_A, 0), 'A');
    EXPECT_EQ(SDLKEY_vkey(SDL_SCANCODE_F12, 0), 123);
}

TEST(SdlKeys, LockTogglesFollowTheModifierState)
{
    for (int lock = 0; lock < 3; lock++) {
        SDLKEY_setlock(lock, 1);
        EXPECT_EQ(SDLKEY_getlock(lock), 1);
        SDLKEY_setlock(lock, 0);
        EXPECT_EQ(SDLKEY_getlock(lock), 0);
    }
    // Only locks 0 to 2 exist; a number past them reads as off.
    EXPECT_EQ(SDLKEY_getlock(3), 0);
}

} // namespace
