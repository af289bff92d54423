// The screen system's one record, shared by its files (registry, stack,
// default handler, drawing).
#pragma once

#include "game/fe/core/screen.h"

struct NavTable;

struct ScreenSystem {
    ScreenRegistration registry[SCREEN_MAXREGISTRATIONS] = {};
    int16_t registered = 0;
    Screen stack[SCREEN_STACKSIZE] = {};
    int32_t depth = 0;
    Screen overlay = {};
    FrontEndObject *focused = nullptr;
    FrontEndObject *pressed = nullptr;
    int32_t pressing = 0;
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    FrontEndObject *mouse = nullptr;
    FrontEndObject *chat = nullptr;
    FrontEndObject *groups[4] = {};
    int32_t textEntry = 0;
    int32_t fullRedraw = 0;
    int32_t backdrop = 1;
    int32_t drawBackground = 1;
    int32_t started = 0;
    int32_t redrawNeeded = 0;
    uint32_t redraws = 0;
    int32_t currentRow = 0;
    int32_t previousRow = 0;
    int32_t skipRemember = 0;
    void *navtable = nullptr;
};

extern ScreenSystem g_screens;

ScreenHandler SCREEN_registeredHandler(const char *name);
// Close sequence of the top record: leave, destroy, closed; the depth drops.
void SCREEN_closeTopRecord();
// The row of the remembered-focus table with that name, -1 when none.
int32_t SCREEN_nameRow(const char *name);
uint32_t SCREEN_rowFocus(int32_t row);
// The current row remembers the id (the navigation's moves).
void SCREEN_setRowFocus(uint32_t id);
// The names whose remembered focus is never restored.
bool SCREEN_neverRestores(const char *name);
