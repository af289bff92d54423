// The front-end network glue's state shared by its files (fenet, fenetsync,
// fenetweb); nothing outside the glue includes this.
#pragma once

#include "game/comm/fenet.h"
#include "game/match/settings.h"

#include <cstdint>

constexpr int32_t FENET_SLOTS = 8;

struct FenetState {
    NetPlayerInfo local;
    NetPlayerInfo slots[FENET_SLOTS];
    uint8_t frameByte;
    uint32_t nextAnnounce;
    SettingsRecord saved;
    int32_t savedFlag;
    uint32_t buildMatch;
};
FenetState &FENET_state();

// Queues a message on the out list, to be announced to every machine.
void FENET_queueOut(uint32_t message);
// Commands 7, 23 and 24.
int32_t FENET_synchronise();
int32_t FENET_meet(const char *address, int32_t host);
int32_t FENET_openPage(const char *fileName);
// The glue's message box (or the tests' recorder).
void FENET_showBox(const char16_t *text, int32_t toMatchSelect);
// Command 21 and 22.
void FENET_saveSettings();
void FENET_restoreSettings();
// The host's value of a buffer reaches every machine (command 18).
int32_t FENET_share(void *buffer, int32_t length);
