// Fuzz entry for a user cup's set-up as a saved game carries it: the set-up
// image (tests/fuzz/tourncup_input.h) through its reader, the check, the
// builder and every stage's round-robin fixtures and order.
#include "game/data/tourn/tourn_calendar.h"
#include "game/data/tourn/tourn_fixtures.h"
#include "game/data/tourn/tourn_opcodes.h"
#include "game/data/tourn/tourn_order.h"
#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_script.h"
#include "game/data/tourn/tourn_userscript.h"
#include "tests/fuzz/tourncup_input.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The teams of a stage's groups from the cup's list, one after another, and
// their fixtures laid out behind each other.
void playStage(TournamentRecord *cup, const CupSetup &setup)
{
    CompetitionRecord *c = TOURN_getComp(cup, 0);
    StageBlock &stage = c->stage;
    require(stage.groupCount <= TOURN_GROUPS);
    uint32_t first = 0;
    int32_t next = 0;
    for (int32_t g = 0; g < stage.groupCount; ++g) {
        GroupRecord &group = stage.groups[g];
        require(group.teamCount <= TOURN_GROUP_TEAMS);
        for (int32_t t = 0; t < group.teamCount; ++t)
            group.teams[t] = setup.cupTeams[next++ % TOURN_SETUP_TEAMS];
        group.fixturePtr = first;
        int32_t made = TOURN_generateRoundRobin(cup, g);
        // An accepted set-up always fits: no group is refused.
        require(made >= 0);
        require(group.fixtureCount == made);
        first += (uint32_t)made;
        require(first <= (uint32_t)TOURN_FIXTURES);
    }
    TOURN_buildFixtureOrder(c, 0);
    require(c->fixtureCount == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::unique_ptr<TournamentRecord> cup(new TournamentRecord);
    std::memset(cup.get(), 0, sizeof *cup);
    CupSetup &setup = cup->setup;
    tournFuzzSetup(data, size, &setup);
    cup->cupType = setup.cupType;
    TOURN_seedRandom(cup.get(), setup.seeds);
    int32_t check = TOURN_checkUserCup(&setup);
    require(check == 1 || check == -2);
    TOURN_startUserCalendar(cup.get());
    require(cup->calendar.month < 12 && cup->calendar.day >= 1 && cup->calendar.day <= 7);
    require(TOURN_buildUserScript(cup.get()) == check);
    int32_t count = 0;
    const uint32_t *words = TOURN_getUserScript(&count);
    if (check != 1) {
        require(count == 1 && words[0] == TMSL_END);
        return 0;
    }
    CompetitionRecord *c = TOURN_getComp(cup.get(), 0);
    for (int32_t s = 0; s < c->stageCount; ++s) {
        if (s > 0)
            TOURN_runStageScript(c, words, c->scriptPos);
        require(c->scriptPos <= (uint32_t)count);
        playStage(cup.get(), setup);
    }
    require(words[count - 1] == TMSL_END);
    return 0;
}
