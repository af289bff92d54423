// Small database worlds for tests and fuzz targets, written with the data
// builder's image writers.
#pragma once

#include "tools/zantdata/kvdb_writer.h"

#include <string>
#include <vector>

// Builds small, fully predictable worlds for the image writers. Three helpers fill in a player, a
// team and a league, deriving many fields from the id so that a test can work out expected values
// by hand, and kvdbSmallWorld() joins them into linked squads and leagues.
inline KvdbwPlayer kvdbPlayer(uint16_t id, const char16_t *first, const char16_t *surname, uint8_t position = 10)
{
    KvdbwPlayer p;
    p.id = id;
    p.country = 5;
    p.clubPosition = position;
    p.nationalPosition = position;
    p.clubRole = 1;
    p.value = (uint16_t)(100 + id);
    p.rating = (uint8_t)(id % 100);
    p.firstName = first;
    p.surname = surname;
    // Runs through 0 to 6, the range that stored edits are clamped to; player 105 starts at 0.
    for (size_t a = 0; a < p.attributes.size(); a++)
        p.attributes[a] = (uint8_t)((id + a) % 7);
    return p;
}

inline KvdbwTeam kvdbTeam(uint16_t id, const char16_t *name, std::vector<uint16_t> squad, bool club = true)
{
    KvdbwTeam t;
    t.id = id;
    t.club = club;
    // The same country as the sample players, which makes them candidates for the national team.
    t.country = 5;
    t.money = 1000u * id;
    t.squad = std::move(squad);
    t.texts["eng"] = {name, std::u16string(name) + u" Town", u"Short", u"ABC"};
    t.kit1 = {3, 1, 2, 3, 4, 5, 6, 7, 2, 8, 9};
    t.kit2 = {5, 9, 8, 7, 1, 2, 3, 4, 1, 5, 6};
    return t;
}

inline KvdbwLeague kvdbLeague(uint16_t id, uint16_t parent, bool group, std::vector<uint16_t> ids,
                              const char16_t *name)
{
    KvdbwLeague l;
    l.id = id;
    l.parent = parent;
    l.group = group;
    // Child league ids when the league is a group, otherwise team ids.
    l.ids = std::move(ids);
    l.names["eng"] = name;
    return l;
}

// A world of three teams under two leagues of a group: club 1 (players
// 101-118), club 2 (201-217) and national team 3 (a squad of club players).
inline KvdbwWorld kvdbSmallWorld()
{
    KvdbwWorld world;
    world.leagues = {kvdbLeague(10, 0, true, {11, 12}, u"Group"), kvdbLeague(11, 10, false, {1, 2}, u"First"),
                     kvdbLeague(12, 10, false, {3}, u"Nations")};
    std::vector<uint16_t> one, two;
    for (uint16_t id = 101; id <= 118; id++) {
        // Ids are added in ascending order, so players[0] is 101; tests pick players by that
        // index. Positions cover 0 to 18, with 101 and 102 set to 0 instead of 6 and 7.
        world.players.push_back(kvdbPlayer(id, u"Ann", u"Tovar", (uint8_t)(id == 101 || id == 102 ? 0 : id % 19)));
        one.push_back(id);
    }
    for (uint16_t id = 201; id <= 217; id++) {
        world.players.push_back(kvdbPlayer(id, u"Bo", u"Kelim", (uint8_t)(id % 19)));
        two.push_back(id);
    }
    world.teams = {kvdbTeam(1, u"Corbenne", one), kvdbTeam(2, u"Drask", two),
                   kvdbTeam(3, u"Arvenland", {101, 103, 201, 203}, false)};
    return world;
}
