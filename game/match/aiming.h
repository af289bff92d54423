// The set-piece aiming cursor as the AI tick steps it, and what the kicks
// ask of the aiming.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct ControllerRecord;
struct MatchPlayer;

// A taker starts aiming (the ball his, he the restart taker; receiver
// aiming names the set-piece receiver), and aiming stops.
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

// What the joypad's set-piece commands read and write of the aiming: the
// enabled flag, the aim mode, the restart kick code, the cursor, the meter's
// reference tick and the power rate, and whether a penalty is being aimed.
enum : int32_t {
    AIM_MODE_OFF = 0,
    AIM_MODE_RECEIVER = 1,
    AIM_MODE_CURSOR = 2,
};
int32_t AIM_isEnabled();
void AIM_setEnabled(int32_t enabled);
int32_t AIM_mode();
void AIM_setRestartKickCode(int32_t code);
int32_t AIM_restartKickCode();
GamePoint AIM_cursor();
void AIM_setMeterReference(const uint32_t *ticks);
void AIM_setPowerRate(int32_t rate);
int32_t AIM_penaltyAimEnabled();
// The kick of an aimed set piece at a power (16.16): its launch vector, peak
// and curl.
void SETPLAY_aimKick(MatchPlayer *taker, int32_t power, GameDeltaHeading *launch, int32_t *peak, int32_t *curl,
                     int32_t flag);
// Starts receiver aiming for the player taking the restart (he holds the
// ball): the receiver is his nearest available team-mate.
void AIM_beginReceiverAim(MatchPlayer *taker);
