// The core's one record, shared by its files (frame loop, requests, settings).
#pragma once

#include "game/fe/core/fe.h"

#include <cstdint>

// Holds what the front-end core remembers between calls, in the single instance g_core. FE_init
// resets it to these defaults and puts back only audiohook, updates and topsends, so a new field
// starts afresh unless it is restored there too.
struct FeCore {
    int32_t initialised = 0;
    int32_t exitcode = 0;
    int32_t inmatch = 0;
    char current[FE_NAMESIZE] = {};
    char previous[FE_NAMESIZE] = {};
    int8_t count = 0;
    ScreenRequest queue[FE_MAXREQUESTS] = {};
    uint32_t gotoFlags = 0;
    uint32_t clock = 0;
    uint32_t frameStart = 0;
    uint32_t previousStart = 0;
    uint32_t frameTime = 0;
    uint32_t lastActivity = 0;
    uint8_t fromHost = 0;
    uint8_t ownsPort = 0;
    uint8_t amHost = 0;
    uint16_t matchSetup = 0;
    uint32_t updates = 0;
    uint32_t topsends = 0;
    uint32_t dropped = 0;
    FeAudioHook audiohook = nullptr;
};

extern FeCore g_core;
