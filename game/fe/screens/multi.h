// The multiplayer main screen: the network name and the connection kind,
// read from the user's "mltset.dat", and the four connection screens, which
// build nothing.
#pragma once

#include <cstdint>

struct Screen;

constexpr int32_t MULTI_FILESIZE = 106;
constexpr int32_t MULTI_NAMEUNITS = 25;
constexpr int32_t MULTI_SECONDUNITS = 16;

struct MultiplayerSettings {
    uint8_t connection; // 0 address, 1 local network, 2 modem, 3 serial cable
    uint8_t reserved0;
    char16_t name[MULTI_NAMEUNITS];
    uint8_t reserved1[20];
    char16_t second[MULTI_SECONDUNITS];
    uint16_t reserved2;
};

void MULTI_register();
int32_t MULTI_isActive();
int32_t MULTI_canJoin();
int32_t multmain(Screen *screen, int32_t message, intptr_t object, intptr_t value);
// Reads the file's bytes into the settings: 1, or 0 when they are not the
// whole block or the name has no terminator (the settings are untouched).
int32_t MULTI_readSettings(const uint8_t *bytes, int32_t size, MultiplayerSettings *out);
// The settings as the screen holds them now.
const MultiplayerSettings *MULTI_settings();
