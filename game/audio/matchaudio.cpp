// A match's sound from its start to its end: the sound sets loaded from the
// two archives and handed to the cues as hook routines, every set's step and
// the duck ramp once a rendered frame, the pause menu's pause and resume, and
// the release of it all.
#include "game/audio/audio.h"

#include "engine/sys/poll.h"
#include "engine/timer/timer.h"
#include "game/audio/audlayer.h"
#include "game/audio/chant.h"
#include "game/audio/crowd.h"
#include "game/audio/maudhooks.h"
#include "game/audio/music.h"
#include "game/audio/sfx.h"
#include "game/audio/speech.h"
#include "game/match/settings.h"

namespace {

// Brackets a match's sound: the start loads the sets and passes their routines to the cues as
// hooks, the update steps each set once per call, and the stop releases them. Apart from the duck
// setter, the entries depend on the sound system having started or on the pause flag. Chants and
// speech are left out in practice, so the match type has to stay the same between start and stop.
constexpr int32_t PRACTICE = 1;

bool practice()
{
    return SETTINGS_getMatchType(SETTINGS_get()) == PRACTICE;
}

void stepduck()
{
    AudioDuck *d = AUD_duck();
    if (!d->rampActive)
        return;
    int32_t now = TIMER_ticks();
    d->rampValue += d->rampStep * (now - d->rampLastTick);
    int32_t level = d->rampValue >> 16;
    d->duckLevel = level;
    // The fraction gained stays in rampValue, so slow ramps still advance; the crowd's volume is
    // applied again only when the whole level changes.
    if (level == d->rampLastLevel) {
        d->rampLastTick = now;
        return;
    }
    // A long frame can carry the ramp past its target, so the level is set to the target exactly.
    if ((d->rampStep < 0 && level <= d->duckTarget) || (d->rampStep >= 0 && level >= d->duckTarget)) {
        d->duckLevel = d->duckTarget;
        d->rampActive = 0;
    }
    d->rampLastLevel = level;
    d->rampLastTick = now;
    CROWD_applylayervolume();
}

} // namespace

void AUD_setduck(int32_t target, int32_t ticks)
{
    AudioDuck *d = AUD_duck();
    d->rampLastLevel = d->duckLevel;
    d->duckTarget = target;
    // The step is 16.16 fixed point per tick, the product taken in 64 bits. From 100 to 50 in 100
    // ticks it is -32768, half a unit, so 10 ticks later the level is 95.
    d->rampStep = (int32_t)(((int64_t)(target - d->duckLevel) * 65536) / (ticks > 0 ? ticks : 1));
    d->rampValue = d->duckLevel * 65536;
    d->rampLastTick = TIMER_ticks();
    d->rampActive = 1;
}

void AUD_matchstart()
{
    AUD_clearpause();
    if (!AUD_isstarted())
        return;
    AUD_resetduck();
    int loaded = AUD_loadarchives();
    if (loaded) {
        CROWD_load();
        SFX_loadmatch();
    }
    if (loaded && !practice())
        CHANT_load();
    // The temporary archive goes only after the crowd, effects and chants have loaded.
    AUD_freetemparchive();
    if (!practice())
        SPEECH_openresources();
    SETTINGS_setCommentaryLanguage(SETTINGS_get(), SPEECH_language());
    // Slots start null and are filled only for sets that report themselves loaded, so a failed
    // load leaves its hooks empty.
    MatchAudioHooks hooks = {};
    if (SFX_isloaded()) {
        hooks.playEffect = SFX_play;
        hooks.playSample = SFX_playex;
    }
    if (CROWD_isloaded()) {
        hooks.crowdEvent = CROWD_event;
        hooks.startLayer = CROWD_startlayer;
        hooks.layerIntensity = CROWD_setlayerintensity;
    }
    if (CHANT_isloaded()) {
        hooks.startChant = CHANT_start;
        hooks.fadeChants = CHANT_fadeout;
    }
    if (SPEECH_isopen())
        hooks.speechDuck = SPEECH_setduck;
    MAUD_setHooks(&hooks);
    MAUD_loadMatchAudio();
}

void AUD_matchstop()
{
    if (!AUD_isstarted())
        return;
    MUSIC_fadeout(1500);
    MAUD_freeMatchAudio();
    if (!practice()) {
        CHANT_free();
        SPEECH_free();
    }
    SFX_freematch();
    CROWD_free();
    // Released after CROWD_free, because the rain curves are read in place from this archive.
    AUD_freeresarchive();
    MAUD_setHooks(nullptr);
}

void AUD_update()
{
    // Polled even when the sound system never started.
    POLL_system(0);
    if (!AUD_isstarted())
        return;
    SPEECH_update();
    CHANT_update();
    CROWD_update();
    MUSIC_update();
    stepduck();
}

void AUD_pause()
{
    // The flag makes a second pause, or a resume without a pause, do nothing.
    if (AUD_paused())
        return;
    CROWD_pause();
    CHANT_stop(1);
    if (SPEECH_active())
        SPEECH_hold();
    else
        SPEECH_stop();
    MUSIC_playlist(100, 1);
    AUD_setpause(1);
}

void AUD_resume()
{
    if (!AUD_paused())
        return;
    if (practice())
        MUSIC_fadeto(45, 1000);
    else
        MUSIC_fadeout(1000);
    SPEECH_release();
    CHANT_release();
    CROWD_resume();
    AUD_setpause(0);
}
