// The save system: the user folder and the user data file with the saved settings.
#pragma once

#include <cstdint>

void SAVE_init();
void SAVE_shutdown();
// Outside network games: reads and applies the saved settings; 1, or a
// negative result word (-7 no file).
int32_t SAVE_loadSettings(int32_t device = 0);
// 1 while stored settings wait to be applied.
int SAVE_isApplyRequested();
// Applies the stored user settings and team choices.
void SAVE_applySettings();
// Asks for the stored settings to be applied.
void SAVE_requestApply();
// Once per run: the save system ready for the front end (later calls answer 0).
int32_t SAVE_initFrontEnd();

// The prompt flow's side of the save system: a job's result word (1 ok,
// negative the reason) polled per device, the pending job, the checks that
// read what a kind has stored (a block the caller frees, or null) and the
// jobs that write it.
int32_t SAVE_pollResult(int32_t device);
int32_t SAVE_getResult();
int32_t SAVE_isPending();
void SAVE_resetStatus();
void SAVE_setJobArgument(int32_t device);
int32_t SAVE_fileExists(int32_t device, const char *name);
const char *SAVE_userFileName();
const char16_t *SAVE_getDeviceName(int32_t device);
// The team-choice header of the settings area (nothing written to disk).
void SAVE_buildTeamHeader();
int32_t SAVE_writeSettings(int32_t device);
int32_t SAVE_writeTeamHeader(int32_t device);
int32_t SAVE_writeDbChanges1(int32_t device);
int32_t SAVE_writeDbChanges2(int32_t device);
int32_t SAVE_writeDbChanges4(int32_t device);
int32_t SAVE_writeDbChanges8(int32_t device);
void *SAVE_readSettingsRecord(int32_t device);
void *SAVE_readTeamHeader(int32_t device);
void *SAVE_readDbChanges1(int32_t device);
void *SAVE_readDbChanges2(int32_t device);
void *SAVE_readDbChanges4(int32_t device);
void *SAVE_readDbChanges8(int32_t device);
// Test faults of the stand-in: the next polls answer poll (1 none) and the
// jobs end with result (1 none); 0 clears both.
void SAVE_injectFaults(int32_t poll, int32_t result);
// Test stand-in of the user data file: whether it exists and what a load
// of its settings answers.
void SAVE_injectUserFile(int32_t exists, int32_t loadResult);
