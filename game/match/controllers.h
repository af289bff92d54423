// The controller records: twenty per-player control records, bound to the
// players users control, polled every tick.
#pragma once

#include <cstdint>

struct MatchPlayer;

constexpr int32_t CTRL_RECORDS = 20;

// Record flags.
enum : uint32_t {
    CTRLFLAG_ACTIVE = 0x01,
    CTRLFLAG_B = 0x02,
    CTRLFLAG_C = 0x04,
    CTRLFLAG_D = 0x08,
    CTRLFLAG_E = 0x10,
    CTRLFLAG_ALL = 0x20, // the record takes part in the team's all-controllers word
};

struct ControllerRecord {
    uint32_t number; // 0..19
    uint32_t direction; // 0 none, 1..8 clockwise from up
    int32_t stepX, stepZ; // -1, 0 or 1 for the direction
    int32_t stickMagnitude; // 16.16, 0 in the dead zone
    int16_t stickHeading;
    uint32_t analog; // the pad reports a stick
    uint32_t flags;
    uint32_t scheme;
    MatchPlayer *player;
};

using CtrlPadReader = int32_t (*)(int32_t record, void *pad);

ControllerRecord *CTRL_getRecord(int32_t index);
void CTRL_initAll();
void CTRL_pollAll();
void CTRL_resetPowerBar(uint32_t team, int32_t flag);
void CTRL_setButtonMap(ControllerRecord *record, uint32_t scheme);
void CTRL_initButtonTriggers(ControllerRecord *record);
void CTRL_setPadReader(CtrlPadReader reader);
// 1 when any input device shows input in the latest port table.
int32_t CTRL_anyInput();
// The power meter's charge (16.16) fired for the player within the last 120
// ticks: 1 with the charge, else 0.
int32_t CTRL_recentPower(const MatchPlayer *player, int32_t *charge);
void CTRL_clearPowerPlayer(uint32_t team);
// The charge a power gesture fired for the player, latched for his kick.
void CTRL_latchPower(MatchPlayer *player, int32_t charge);
// Every bound record goes to its team's outfield player nearest the ball.
void CTRL_autoSwitchAll();
// The record's command bits of this tick; 0 for none or no record.
uint32_t CTRL_getCommands(const ControllerRecord *record);
// 1 while the team's kick power meter runs, with its charge (16.16, 0..1.0).
int32_t CTRL_getPowerBar(uint32_t team, int32_t *charge);
// Force feedback of a kind and strength from a heading relative to the player.
void CTRL_feedback(ControllerRecord *record, int32_t kind, int32_t heading, int32_t strength);
