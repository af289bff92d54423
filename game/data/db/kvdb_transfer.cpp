// Reading the transfer table.
#include "game/data/db/kvdb_transfer.h"

#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_table.h"

namespace {

uint32_t field(int32_t index, KvdbField which)
{
    return KVDB_getField(KVDB_record(KVDB_table(KVDB_TRANSFERS), index), which);
}

} // namespace

int32_t KVDB_findTransfer(uint32_t playerId, int32_t byFromTeam, uint32_t teamPosition)
{
    const KvdbTable *table = KVDB_table(KVDB_TRANSFERS);
    int32_t first = 0;
    KVDB_find(table, playerId, &first);
    for (int32_t i = first; i < (int32_t)table->count && KVDB_key(table, i) == playerId; i++) {
        uint32_t team = byFromTeam ? KVDB_transferFrom(i) : KVDB_transferTo(i);
        if (team == teamPosition)
            return i;
    }
    return -1;
}

uint32_t KVDB_transferPlayer(int32_t index)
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
