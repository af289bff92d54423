// The nine option values, the routines each runs when it changes, the
// volumes every sound of the layer takes from them, the front end's volume
// controls, mute on focus loss and the duck master.
#include "game/audio/audio.h"

#include "game/audio/audlayer.h"
#include "game/audio/chant.h"
#include "game/audio/crowd.h"
#include "game/audio/maud.h"
#include "game/audio/music.h"
#include "game/audio/speech.h"
#include "game/match/settings.h"

namespace {

// The arrays share the option number as index. Options start at 0, so the volumes are 0 until
// AUD_optionsfromsettings or another setter has run.
struct AudioVolumes {
    int32_t option[AUD_OPTIONCOUNT] = {};
    int32_t saved[AUD_OPTIONCOUNT] = {};
    AudioApply apply[AUD_OPTIONCOUNT] = {nullptr,           nullptr,       CHANT_applyvolume,
                                         CROWD_applyvolume, CROWD_refresh, SPEECH_applyvolume,
                                         MUSIC_applyvolume, nullptr,       nullptr};
    // Level and target start at 100, which leaves the ducked categories at their full option
    // value.
    AudioDuck duck = {100, 100, 0, 0, 0, 0, 100};
    int paused = 0;
};
AudioVolumes g_vol;

bool valid(int n)
{
    return n >= 0 && n < AUD_OPTIONCOUNT;
}

// Categories whose own fades reach the duck target; category 1 follows the
// ramp step by step.
bool ducksbytarget(int n)
{
    return n == 2 || n == 3 || n == 4 || n == 8;
}

} // namespace

void AUD_setoption(int n, int value)
{
    // Setting the value already held does nothing, so the apply routine runs on real changes only.
    if (!valid(n) || g_vol.option[n] == value)
        return;
    // The value is stored before the routine runs, because routines such as CHANT_applyvolume
    // compute their volume from it.
    g_vol.option[n] = value;
    if (g_vol.apply[n])
        g_vol.apply[n]();
}

int AUD_getoption(int n)
{
    return valid(n) ? g_vol.option[n] : 0;
}

void AUD_setapply(int n, AudioApply apply)
{
    if (valid(n))
        g_vol.apply[n] = apply;
}

// Scales 0..100 to 0..127, rounding down. Option 80 gives 80 * 127 / 100 = 101; for a ducked
// category at duck 50 it gives 80 * 50 * 127 / 10000 = 50. An invalid category is silent.
int AUD_getvolume(int n)
{
    if (!valid(n))
        return 0;
    int64_t o = g_vol.option[n];
    if (n == 1)
        return (int)(o * g_vol.duck.duckLevel * 127 / 10000);
    if (ducksbytarget(n))
        return (int)(o * g_vol.duck.duckTarget * 127 / 10000);
    return (int)(o * 127 / 100);
}

int AUD_scalevolume(int n, int percent)
{
    if (!valid(n))
        return 0;
    // The product is taken in 64 bits: a chant's percent is a 16-bit value, and 100 * 100 * 65535
    // * 127 would not fit in 32. Option 80, duck 50 and percent 50 give 25.
    int64_t o = g_vol.option[n];
    if (n == 1)
        return (int)(o * g_vol.duck.duckLevel * percent * 127 / 1000000);
    if (ducksbytarget(n))
        return (int)(o * g_vol.duck.duckTarget * percent * 127 / 1000000);
    return (int)(o * percent * 127 / 10000);
}

// With the sound system switched off the front end's controls and the
// focus changes leave everything as it is.
static bool switchedoff()
{
    return !AUD_getdefaults()->enable[AUD_ENABLE_SYSTEM];
}

void AUD_setvolume(int32_t control, int32_t value)
{
    if (switchedoff())
        return;
    // One control drives these five options together, in the order AUD_optionsfromsettings uses
    // for them.
    static const int CONTROL3[] = {1, 2, 3, 8, 4};
    switch (control) {
    case 0:
        AUD_setoption(0, value);
        break;
    case 1:
        AUD_setoption(6, value);
        break;
    case 2:
        AUD_setoption(5, value);
        break;
    case 3:
        for (int n : CONTROL3)
            AUD_setoption(n, value);
        break;
    case 4:
        // This control selects a sound bank, so its value is not a volume and touches no option.
        MAUD_switchSoundBank(value);
        break;
    case 5:
        AUD_setoption(7, value);
        break;
    default:
        break;
    }
}

void AUD_mute()
{
    if (switchedoff())
        return;
    // The values are saved before AUD_setoption overwrites them. Calls must pair with AUD_unmute:
    // a second mute in a row would save the zeros.
    for (int n = 0; n < AUD_OPTIONCOUNT; n++)
        g_vol.saved[n] = g_vol.option[n];
    for (int n = 0; n < AUD_OPTIONCOUNT; n++)
        AUD_setoption(n, 0);
}

void AUD_unmute()
{
    if (switchedoff())
        return;
    // Restoring through AUD_setoption runs the apply routines again. An option changed while muted
    // goes back to its saved value.
    for (int n = 0; n < AUD_OPTIONCOUNT; n++)
        AUD_setoption(n, g_vol.saved[n]);
}

AudioDuck *AUD_duck()
{
    return &g_vol.duck;
}

void AUD_resetduck()
{
    g_vol.duck.duckLevel = g_vol.duck.duckTarget = 100;
    // Clearing rampActive is what switches the ramp off; its other fields keep their old values.
    g_vol.duck.rampActive = 0;
}

void AUD_optionsfromsettings()
{
    const SettingsRecord *s = SETTINGS_get();
    struct { int option; int32_t (*get)(const SettingsRecord *); } order[] = {
        {0, SETTINGS_getFrontEndVolume}, {6, SETTINGS_getMusicVolume},   {7, SETTINGS_getVolumeB},
        {5, SETTINGS_getCommentaryVolume}, {1, SETTINGS_getEffectsVolume}, {2, SETTINGS_getEffectsVolume},
        {3, SETTINGS_getEffectsVolume},  {8, SETTINGS_getEffectsVolume}, {4, SETTINGS_getEffectsVolume},
    };
    // Levels of 0..10 become options of 0..100, so 7 gives 70. The effects level feeds five
    // options.
    for (const auto &o : order)
        AUD_setoption(o.option, o.get(s) * 10);
}

int32_t AUD_settingssoundbank()
{
    return SETTINGS_getSoundBank(SETTINGS_get());
}

void AUD_clearpause()
{
    g_vol.paused = 0;
}

void AUD_setpause(int paused)
{
    g_vol.paused = paused;
}

int AUD_paused()
{
    return g_vol.paused;
}
