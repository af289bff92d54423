// The controller records: twenty per-player control records, bound to the
// players users control and polled every tick from the controller port
// table through the match's pad reader into a held word of directions and
// command bits, the presses and releases of the poll, the pause request,
// the control context's button map and the button gestures; and the two
// teams' kick power meters the charge gestures fill.
#pragma once

#include <cstdint>

struct MatchPlayer;

constexpr int32_t CTRL_RECORDS = 20;
constexpr int32_t CTRL_BUTTONS = 8;

// Record flags (the user's options; 0x1B on binding).
enum : uint32_t {
    CTRLFLAG_ACTIVE = 0x01,
    CTRLFLAG_B = 0x02,
    CTRLFLAG_AUTO_KICKS = 0x04,   // the computer chooses this user's kicks
    CTRLFLAG_SHOOTING_AID = 0x08, // his player counts as in the shooting area
    CTRLFLAG_E = 0x10,
    CTRLFLAG_ALL = 0x20, // the record takes part in the team's all-controllers word
};

// Held word bits: directions 0-3, command bits 4-11 by the scheme's button
// table, then the pause and tactics buttons passed through as they are.
enum : uint32_t {
    CTRLBIT_UP = 0x1,
    CTRLBIT_DOWN = 0x2,
    CTRLBIT_RIGHT = 0x4,
    CTRLBIT_LEFT = 0x8,
    CTRLBIT_DIRECTIONS = 0xF,
    CTRLBIT_PASS = 0x10,   // the receiver search's aiming button
    CTRLBIT_KEEPER = 0x80, // the goalkeeper button (0x200 in scheme 5)
    CTRLBIT_SKILL = 0x200, // the skill modifier
    CTRLBIT_CURL_DOWN = 0x400, // at a set piece, curl the aim one way
    CTRLBIT_CURL_UP = 0x800,   // and the other
    CTRLBIT_PAUSE = 0x1000,
    CTRLBIT_TACTICS = 0x2000,
    CTRLBIT_COMMANDS = 0x3FF0,
};

// What the pad reader fills each poll.
struct CtrlPadInput {
    uint8_t quadrant; // 0..3, the sending machine's camera quadrant
    uint8_t spare[3];
    uint8_t analog;     // the pad has a stick
    uint8_t holdButtons; // the button bytes keep their states this poll
    uint16_t directions; // 1 up, 2 down, 4 right, 8 left
    uint16_t buttons;    // buttons 0..11
    uint8_t stickX, stickY; // 0..255, centre 127
};

struct CtrlMapEntry;

struct ControllerRecord {
    uint32_t number;       // 0..19
    uint32_t direction;    // 0 none, 1..8 clockwise from up, of the held word
    uint32_t rawDirection; // of the raw word
    uint32_t scheme;       // 0..8
    CtrlPadInput pad;
    // The command bits 0x100, 0x40, 0x20, 0x10, 0x80, 0x200, 0x400, 0x800 as
    // they stood before the last poll, in the order of the button triggers.
    uint8_t buttons[CTRL_BUTTONS];
    int32_t stepX, stepZ;       // -1, 0 or 1 for the direction
    int32_t rawStepX, rawStepZ;
    int32_t stickX, stickZ;     // camera-relative stick vector, -80..80
    int32_t stickMagnitude;     // 16.16, 0 in the dead zone
    int16_t stickRelHeading;    // relative to the camera
    int16_t stickHeading;
    uint32_t analog; // the pad reports a stick
    uint32_t held;   // CTRLBIT_*
    uint32_t raw;    // command bits, the unrotated directions, the quadrant in bits 16-23
    uint32_t pressed;  // command bits that went down in the last poll
    uint32_t released; // and up
    const uint32_t *buttonTable; // the scheme's command bit of each button
    const CtrlMapEntry *map;     // the context's map, none without a context
    MatchPlayer *player;
    uint32_t flags;
};

// The pad reader fills a record's pad input: 1 when it did.
using CtrlPadReader = int32_t (*)(int32_t record, void *pad);
// Told of a kind of feedback from a heading (wrapped to -511..512) and a strength.
using CtrlFeedbackFn = void (*)(int32_t record, int32_t kind, int32_t heading, int32_t strength);

ControllerRecord *CTRL_getRecord(int32_t index);
void CTRL_initAll();
void CTRL_pollAll();
void CTRL_pollRecord(ControllerRecord *record, uint32_t frameTicks);
// The stick vector scaled to length; 0, 0 in the dead zone.
void CTRL_getStickVector(const ControllerRecord *record, int32_t length, int32_t *x, int32_t *z);
void CTRL_feedback(ControllerRecord *record, int32_t kind, int32_t heading, int32_t strength);
// Installs the reader (a null one is ignored).
void CTRL_setPadReader(CtrlPadReader reader);
void CTRL_setFeedback(CtrlFeedbackFn feedback);
// The n-th (mod the count) user controller of the player's team moves to him.
void CTRL_assignNth(int32_t n, MatchPlayer *player);
// The team's next user controller in turn moves to the player (the team
// counts its turns); nothing for a team without user controllers.
void CTRL_assignNext(MatchPlayer *player);
// Every bound record moves to its team's outfield player nearest the ball.
void CTRL_autoSwitchAll();
void CTRL_resetRecord(ControllerRecord *record);
void CTRL_resetTriggers(ControllerRecord *record);
// Cancels the gesture of button 0..7.
void CTRL_releaseButton(ControllerRecord *record, int32_t button);
void CTRL_runGestures(int32_t context, MatchPlayer *player);

// The button gestures of a record and the two power meters.
void CTRL_initButtonTriggers(uint32_t controller);
void CTRL_resetPowerBar(uint32_t team, int32_t keep);
void CTRL_startPowerBar(uint32_t team, int32_t charge);
int32_t CTRL_getPowerBar(uint32_t team);
int32_t CTRL_powerBarActive(uint32_t team);
int32_t CTRL_takePowerBar(uint32_t team);
// The power meter's charge (16.16) fired for the player within the last 120
// ticks: 1 with the charge, else 0.
int32_t CTRL_recentPower(const MatchPlayer *player, int32_t *charge);
void CTRL_clearPowerPlayer(uint32_t team);
// What firing a charge records for the kick: the player, the tick, the charge.
void CTRL_latchPower(MatchPlayer *player, int32_t charge);
