// Small worlds for the competition tests and fuzz targets: clubs of 18
// players (two goalkeepers) in leagues by id, written with the data
// builder's writers.
#pragma once

#include "tests/game/data/kvdb_sample.h"

#include <algorithm>
#include <map>
#include <vector>

inline KvdbwWorld tournSmallWorld(const std::map<uint16_t, std::vector<uint16_t>> &leagues, uint16_t squadSize = 18)
{
    KvdbwWorld world;
    std::vector<uint16_t> done;
    for (const auto &[league, teams] : leagues) {
        world.leagues.push_back(kvdbLeague(league, 0, false, teams, u"League"));
        for (uint16_t team : teams) {
            // A team may stand in several leagues; it is listed in each but gets its club and
            // squad once, since a second pass would repeat its player ids.
            if (std::find(done.begin(), done.end(), team) != done.end())
                continue;
            done.push_back(team);
            std::vector<uint16_t> squad;
            for (uint16_t k = 0; k < squadSize; ++k) {
                // Each team owns a block of 20 ids, team 3 having 61 to 80, so squads above 20
                // would run into the next team's.
                uint16_t id = (uint16_t)(team * 20 + k + 1);
                // Players 0 and 1 get position 0, the goalkeepers; the others get 3 upwards, 18
                // for the last of a squad of 18.
                world.players.push_back(kvdbPlayer(id, u"Al", u"Brem", (uint8_t)(k < 2 ? 0 : 1 + k % 18)));
                squad.push_back(id);
            }
            world.teams.push_back(kvdbTeam(team, u"Club", squad));
        }
    }
    // Teams come in league order, not id order, so the players need sorting by id.
    std::sort(world.players.begin(), world.players.end(),
              [](const KvdbwPlayer &a, const KvdbwPlayer &b) { return a.id < b.id; });
    return world;
}

// Teams first, first + 1, ...
inline std::vector<uint16_t> tournIds(uint16_t first, uint16_t count)
{
    std::vector<uint16_t> v;
    for (uint16_t i = 0; i < count; ++i)
        v.push_back((uint16_t)(first + i));
    return v;
}
