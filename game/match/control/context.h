// Control contexts: which of nine button maps applies to the player a user
// controls (on the ball, ball in the air, defending, loose ball, own restart,
// goalkeeper with the ball in his hands, penalty taker, skill move, other
// restart), the buttons released on a change of context, the scheme's
// button table, and the sprint taps.
#pragma once

#include <cstdint>

struct ControllerRecord;
struct JoypadBinding;
struct MatchPlayer;

enum : int32_t {
    CTX_NONE = -1,
    CTX_ON_BALL = 0,
    CTX_BALL_IN_AIR = 1,
    CTX_DEFENDING = 2,
    CTX_LOOSE_BALL = 3,
    CTX_OWN_RESTART = 4,
    CTX_KEEPER_HANDS = 5,
    CTX_PENALTY = 6,
    CTX_SKILL = 7,
    CTX_OTHER_RESTART = 8,
};

constexpr int32_t CTX_COUNT = 9;
constexpr int32_t CTRL_SCHEMES = 9;

using ContextExit = void (*)(ControllerRecord *record, int32_t argument, int32_t newContext);

// One (context, scheme) map: the context's binding row of eight buttons.
struct CtrlMapEntry {
    const JoypadBinding *bindings;
    int32_t context;
};

// Points the record at the map of (context, scheme) and the scheme's button
// table; a scheme outside 0..8 takes scheme 0.
void CTRL_setButtonMap(ControllerRecord *record, int32_t context, uint32_t scheme);
int32_t CTRL_getContext(const ControllerRecord *record);
const CtrlMapEntry *CTRL_mapEntry(int32_t context, uint32_t scheme);
const uint32_t *CTRL_buttonTable(uint32_t scheme);
// The buttons kept held on a change from one context to another.
uint32_t CTRL_keepMask(int32_t from, int32_t to, uint32_t scheme);
int32_t CTRL_pickContext(MatchPlayer *player);
void CTRL_updateContext(MatchPlayer *player);
uint32_t CTRL_mapButtons(const uint32_t *table, uint32_t raw);
int32_t CTRL_inShootingArea(MatchPlayer *player);
int32_t CTRL_sprintTap(MatchPlayer *player);
