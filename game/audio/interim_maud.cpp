// Interim match-audio cues: stores the bank the start-up and the front end
// hand over, and the hook routines the match audio start installs, until the
// match audio cues take them, load their banks and parameters and play
// through the hooks.
#include "game/audio/interim_maud.h"

#include "game/audio/maudhooks.h"

namespace {
int32_t g_bank = 0;
int32_t g_switches = 0;
MatchAudioHooks g_hooks = {};
int32_t g_loaded = 0;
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

void MAUD_setHooks(const MatchAudioHooks *hooks)
{
    g_hooks = hooks ? *hooks : MatchAudioHooks{};
}

const MatchAudioHooks *MAUD_hooks()
{
    return &g_hooks;
}

void MAUD_loadMatchAudio()
{
    g_loaded = 1;
}

void MAUD_freeMatchAudio()
{
    g_loaded = 0;
}

int32_t MAUD_matchAudioLoaded()
{
    return g_loaded;
}
