// The save system: the user folder and the user data file with the saved settings.
#pragma once

#include <cstdint>

void SAVE_init();
void SAVE_shutdown();
// Outside network games: reads and applies the saved settings.
void SAVE_loadSettings();
// 1 while stored settings wait to be applied.
int SAVE_isApplyRequested();
// Applies the stored user settings and team choices.
void SAVE_applySettings();
// Asks for the stored settings to be applied.
void SAVE_requestApply();
// Copies the active settings record into the user file's settings area in
// memory; nothing is written to disk.
void SAVE_storeSettings();
// Once per run: the save system ready for the front end (later calls answer 0).
int32_t SAVE_initFrontEnd();

// The saved-game slots and the highlight slots.
constexpr int32_t SAVE_SLOTS = 30;
constexpr int32_t SAVE_DISPLAYBYTES = 256;
constexpr int32_t SAVE_HIGHLIGHTHEADER = 48;
// Results and slot states.
constexpr int32_t SAVE_OK = 1;
constexpr int32_t SAVE_BADBLOCK = -2;
constexpr int32_t SAVE_NOTWRITTEN = -6;
constexpr int32_t SAVE_MISSING = -7;
constexpr int32_t SAVE_DAMAGED = -11;

int32_t SAVE_pollResult(int32_t device);
// Every directory entry not in use (-7).
void SAVE_clearDirectory();
void SAVE_resetStatus();
// Reads the slot directory of the user data file: 1 when done.
int32_t SAVE_readDirectory(int32_t device);
// The slot's status; a slot in use also gets its display block copied.
int32_t SAVE_getSlotEntry(int32_t slot, uint8_t buffer[SAVE_DISPLAYBYTES]);
int32_t SAVE_isStorageOn();
int32_t SAVE_isPending();
int32_t SAVE_saveGame(int32_t device, int32_t slot);
int32_t SAVE_loadGame(int32_t device, int32_t slot);
void SAVE_buildReplayList();
// 1 and the header (when a buffer is given) for a used slot, -7 for an
// empty one, -2 without a list.
int32_t SAVE_getReplayEntry(int32_t slot, uint8_t *header);
void SAVE_freeReplayList();
