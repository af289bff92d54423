// Fixture ordering by exchange: every later entry that sorts before entry i
// is swapped into it, so equal keys keep the order of their generation
// numbers whatever order the groups listed them in.
#include "game/data/tourn/tourn_order.h"

#include "game/data/tourn/tourn_random.h"

#include <utility>

namespace {

constexpr int32_t CALLBACK_COMPARISONS = 501;

// The date key, equal keys by generation number.
uint64_t sortKey(const FixtureRecord *f)
{
    return (uint64_t)TOURN_fixtureDateKey(f) << 12 | (uint64_t)TOURN_fixtureNumber(f);
}

// The groups of the stage: a play-off lists every tie of its tree.
int32_t listedGroups(const StageBlock &stage)
{
    int32_t n = stage.stageType == 2 && stage.tieTotal > stage.groupCount ? stage.tieTotal : stage.groupCount;
    return n < TOURN_GROUPS ? n : TOURN_GROUPS;
}

} // namespace

void TOURN_buildFixtureOrder(CompetitionRecord *comp, int32_t mode)
{
    int32_t count = 0;
    for (int32_t g = 0; g < listedGroups(comp->stage); ++g) {
        const GroupRecord &group = comp->stage.groups[g];
        if (mode == 2 && !group.tieSetUp)
            continue;
        for (int32_t k = 0; k < group.fixtureCount; ++k) {
            uint32_t index = group.fixturePtr + (uint32_t)k;
            if (index < (uint32_t)TOURN_FIXTURES && count < TOURN_FIXTURES)
                comp->fixtureOrder[count++] = (uint16_t)index;
        }
    }
    comp->fixtureCount = (uint16_t)count;

    // Each entry's date key and generation number travel with it as one
    // 64-bit value, so a comparison is one load and one compare.
    static uint64_t keys[TOURN_FIXTURES];
    for (int32_t i = 0; i < count; ++i)
        keys[i] = sortKey(&comp->fixtures[comp->fixtureOrder[i]]);
    TournMatchCallback callback = comp->cup ? comp->cup->matchCallback : nullptr;
    int32_t comparisons = 0;
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j) {
            if (keys[j] < keys[i]) {
                std::swap(keys[i], keys[j]);
                std::swap(comp->fixtureOrder[i], comp->fixtureOrder[j]);
            }
            // The front end stays alive through a long sort.
            if (++comparisons == CALLBACK_COMPARISONS) {
                comparisons = 0;
                if (callback)
                    callback();
            }
        }
}

void TOURN_sortGroupFixtures(CompetitionRecord *comp, int32_t groupIndex)
{
    const GroupRecord &group = comp->stage.groups[groupIndex];
    FixtureRecord *f = comp->fixtures + group.fixturePtr;
    int32_t count = group.fixtureCount;
    if (group.fixturePtr > (uint32_t)TOURN_FIXTURES || count > TOURN_FIXTURES - (int32_t)group.fixturePtr)
        return;
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (sortKey(&f[j]) < sortKey(&f[i]))
                std::swap(f[i], f[j]);
}
