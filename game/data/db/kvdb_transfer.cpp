// The transfer table: reading its records, the rules of a move, the move
// itself and the counts over the table.
#include "game/data/db/kvdb_transfer.h"

#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"

#include <cstring>

namespace {

// Differs from 511, so an id the image lacks is not mistaken for having no team.
constexpr uint32_t UNKNOWN = 0xFFFFFFFFu;

KvdbTable *transfers()
{
    return KVDB_table(KVDB_TRANSFERS);
}

uint32_t field(int32_t index, KvdbField which)
{
    return KVDB_getField(KVDB_record(transfers(), index), which);
}

// The image position of a team id, 511 for no team (0), UNKNOWN for an id
// the image does not hold.
uint32_t positionOf(int32_t teamId)
{
    if (teamId == 0)
        return KVDB_NOTEAM;
    int32_t position = teamId > 0 ? KVDB_teamPosition((uint32_t)teamId) : -1;
    return position >= 0 ? (uint32_t)position : UNKNOWN;
}

int32_t findBy(int32_t playerId, int32_t byFromTeam, int32_t teamId)
{
    uint32_t position = positionOf(teamId);
    // A negative player id must be ruled out before the unsigned search, where -1 would become
    // 4294967295.
    if (playerId < 0 || position == UNKNOWN)
        return -1;
    return KVDB_findTransfer((uint32_t)playerId, byFromTeam, position);
}

bool inSquad(const KvdbTeamRecord &team, int32_t playerId)
{
    return KVDB_indexOfId((uint32_t)playerId, team.playerCount, team.playerIds) >= 0;
}

// The rules of the selling side (step 2) and of the buying side (step 3).
int32_t checkSeller(const KvdbTeamRecord &seller, int32_t playerId, int32_t toTeamId)
{
    // Size is tested before membership, so a team of 16 answers SELLERSHORT even for a player it
    // does not have. With 17 the sale can pass and leaves 16.
    if (seller.playerCount < KVDB_LEASTTOSELL)
        return KVDB_TRANSFER_SELLERSHORT;
    if (!inSquad(seller, playerId))
        return KVDB_TRANSFER_REFUSED;
    // A club sells only to a team; a national team releases only to none.
    if (seller.isClub ? toTeamId == 0 : toTeamId != 0)
        return KVDB_TRANSFER_REFUSED;
    return KVDB_TRANSFER_ALLOWED;
}

int32_t checkBuyer(const KvdbTeamRecord &buyer, const KvdbTeamRecord *seller, int32_t playerId)
{
    // With 31 players the purchase can pass and makes 32; with 32 the team is full.
    if (buyer.playerCount >= KVDB_MOSTTOBUY)
        return KVDB_TRANSFER_BUYERFULL;
    if (inSquad(buyer, playerId))
        return KVDB_TRANSFER_REFUSED;
    KvdbPlayerRecord player;
    std::memset(&player, 0, sizeof player);
    int32_t known = KVDB_getPlayer(&player, playerId);
    if (buyer.isClub) {
        // A club takes players from another club alone: with no seller, or a national team as
        // seller, the move is refused before money is looked at.
        if (!seller || !seller->isClub)
            return KVDB_TRANSFER_REFUSED;
        // The budget goes below 0 once a club has spent more than it had:
        // it is compared as the signed amount it is.
        return (int32_t)buyer.budget < (int32_t)player.value ? KVDB_TRANSFER_NOMONEY : KVDB_TRANSFER_ALLOWED;
    }
    // A national team takes a player with no seller named, and he must be in the database and
    // share its country.
    if (seller || !known || player.countryId != buyer.countryId)
        return KVDB_TRANSFER_REFUSED;
    return KVDB_TRANSFER_ALLOWED;
}

// Records of the table matching a test on (from, to).
template <typename Test> int32_t countWhere(Test test)
{
    int32_t n = 0;
    // The records pointer is tested first, so a table without records counts 0.
    for (int32_t i = 0; transfers()->records && i < (int32_t)transfers()->count; i++)
        n += test(KVDB_transferFrom(i), KVDB_transferTo(i)) ? 1 : 0;
    return n;
}

} // namespace

int32_t KVDB_findTransfer(uint32_t playerId, int32_t byFromTeam, uint32_t teamPosition)
{
    const KvdbTable *table = transfers();
    int32_t first = 0;
    // The search result is not used, because the loop tests the key at first itself. Player-id
    // order puts one player's records next to each other, so the walk can stop at the first other
    // id.
    KVDB_find(table, playerId, &first);
    for (int32_t i = first; i < (int32_t)table->count && KVDB_key(table, i) == playerId; i++) {
        uint32_t team = byFromTeam ? KVDB_transferFrom(i) : KVDB_transferTo(i);
        if (team == teamPosition)
            return i;
    }
    return -1;
}

uint32_t KVDB_transferPlayerId(int32_t index)
{
    return field(index, KvdbTransferField::PLAYER);
}

uint32_t KVDB_transferFrom(int32_t index)
{
    return field(index, KvdbTransferField::FROMTEAM);
}

uint32_t KVDB_transferTo(int32_t index)
{
    return field(index, KvdbTransferField::TOTEAM);
}

