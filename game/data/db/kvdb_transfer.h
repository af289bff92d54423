// Transfer records (table 5): a player who left his first image team and now
// belongs to another team or to none. Records hold image team positions,
// 511 for no team, and stay in player-id order.
#pragma once

#include <cstdint>

constexpr uint32_t KVDB_NOTEAM = 511;

// The index in table 5 of the player's record whose from-team (byFromTeam
// non-zero) or to-team (zero) is the team position, or -1.
int32_t KVDB_findTransfer(uint32_t playerId, int32_t byFromTeam, uint32_t teamPosition);
// The fields of record i of table 5.
uint32_t KVDB_transferPlayer(int32_t index);
uint32_t KVDB_transferFrom(int32_t index);
uint32_t KVDB_transferTo(int32_t index);
