// Input routing and navigation as the core calls them: one dispatch per
// frame, the navigation entries of a screen, moves between them.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct Screen;

void FE_dispatchInput();
void FE_resetInputState();
// The pointer word of the current frame's port record.
uint32_t FE_pointerWord();
// The input word being dispatched (0 between dispatches).
uint32_t FE_currentInputWord();
// The key-repeat delay in frame-clock units, and the repeat a pointer press
// began on an auto-repeating object.
void FE_setRepeatDelay(int32_t delay);
int32_t FE_getRepeatDelay();
int32_t FE_isRepeating();
void FE_stopRepeat();
void NAV_init();
void NAV_build(Screen *screen);
void NAV_move(Screen *screen, uint32_t value);
void SCREEN_pointerMoved(Screen *screen, uint32_t value);
void SCREEN_pointerHover(Screen *screen);
int32_t SCREEN_pointerInside(FrontEndObject *object);
