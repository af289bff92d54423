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
// Once per run: the save system ready for the front end (later calls answer 0).
int32_t SAVE_initFrontEnd();
