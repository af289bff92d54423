// The module's save block: what survives a user match and goes into a saved
// game (the set-up, the random state, the user matches' scores, a 2-bit
// history a match, the met teams). Its positions are the saved-game format,
// so every field is read and written at its position, never cast.
#pragma once

#include "game/data/tourn/cupsetup.h"

#include <cstdint>

constexpr int32_t TOURN_TRACKED = 80;
constexpr int32_t TOURN_SAVE_SCORES = 1985;
constexpr int32_t TOURN_SAVE_HISTORY = 1988; // codes the history area holds
constexpr int32_t TOURN_SAVE_SETTINGS = 6084;
constexpr int32_t TOURN_SAVE_SETTINGS_SIZE = 101;
constexpr int32_t TOURN_SAVE_DATA = 30104;

// The block's fixed fields (positions 4..251 and 1588..1593).
struct TournSaveHeader {
    uint32_t squadsOffset;    // 4: change block of table 6
    uint32_t transfersOffset; // 8: table 5
    uint32_t statsOffset;     // 12: always 0
    uint32_t teamsOffset;     // 16: table 3
    uint32_t playersOffset;   // 20: table 4
    uint16_t drawTracked[TOURN_TRACKED]; // 24: kept with a group re-draw
    uint32_t drawRandom[6];   // 184
    uint16_t roundWord;       // 208: round code of the tie filled last
    uint16_t stage0;          // 210: competition 0's stage when saved
    uint16_t processedCount;  // 236
    uint16_t recordCounts[4]; // 238: tables 4, 3, 6 and 5
    uint8_t cupType;          // 246
    uint16_t drawCount;       // 248
    uint16_t reserved;        // 250
    uint16_t roundCounter;    // 1588
    uint16_t scoreCount;      // 1590
    uint16_t historyCursor;   // 1592
};

// The module's block (KVTM_SAVE bytes) and the tracked team list beside it.
uint8_t *TOURN_getSaveBlock();
void TOURN_clearSaveBlock();

struct TournTrackedTeams {
    uint16_t count;
    uint16_t teams[TOURN_TRACKED]; // the order is the bit order of the met bitmap
};
TournTrackedTeams *TOURN_getTrackedTeams();

void TOURN_readSaveHeader(const uint8_t *block, TournSaveHeader *header);
void TOURN_writeSaveHeader(uint8_t *block, const TournSaveHeader *header);
void TOURN_readSaveSetup(const uint8_t *block, CupSetup *setup);
void TOURN_writeSaveSetup(uint8_t *block, const CupSetup *setup);

// User match i's score: 1, or 0 outside the list's room.
int32_t TOURN_getSavedScore(const uint8_t *block, int32_t i, int32_t *home, int32_t *away);
int32_t TOURN_setSavedScore(uint8_t *block, int32_t i, int32_t home, int32_t away);

// The 2-bit history code of match n (0..3); matches past the history's room
// read 0 and are not written.
void TOURN_setHistoryCode(uint8_t *block, int32_t n, int32_t code);
int32_t TOURN_getHistoryCode(const uint8_t *block, int32_t n);

// The tracked team list and the met bits of the module's block.
int32_t TOURN_isTrackedTeam(int32_t team);
void TOURN_markTeamMet(int32_t team);
int32_t TOURN_isTeamMet(int32_t team);
