// The front end's stack of open screens and its objects' messages.
#pragma once

#include <cstdint>

struct FeObject;

// The top open screen, or null.
FeObject *SCREEN_top();
void SCREEN_closeTop();
// Marks every open screen for a full redraw (after the display came back).
void SCREEN_redrawAll();
uint32_t SCREEN_redrawCount();
// The animated front-end background and the mouse pointer on (1) or off (0).
void SCREEN_setBackdropEnabled(int32_t on);
int32_t SCREEN_backdropEnabled();
// Sends a message to an object; a null object answers 0.
int32_t FEOBJ_send(FeObject *object, int32_t message, intptr_t a, intptr_t b);
// The child of parent with the four-character id, or null.
FeObject *FEOBJ_findChild(FeObject *parent, uint32_t id);
// The overlay screen's sound object (message 1703 gives it its sound hooks).
FeObject *WIDGET_soundObject();

// The folder name of the group of the last registered screen of that name
// (exact comparison), null when none.
const char *SCREEN_groupFolder(const char *name);