// Applies the seller's rules, then the buyer's, and returns the first code that is not 0, so a
// short seller hides a full buyer. Team id 0 skips that side's rules. Nothing is changed here.
int32_t KVDB_checkTransfer(int32_t playerId, int32_t fromTeamId, int32_t toTeamId)
{
    // A free record is required even when the move would rewrite an existing one.
    if (!transfers()->records || KVDB_getFreeCount(transfers()) <= 0 || fromTeamId == toTeamId || playerId < 0)
        return KVDB_TRANSFER_REFUSED;
    KvdbTeamRecord seller, buyer;
    if (fromTeamId != 0) {
        if (!KVDB_getTeam(&seller, fromTeamId))
            return KVDB_TRANSFER_REFUSED;
        if (int32_t code = checkSeller(seller, playerId, toTeamId))
            return code;
    }
    if (toTeamId != 0) {
        if (!KVDB_getTeam(&buyer, toTeamId))
            return KVDB_TRANSFER_REFUSED;
        if (int32_t code = checkBuyer(buyer, fromTeamId != 0 ? &seller : nullptr, playerId))
            return code;
    }
    // Refuses a player who already has a record leaving this team or joining the target; id 0
    // looks for 511 on that side. After a move from A to B, a second move out of A stops here.
    if (KVDB_findLeaveRecord(playerId, fromTeamId) >= 0 || KVDB_findJoinRecord(playerId, toTeamId) >= 0)
        return KVDB_TRANSFER_REFUSED;
    return KVDB_TRANSFER_ALLOWED;
}

int32_t KVDB_transferPlayer(int32_t playerId, int32_t fromTeamId, int32_t toTeamId)
{
    if (KVDB_checkTransfer(playerId, fromTeamId, toTeamId) != KVDB_TRANSFER_ALLOWED)
        return 0;
    // A player who moves on keeps his first team in his one record.
    int32_t joined = KVDB_findJoinRecord(playerId, fromTeamId);
    // A move from A to B makes the record (A, B). A move from B to C finds it by its to-team and
    // keeps A, giving (A, C); going from C to A then makes from and to equal.
    uint32_t from = joined >= 0 ? KVDB_transferFrom(joined) : positionOf(fromTeamId);
    uint32_t to = positionOf(toTeamId);
    int32_t at = KVDB_findOrAdd(transfers(), (uint32_t)playerId, from);
    // The player's statistics have not been touched yet, so failing here leaves them as they were.
    if (at < 0)
        return 0;
    uint8_t *record = KVDB_record(transfers(), at);
    KVDB_putField(record, KvdbTransferField::PLAYER, (uint32_t)playerId);
    KVDB_putField(record, KvdbTransferField::FROMTEAM, from);
    KVDB_putField(record, KvdbTransferField::TOTEAM, to);
    KVDB_setStatsTeam(playerId, toTeamId);
    // Back at his first team he needs no record, so the one just written is removed by the same
    // player and from-team.
    if (to == from)
        KVDB_deleteRecord(transfers(), (uint32_t)playerId, from);
    return 1;
}

int32_t KVDB_transferKind(int32_t playerId, int32_t fromTeamId, int32_t toTeamId)
{
    // Ask this before KVDB_transferPlayer, which changes the records read here. The first team is
    // found the same way as there, but the rules of the move are not tested.
    int32_t joined = KVDB_findJoinRecord(playerId, fromTeamId);
    uint32_t from = joined >= 0 ? KVDB_transferFrom(joined) : positionOf(fromTeamId);
    if (from == positionOf(toTeamId))
        return KVDB_TRANSFERKIND_RETURN;
    bool has = playerId >= 0 && from != UNKNOWN && KVDB_findTransfer((uint32_t)playerId, 1, from) >= 0;
    return has ? KVDB_TRANSFERKIND_UPDATE : KVDB_TRANSFERKIND_FIRST;
}

int32_t KVDB_findLeaveRecord(int32_t playerId, int32_t teamId)
{
    return findBy(playerId, 1, teamId);
}

int32_t KVDB_findJoinRecord(int32_t playerId, int32_t teamId)
{
    return findBy(playerId, 0, teamId);
}

int32_t KVDB_countTeamTransfers()
{
    return countWhere([](uint32_t from, uint32_t to) { return from != KVDB_NOTEAM && to != KVDB_NOTEAM; });
}

int32_t KVDB_countFreeTransfers()
{
    return countWhere([](uint32_t from, uint32_t to) { return from == KVDB_NOTEAM && to == KVDB_NOTEAM; });
}

int32_t KVDB_countTransfersOfTeam(int32_t teamId)
{
    // Team 0 becomes 511, which counts the records with no team on at least one side.
    uint32_t p = positionOf(teamId);
    if (p == UNKNOWN)
        return 0;
    return countWhere([p](uint32_t from, uint32_t to) { return from == p || to == p; });
}

void KVDB_undoTransfersOfTeam(int32_t teamId)
{
    uint32_t p = positionOf(teamId);
    KvdbTable *table = transfers();
    // Going down from the last record means that a deletion which closes the gap shifts records
    // already visited; going up would skip the one after it.
    for (int32_t i = (int32_t)table->count - 1; p != UNKNOWN && table->records && i >= 0; i--) {
        uint32_t from = KVDB_transferFrom(i);
        if (from == p || KVDB_transferTo(i) == p)
            KVDB_deleteRecord(table, KVDB_transferPlayerId(i), from);
    }
}
