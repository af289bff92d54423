// The live match's people for the snapshot: the 22 players' and the
// referee's actors, the assistants from interim_assistants.cpp, and the
// ball record.
#include "game/present/scene/snapshotsource.h"

#include "game/present/scene/interim_assistants.h"

#include "game/match/ball/ball.h"
#include "game/match/referee.h"
#include "game/match/team.h"
#include "game/motion/anim.h"

#include <cstring>

namespace {

void fromActor(AnimActor *actor, SnapshotPerson *out)
{
    if (!actor)
        return;
    std::memcpy(out->position, ANIM_getPosition(actor), sizeof out->position);
    out->motion = ANIM_getMotion(actor);
    out->block = ANIM_getPoseBuffer(actor);
}

} // namespace

void WORLD_livePerson(int32_t code, SnapshotPerson *out)
{
    if (code < 22) {
        const MatchPlayer *p = MATCH_getPlayer((uint32_t)code);
        if (p)
            fromActor(p->actor, out);
    } else if (code == 22) {
        const RefereeState *r = REF_getState();
        if (r)
            fromActor(r->actor, out);
    } else {
        SCENE_assistant(code - 23, out);
    }
}

void WORLD_liveBall(int32_t ball[3], uint32_t *rotation)
{
    const MatchBall *b = MATCH_getBall();
    ball[0] = b->pos16.x;
    ball[1] = b->pos16.y;
    ball[2] = b->pos16.z;
    *rotation = ((uint32_t)b->rollAngle & 0x3FFFF) << 12 | ((uint32_t)b->travelHeading & 0x3FF);
}
