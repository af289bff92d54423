// The save system: the user folder and the user data file with the saved settings.
#pragma once

void SAVE_init();
void SAVE_shutdown();
// Outside network games: reads and applies the saved settings.
void SAVE_loadSettings();
// 1 while stored settings wait to be applied.
int SAVE_isApplyRequested();
// Applies the stored user settings and team choices.
void SAVE_applySettings();
