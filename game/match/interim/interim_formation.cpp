// Interim formations: no formation data is read and no team shape follows
// the ball. Every team stands in one fixed 4-4-2 in its own half, the same
// for every restart, mirrored for the end it defends: the goalkeeper on his
// goal line, then four defenders, four midfielders and two forwards by slot.
// Targets pass through the onside clamp. The team shape work (formations
// and marking) replaces this file.
#include "game/match/formation.h"

#include "game/match/pitch.h"
#include "game/match/player/offside.h"
#include "game/match/team.h"

namespace {

constexpr int32_t kKeeperOffLine = 96;

// Across in eighths of the width from the centre, along in hundredths of the
// half length from the halfway line toward the own goal.
struct Spot {
    int32_t eighths;
    int32_t depth;
};
constexpr Spot kSpots[MATCH_TEAM_PLAYERS] = {
    {0, 0},   {-3, 60}, {-1, 64}, {1, 64}, {3, 60}, {-3, 30},
    {-1, 34}, {1, 34},  {3, 30},  {-1, 8}, {1, 8},
};

GamePoint spotOf(const MatchPlayer *p)
{
    const PitchGeometry *pitch = PITCH_get();
    uint32_t slot = p->slot < (uint32_t)MATCH_TEAM_PLAYERS ? p->slot : 0;
    int32_t z = slot == 0 ? pitch->halfLength - kKeeperOffLine : pitch->halfLength * kSpots[slot].depth / 100;
    int32_t x = pitch->width * kSpots[slot].eighths / 8;
    // End 0 defends the goal at negative z.
    if ((p->team->side & 1) == 0)
        return {-x, 0, -z};
    return {x, 0, z};
}

} // namespace

void FORM_init(const void *formationData)
{
    (void)formationData;
}

void FORM_setCellSize() {}
void FORM_reset() {}
void FORM_orientTeams() {}

void FORM_update(uint32_t phase)
{
    (void)phase;
}

void FORM_recompute(MatchTeam *team)
{
    (void)team;
}

void FORM_refreshLines(MatchTeam *team)
{
    (void)team;
}

int32_t FORM_targetFor(uint32_t kind, MatchPlayer *player, GamePoint *out)
{
    GamePoint spot = kind == 6 ? GamePoint{0, 0, 0} : spotOf(player);
    PLAYER_onsidePoint(player, &spot, out);
    return 0;
}

GamePoint FORM_slotTarget(const MatchPlayer *player)
{
    return spotOf(player);
}
