// Stamina: recomputed in batches from the fatigue clock and the ticks
// sprinted since the last update; tiredness lowers three attributes (the
// goalkeeper's never), and a player who runs out counts as injured.
#include "game/match/player/stamina.h"

#include "game/data/db/kvdb_player.h"
#include "game/match/ai.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/stats.h"
#include "game/match/team.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kStep = 0x66E14; // 6.43
constexpr int32_t kClockLoss = 70 * kOne;
constexpr int32_t kSprintLoss = 80 * kOne;
constexpr int32_t kStaminaAttribute = 2;
constexpr int32_t kRunsOut = 5;
constexpr uint32_t kLastPeriod = 2;
constexpr int32_t kMaxSkill = 6;
constexpr int32_t kMaxPenalty = 3;
constexpr int32_t kWeights[8] = {0, 100, 0, 0, 0, 100, 100, 0};

// The tired attributes and the squad record's attributes (bytes 39, 32 and
// 33 of the record) their base values come from.
struct Tired {
    int32_t attribute;
    int32_t recordAttribute;
};
constexpr Tired kTired[3] = {{1, 7}, {5, 0}, {6, 1}};

// A loss over a match (16.16 points) spread over its two periods' ticks.
int32_t perTick(int32_t loss, int32_t seconds)
{
    return (int32_t)((int64_t)loss / ((int64_t)seconds * 120));
}

} // namespace

int32_t PLAYER_computeStamina(MatchPlayer *p)
{
    const MatchStateBlock *b = AI_getState();
    int32_t d = (int32_t)b->periodDuration;
    int32_t clockRate = 0, sprintRate = 0;
    if (d != 0) {
        int32_t k = (p->attributes[kStaminaAttribute] + 1) * kStep;
        clockRate = perTick(kClockLoss - k, d);
        sprintRate = perTick(kSprintLoss - k, d);
    }
    int64_t drop = ((int64_t)clockRate * b->fatigueCounter + (int64_t)sprintRate * p->sprintTicks) >> 16;
    int32_t now = p->profile ? p->profile->stamina : 100;
    int64_t fresh = now - drop;
    if (fresh > 100)
        return 100;
    if (fresh < 0)
        fresh = 0;
    if (fresh <= kRunsOut)
        PLAYER_fall(4, p, 1);
    return (int32_t)(uint16_t)fresh;
}

int32_t PLAYER_getStaminaPenalty(int32_t index, const MatchPlayer *p)
{
    if (p->position == 0 || index < 0 || index >= 8 || !p->profile)
        return 0;
    int32_t penalty = kWeights[index] * (100 - p->profile->stamina) / 3500;
    return penalty > kMaxPenalty ? kMaxPenalty : penalty;
}

int32_t PLAYER_updateCondition(MatchPlayer *p)
{
    if (AI_getState()->periodIndex > kLastPeriod)
        return 1;
    if (!p->profile)
        return 0;
    int32_t fresh = PLAYER_computeStamina(p);
    if (fresh == p->profile->stamina) {
        p->sprintTicks = 0;
        return 0;
    }
    p->profile->stamina = (uint16_t)fresh;
    for (const Tired &t : kTired) {
        int32_t penalty = PLAYER_getStaminaPenalty(t.attribute, p);
        if (!penalty || !p->record)
            continue;
        int32_t stored = p->record->attributes[t.recordAttribute];
        int32_t base = stored > kMaxSkill ? kMaxSkill : stored;
        int32_t v = base - penalty;
        p->attributes[t.attribute] = (uint8_t)(v < 0 ? 0 : v);
    }
    p->sprintTicks = 0;
    return 1;
}

void PLAYER_conditionChanged(MatchPlayer *p)
{
    PLAYER_refreshAnimSpeeds(p);
}
