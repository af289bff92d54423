// The save system: the user folder and the user data file with the saved settings.
#pragma once

void SAVE_init();
void SAVE_shutdown();
// Outside network games: reads and applies the saved settings.
void SAVE_loadSettings();
