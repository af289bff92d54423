// The match's two side records, each with its own data area: the team
// record, the team sheet, then the records and entries of the players who
// can take part, built from the database.
#include "game/data/db/msetup.h"

#include "game/data/db/kvdb_squad.h"

#include <cstring>

namespace {

// A side's data area in its order.
struct SideArea {
    KvdbTeamRecord team;
    TeamSheet sheet;
    KvdbPlayerRecord players[MATCH_SQUAD];
    KvdbStatsRecord entries[MATCH_SQUAD];
};

struct Sides {
    MatchTeamSetup records[2];
    SideArea areas[2];
};
Sides g_sides;

} // namespace

MatchTeamSetup *MSETUP_getSide(int32_t side)
{
    return &g_sides.records[side & 1];
}

void MSETUP_clearSides()
{
    std::memset(&g_sides, 0, sizeof g_sides);
}

void MSETUP_buildMatchSide(int32_t side, int32_t teamId)
{
    side &= 1;
    MatchTeamSetup *record = &g_sides.records[side];
    SideArea *area = &g_sides.areas[side];
    std::memset(record, 0, sizeof *record);
    std::memset(area, 0, sizeof *area);
    record->teamRecord = &area->team;
    record->sheet = &area->sheet;
    if (KVDB_getTeam(&area->team, teamId))
        KVDB_getSquad(&area->sheet, teamId, 0);
    uint32_t n = 0;
    // The sheet's left-out list is what keeps a squad to 16 or 22; the side's
    // lists hold 22 whatever the sheet says.
    for (int32_t i = 0; i < area->team.playerCount && n < (uint32_t)MATCH_SQUAD; i++) {
        uint16_t id = area->team.playerIds[i];
        if (!KVDB_isSelectable(id, &area->sheet))
            continue;
        KVDB_getPlayer(&area->players[n], id);
        area->entries[n].playerId = id;
        area->entries[n].teamId = (uint16_t)teamId;
        record->squadPlayers[n] = &area->players[n];
        record->squadStatus[n] = &area->entries[n];
        n++;
    }
    record->squadCount = n;
    record->onPitch = MSETUP_LINEUP;
    record->trailerThreshold = -1;
    record->levelThreshold = -1;
    record->leaderThreshold = -1;
}
