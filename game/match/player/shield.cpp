// Shielding the ball from a challenger (turning the body between him and
// the ball), the special moves of a carrier, and the hand-over to the chase.
#include "game/match/player/dribble.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/curves.h"
#include "game/match/event.h"
#include "game/match/player/intercept.h"
#include "game/match/player/movement.h"
#include "game/match/player/offball.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/match/aiming.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"
#include "game/sim/draws.h"

#include <cstdlib>

namespace {

// Runs two states of the ball's owner, shielding and a special move, plus one that passes straight
// on to the chase. Shielding moves through stateStep: 0 waits for a low ball, 1 for the body turn
// to finish, and 2 keeps weighing two turn animations against the other team's challenger. The
// turns are compared on points worked out ahead from the animation's frames and the ball's path.
// handHolder is claimed for a turn or a special move, and shielding gives it back once no turn is
// worth playing.
constexpr int32_t kHighBall = 48;
constexpr int32_t kTurnA = 175, kTurnB = 176;
constexpr int32_t kAngleSlack = 14;
constexpr int32_t kSkillReach = 96;

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

// The size of the turn between two headings whichever way round it goes: a difference of 1000
// wraps to -24 and gives 24, so headings on either side of 0 compare correctly.
int32_t fold(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

int32_t headingOf(const GamePoint &from, const GamePoint &to)
{
    return FIX_atan2(to.x - from.x, to.z - from.z);
}

// A ball with any height does not count, so the stop in shieldStep2 leaves a ball in flight alone.
bool rolling()
{
    const MatchBall *b = MATCH_getBall();
    return b->pos.y == 0 && b->speed != 0;
}

void raisePlayer(uint32_t id, const MatchPlayer *p)
{
    int32_t payload[6] = {MATCH_playerIndex(p)};
    EVENT_raise(id, payload);
}

// The angle, seen from the turn's end point, between the threat and the
// ball's point at the turn; -1 without the turn's frames.
int32_t turnAngle(MatchPlayer *p, int32_t anim, const GamePoint &threat, int32_t *turnHeading)
{
    GamePoint ball, end;
    if (!PLAYER_shieldTurnPoints(p, anim, turnHeading, &ball, &end))
        return -1;
    return fold(headingOf(end, threat) - headingOf(end, ball));
}

void shieldStep2(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    MatchPlayer *threat = p->team->opponent->challenger;
    PLAYER_faceBall(p);
    // A turn still playing is left to finish; the threat is weighed again only when he is no
    // longer acting.
    if (!p->actor || ANIM_isActing(p->actor))
        return;
    if (rolling())
        KICK_stopBall();
    if (!threat) {
        // Only his own hold is released; one that belongs to another player must survive.
        if (b->handHolder == p)
            b->handHolder = nullptr;
        return;
    }
    const GamePoint t = at(threat);
    int32_t h175 = 0, h176 = 0;
    int32_t a175 = turnAngle(p, kTurnA, t, &h175);
    int32_t a176 = turnAngle(p, kTurnB, t, &h176);
    // The present angle at the ball between the threat and himself, less the slack, is the limit a
    // turn must beat. An angle of 100 gives 86; 14 or less gives 0, which no turn can beat because
    // a valid angle is never negative.
    int32_t c = fold(headingOf(b->pos, t) - headingOf(b->pos, at(p))) - kAngleSlack;
    if (c < 0)
        c = 0;
    int32_t anim = 0, heading = 0;
    // The smaller valid angle below the limit wins. With c at 86, angles of 60 and 70 choose 175,
    // and two equal angles choose 176. A -1 drops that turn and leaves the other to be tested
    // alone.
    if (a175 >= 0 && (a176 < 0 || a175 < a176) && a175 < c)
        anim = kTurnA, heading = h175;
    else if (a176 >= 0 && a176 < c)
        anim = kTurnB, heading = h176;
    if (!anim) {
        if (b->handHolder == p)
            b->handHolder = nullptr;
        return;
    }
    ANIM_play(p->actor, anim, heading, nullptr, 0, 1);
    b->handHolder = p;
}

} // namespace

// Returns 0 without an actor or when either frame range is missing, and then leaves the outputs
// unwritten, so a caller must test the result before reading them.
int32_t PLAYER_shieldTurnPoints(MatchPlayer *p, int32_t anim, int32_t *turnHeading, GamePoint *ballPoint,
                                GamePoint *endPoint)
{
    if (!p->actor)
        return 0;
    int32_t dist = 0, hd = 0, endDist = 0, endHd = 0;
    int32_t frames = Animate_getRange(anim, 0, ANIM_FRAME_EVENT_A, 0, 1, &dist, &hd);
    if (frames < 0 || Animate_getRange(anim, 0, ANIM_FRAME_END, 0, 1, &endDist, &endHd) < 0)
        return 0;
    // Taking off the animation's own heading at frame 0 makes it start on his present facing:
    // facing 300 with an opening heading of 40 gives 260.
    int32_t start = FX_wrapHeading(ANIM_getFacing(p->actor) - Animate_getHeadingAt(anim, 0));
    *turnHeading = start;
    uint32_t flags;
    // The ball is looked up as far ahead as the turn has frames before event A; when there is no
    // prediction, its present place serves.
    if (!BALL_positionAhead(frames, 0, ballPoint, &flags))
        *ballPoint = MATCH_getBall()->pos;
    ballPoint->y = 0;
    FX_offsetPolar(&at(p), endDist, start + endHd, endPoint);
    endPoint->y = 0;
    return 1;
}

void PLAYER_handleShield(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    // Ownership is tested before the shield flag, so a player who has lost the ball gets his
    // default state and not the dribble.
    if (b->owner != p) {
        PLAYER_setDefaultState(p);
        return;
    }
    if (!(p->flags & PFLAG_SHIELD)) {
        PLAYER_setState(p, PS_DRIBBLE, 0, 0, 0, 0);
        return;
    }
    // Stops him before the step runs, which is why step 0 has to set the run speed again when it
    // sends him after a high ball.
    if (p->actor)
        ANIM_setSpeed(p->actor, 0, 0);
    switch (p->stateStep) {
    case 0:
        // Above 48 he runs to the spot under the ball and step 0 repeats; at exactly 48 the
        // shielding begins.
        if (b->pos.y > kHighBall) {
            GamePoint ground = {b->pos.x, 0, b->pos.z};
            if (p->actor)
                ANIM_setSpeed(p->actor, ANIM_getRunSpeed(p->actor), 0);
            PLAYER_goTo(p, &ground);
            return;
        }
        p->shieldedCount = 0;
        p->stateStep = PLAYER_getSpeed(p) != 0 ? 1 : 2;
        p->stateTicks = 0;
        return;
    case 1:
        if (PLAYER_shieldTurn(p)) {
            p->stateStep = 2;
            p->stateTicks = 0;
        }
        return;
    default:
        shieldStep2(p);
        return;
    }
}

void PLAYER_handleSkill(MatchPlayer *p)
{
    MatchBall *b = MATCH_getBall();
    MatchStateBlock *s = AI_getState();
    if (s->phase != PHASE_IN_PLAY || b->owner != p || !p->actor) {
        PLAYER_setDefaultState(p);
        return;
    }
    if (p->stateStep == 0) {
        int32_t heading = ANIM_getMoveHeading(p->actor);
        int32_t aim;
        if (p->controller && SETPLAY_getAimHeading(p->controller, &aim))
            heading = aim;
        p->skillHeading = (int16_t)FX_wrapHeading(heading);
        // The chance is read before skillAttempts is raised, so it reflects the attempts before
        // this one. The flag is written both ways, or an earlier success would carry over into a
        // failed move.
        int32_t chance = PLAYER_getRepeatChance(p, (int32_t)s->skillAttempts);
        if ((int32_t)RNG_randomOf(100) < chance)
            s->aiFlags |= AIFLAG_SKILL_SUCCEEDED;
        else
            s->aiFlags &= ~AIFLAG_SKILL_SUCCEEDED;
        s->skillAttempts++;
        raisePlayer(71, p);
        GamePoint stand;
        int32_t place[5];
        PLAYER_animContactPlacement(p, p->skillMove, 0, &stand, place);
        // Farther than 96 from the place the move must start at, he sprints there and stateStep
        // stays 0, so the animation does not begin out of reach of the ball.
        if (FX_octDistance(stand.x - at(p).x, stand.z - at(p).z) > kSkillReach) {
            ANIM_setSpeed(p->actor, ANIM_getSprintSpeed(p->actor), 0);
            PLAYER_goTo(p, &stand);
            return;
        }
        // place[0] is the heading to play on and the next three values are the drift; the last
        // also serves as a tick count, scheduled only when positive.
        ANIM_play(p->actor, p->skillMove, place[0], nullptr, 0, 1);
        ANIM_setDrift(p->actor, place[1], place[2], place[3]);
        b->handHolder = p;
        if (place[3] > 0)
            AI_scheduleTicks(place[3]);
        p->stateStep = 1;
        p->stateTicks = 0;
        return;
    }
    GamePoint ground = {b->pos.x, 0, b->pos.z};
    PLAYER_goTo(p, &ground);
    if (!ANIM_isActing(p->actor)) {
        // The chase speed is refreshed before it becomes his run speed, so he does not leave the
        // move at an outdated pace.
        PLAYER_updateChaseSpeed(p);
        PLAYER_setRunSpeed(p, p->chaseSpeed);
        PLAYER_setState(p, PS_DRIBBLE, 1, 0, 0, 0);
    }
}

// The first run already replaces this state, so nothing can be kept in it between steps.
void PLAYER_handleToChase(MatchPlayer *p)
{
    PLAYER_setState(p, PS_CHASE, 1, 0, 0, 0);
}
