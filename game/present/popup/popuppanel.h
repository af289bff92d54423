// The running panel's record, shared by the panel's states, its placement,
// drawing and field texts.
#pragma once

#include "game/match/teamsheet.h"
#include "game/present/chore.h"

#include <cstdint>

struct PopupLayout;
struct PopupTransition;

struct PopupAnim {
    PopupTransition *transition;
    int32_t x, y; // 16.16 screen pixels
    float t;      // visibility 0..1
    int32_t dx, dy;
    float dt;
    int32_t startFrame, endFrame; // the timer values between which it moves
};

struct PopupDiagramEntry {
    int32_t x, y, shown;
};

struct PopupState {
    int32_t serial;
    PopupAnim anim[10];
    int32_t state; // 0 idle, 1 in, 2 shown, 3 out, 4 out before a follow-on, 5 follow-on in
    int32_t timer;
    int32_t total;
    ChorePopupInfo info;
    PopupLayout *layout;
    TeamSheet sheet;
    PopupDiagramEntry diagram[22];
    int32_t standings[7]; // played, won, lost, drawn, goals for, goals against, points
};

PopupState &POPUP_state();
void POPUP_setState(int32_t state, int32_t frames);
void POPUP_beginTransitionsIn();
void POPUP_beginTransitionsOut();
// Event 115 (a panel in) or 116 (out) with the transition's frame count.
int32_t POPUP_handleEvent(uint32_t id, void *payload);
// The values a panel's kind shows, from the information just copied.
void POPUP_computeKindValues();
void POPUP_addFormationLine(int32_t line, int32_t *counter, int32_t width, int32_t height);
