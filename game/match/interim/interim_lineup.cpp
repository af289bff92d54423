// Interim line-up: the k-th used lane of the active tactic set seats squad
// player k in slot k (so slot 0, on lane 0, is the goalkeeper); ids are not
// converted, takers not picked, partners not built; a seated player takes
// his speeds. The team shape work
// (team sheet and line-up) replaces this file.
#include "game/match/lineup.h"

#include "game/data/teamsetup.h"
#include "game/match/player/movement.h"
#include "game/match/stats.h"
#include "game/match/team.h"

namespace {

constexpr uint32_t kLanes = 16;

uint32_t roleClassOf(uint32_t lane)
{
    return lane == 0 ? 0 : (lane - 1) / 5 + 1;
}

} // namespace

void LINEUP_initTeam(MatchTeam *team)
{
    const TeamSetup *setup = TEAMSETUP_get(team->index);
    team->goalkeeper = nullptr;
    if (setup->squadCount == 0)
        return;
    const uint8_t *set = team->sheet + SHEET_SETS + team->sheet[SHEET_ACTIVE_SET] * SHEET_SET_BYTES;
    StatsTeamBlock &rows = STATS_get()->teams[team->index & 1];
    uint32_t slot = 0;
    for (uint32_t lane = 0; lane < kLanes && slot < (uint32_t)MATCH_TEAM_PLAYERS; lane++) {
        if (!set[SET_LANES + lane * LANE_BYTES])
            continue;
        MatchPlayer *p = team->players[slot];
        p->lane = p->id = lane;
        p->roleClass = roleClassOf(lane);
        p->positionId = 0;
        // The role is the lane's position id once formations number the
        // lanes; until then the lane itself keeps the goalkeeper at 0.
        p->position = lane;
        if (lane == 0)
            team->goalkeeper = p;
        if (slot < setup->squadCount && setup->squadPlayers[slot]) {
            p->squadIndex = slot;
            p->record = setup->squadPlayers[slot];
            p->profile = &rows.rows[slot];
            p->attributes = team->skills[slot];
        }
        PLAYER_initAnimSpeeds(p);
        slot++;
    }
}

void LINEUP_periodStep(MatchTeam *team)
{
    (void)team;
}

uint32_t LINEUP_formationCode(uint32_t code)
{
    return code <= 14 ? code : 0;
}

uint32_t LINEUP_getCurrent(const MatchTeam *team, uint32_t slot)
{
    return slot < (uint32_t)MATCH_TEAM_PLAYERS ? team->players[slot]->squadIndex : TEAM_NO_ID;
}
