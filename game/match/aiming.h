// The set-piece aiming cursor as the AI tick steps it, and what the kicks
// ask of the aiming.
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

SetPieceAimWords *SETPLAY_getAimWords();
// A taker starts aiming (the ball his, he the restart taker), and stops.
void SETPLAY_beginAim(MatchPlayer *taker, int32_t heading, int32_t announce);
void SETPLAY_endAim();
// Each tick while a user takes a restart.
void SETPLAY_userAim(MatchPlayer *taker);

void AIM_tick();
// The player aiming a set piece, none while nobody aims.
MatchPlayer *AIM_aimingPlayer();
// The aim heading of a set piece: a fixed manual heading when the controller
// has one, else its stick heading; 0 when there is none.
int32_t SETPLAY_getAimHeading(const ControllerRecord *controller, int32_t *heading);
