// Starting a challenge: the refusals and the cooldown of TACKLE_try, the
// row the tackler's place chooses (and whether a kind-3 request slides or
// stands), the animation each case plays and how near its contact frame
// brings him to the ball; the questions others ask about a running
// challenge.
#include "game/match/tackle.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/keeper.h"
#include "game/match/player/keeperhold.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/tackleshare.h"
#include "game/match/referee.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animcat.h"
#include "game/sim/draws.h"

#include "engine/math/fix.h"

#include <cstdlib>
#include <initializer_list>

using namespace decide;

namespace {

// Decides whether a player may start a challenge and with which table row, and supplies the
// geometry for carrying it out. TACKLE_try finds the target, lets TACKLE_chooseRow pick a row,
// then enters PS_CHALLENGE with the row's index in stateWork; the later questions recover the row
// from there. Choosing between a standing and a sliding row rests on how near each animation's
// contact frame would bring the body to the predicted ball. Runs and the latest try live in one
// shared block, which TACKLE_initMatch clears.
constexpr uint32_t kEventAnim = 96;
constexpr int32_t kComputerReach = 192;
constexpr int32_t kStandingReach = 160;
constexpr int32_t kNoSlideWithin = 48;
constexpr uint32_t kLongPossession = 120;
constexpr uint32_t kFewBehind = 3;
constexpr int32_t kSlideAngle = 85;
constexpr int32_t kGoalSide = 64;
constexpr int32_t kStandingAlone = 288;
constexpr uint32_t kBackLine = 1;
constexpr int32_t kAtBallReach = 128;
// How far the launch may carry a tackler toward where his animation must
// start: his contact frames times this many units (a slide or a charge
// reaches further than a standing tackle).
constexpr int32_t kStandingLaunchScale = 3, kLaunchScale = 5;
// Cooldowns by difficulty 0..2: a standing tackle, and a slide or charge.
constexpr uint32_t kCooldown[2][3] = {{120, 90, 60}, {180, 120, 75}};
// Ticks a victim must have had the ball in his own third, the middle and
// his attacking third before a standing tackle may take it.
constexpr uint32_t kGrace[3] = {45, 30, 15};

// One run slot per player, indexed by MATCH_playerIndex, beside a single record of the latest try
// that all players share.
struct TackleState {
    TackleRun runs[MATCH_PLAYERS];
    TackleTries tries;
};

TackleState g_tackle;

int32_t ownLine(const MatchTeam *t)
{
    return pitch().goalLines[t->side & 1];
}

// Measured along the pitch only: he must be at least 64 nearer his own goal line than the ball.
// With the ball 500 from the line, 436 passes and 440 does not.
bool goalSide(const MatchPlayer *p, const GamePoint &ball)
{
    int32_t line = ownLine(p->team);
    return std::abs(ball.z - line) - std::abs(at(p).z - line) >= kGoalSide;
}

// Whether the sliding candidate is refused for a kind-3 request.
bool slideRefused(MatchPlayer *p, MatchPlayer *target)
{
    // Against a side with a breakaway runner the slide is never refused, whatever the position.
    if (target->team->breakawayRunner)
        return false;
    const GamePoint ball = MATCH_getBall()->pos;
    const MatchTeam *t = p->team;
    // The angle at the tackler between the ball and the target; below 85 of 1024, about 30
    // degrees, the two lie nearly in line and a slide in the area is refused.
    int32_t a = fold(PLAYER_headingToBall(p) - headingTo(at(p), at(target)));
    bool side = goalSide(p, ball);
    // The absolute values make this true in the penalty area at either end; the tackler's own
    // third then decides which rule applies.
    bool box = std::abs(ball.x) <= pitch().penaltyAreaHalfWidth && std::abs(ball.z) > pitch().penaltyLine;
    bool narrow = std::abs(ball.x) <= pitch().goalHalfWidth;
    // Near his own goal a player who is not goal side is also refused when the ball is within the
    // goal's width or no wider out than he is.
    if (box && inOwnThird(t, at(p).z))
        return a < kSlideAngle || (!side && narrow) || (!side && std::abs(ball.x) <= std::abs(at(p).x));
    // In any other area case the slide needs all three: a wide angle, a ball within the goal's
    // width and a goal-side tackler.
    if (box)
        return a < kSlideAngle || !narrow || !side;
    if (inOwnThird(t, ball.z) && std::abs(ball.x) > pitch().halfWidth / 2)
        return false;
    // Only a last defender who has been passed, with the ball moving away from him, skips the draw
    // and may slide. For the rest r runs from 0 to 31: in the own third 0..14 allows the slide, in
    // the attacking third 0..9, and in the middle third it is refused whatever was drawn.
    if (t->lastDefender != p || side || !PLAYER_isBallMovingAway(p)) {
        uint32_t r = RNG_next() & 31;
        return (!inOwnThird(t, ball.z) || r > 14) && (!inAttackingThird(t, ball.z) || r > 9);
    }
    return false;
}

const TackleRow *rowOf(uint32_t kind, uint32_t relation)
{
    int32_t i = TACKLE_findRow(kind, relation);
    return i < 0 ? nullptr : TACKLE_row((uint32_t)i);
}

} // namespace

