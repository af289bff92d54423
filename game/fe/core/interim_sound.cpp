// Replaced by the front-end sounds and the sound object: a sound request is
// recorded (what a test can read back), nothing is played.
#include "game/fe/core/widget.h"

#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"

namespace {

// Records sound requests in a fixed list and keeps the latest one as pending, with all functions
// sharing one global state. Requests made while sound is disabled leave no trace in either.
constexpr int32_t KEPT_REQUESTS = 64;

struct SoundState {
    int32_t enabled = 1;
    int32_t pending = -1;
    int32_t volume = 0;
    int32_t count = 0;
    int32_t requests[KEPT_REQUESTS] = {};
};
SoundState g_sound;

} // namespace

void WIDGET_playSound(int32_t sound, int32_t priority)
{
    (void)priority;
    if (!g_sound.enabled)
        return;
    g_sound.pending = sound;
    // When the list is full the 64 earliest requests stay, while pending still follows the newest.
    if (g_sound.count < KEPT_REQUESTS)
        g_sound.requests[g_sound.count++] = sound;
}

void WIDGET_soundDisable()
{
    g_sound.enabled = 0;
}

void WIDGET_soundEnable()
{
    g_sound.enabled = 1;
}

void WIDGET_cancelSound()
{
    g_sound.pending = -1;
}

void WIDGET_setVolume(int32_t volume)
{
    g_sound.volume = volume;
}

FrontEndObject *WIDGET_soundObject()
{
    constexpr uint32_t SOND = 0x534F4E44;
    return FEOBJ_findChild(SCREEN_overlay(), SOND);
}

int32_t WIDGET_requestCount()
{
    return g_sound.count;
}

int32_t WIDGET_request(int32_t index)
{
    return index >= 0 && index < g_sound.count ? g_sound.requests[index] : -1;
}

int32_t WIDGET_pendingSound()
{
    return g_sound.pending;
}

// Resets the whole state, so sound is enabled again and the volume returns to 0 as well.
void WIDGET_clearRequests()
{
    g_sound = SoundState{};
}
