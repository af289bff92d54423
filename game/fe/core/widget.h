// The widget services the core calls: front-end sound requests kept by the
// overlay's sound object, and the overlay group containers that remember a
// group's focused member.
#pragma once

#include <cstdint>

struct FrontEndObject;

// The sound object's hooks as message 1703 gives them: 0 start and 1 stop
// (no argument), 2 play and 4 volume (one value); 3 is never called.
using FeSoundStartHook = int32_t (*)();
using FeSoundValueHook = int32_t (*)(int32_t value);
constexpr int32_t WIDGET_SOUNDHOOKS = 5;
constexpr int32_t WIDGET_SOUNDS = 8;
// Accepted as a request but never played (the default screen handler's back).
constexpr int32_t WIDGET_SOUND_BACK = 7;

// Requests sound n at priority p; the object (or null) may refuse it.
void WIDGET_playSound(FrontEndObject *object, int32_t sound, int32_t priority);
// A request made for no object.
inline void WIDGET_playSound(int32_t sound, int32_t priority)
{
    WIDGET_playSound(nullptr, sound, priority);
}
// Null stands for the overlay's sound object.
void WIDGET_soundDisable(FrontEndObject *sound = nullptr);
void WIDGET_soundEnable(FrontEndObject *sound = nullptr);
void WIDGET_cancelSound();
void WIDGET_soundVolume(FrontEndObject *sound, int32_t value);
// The overlay screen's sound object (message 1703 gives it its hooks).
FrontEndObject *WIDGET_soundObject();

// The requests taken since the last clear, in order (what tests read back),
// and the one pending now (-1 none).
int32_t WIDGET_requestCount();
int32_t WIDGET_request(int32_t index);
int32_t WIDGET_pendingSound();
void WIDGET_clearRequests();

// The overlay group container the object names takes it as its current member.
void WIDGET_groupJoin(FrontEndObject *object);

// The sound object's kind handler (kind 23).
int32_t WIDGET_soundHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
