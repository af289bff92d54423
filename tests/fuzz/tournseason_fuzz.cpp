// Fuzz entry for a cup's set-up (tests/fuzz/tournseason_input.h): any type,
// user teams and seeds through the cup's start and ten rounds of play over
// a small world. A refused set-up is -2; an accepted one keeps every list
// within its room and never books a fixture twice.
#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_rounds.h"

#include "engine/mem/heap.h"
#include "game/data/db/kvdb_table.h"
#include "tests/fuzz/tournseason_input.h"
#include "tests/game/data/kvdb_memory.h"
#include "tests/game/data/tourn_world.h"

#include <cstdlib>
#include <memory>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

KvdbMemoryWorld g_world;

// The leagues the draws name, from a pool of 40 clubs.
void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    MEM_init(16 << 20);
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_initStats(0, 1000);
    g_world.attach(tournSmallWorld({{13, tournIds(1, 20)},
                                    {15, tournIds(21, 9)},
                                    {39, tournIds(1, 12)},
                                    {59, tournIds(5, 18)},
                                    {62, tournIds(1, 32)},
                                    {65, tournIds(9, 32)},
                                    {70, tournIds(1, 32)},
                                    {75, tournIds(1, 40)},
                                    {79, tournIds(3, 16)}}));
}

void check(TournamentRecord *cup)
{
    require(cup->compCount <= TOURN_COMPS && cup->cupTeamCount <= 100);
    for (const CompetitionRecord &c : cup->competitions) {
        require(c.qualifierCount <= TOURN_QUALIFIERS && c.userTeamCount <= 32);
        for (int32_t g = 0; g < c.stage.groupCount && g < TOURN_GROUPS; ++g) {
            const GroupRecord &group = c.stage.groups[g];
            require(group.teamsPlaced <= TOURN_GROUP_TEAMS);
            require(group.fixturesPlayed <= group.fixtureCount);
            // Each fixture counted as played carries the booked bit once.
            int32_t booked = 0;
            for (int32_t k = 0; k < group.fixtureCount; ++k) {
                require(group.fixturePtr + (uint32_t)k < (uint32_t)TOURN_FIXTURES);
                booked += (c.fixtures[group.fixturePtr + k].flagsMinute & 2) != 0;
            }
            require(booked == group.fixturesPlayed);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    static std::unique_ptr<TournamentRecord> cup(new TournamentRecord);
    CupSetup setup{};
    tournSeasonSetup(data, size, &setup);
    int32_t result = TOURN_initCup(cup.get(), &setup);
    require(result == 1 || result == -2);
    if (result != 1)
        return 0;
    check(cup.get());
    for (int32_t round = 0; round < 10 && !cup->finished; ++round) {
        TOURN_advance(cup.get());
        cup->stop = 0;
        TOURN_playUserFixture(cup.get());
        cup->stop = 0;
        check(cup.get());
    }
    return 0;
}
