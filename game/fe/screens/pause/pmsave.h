// Saving the instant replay as a highlight from the replay menu.
#pragma once

#include <cstdint>

struct Screen;

constexpr int32_t HIGHLIGHT_SLOTS = 30;
constexpr int32_t HIGHLIGHT_TITLE = 16;

// The title a slot's typed cell gives (slot 0..29): the empty-slot text
// left as it was names the slot "ZANT001".."ZANT030"; any other title is
// cut to its first 16 characters. The answer is 0 when the title is empty.
int32_t PAUSE_highlightTitle(const char16_t *cell, const char16_t *emptyText, int32_t slot,
                             char16_t out[HIGHLIGHT_TITLE + 1]);

int32_t PAUSE_saveScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value);
void PAUSE_saveHighlight(Screen *screen);
void PAUSE_closeSave();
