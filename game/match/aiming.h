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
enum : int32_t {
    AIM_MODE_OFF = 0,
    AIM_MODE_RECEIVER = 1,
    AIM_MODE_CURSOR = 2,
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
// The kick's launch for a power of 16.16: where it lands (distance, dx, dz,
// heading) and its apex as KICK_solveLaunch gives them, and the curl as a
// spin. The flag is not read.
void SETPLAY_aimKick(MatchPlayer *taker, int32_t power, GameDeltaHeading *launch, int32_t *peak, int32_t *curl,
                     int32_t flag);
void SETPLAY_userAim(MatchPlayer *taker);
const SetPieceTarget *SETPLAY_targetRow(MatchPlayer *taker);
void SETPLAY_faceTarget(MatchPlayer *taker);

// What the joypad's set-piece commands read and write of the aiming: the
// enabled flag, the aim mode, the restart kick code, the cursor, the meter's
// reference tick and the power rate, and whether a penalty is being aimed
// (a penalty taker waits for the user's shot).
int32_t AIM_isEnabled();
void AIM_setEnabled(int32_t enabled);
int32_t AIM_mode();
void AIM_setRestartKickCode(int32_t code);
int32_t AIM_restartKickCode();
GamePoint AIM_cursor();
void AIM_setMeterReference(const uint32_t *ticks);
// The set-piece charge has run for the aim's minimum charge or longer: an
// assisted kick waits for that, then goes at once. None before the charge
// starts (every aim begins without one).
int32_t AIM_meterCharged();
void AIM_setPowerRate(int32_t rate);
int32_t AIM_penaltyAimEnabled();
// Receiver aiming for the player taking the restart: SETPLAY_beginAim in
// receiver aiming, with no announcement.
void AIM_beginReceiverAim(MatchPlayer *taker);
