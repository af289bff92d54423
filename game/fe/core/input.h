// Input routing and navigation: one dispatch per frame turns this machine's
// controller port record into screen messages for the top screen, with its
// own timing for held pointer presses; the navigation table moves the focus
// by direction, the pointer gives it to the object under it.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct Screen;

// Input word bits beyond those of the object layer.
constexpr uint32_t FE_NOTPRESSES = (1u << 24) | (1u << 25);
constexpr uint32_t FE_UP = 1u << 26;
constexpr uint32_t FE_DOWN = 1u << 27;
constexpr uint32_t FE_RIGHT = 1u << 28;
constexpr uint32_t FE_LEFT = 1u << 29;
constexpr uint32_t FE_POINTERRIGHT = 1u << 31;

// Navigation word bits (object offset 164).
constexpr uint32_t NAV_INTABLE = 1u << 18;
constexpr uint32_t NAV_TOPITEM = 1u << 19;
constexpr uint32_t NAV_BOTTOMITEM = 1u << 20;

// Input sources.
constexpr int32_t FE_SOURCE_KEY = 0;
constexpr int32_t FE_SOURCE_POINTER = 1;
constexpr int32_t FE_SOURCE_NETWORK = 2;

constexpr int32_t NAV_ENTRIES = 256;

void FE_dispatchInput();
// Delay back to 6, the held-repeat and auto-repeat object flags cleared.
void FE_resetInputState();
// Cleared at front-end start-up.
void FE_clearInputState();
void FE_setRepeatDelay(int32_t delay);
int32_t FE_getRepeatDelay();
int32_t FE_isRepeating();
void FE_stopRepeat();
void FE_setInputSource(int32_t source);
int32_t FE_inputSource();
// The hover's object: its flag bit 17 makes held presses repeat.
void FE_setAutoRepeatObject(int32_t on);
// The pointer word of the current frame's port record.
uint32_t FE_pointerWord();
// The input word of the press being dispatched (0 between presses).
uint32_t FE_currentInputWord();

// The pointer word's signed 11-bit coordinates.
int32_t FE_pointerX(uint32_t word);
int32_t FE_pointerY(uint32_t word);

struct NavEntry {
    uint8_t state;
    uint8_t kind;
    int16_t centreX;
    int16_t centreY;
    uint8_t mark;
    uint16_t position;
    uint32_t id;
    uint32_t navWord;
    uint32_t navGroup;
    FrontEndObject *object;
};

// The count is wider than a byte so that a full table of 256 still counts.
struct NavigationTable {
    uint16_t count;
    int16_t current;
    uint16_t focusWord;
    NavEntry entries[NAV_ENTRIES];
};

void NAV_init();
void NAV_build(Screen *screen);
// 1 when a direction of the word moved the focus.
int32_t NAV_move(Screen *screen, uint32_t value);
void NAV_setItemState(uint32_t id, uint8_t state);
void NAV_resetFocus();
const NavigationTable *NAV_table();
// The object the last move went to (null after a build).
FrontEndObject *NAV_lastTarget();

void SCREEN_pointerMoved(Screen *screen, const uint32_t *word);
void SCREEN_pointerHover(Screen *screen);
int32_t SCREEN_pointerInside(FrontEndObject *object);
