// One frame of the live match in the snapshot's byte layout: the players on
// the pitch by slot, the referee and both assistants with their packed
// motion, the ball, its owner and the tick.
#include "game/present/replay/replayint.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/referee.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "game/motion/motion_pack.h"

#include <bit>
#include <cstdint>

namespace {

void writePacked(uint8_t *snapshot, int32_t actor, const MotionState *motion)
{
    if (!motion)
        return;
    uint8_t *at = snapshot + REPLAY_PACKED + 28 * actor;
    // Where the snapshot's byte order is the host's, the words are packed in
    // place: copied out of a local record, the copy's wide loads waited for
    // the packing's word stores to land.
    if constexpr (std::endian::native == std::endian::little) {
        if (((uintptr_t)at & 3) == 0) {
            MOTION_packState(reinterpret_cast<uint32_t *>(at), motion);
            return;
        }
    }
    uint32_t words[MOTION_PACKWORDS];
    MOTION_packState(words, motion);
    for (int32_t k = 0; k < MOTION_PACKWORDS; k++)
        REPLAY_wr32(at + 4 * k, (int32_t)words[k]);
}

// An actor away from the pitch is stored at one far point, so a record does
// not spend two bytes a word on whatever parked coordinates he has.
void writePlace(uint8_t *snapshot, int32_t actor, int32_t x, int32_t y, int32_t z, int32_t facing)
{
    if (x > REPLAY_AWAYLIMIT || x < -REPLAY_AWAYLIMIT || z > REPLAY_AWAYLIMIT || z < -REPLAY_AWAYLIMIT)
        x = z = REPLAY_AWAY;
    uint8_t *at = snapshot + REPLAY_PLACES + 16 * actor;
    REPLAY_wr32(at, x);
    REPLAY_wr32(at + 4, y);
    REPLAY_wr32(at + 8, z);
    REPLAY_wr32(at + 12, facing);
}

void writeActor(uint8_t *snapshot, int32_t actor, const AnimActor *a)
{
    if (!a)
        return;
    const int32_t *pos = ANIM_getPosition(a);
    writePlace(snapshot, actor, pos[0], pos[1], pos[2], ANIM_getFacing(a));
    writePacked(snapshot, actor, ANIM_getMotion(a));
}

uint32_t writeTeam(uint8_t *snapshot, uint32_t t)
{
    const MatchTeam *team = MATCH_getTeam(t);
    if (!team)
        return 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < team->onPitch && i < MATCH_TEAM_PLAYERS; i++) {
        const MatchPlayer *p = team->players[i];
        if (!p || p->slot > 10)
            continue;
        writeActor(snapshot, (int32_t)(11 * t + p->slot), p->actor);
        count++;
    }
    return count;
}

} // namespace

void REPLAY_captureMatch(uint8_t *snapshot)
{
    const MatchBall *ball = MATCH_getBall();
    REPLAY_wr32(snapshot + REPLAY_BALL, ball->pos16.x);
    REPLAY_wr32(snapshot + REPLAY_BALL + 4, ball->pos16.y);
    REPLAY_wr32(snapshot + REPLAY_BALL + 8, ball->pos16.z);
    REPLAY_wr32(snapshot + REPLAY_ORIENTATION,
                (int32_t)(((uint32_t)ball->rollAngle & 0x3FFFF) << 12 | ((uint32_t)ball->travelHeading & 0x3FF)));
    REPLAY_wr16(snapshot + REPLAY_COUNTERS, ((uint32_t)ball->bounceCount & 0xF) | ((uint32_t)ball->launchCount & 0xF) << 4);
    uint32_t count0 = writeTeam(snapshot, 0);
    uint32_t count1 = writeTeam(snapshot, 1);
    REPLAY_wr32(snapshot + REPLAY_COUNT0, (int32_t)(count0 & 0xF));
    REPLAY_wr16(snapshot + REPLAY_COUNT1, count1 & 0xF);
    if (const MatchPlayer *owner = ball->owner) {
        uint32_t w = (owner->slot & 0xF) | 0x40 | (owner->team == MATCH_getTeam(0) ? 0x200 : 0);
        REPLAY_wr16(snapshot + REPLAY_OWNER, w);
    }
    writeActor(snapshot, 22, REF_getState()->actor);
    for (uint32_t k = 0; k < 2; k++)
        writeActor(snapshot, 23 + (int32_t)k, LINESMAN_get(k)->actor);
    REPLAY_wr32(snapshot + REPLAY_TICK, (int32_t)AI_getTickCount());
}
