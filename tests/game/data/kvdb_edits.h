// Edits in all four editable tables of the small world (kvdb_sample.h), for
// the change-block tests and fuzz targets: edited teams 1 and 3, edited
// players 104 and 210, players 105 and 117 moved from club 1 to club 2, and
// edited squads of teams 1, 2 and 3.
#pragma once

#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/kvdb_transfer.h"

#include <initializer_list>

// False when an edit could not be stored.
inline bool kvdbFillEdits()
{
    for (int32_t team : {1, 3}) {
        KvdbTeamRecord t;
        if (!KVDB_getTeam(&t, team))
            return false;
        t.money = 500u + (uint32_t)team;
        if (!KVDB_storeTeam(&t, team))
            return false;
    }
    for (int32_t player : {104, 210}) {
        KvdbPlayerRecord p;
        if (!KVDB_getPlayer(&p, player))
            return false;
        p.clubNumber = 40;
        if (!KVDB_storePlayer(&p, player))
            return false;
    }
    if (!KVDB_transferPlayer(105, 1, 2) || !KVDB_transferPlayer(117, 1, 2))
        return false;
    for (int32_t team : {1, 2, 3}) {
        TeamSheet sheet = {};
        if (!KVDB_getSquad(&sheet, team, 0))
            return false;
        sheet.option1 = (uint8_t)team;
        if (!KVDB_storeSquad(&sheet, team))
            return false;
    }
    return true;
}