// Splits speed along the travel heading, sine to x and cosine to z. The results are 16.16 units
// per tick, which is why TACKLE_contactPoint shifts by 16.
void TACKLE_velocity(const MatchPlayer *p, int32_t *vx, int32_t *vz)
{
    int32_t s = 0, c = 0;
    FIX_sincos(travel(p), &s, &c);
    int32_t speed = moveSpeed(p);
    *vx = FX_mul(speed, s);
    *vz = FX_mul(speed, c);
}

// Compares addresses, not contents, so a copy of a row gives -1.
int32_t TACKLE_rowIndex(const TackleRow *row)
{
    for (uint32_t i = 0; i < TACKLE_ROWS; i++)
        if (TACKLE_row(i) == row)
            return (int32_t)i;
    return -1;
}

TackleRun *TACKLE_run(const MatchPlayer *p)
{
    int32_t n = MATCH_playerIndex(p);
    return n < 0 ? nullptr : &g_tackle.runs[n];
}

// stateWork is read as a row index only in PS_CHALLENGE; in another state it may hold something
// else.
const TackleRow *TACKLE_runningRow(const MatchPlayer *p)
{
    return p && p->state == PS_CHALLENGE ? TACKLE_row(p->stateWork) : nullptr;
}

void TACKLE_initMatch()
{
    g_tackle = {};
    KEEPER_clearWords();
    KEEPER_initSaves();
    KEEPER_initHold();
    KEEPER_initRush();
    KEEPER_initHighBall();
    KEEPER_initGather();
    KEEPER_initLowBlock();
}

// A charge goes for a nearby opponent with or without the ball. The other kinds need an opposing
// owner, so a loose ball or a team-mate's gives null.
MatchPlayer *TACKLE_target(MatchPlayer *p, uint32_t kind)
{
    if (kind == TACKLE_CHARGE) {
        int32_t d = 0;
        return TEAM_nearestAnyWithDistance(&at(p), p->team->opponent, 255, &d);
    }
    MatchPlayer *owner = MATCH_getBall()->owner;
    return owner && owner->team != p->team ? owner : nullptr;
}

void TACKLE_contactPoint(MatchPlayer *victim, uint32_t kind, int32_t ticks, GamePoint *out)
{
    const MatchBall *ball = MATCH_getBall();
    // With the ball at the victim's feet the ball's place is carried along at his velocity, as it
    // travels with him; a charge on a man without it uses his own place. At 1.5 units a tick
    // (0x18000), 10 ticks add 15. The 64-bit product keeps long forecasts from overflowing.
    bool atFeet = victim && ball->owner == victim;
    if (victim && (kind == TACKLE_CHARGE || atFeet)) {
        int32_t vx = 0, vz = 0;
        TACKLE_velocity(victim, &vx, &vz);
        const GamePoint &from = atFeet ? ball->pos : at(victim);
        *out = {from.x + (int32_t)(((int64_t)vx * ticks) >> 16), 0, from.z + (int32_t)(((int64_t)vz * ticks) >> 16)};
        return;
    }
    // With no victim to follow, the ball's own predicted path is used, or its present place if
    // there is no prediction.
    uint32_t flags = 0;
    if (!BALL_positionAhead(ticks, 1, out, &flags))
        *out = ball->pos;
    out->y = 0;
}

int32_t TACKLE_pickAnim(const TackleRow *row, uint32_t left, uint32_t shielding, uint32_t close)
{
    // Shielding matters only when close; a distant shielding carrier gets the plain pair. The
    // right-hand animation must directly follow the left-hand one in each pair, since the return
    // adds 1 for it.
    uint32_t field = shielding && close ? TACKLEANIM_SHIELD_LEFT : close ? TACKLEANIM_CLOSE_LEFT : TACKLEANIM_LEFT;
    uint32_t value = row->ev96[shielding && close ? 2 : close ? 1 : 0];
    int32_t payload[10] = {};
    payload[3] = (int32_t)value;
    EVENT_raise(kEventAnim, payload);
    return row->anims[field + (left ? 0 : 1)];
}

