// The save system's one state record and the file steps its parts share.
#pragma once

#include <cstdint>

struct SaveState {
    uint8_t *directory; // "gamelist": the user data file's size; its first 8,400 bytes the directory
    uint8_t *area;      // "settings": the settings area, kept until the program ends
    uint8_t *replays;   // "replist": the highlight list, or null
    int32_t ready;
    int32_t applyRequested;
    int32_t disk;
    int32_t result;
    char folder[21];
    char userFile[31];
};

SaveState &SAVE_state();
// Sets the folder and file names.
void SAVE_setNames();

// A new "loadsync" block of the range, result 1; null with result -7 when the
// file is missing or ends before the range does.
uint8_t *SAVE_readRange(int32_t offset, int32_t length);
// Creates the user data file as zeros when it is missing (result -6 when that
// fails), then rewrites the whole file with the range patched in. Every write
// replaces the file whole, so a failure leaves the old file as it was.
void SAVE_saveRange(int32_t offset, const uint8_t *bytes, int32_t length);
// 1 when the user data file exists or was made (zeros), else result -6 and 0.
int32_t SAVE_ensureUserFile();

// The checksum word of length bytes.
uint32_t SAVE_checksum(const uint8_t *bytes, int32_t length);
// The settings record's checksum: over its 101 bytes with the checksum word 0.
uint32_t SAVE_settingsChecksum(const uint8_t *record);
// The checks of the pieces read back (1, -7 or -11).
int32_t SAVE_checkTeamHeader(const uint8_t *header);
int32_t SAVE_checkSettings(const uint8_t *record);
int32_t SAVE_checkChangeArea(const uint8_t *area, int32_t size);
