// The save system: the user data file "user\ZANT01" (the save-slot
// directory, the team choices, the settings record and four areas of
// database changes), the saved competitions in 30 slots and the list of the
// highlight slots. Everything runs on the main thread and finishes its file
// work before it returns; the outcome of a load or save stays in the result
// word (SaveResult values).
#pragma once

#include <cstdint>

// Result codes.
enum : int32_t {
    SAVE_DONE = 1,
    SAVE_REFUSED_NET = -1, // SAVE_loadSettings during a network session
    SAVE_NOTHING = -2,     // nothing built, a change block without tag or version, data checksum wrong
    SAVE_WRITEFAILED = -6,
    SAVE_MISSING = -7,     // file missing, short, or the piece has no tag word
    SAVE_BADCRC = -11,
};
using SaveResult = int32_t;

// Life cycle.
void SAVE_init();
int32_t SAVE_initFrontEnd();
void SAVE_shutdown();

// Loading and applying.
int32_t SAVE_loadSettings();
void SAVE_requestApply();
int32_t SAVE_isApplyRequested();
void SAVE_applySettings();

// Piece writers (the outcome is in the result word; each returns 0).
int32_t SAVE_writeSettings();
int32_t SAVE_writeTeamHeader();
int32_t SAVE_writeDbChanges1();
int32_t SAVE_writeDbChanges2();
int32_t SAVE_writeDbChanges4();
int32_t SAVE_writeDbChanges8();
// Piece readers: a new "loadsync" block holding the checked piece (the caller
// frees it with MEM_free), or null. The device is not used.
uint8_t *SAVE_readSettingsRecord(int32_t device);
uint8_t *SAVE_readTeamHeader(int32_t device);
uint8_t *SAVE_readDbChanges(int32_t device, int32_t maskBit);
uint8_t *SAVE_readDbChanges1(int32_t device);
uint8_t *SAVE_readDbChanges2(int32_t device);
uint8_t *SAVE_readDbChanges4(int32_t device);
uint8_t *SAVE_readDbChanges8(int32_t device);

// In-memory operations.
void SAVE_stampSettings();
uint32_t SAVE_buildTeamHeader();
uint32_t SAVE_storeDbChanges(int32_t maskBit);
// A new "DBTEMP" block holding the change block of the masked tables (the
// caller frees it), its length in *length; null when it cannot be built.
uint8_t *SAVE_buildDbChanges(int32_t *length, int32_t mask);
// areas: the four change areas back to back, as the settings area holds them
// from its byte 117 (null: none given).
int32_t SAVE_applyDbArea(int32_t mask, const uint8_t *areas);
// Applies the masked tables of a change block of which length bytes are
// held: 1, or -2 with nothing changed when the block is refused.
int32_t SAVE_applyDbChanges(const uint8_t *block, int32_t length, int32_t mask);
void SAVE_copySettingsIfTagged(const uint8_t *source, uint8_t *destination);

// Status calls of the save and load prompts.
int32_t SAVE_getResult();
int32_t SAVE_pollResult(int32_t device);
int32_t SAVE_isPending();
int32_t SAVE_isStorageOn();
void SAVE_setJobArgument(int32_t argument);
void SAVE_resetStatus();
int32_t SAVE_fileExists(int32_t device, const char *name);
int32_t SAVE_getFileCapacity();
const char *SAVE_getUserFileName();
// The settings area in memory (331,080 bytes), null before SAVE_init.
uint8_t *SAVE_getSettingsArea();

// Saved competitions.
SaveResult SAVE_saveGame(int32_t device, int32_t slot);
SaveResult SAVE_loadGame(int32_t device, int32_t slot);
int32_t SAVE_readDirectory(int32_t device);
void SAVE_resetDirectory();
int32_t SAVE_getSlotHeader(int32_t slot, uint8_t *out256);
void SAVE_fillSlotEntry(uint8_t *entry280);
int32_t SAVE_getFreeSpace(int32_t device);
const char16_t *SAVE_getDeviceName(int32_t device);
// The saved-game file name of a slot ("user\game0003.01" for slot 3).
void SAVE_gameFileName(char *out, int32_t slot);

// The highlight slot list.
void SAVE_buildReplayList();
void SAVE_freeReplayList();
int32_t SAVE_getReplayEntry(int32_t slot, uint8_t *out48);
int32_t SAVE_saveHighlight(int32_t slot, uint8_t *header48);
