// A fresh cup for the tournament tests: zeroed as the front end's allocation
// leaves it, of the given type, its competitions' back pointers set.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <memory>

inline std::unique_ptr<TournamentRecord> tournCup(int32_t cupType = 31)
{
    auto cup = std::make_unique<TournamentRecord>();
    cup->cupType = (uint8_t)cupType;
    for (int32_t n = 0; n < TOURN_COMPS; ++n)
        TOURN_getComp(cup.get(), n);
    return cup;
}

// Group g of competition 0 with teams 100, 101, ... in its slots.
inline GroupRecord &tournGroup(TournamentRecord *cup, int32_t g, int32_t teams, int32_t meetings)
{
    GroupRecord &group = cup->competitions[0].stage.groups[g];
    group.teamCount = (uint8_t)teams;
    group.matchesPerPairing = (uint8_t)meetings;
    for (int32_t t = 0; t < teams && t < TOURN_GROUP_TEAMS; ++t)
        group.teams[t] = (uint16_t)(100 + t);
    return group;
}
