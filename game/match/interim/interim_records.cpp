// Interim match records: the ball, team and player modules and the AI tick
// are not built yet. These static records carry the fields their readers in
// this folder need, so the pitch, the curves and the pair cache run and test.
#include "game/match/records.h"

#include <cstring>

namespace {

struct Records {
    MatchTeam teams[2];
    MatchPlayer players[MATCH_PLAYERS];
    PlayerProfile profiles[MATCH_PLAYERS];
    uint32_t tickCount;
};

Records records;

void link()
{
    for (uint32_t t = 0; t < 2; t++)
        records.teams[t].index = t;
    for (int32_t i = 0; i < MATCH_PLAYERS; i++) {
        records.players[i].team = &records.teams[i / MATCH_TEAM_PLAYERS];
        records.players[i].indexInTeam = (uint32_t)(i % MATCH_TEAM_PLAYERS);
        records.players[i].profile = &records.profiles[i];
    }
}

} // namespace

MatchTeam *MATCH_getTeam(uint32_t index)
{
    if (!records.players[0].team)
        link();
    return &records.teams[index & 1];
}

MatchPlayer *MATCH_getPlayer(uint32_t number)
{
    if (!records.players[0].team)
        link();
    return number < (uint32_t)MATCH_PLAYERS ? &records.players[number] : nullptr;
}

void MATCH_clearRecords()
{
    std::memset(&records, 0, sizeof records);
    link();
}

const GamePoint *MATCH_getPlayerIntPosition(MatchPlayer *player)
{
    const GamePoint &p = player->position16;
    player->intPosition = {(p.x + 0x8000) >> 16, (p.y + 0x8000) >> 16, (p.z + 0x8000) >> 16};
    return &player->intPosition;
}

uint32_t AI_getTickCount()
{
    return records.tickCount;
}

void AI_setTickCount(uint32_t ticks)
{
    records.tickCount = ticks;
}
