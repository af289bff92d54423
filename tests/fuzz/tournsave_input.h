// A save-block fuzz input as edits of a sound block: records of a 32-bit
// position (taken modulo the block's size) and the byte written there. The
// sound block is a ten-team user league over a small world, saved after six
// rounds, so an edit lands on a block whose every field means something.
#pragma once

#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_savecup.h"

#include "game/data/db/kvdb_table.h"
#include "tests/game/data/kvdb_memory.h"
#include "tests/game/data/tourn_world.h"

#include <memory>
#include <vector>

// Attaches the world (kept in *world) and returns the sound block.
inline std::vector<uint8_t> tournSaveBase(KvdbMemoryWorld *world, TournamentRecord *cup)
{
    world->attach(tournSmallWorld({{13, tournIds(1, 20)}}));
    CupSetup setup{};
    setup.cupType = 32;
    setup.userTeamCount = 1;
    for (int32_t i = 0; i < 10; ++i)
        setup.cupTeams[i] = (uint16_t)(i + 1);
    setup.userTeams[0] = 10;
    setup.userTeamTotal = 10;
    setup.userGroups = 1;
    setup.userMeetings = 2;
    for (int32_t i = 0; i < TOURN_SEEDS; ++i)
        setup.seeds[i] = (uint32_t)(7 * i + 3);
    std::vector<uint8_t> block(KVTM_SAVE);
    if (TOURN_initCup(cup, &setup) != 1)
        return block;
    for (int32_t r = 0; r < 6 && !cup->finished; ++r) {
        TOURN_advance(cup);
        if (!cup->stop)
            TOURN_playUserFixture(cup);
        cup->stop = 0;
    }
    TOURN_saveCup(cup, block.data(), nullptr, 0, 1);
    return block;
}

inline void tournSaveEdit(std::vector<uint8_t> &block, const uint8_t *data, size_t size)
{
    for (size_t at = 0; at + 5 <= size; at += 5) {
        uint32_t position = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (uint32_t)data[at + 3] << 24;
        block[position % (uint32_t)KVTM_SAVE] = data[at + 4];
    }
}
