// Transfers (table 5): a player who left his first image team and now
// belongs to another team or to none. Records hold image team positions,
// 511 for no team, and stay in player-id order. The rules that allow or
// refuse a move, the move itself, counts over the table, and money in the
// currency of the text language.
#pragma once

#include <cstdint>

constexpr uint32_t KVDB_NOTEAM = 511;
constexpr int32_t KVDB_LEASTTOSELL = 17;  // a selling team keeps at least 16
constexpr int32_t KVDB_MOSTTOBUY = 32;    // a buying team has at most 31 before

// Results of KVDB_checkTransfer.
enum : int32_t {
    KVDB_TRANSFER_ALLOWED = 0,
    KVDB_TRANSFER_REFUSED = 1,
    KVDB_TRANSFER_SELLERSHORT = 2, // the selling team has fewer than 17 players
    KVDB_TRANSFER_BUYERFULL = 3,   // the buying team already has 32
    KVDB_TRANSFER_NOMONEY = 4,     // the buying club's budget is below the value
};

// Results of KVDB_transferKind.
enum : int32_t {
    KVDB_TRANSFERKIND_UPDATE = 0, // his existing record is rewritten
    KVDB_TRANSFERKIND_FIRST = 1,  // his first record is made
    KVDB_TRANSFERKIND_RETURN = 2, // he goes back to his first team
};

// The index in table 5 of the player's record whose from-team (byFromTeam
// non-zero) or to-team (zero) is the team position, or -1.
int32_t KVDB_findTransfer(uint32_t playerId, int32_t byFromTeam, uint32_t teamPosition);
// The fields of record i of table 5.
uint32_t KVDB_transferPlayerId(int32_t index);
uint32_t KVDB_transferFrom(int32_t index);
uint32_t KVDB_transferTo(int32_t index);

// A team id of 0 means no team.
int32_t KVDB_checkTransfer(int32_t playerId, int32_t fromTeamId, int32_t toTeamId);
// 1 when the move is recorded, 0 when KVDB_checkTransfer refuses it.
int32_t KVDB_transferPlayer(int32_t playerId, int32_t fromTeamId, int32_t toTeamId);
int32_t KVDB_transferKind(int32_t playerId, int32_t fromTeamId, int32_t toTeamId);
// The player's record leaving / joining the team (0 no team), or -1.
int32_t KVDB_findLeaveRecord(int32_t playerId, int32_t teamId);
int32_t KVDB_findJoinRecord(int32_t playerId, int32_t teamId);
// Records between two teams; records with no team on either side.
int32_t KVDB_countTeamTransfers();
int32_t KVDB_countFreeTransfers();
// Records in which the team is the from-team or the to-team; deleting them.
int32_t KVDB_countTransfersOfTeam(int32_t teamId);
void KVDB_undoTransfersOfTeam(int32_t teamId);

// The amount in the currency of the text language (16.16 factors, rounded
// half up); languages without a factor of their own keep the amount.
uint32_t KVDB_convertMoney(uint32_t amount, int32_t languageIndex);
