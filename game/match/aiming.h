// Set-piece aiming: receiver aiming (the kick goes to the set-piece
// receiver) and cursor aiming (a user throwing in steers a cursor), the aim
// a user turns, lifts and curls, and the launch it gives the kick.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct ControllerRecord;
struct MatchPlayer;

enum : uint32_t {
    AIM_OFF = 0,
    AIM_RECEIVER = 1,
    AIM_CURSOR = 2,
};

// The match's aiming words: mode, cursor (active, point, controller), the
// set-piece receiver, the restart kick code and the enabled flag.
struct SetPieceAimWords {
    uint32_t mode;
    uint32_t cursorActive;
    GamePoint cursor;
    ControllerRecord *cursorController;
    MatchPlayer *receiver;
    uint32_t kickCode;
    uint32_t enabled;
};

// The aim itself: the aiming player, heading, curl (-171..171), lift,
// the power meter's rate (16.16), the taker's aim skill and the charge below
// which an assisted kick waits.
struct SetPieceAim {
    MatchPlayer *aiming;
    int32_t heading;
    int32_t curl;
    int32_t lift;
    int32_t powerRate;
    int32_t aimSkill;
    int32_t minCharge;
};

struct SetPieceTarget {
    uint8_t row;
    int8_t signX, signZ;
    uint8_t zero;
    int32_t heading, lowest, highest;
    const char *name;
};

SetPieceAimWords *SETPLAY_getAimWords();
SetPieceAim *SETPLAY_getAim();
MatchPlayer *SETPLAY_getReceiver();
void SETPLAY_clearAim();

void AIM_tick();
// The player aiming a set piece, none while nobody aims.
MatchPlayer *AIM_aimingPlayer();
int32_t SETPLAY_getStickHeading(const ControllerRecord *controller, int32_t *heading);
// The aim heading of a set piece: a fixed manual heading when the controller
// has one, else its stick heading; 0 when there is none.
int32_t SETPLAY_getAimHeading(const ControllerRecord *controller, int32_t *heading);
void SETPLAY_moveCursor();
void SETPLAY_beginAim(MatchPlayer *taker, int32_t heading, int32_t announce);
void SETPLAY_switchToCursor(MatchPlayer *taker);
void SETPLAY_endAim();
// The kick's launch for a power of 16.16: the landing (distance, heading)
// and apex KICK_solveLaunch gives, the curl as a spin, and the velocity.
void SETPLAY_aimKick(int32_t power, GameDeltaHeading *landing, int32_t *apex, int32_t *curl,
                     GamePoint *velocity);
void SETPLAY_userAim(MatchPlayer *taker);
const SetPieceTarget *SETPLAY_targetRow(MatchPlayer *taker);
void SETPLAY_faceTarget(MatchPlayer *taker);