int32_t TACKLE_framesToContact(int32_t animation)
{
    int32_t d = 0, h = 0;
    int32_t frames = Animate_getRange(animation, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h);
    return frames < 0 ? 0 : frames;
}

void TACKLE_bodyAtContact(MatchPlayer *p, int32_t animation, const GamePoint *toward, GamePoint *out)
{
    int32_t d = 0, h = 0;
    Animate_getRange(animation, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h);
    const GamePoint &from = at(p);
    *out = from;
    // Standing exactly on the point gives no direction to move in, so he is left where he is.
    if (from.x != toward->x || from.z != toward->z)
        FX_offsetPolar(&from, d, headingTo(from, *toward), out);
    out->y = 0;
}

int32_t TACKLE_launchTicks(uint32_t kind, int32_t frames)
{
    return frames * (kind == TACKLE_STANDING ? kStandingLaunchScale : kLaunchScale);
}

void TACKLE_launchStep(MatchPlayer *p, int32_t animation, uint32_t kind, const GamePoint *contact, GamePoint *step,
                       int32_t *heading)
{
    int32_t d = 0, h = 0;
    int32_t frames = Animate_getRange(animation, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h);
    // At least one frame is assumed, so that the launch has some ticks to move in even if the
    // contact frame is missing or comes first.
    if (frames < 1)
        frames = 1;
    const GamePoint &from = at(p);
    GamePoint spot;
    // The start spot lies the animation's own travel back from the contact point, on his line to
    // it, so that playing from there brings the body onto the contact.
    FX_offsetPolarBack(contact, d, headingTo(from, *contact), &spot);
    spot.y = 0;
    PLAYER_stepToward(p, &spot, contact, TACKLE_launchTicks(kind, frames), step, heading);
}

// The distance left between body and ball at the contact frame, smaller being better. The
// right-hand plain animation stands for the whole row, and the ball is forecast as for a standing
// tackle even when the row slides, so both rows are judged alike.
int32_t TACKLE_contactDistance(MatchPlayer *p, MatchPlayer *victim, const TackleRow *row)
{
    int32_t animation = row->anims[TACKLEANIM_RIGHT];
    int32_t payload[10] = {};
    payload[3] = (int32_t)row->ev96[0];
    EVENT_raise(kEventAnim, payload);
    GamePoint ball, body;
    TACKLE_contactPoint(victim, TACKLE_STANDING, TACKLE_framesToContact(animation), &ball);
    TACKLE_bodyAtContact(p, animation, &ball, &body);
    return octTo(body, ball);
}

const TackleRow *TACKLE_chooseRow(MatchPlayer *p, MatchPlayer *target, uint32_t kind)
{
    int32_t toBall = PLAYER_distanceToBall(p);
    // The reach limit binds only players without a controller; a user may try from farther away.
    if (!p->controller && toBall > kComputerReach)
        return nullptr;
    MatchPlayer *against = target ? target : MATCH_getBall()->owner;
    uint32_t relation = TACKLE_relation(p, against);
    // A definite kind takes its row directly; the weighing below is for kind 3 alone.
    if (kind <= TACKLE_CHARGE)
        return rowOf(kind, relation);
    const MatchStateBlock *b = AI_getState();
    const TackleRow *standing = nullptr, *sliding = nullptr;
    // From behind, a standing tackle needs a reason: a long possession when he is not in the back
    // line, or fewer than three team-mates behind the ball.
    if (toBall <= kStandingReach &&
        (relation != TACKLE_BEHIND || (p->roleClass != kBackLine && b->possessionTicks > kLongPossession) ||
         p->team->playersBehindBall < kFewBehind))
        standing = rowOf(TACKLE_STANDING, relation);
    // The target must be tested before slideRefused, which reads it and may draw a random number.
    // From 48 to 160 both rows can be open.
    if (toBall >= kNoSlideWithin && target && !slideRefused(p, target))
        sliding = rowOf(TACKLE_SLIDING, relation);
    if (sliding) {
        // The standing row must be strictly nearer to win, so a tie slides.
        if (standing && TACKLE_contactDistance(p, target, standing) < TACKLE_contactDistance(p, target, sliding))
            return standing;
        return sliding;
    }
    if (standing && TACKLE_contactDistance(p, target, standing) < kStandingAlone)
        return standing;
    return nullptr;
}

bool TACKLE_inGrace(const MatchPlayer *victim)
{
    const MatchBall *ball = MATCH_getBall();
    // Grace belongs only to an owner who took over from someone else; with himself as the previous
    // owner there is none.
    if (!victim || ball->owner != victim || ball->prevOwner == victim)
        return false;
    const MatchTeam *t = victim->team;
    int32_t z = at(victim).z;
    // Most patience is shown near his own goal: there 44 ticks of possession still protect him and
    // 45 do not.
    uint32_t grace = inOwnThird(t, z) ? kGrace[0] : inAttackingThird(t, z) ? kGrace[2] : kGrace[1];
    return AI_getState()->possessionTicks < grace;
}

