// The commentary's per-player tallies, the competition tests and the
// phrases' variant permutation.
#include "game/audio/maud/maudstate.h"

#include "engine/sys/rand.h"
#include "game/audio/comm/commspeech.h"
#include "game/audio/comm/commstate.h"
#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <cstdlib>

CommentaryPlayerTally *MAUD_tallyOf(const MatchPlayer *player)
{
    uint8_t s = STATS_slotOf(player);
    // Null means there is nothing to count for this player, which the callers test; it also keeps
    // the slot within the tallies array.
    if (!player || !player->team || s >= COMM_SQUAD)
        return nullptr;
    return &COMM_state()->teams[player->team->index & 1].tallies[s];
}

namespace {

uint32_t sum(const CommentaryPlayerTally &t)
{
    return t.goals + t.woodworkHits + t.savedShots;
}

} // namespace

void MAUD_countC0(const MatchPlayer *player)
{
    CommentaryPlayerTally *t = MAUD_tallyOf(player);
    // The goal is not credited to the player while an own goal scorer is recorded.
    if (t && !AI_getState()->ownGoalPlayer)
        t->goals++;
}

void MAUD_countC1(const MatchPlayer *player)
{
    if (CommentaryPlayerTally *t = MAUD_tallyOf(player))
        t->woodworkHits++;
}

void MAUD_countC2(const MatchPlayer *player)
{
    if (CommentaryPlayerTally *t = MAUD_tallyOf(player))
        t->savedShots++;
}

uint32_t MAUD_playerCount(const MatchPlayer *player)
{
    const CommentaryPlayerTally *t = MAUD_tallyOf(player);
    return t ? sum(*t) : 0;
}

uint32_t MAUD_teamCount(int32_t team)
{
    uint32_t n = 0;
    for (const CommentaryPlayerTally &t : COMM_state()->teams[team & 1].tallies)
        n += sum(t);
    return n;
}

// Assigning a fresh record returns every field to its default at once, so the players at the start
// have to be carried across by hand.
void MAUD_resetTeamCounters(int32_t team)
{
    CommentaryTeamRecord &r = COMM_state()->teams[team & 1];
    uint32_t keep = r.playersAtStart;
    r = CommentaryTeamRecord{};
    r.playersAtStart = keep;
}

// Disjoint from leagueStage: kind 2 is a cup tie except at stage 5, which leagueStage claims along
// with kind 0. Outside match type 5 both give 0.
int32_t cupTie()
{
    const SettingsRecord *s = SETTINGS_get();
    if (SETTINGS_getMatchType(s) != 5)
        return 0;
    int32_t kind = SETTINGS_getCompetitionKind(s);
    return (kind == 2 && SETTINGS_getCompetitionStage(s) != 5) || kind == 1 || kind == 3;
}

int32_t leagueStage()
{
    const SettingsRecord *s = SETTINGS_get();
    if (SETTINGS_getMatchType(s) != 5)
        return 0;
    int32_t kind = SETTINGS_getCompetitionKind(s);
    return (kind == 2 && SETTINGS_getCompetitionStage(s) == 5) || kind == 0;
}

int32_t inGoalArea(const GamePoint *point)
{
    const PitchGeometry *p = PITCH_get();
    // The absolute values fold both ends and both sides into one test. A point on the area's front
    // line counts as inside, one on the goal line does not.
    int32_t z = std::abs(point->z);
    return std::abs(point->x) <= p->goalAreaHalfWidth && p->goalAreaLine <= z && z < p->halfLength;
}

void MAUD_shuffleVariants()
{
    MaudState &s = MAUD_state();
    uint32_t n = s.maxVariants;
    if (n == 0)
        return;
    for (uint32_t i = 0; i < n; i++)
        s.permutation[i] = (uint8_t)i;
    // Swapping keeps each value below n in the table exactly once, which is what lets
    // MAUD_pickVariant find an entry for any phrase that has variants.
    for (uint32_t i = 0; i < n; i++) {
        uint32_t j = RAND_next() % n;
        uint8_t t = s.permutation[i];
        s.permutation[i] = s.permutation[j];
        s.permutation[j] = t;
    }
    for (uint8_t &cursor : s.variantCursor)
        cursor = (uint8_t)(RAND_next() % n);
}

// Walks the shared permutation from the phrase's own cursor, skipping values the phrase lacks.
// With entries 3, 0, 4, 1, 2 and a phrase of two variants, a cursor at 0 skips 3 and gives 0, then
// skips 4 and gives 1, then skips 2, wraps, skips 3 and gives 0 again. So no variant repeats until
// the others have had their turn.
uint16_t MAUD_pickVariant(uint16_t phraseId)
{
    MaudState &s = MAUD_state();
    int32_t n = COMM_speechLayer().variants(phraseId);
    // Without recordings, or before any shuffle, no entry could end the walk.
    if (n <= 0 || s.maxVariants == 0 || phraseId >= MAUD_PHRASES)
        return 0;
    uint8_t &cursor = s.variantCursor[phraseId];
    for (;;) {
        if (cursor >= s.maxVariants)
            cursor = 0;
        uint8_t v = s.permutation[cursor++];
        if (v < n)
            return v;
    }
}

int32_t MAUD_maxVariants()
{
    return MAUD_state().maxVariants;
}
