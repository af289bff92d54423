// The player state machine: a state is group x 128 + index into the table
// of nine groups; every change goes through PLAYER_setState or
// PLAYER_setDefaultState. The standing-state selector, falls and injuries,
// and the handlers of the fallen and knocked-down states.
#pragma once

#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdint>

// State numbers.
enum : uint32_t {
    PS_STAND = 0,
    PS_FACE_BALL = 1,
    PS_IDLE = 2,
    PS_MARK = 3,
    PS_PLAY = 4,
    PS_DIVE = 128,
    PS_FALLEN = 129,
    PS_KNOCKED_ANIM = 130,
    PS_KNOCKED_DOWN = 131,
    PS_CHALLENGE = 256,
    PS_SETPIECE = 384, // 384..397 the set-piece takers and receivers
    PS_SETPIECE_LAST = 397,
    PS_GREET = 398,
    PS_KEEPER_POSITION = 512,
    PS_KEEPER_HOLD = 513,
    PS_KEEPER_PENALTY = 515,
    PS_KEEPER_LAST = 521,
    PS_CLOSE_DOWN = 640,
    PS_MARK_MAN = 641,
    PS_PRESS_SHIELD = 642,
    PS_KICK = 768,
    PS_VOLLEY = 769,
    PS_FIRST_TIME = 770,
    PS_BODY_CONTROL = 771,
    PS_CONTROL = 772,
    PS_DRIBBLE = 773,
    PS_CHASE = 774,
    PS_MEET_AERIAL = 775,
    PS_RUN_ON = 776,
    PS_SHIELD = 777,
    PS_RACE = 778,
    PS_TRAP_STEP = 896,
    PS_TRAP_PUSH = 897,
    PS_TRAP_HOLD = 898,
    PS_TRAP_CLOSE = 899,
    PS_SKILL = 1024,
    PS_TO_CHASE = 1025,
};

constexpr uint32_t PLAYERSTATE_GROUPS = 9;
constexpr uint16_t PLAYER_NO_SKILL_MOVE = 0xFFFF;

// Row flags.
enum : uint32_t {
    PSROW_INTERRUPTIBLE = 0x1,
    PSROW_OWN_CONTACT = 0x2,
};

struct PlayerStateRow {
    PlayerStateHandler handler;
    uint32_t flags;
};

// The row of a state; a number outside the table is misuse, reported through
// the abort handler (null when the handler returns).
const PlayerStateRow *PLAYER_stateRow(uint32_t state);
// The rows in a group (0 outside 0..8).
uint32_t PLAYER_stateRowCount(uint32_t group);

void PLAYER_initModule();
void PLAYER_resetModule();
void PLAYER_resetForPeriod();

// A request to change state (runNow and force are flags); a refused request
// leaves the player untouched.
void PLAYER_setState(MatchPlayer *player, uint32_t state, uint32_t runNow, uint32_t force, uint32_t arg,
                     uint32_t arg2);
// Back to his standing state: 0, or 4 (which becomes 512) for the goalkeeper.
void PLAYER_setDefaultState(MatchPlayer *player);
// The standing-state selector team AI runs for interruptible outfield players.
void PLAYER_selectState(MatchPlayer *player);
// A fall or an injury, code 1..4; into state 129 unless noStateChange.
void PLAYER_fall(uint32_t code, MatchPlayer *player, uint32_t noStateChange);
// The follow-up filter of a knocked-down player's animation (an AnimChooser:
// the playing id, the proposed follow-up, the start-frame word).
int32_t PLAYER_fallenAnimFilter(int32_t id, int32_t fallback, int32_t *hookOut);

// His match profile marks him injured. Inline: the team AI and the gait ask
// it for every player every tick.
inline int32_t PLAYER_isInjured(const MatchPlayer *player)
{
    return player->profile && (player->profile->status & STATUS_INJURED);
}

// The handlers of group 1.
void PLAYER_fallenState(MatchPlayer *player);
void PLAYER_knockedAnimState(MatchPlayer *player);
void PLAYER_knockedDownState(MatchPlayer *player);
