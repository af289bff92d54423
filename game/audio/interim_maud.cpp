// Interim match-audio cue bank choice: stores the bank the start-up and the
// front end hand over until the match audio cues take it and load its banks.
#include "game/audio/interim_maud.h"

namespace {
int32_t g_bank = 0;
int32_t g_switches = 0;
} // namespace

void MAUD_setSoundBank(int32_t bank)
{
    g_bank = bank;
}

void MAUD_switchSoundBank(int32_t bank)
{
    g_bank = bank;
    g_switches++;
}

int32_t MAUD_soundBank()
{
    return g_bank;
}

int32_t MAUD_switchCount()
{
    return g_switches;
}
