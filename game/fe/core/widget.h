// The widget services the core calls: front-end sound requests and the
// overlay group containers that remember a group's focused member.
#pragma once

#include <cstdint>

struct FrontEndObject;

void WIDGET_playSound(int32_t sound, int32_t priority);
void WIDGET_soundDisable();
void WIDGET_soundEnable();
void WIDGET_cancelSound();
void WIDGET_setVolume(int32_t volume);
// The overlay screen's sound object (message 1703 gives it its hooks).
FrontEndObject *WIDGET_soundObject();

// What was asked for since the last clear: sounds requested (in order).
int32_t WIDGET_requestCount();
int32_t WIDGET_request(int32_t index);
int32_t WIDGET_pendingSound();
void WIDGET_clearRequests();

// The overlay group container the object names takes it as its current member.
void WIDGET_groupJoin(FrontEndObject *object);
