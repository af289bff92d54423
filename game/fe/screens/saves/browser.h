// The slot browser the save and load screens share: its state block, the
// step machine that reads the slot directory and runs the job, the list's
// rows and cells, and the browser's message boxes.
#pragma once

#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"

#include <cstdint>

struct FrontEndObject;
struct Screen;
struct SaveBrowserState;

using SaveJob = int32_t (*)(int32_t device, int32_t slot);
using SaveCompletion = int32_t (*)(Screen *screen, SaveBrowserState *state, int32_t result);

constexpr int32_t SAVEBR_BLOCKBYTES = 384;
constexpr int32_t SAVE_DISPLAYBYTES = SAVE_HEADER_SIZE;
constexpr int32_t SAVE_HIGHLIGHTHEADER = 48;
constexpr int32_t SAVEBR_SAVE = 0;
constexpr int32_t SAVEBR_LOAD = 1;
constexpr int32_t SAVEBR_HIGHLIGHTS = 2;
constexpr uint32_t SAVEBR_BOXOPEN = 1;
// Item state bits of the slot list.
constexpr uint8_t SAVEBR_REFUSED = 1u << 2;
constexpr uint8_t SAVEBR_INUSE = 1u << 7;

struct SaveBrowserState {
    uint32_t mode;
    uint32_t step;
    uint32_t device;
    int32_t selected;
    uint32_t row;
    uint32_t flags;
    int32_t highlighted;
    int32_t result;
    uint32_t overwrite;
    uint32_t leaving;
    uint32_t rescan;
    uint32_t deadline;
    int32_t deviceStatus;
    int32_t lastStatus;
    int32_t lastDevice;
    SaveJob job;
    SaveCompletion done;
    uint8_t slotTexts[SAVE_DISPLAYBYTES];
    uint8_t header[SAVE_HIGHLIGHTHEADER];
};
static_assert(sizeof(SaveBrowserState) <= SAVEBR_BLOCKBYTES, "the browser block is 384 bytes");

SaveBrowserState *SAVEBR_create(Screen *screen, uint32_t mode);
void SAVEBR_free();
SaveBrowserState *SAVEBR_state();
void SAVEBR_step(Screen *screen, SaveBrowserState *state);
void SAVEBR_buildList(Screen *screen, SaveBrowserState *state);
void SAVEBR_listRow(Screen *screen, SaveBrowserState *state, int32_t row);
void SAVEBR_input(Screen *screen, SaveBrowserState *state, int32_t message, intptr_t object, intptr_t value);
void SAVEBR_updateArrows(Screen *screen);
void SAVEBR_choose(Screen *screen, SaveBrowserState *state);
void SAVEBR_notice(Screen *screen, SaveBrowserState *state, int32_t text, int32_t kind, uint32_t tag);
void SAVEBR_answer(Screen *screen, SaveBrowserState *state, intptr_t tag, intptr_t answer);
// With the list, or null for none.
void SAVEBR_updateCells(Screen *screen, SaveBrowserState *state, FrontEndObject *list);
void SAVEBR_back();
void SAVEBR_hidePopups(Screen *screen);
// A UTF-16 text of the slot block, at most 32 units whether or not the
// block terminates it.
void SAVEBR_slotText(const uint8_t *block, int32_t field, char16_t out[33]);

// The completion functions of "save" and "load": 1 reads the list again
// (save) or rests (load), 2 waits for the answer, 0 rests.
int32_t SAVESCR_saveDone(Screen *screen, SaveBrowserState *state, int32_t result);
int32_t SAVESCR_loadDone(Screen *screen, SaveBrowserState *state, int32_t result);
