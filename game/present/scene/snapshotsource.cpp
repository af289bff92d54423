// The live match's people for the snapshot: the 22 players' and the
// referee's actors, the assistants as the officials' module gives them,
// and the ball record.
#include "game/present/scene/snapshotsource.h"

#include "game/match/ball/ball.h"
#include "game/match/referee.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/motion.h"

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
    } else if (code < 25) {
        uint32_t k = (uint32_t)(code - 23);
        out->position[0] = LINESMAN_getX(k);
        out->position[1] = LINESMAN_getY(k);
        out->position[2] = LINESMAN_getZ(k);
        out->motion = LINESMAN_getMotion(k);
        out->block = LINESMAN_getPoseBuffer(k);
        // An assistant without an actor (a match loaded without officials)
        // stands in the reference pose: a null pose would draw his model
        // from empty matrices, every part at one point.
        if (!out->block) {
            static PoseBuffer standing[2];
            standing[k] = *MOTION_getReferencePose();
            out->block = &standing[k];
        }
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
