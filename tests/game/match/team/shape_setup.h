// The team shape on a bare match (match_fixture.h), without gtest: the
// formation data of the formation source, and the 22 players given actors
// of the caller's. For the shape tests, the sheet fuzz runner and the
// formation benchmarks.
#pragma once

#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/motion/animactor.h"
#include "tests/game/match/match_fixture.h"
#include "tools/zantdata/formation_source.h"

#include <string>
#include <vector>

// The blocks of assets/formation/units.txt; empty when it cannot be read.
inline const std::vector<uint8_t> &formationBlocks()
{
    static std::vector<uint8_t> blocks = [] {
        static FormSource source;
        std::string error;
        return FORMSRC_readDefault(&source, &error) ? FORMSRC_blocks(source) : std::vector<uint8_t>();
    }();
    return blocks;
}

// False when the formation data cannot be had.
inline bool shapeOnBareMatch(AnimActor *actors)
{
    bareMatch();
    MATCH_clearRecords();
    for (int32_t i = 0; i < MATCH_PLAYERS; i++)
        MATCH_getPlayer((uint32_t)i)->actor = &actors[i];
    if (!FORM_init(formationBlocks().data(), formationBlocks().size()))
        return false;
    FORM_setCellSize();
    FORM_reset();
    return true;
}