int32_t TACKLE_try(MatchPlayer *p, uint32_t kind)
{
    // Recorded before any refusal, so the count includes tries that come to nothing, even one
    // without a player.
    g_tackle.tries.count++;
    g_tackle.tries.player = p;
    g_tackle.tries.kind = kind;
    if (!p || kind > 3)
        return 0;
    uint32_t now = AI_getTickCount();
    // A ready tick of 0 means no cooldown, and he may go again on the very tick stored. Injury
    // bars only the charge.
    if ((PLAYER_isInjured(p) && kind == TACKLE_CHARGE) || (p->challengeReadyTick && p->challengeReadyTick > now))
        return 0;
    if (MATCH_getBall()->owner == p || AI_getState()->phase != PHASE_IN_PLAY || REF_isShowingCard() ||
        p->state == PS_CHALLENGE)
        return 0;
    // Kind 3 looks for its target as a standing tackle does, since the row is not chosen yet.
    MatchPlayer *target = TACKLE_target(p, kind == 3 ? (uint32_t)TACKLE_STANDING : kind);
    const TackleRow *row = TACKLE_chooseRow(p, target, kind);
    if (!row)
        return 0;
    int32_t payload[10] = {};
    payload[3] = (int32_t)row->ev96[0];
    EVENT_raise(kEventAnim, payload);
    if (p->actor && !ANIM_canFollow(p->actor, row->anims[TACKLEANIM_LEFT]))
        return 0;
    *TACKLE_run(p) = TackleRun{};
    // The run slot is cleared first so nothing from his previous challenge leaks in. The state is
    // then read back, because the change may not have been accepted.
    PLAYER_setState(p, PS_CHALLENGE, 0, 0, (uint32_t)TACKLE_rowIndex(row), 0);
    if (p->state != PS_CHALLENGE)
        return 0;
    // Only a side without users waits between challenges. The chosen row's kind counts, not the
    // requested one, as kind 3 may end as either: a slide at tick 1000 on difficulty 1 is ready
    // again at 1120.
    if (p->team->userControllers == 0)
        p->challengeReadyTick = now + kCooldown[row->kind == TACKLE_STANDING ? 0 : 1][index3(p->team->difficulty)];
    return 1;
}

// Hands out the live record, which the next try overwrites.
const TackleTries *TACKLE_getTries()
{
    return &g_tackle.tries;
}

void TACKLE_clearTries()
{
    g_tackle.tries = {};
}

int32_t TACKLE_isChallengeKind0(const MatchPlayer *p)
{
    const TackleRow *row = TACKLE_runningRow(p);
    return row && row->kind == TACKLE_STANDING;
}

int32_t TACKLE_isChallengeKind2(const MatchPlayer *p)
{
    const TackleRow *row = TACKLE_runningRow(p);
    return row && row->kind == TACKLE_CHARGE;
}

// A slide from a relation TACKLE_atBall does not accept stays pending for its whole length.
int32_t TACKLE_isChallengeKind1Pending(const MatchPlayer *p)
{
    const TackleRow *row = TACKLE_runningRow(p);
    return row && row->kind == TACKLE_SLIDING && !TACKLE_atBall(p);
}

int32_t TACKLE_atBall(const MatchPlayer *p)
{
    const TackleRow *row = TACKLE_runningRow(p);
    if (!row || row->kind != TACKLE_SLIDING || (row->relation != TACKLE_SIDE && row->relation != TACKLE_SIDE_FACING))
        return 0;
    int32_t playing = p->actor ? ANIM_getAnimId(p->actor) : -1;
    // The plain and shield animations are ruled out first, so a number shared with a close slot
    // still gives 0.
    for (uint32_t f : {TACKLEANIM_LEFT, TACKLEANIM_RIGHT, TACKLEANIM_SHIELD_LEFT, TACKLEANIM_SHIELD_RIGHT})
        if (playing == row->anims[f])
            return 0;
    if (playing == row->anims[TACKLEANIM_CLOSE_LEFT] || playing == row->anims[TACKLEANIM_CLOSE_RIGHT])
        return 1;
    const TackleRun *run = TACKLE_run(p);
    // Any other animation is judged by distance to the victim, not to the ball; without a recorded
    // victim the answer is 0.
    return run->victim && octTo(at(p), at(run->victim)) <= kAtBallReach;
}
