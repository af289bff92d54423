// The in-match popup panels: the layouts of "popups.big", the panel that
// slides and fades in on the director's cue, and the drawing every popup
// layout shares (the clock and score panel draws through it too).
#pragma once

#include <cstdint>

struct PopupLayout;
struct PopupObject;

// The layout table (built from the archive at match start).
void POPUP_createTable();
void POPUP_loadAll();
void POPUP_loadLayout(int32_t id, const char *entryName, const void *archive, int32_t archiveSize);
void POPUP_freeAll();
// Null when the id has no layout loaded.
PopupLayout *POPUP_getLayout(int32_t id);

void POPUP_init();
void POPUP_update();
int32_t POPUP_getCurrent();

// Where an object is drawn: its offset and its visibility.
struct PopupPlacement {
    int32_t x;
    int32_t y;
    float t;
};
// A layout's field texts: object and field code -> UTF-16 text, or null.
using PopupFieldSource = const char16_t *(*)(PopupObject *object, int32_t fieldCode);

int32_t POPUP_handleEvent(uint32_t id, void *payload);
void POPUP_drawCurrent();
void POPUP_draw(PopupLayout *layout, PopupFieldSource source);
const char16_t *POPUP_fieldText(PopupObject *object, int32_t fieldCode);
PopupPlacement POPUP_getPlacement(const PopupLayout *layout, const PopupObject *object);
int32_t POPUP_isShapeShown(int32_t fieldCode, int32_t layoutId);
// The same with the shoot-out's ten kick results given (0 not taken,
// 1 missed, 2 scored).
int32_t POPUP_shapeShownFor(int32_t fieldCode, int32_t layoutId, const int32_t kicks[10]);
// The language text ids of an ordinal's form ("%dst" ...), of the match
// title (0: none) and of the period title.
int32_t POPUP_ordinalTextId(int32_t n);
int32_t POPUP_matchTitleId(int32_t matchType, int32_t competitionKind, int32_t competitionStage);
int32_t POPUP_periodTitleId(int32_t layoutId, int32_t period, int32_t firstHalfFlag);
