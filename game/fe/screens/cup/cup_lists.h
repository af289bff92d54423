// What the cup and league creation screens share: one-row choice lists
// filled with texts and numbers, switched on and off together with their
// arrows and their place in the navigation, and the name's edit box.
#pragma once

#include "game/fe/screens/screenkit.h"

#include <cstdint>

// The list's rows replaced by none, its position 0.
void CUPLIST_clear(Screen *screen, uint32_t id);
void CUPLIST_addText(Screen *screen, uint32_t id, const char16_t *text);
// A row of the number in the given format ("%d" or "%i").
void CUPLIST_addNumber(Screen *screen, uint32_t id, const char16_t *format, int32_t n);
// A row of an 8-bit text.
void CUPLIST_addFixed(Screen *screen, uint32_t id, const char *text);
void CUPLIST_addTextIds(Screen *screen, uint32_t id, const int32_t *texts, int32_t count);
void CUPLIST_select(Screen *screen, uint32_t id, int32_t position);
int32_t CUPLIST_position(Screen *screen, uint32_t id);
int32_t CUPLIST_count(Screen *screen, uint32_t id);
// The number a row shows (0 when it shows none); the current row's.
int32_t CUPLIST_rowNumber(Screen *screen, uint32_t id, int32_t row);
int32_t CUPLIST_shownNumber(Screen *screen, uint32_t id);
// The list with its two arrows, and its entry in the navigation.
void CUPLIST_enable(Screen *screen, uint32_t list, uint32_t leftArrow, uint32_t rightArrow, bool enabled);
// The twelve month rows, January first.
void CUPLIST_addMonths(Screen *screen, uint32_t id);

// The edit box's text without trailing blanks, at most size - 1 units.
void CUPLIST_readName(Screen *screen, uint32_t id, char16_t *out, int32_t size);
void CUPLIST_setName(Screen *screen, uint32_t id, const char16_t *name);
// What both creation screens do alike: the name fallback on a tick, the
// exit (tag 0) and quit (tag 1) answers, back to "matchsel", the common
// keys, and forward through the screen's own store. 0 for other messages.
int32_t CUPLIST_commonMessage(Screen *screen, int32_t message, intptr_t object, intptr_t value,
                              void (*forward)(Screen *), int32_t *result);
// Puts the stored name back once the box is left empty (the league's in
// game mode 8, the cup's otherwise).
void CUPLIST_nameFallback(Screen *screen, uint32_t id);
