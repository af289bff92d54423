// The practice choice the practice menus build up and keep between pauses,
// and the objective text split over the objective screen's lines.
#pragma once

#include <cstdint>

struct Screen;

struct PracticeChoice {
    uint32_t menu;     // 0 penalties, 1 set pieces, 2 team match
    uint32_t scenario; // 0 corner, 1 free kick, 2 team match, 3 penalties, 4 throw-in
    uint32_t countA;   // players of side 0
    uint32_t countB;   // players of side 1
    uint32_t option;   // the row of the two-row option list
    uint32_t leastA;   // the smallest counts the number lists offer
    uint32_t leastB;
};

PracticeChoice *PAUSE_practice();
void PAUSE_resetPractice();

constexpr int32_t OBJECTIVE_LINES = 4;
constexpr int32_t OBJECTIVE_UNITS = 80;
// The objective lines, filled by the last split.
const char16_t (*PAUSE_objectiveLines())[OBJECTIVE_UNITS];
void PAUSE_splitObjective(const char16_t *text, char16_t separator);

// The number written in a list's current row; -1 when the list is absent.
int32_t PAUSE_listRowNumber(Screen *screen, uint32_t list);

// The number lists of "pmnumber" read into the choice's counts and option.
void PAUSE_readNumbers(Screen *screen);

int32_t PAUSE_sceneScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t PAUSE_setPieceScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t PAUSE_numberScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t PAUSE_objectiveScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
