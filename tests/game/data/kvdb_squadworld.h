// A world for the squad tests, written with the data builder's writers.
// Club 1 (4-4-2, family 3) has 20 players whose positions fill its default
// formation exactly, regulars (club role 1, weight 4) on it and the rest of
// roles 2 (weight 3) and 3 (weight 2); a1 is 2 but for the takers' marks.
// Club 2 has 17 players, club 4 has 31, club 3000 16 (an id no edited squad
// can key), national team 5 the 22 first players of clubs 1 and 2.
#pragma once

#include "tests/game/data/kvdb_sample.h"

#include <vector>

inline KvdbwPlayer squadPlayer(uint16_t id, uint8_t position, uint8_t role = 1, uint8_t a1 = 2)
{
    KvdbwPlayer p = kvdbPlayer(id, u"Sam", u"Reddel", position);
    p.clubRole = role;
    p.nationalRole = role;
    p.attributes[0] = a1;
    return p;
}

inline std::vector<uint16_t> squadIds(uint16_t first, uint16_t count)
{
    std::vector<uint16_t> ids;
    for (uint16_t i = 0; i < count; i++)
        ids.push_back((uint16_t)(first + i));
    return ids;
}

inline KvdbwWorld squadWorld()
{
    KvdbwWorld world;
    struct Entry {
        uint16_t id;
        uint8_t position, role, a1;
    };
    const Entry club1[20] = {
        {1101, 0, 1, 6},  {1102, 0, 2, 2},  {1103, 3, 1, 2},  {1104, 4, 1, 2},  {1105, 4, 1, 2},
        {1106, 5, 1, 2},  {1107, 4, 2, 2},  {1108, 2, 3, 2},  {1109, 10, 1, 2}, {1110, 11, 1, 2},
        {1111, 11, 1, 2}, {1112, 12, 1, 4}, {1113, 8, 2, 2},  {1114, 15, 1, 6}, {1115, 17, 1, 5},
        {1116, 16, 2, 2}, {1117, 6, 3, 2},  {1118, 9, 3, 2},  {1119, 13, 2, 2}, {1120, 18, 3, 2},
    };
    for (const Entry &e : club1)
        world.players.push_back(squadPlayer(e.id, e.position, e.role, e.a1));
    for (uint16_t id : squadIds(1201, 17))
        world.players.push_back(squadPlayer(id, (uint8_t)(id % 19)));
    for (uint16_t id : squadIds(1301, 16))
        world.players.push_back(squadPlayer(id, (uint8_t)(id % 19)));
    for (uint16_t id : squadIds(1401, 31))
        world.players.push_back(squadPlayer(id, (uint8_t)(id % 19)));
    KvdbwTeam one = kvdbTeam(1, u"Harwick", squadIds(1101, 20));
    one.formationFamily = 3;
    std::vector<uint16_t> nation = squadIds(1101, 11), more = squadIds(1201, 11);
    nation.insert(nation.end(), more.begin(), more.end());
    world.teams = {one, kvdbTeam(2, u"Sorrel", squadIds(1201, 17)), kvdbTeam(4, u"Linthe", squadIds(1401, 31)),
                   kvdbTeam(5, u"Eastmark", nation, false), kvdbTeam(3000, u"Farrow", squadIds(1301, 16))};
    for (KvdbwTeam &t : world.teams)
        t.money = 100000;
    world.leagues = {kvdbLeague(20, 0, false, {1, 2, 4, 3000}, u"League"), kvdbLeague(21, 0, false, {5}, u"Nations")};
    return world;
}
