// Interim replay snapshot reads: nothing is recorded yet, so the cameras'
// replay mode sees the live match through the match view.
#include "game/present/replay.h"

#include "game/present/matchview.h"

namespace {

const MatchViewPlayer *holder()
{
    const MatchView *v = MATCHVIEW_get();
    return v->owner >= 0 && v->owner < MATCHVIEW_PLAYERS ? &v->players[v->owner] : nullptr;
}

} // namespace

void REPLAY_getBallPosition(int32_t out[3])
{
    const MatchView *v = MATCHVIEW_get();
    for (int i = 0; i < 3; i++)
        out[i] = v->ball[i];
}

uint32_t REPLAY_getOwnerBits()
{
    const MatchView *v = MATCHVIEW_get();
    const MatchViewPlayer *p = holder();
    if (!p)
        return 0;
    // Slot 0 is the goalkeeper's: an outfield player listed first takes 1.
    int32_t index = v->owner % 11;
    uint32_t slot = p->role == 0 ? 0 : (uint32_t)(index ? index : 1);
    return REPLAY_OWNED | slot | (v->owner < 11 ? REPLAY_OWNERTEAM0 : 0);
}

void REPLAY_getHolderPosition(int32_t out[3])
{
    const MatchViewPlayer *p = holder();
    for (int i = 0; i < 3; i++)
        out[i] = p ? p->position[i] : 0;
}

int32_t REPLAY_getHolderFacing()
{
    const MatchViewPlayer *p = holder();
    return p ? p->facing : 0;
}
