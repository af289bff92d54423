// What the list box's files share.
#pragma once

#include "game/fe/kinds/listbox.h"

#include <cstdint>

struct FrontEndObject;

int32_t LISTBOX_load(FrontEndObject *object);
void LISTBOX_unload(FrontEndObject *object);
void LISTBOX_create(FrontEndObject *object);
// Row texts and the item table (0 answers for an index outside the list).
int32_t LISTBOX_setRow(FrontEndObject *object, const char16_t *row, int32_t item);
int32_t LISTBOX_append(FrontEndObject *object, const char16_t *row);
int32_t LISTBOX_delete(FrontEndObject *object, int32_t item);
void LISTBOX_empty(FrontEndObject *object);
void LISTBOX_setFormat(FrontEndObject *object, const char16_t *format);
void LISTBOX_clearCells(ListBoxPart *list);
// The font column c draws in: its own, else the last earlier column's that
// gave one, else the list's.
int32_t LISTBOX_columnFont(const ListBoxPart *list, int32_t column);
float LISTBOX_measure(const char16_t *text, int32_t font);
// The text of the item's slot (the ring's current slot is not used here).
char16_t *LISTBOX_slot(ListBoxPart *list, int32_t item);

int32_t LISTBOX_draw(FrontEndObject *object, const float *rect);

// Movement and scrolling; each answers 0.
void LISTBOX_move(FrontEndObject *object, uint32_t direction);
int32_t LISTBOX_canMove(FrontEndObject *object, uint32_t direction);
int32_t LISTBOX_canScroll(FrontEndObject *object, uint32_t direction);
void LISTBOX_scroll(FrontEndObject *object, int32_t message);
void LISTBOX_setOffset(FrontEndObject *object, int32_t vertical, float offset);
int32_t LISTBOX_rowsNeeded(const ListBoxPart *list);
void LISTBOX_select(FrontEndObject *object, int32_t item, int32_t scroll);
int32_t LISTBOX_usable(const FrontEndObject *object);

// The pointer, presses and releases, editing, object cells, links.
void LISTBOX_pointer(FrontEndObject *object, uint32_t word);
int32_t LISTBOX_press(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
void LISTBOX_tick(FrontEndObject *object, const uint32_t *pointer, uint32_t frameTime);
void LISTBOX_focus(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
void LISTBOX_editStart(FrontEndObject *object, int32_t item, int32_t column);
void LISTBOX_editEnd(FrontEndObject *object);
void LISTBOX_remember(FrontEndObject *object, int32_t item, int32_t column);
void LISTBOX_copyRemembered(FrontEndObject *object, char16_t *buffer);
int32_t LISTBOX_placeObject(FrontEndObject *object, FrontEndObject *other);
int32_t LISTBOX_releaseColumn(FrontEndObject *object);
// Whether the list or a list of its link chain has the focus.
int32_t LISTBOX_chainFocused(FrontEndObject *object);

void LISTBOX_notify(FrontEndObject *object);
void LISTBOX_redraw(FrontEndObject *object);
// A key repeat stopped, and the sound of a refused move.
void LISTBOX_bump();
