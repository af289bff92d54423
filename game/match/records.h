// The match's shared records as far as the pitch, the attribute curves and
// the pair cache read them: the ball's whole-unit position, the two teams
// and the 22 players. An interim face: the team, player and ball modules
// replace it with their full records, keeping these field names.
#pragma once

#include "game/match/ball/ball.h"
#include "game/sim/geometry.h"

#include <cstdint>

constexpr int32_t MATCH_PLAYERS = 22;
constexpr int32_t MATCH_TEAM_PLAYERS = 11;

struct AnimActor;

struct PlayerProfile {
    uint16_t stamina; // 0..100
    uint8_t injured;  // the injured bit
};

struct MatchTeam {
    uint32_t index;      // 0 or 1
    uint32_t side;       // 0 defends the goal at negative z, 1 at positive z
    uint32_t assistance; // 0..2
    uint32_t controlled; // players of this team a user controls
    // The ball's possession words.
    MatchPlayer *ballHolder, *pendingReceiver, *passReceiver, *passPartner;
};

struct MatchPlayer {
    MatchTeam *team;
    uint32_t position;  // 0 the goalkeeper
    AnimActor *actor;
    uint8_t actionCode; // of the kick being made
    uint32_t indexInTeam; // 0..10
    uint8_t attributes[12];
    PlayerProfile *profile;
    GamePoint position16; // the animation actor's 16.16 position
    GamePoint intPosition; // its rounded whole-unit copy
};

MatchBall *MATCH_getBall();
MatchTeam *MATCH_getTeam(uint32_t index);
// Team 0's eleven, then team 1's.
MatchPlayer *MATCH_getPlayer(uint32_t number);
// Zeroes the records and links each player to his team and profile.
void MATCH_clearRecords();

// The player's rounded position: (value + 0x8000) >> 16 into the whole-unit
// copy, which it returns. It stands in for the animation actor's rounded
// position until the player record carries his actor.
const GamePoint *MATCH_getPlayerIntPosition(MatchPlayer *player);

// Whole ticks since the kick-off reset.
uint32_t AI_getTickCount();
void AI_setTickCount(uint32_t ticks);
