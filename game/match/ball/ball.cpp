// The ball record and its owner history: the match set-up that converts the
// tuning values, placing at rest, the kick-off placing and possession.
#include "game/match/ball/ball.h"

#include "game/match/aituning.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/goal.h"
#include "game/match/ball/kick.h"
#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/player/offside.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/match/teamai.h"

#include "engine/math/fix.h"

#include <cstring>

namespace {

// Holds the one ball record and its module state in a single static object, and changes them at
// match set-up, at placing and when a player gains or loses the ball. BALL_clear empties both;
// BALL_reset must follow before a flight, as it fills in the drag, gravity and bounce values the
// integrator reads from the record. Placing ends in a launch at zero speed, so caches keyed by
// launchCount see a new flight. BALL_take, BALL_release and BALL_noteTouch shift players through
// owner, prevOwner and prevOwner2; the first two also keep the possession words and the teams'
// receivers in step.
constexpr int32_t kOne = 0x10000;
constexpr int32_t kRollScale = 0xCCCC; // 0.8
constexpr uint32_t kRestartShootout = 6;

struct BallModule {
    MatchBall ball;
    BallModuleState state;
};
BallModule g_ball;

// The cast drops the fraction toward zero: a rolling factor of 0.985 gives 64552.96 and is stored
// as 64552.
int32_t toFixed(float value)
{
    return (int32_t)((double)value * 65536.0);
}

GamePoint wholeOf(const GamePoint &p)
{
    // The shift rounds down, not toward zero, so -0.5 (-0x8000) becomes -1.
    return {p.x >> 16, p.y >> 16, p.z >> 16};
}

void raisePlayerEvent(uint32_t id, const MatchPlayer *player)
{
    int32_t payload[6] = {MATCH_playerIndex(player)};
    EVENT_raise(id, payload);
}

MatchTeam *otherTeam(const MatchTeam *team)
{
    // Team indices are 0 and 1, so flipping the low bit gives the opponent.
    return MATCH_getTeam(team->index ^ 1);
}

// The match state's possession words: a new owner's time with the ball
// starts (counted in play only), a release ends it and names the last owner.
void possessionTaken()
{
    MatchStateBlock *state = AI_getState();
    if (state->phase == PHASE_IN_PLAY)
        state->possessionTicks = 0;
    state->slowPossessionTicks = 0;
    state->skillAttempts = 0;
}

void possessionEnded(MatchPlayer *player)
{
    MatchStateBlock *state = AI_getState();
    state->possessionTicks = state->slowPossessionTicks = 0;
    state->skillAttempts = 0;
    state->lastOwner = player;
}

// A goalkeeper who stops owning the ball hands on, unless his team's chosen
// receiver is he.
void keeperReleased(MatchPlayer *old)
{
    if (old->position == 0 && old->team->passReceiver != old)
        KEEPER_onRelease(old);
}

} // namespace

MatchBall *const MATCH_ballRecord = &g_ball.ball;

MatchPlayer *BALL_lastToucher()
{
    const MatchBall &b = g_ball.ball;
    return b.owner ? b.owner : b.prevOwner ? b.prevOwner : b.lastKicker;
}

BallModuleState *BALL_getModuleState()
{
    return &g_ball.state;
}

void BALL_setBoundsCallback(int32_t (*callback)(const GamePoint *prev, const GamePoint *cur, GamePoint *normal))
{
    g_ball.state.boundsCallback = callback;
}

void BALL_clear()
{
    std::memset(&g_ball.ball, 0, sizeof g_ball.ball);
    // This also nulls the bounds callback, and out-of-play steps then skip the rebound until
    // BALL_reset installs one.
    g_ball.state = BallModuleState{};
}

void BALL_reset()
{
    MatchBall &b = g_ball.ball;
    b.launchCount = 0;
    b.flags &= ~BALL_AT_FEET;
    b.owner = b.prevOwner = b.prevOwner2 = nullptr;
    b.radius = BALL_RADIUS;
    // One over the radius of 7, times 0.8: about 0.114 in 16.16.
    g_ball.state.rollFactor = FX_mul(FIX_recip(7 * kOne), kRollScale);
    b.trailCount = -1;
    BALL_setBoundsCallback(BALL_hitBoards);

    int32_t weather = SETTINGS_getMatchWeather(SETTINGS_get());
    // The tuning has two weather rows; a setting outside 0..1 would index past them, so it plays
    // as clear.
    if (weather < 0 || weather >= 2)
        weather = AI_WEATHER_CLEAR;
    const AiTuning *tuning = AI_getTuning();
    b.maxSpeedXZ = tuning->maxSpeedXZ;
    b.maxSpeedY = tuning->maxSpeedY;
    b.airResistanceXZ = tuning->airResistanceXZ;
    b.airResistanceY = tuning->airResistanceY;
    b.gravityValue = tuning->gravityValue;
    b.airDragXZ = toFixed(b.airResistanceXZ);
    b.airDragY = toFixed(b.airResistanceY);
    b.gravity = toFixed(b.gravityValue);
    const float *row = tuning->weather[weather];
    b.bounceY = toFixed(row[AI_BOUNCE_Y]);
    b.bounceXZ = toFixed(row[AI_BOUNCE_XZ]);
    b.rolling = toFixed(row[AI_ROLLING]);

    // The kick code gets the float values, not the rounded 16.16 ones. Calibration comes last
    // because its test flights run on the record's drag, gravity, bounce and speed limits set
    // above.
    KICK_initFlightConstants(b.airResistanceY, b.gravityValue, row[AI_ROLLING]);
    KICK_calibrate();
}

void BALL_setPosition(const GamePoint *point, int32_t keepHolder, int32_t is16)
{
    MatchBall &b = g_ball.ball;
    GamePoint p = *point; // the point may be one of the ball's own fields
    // BALL_OUT and BALL_AT_FEET survive placing; BALL_SCORED is cleared by the launch below.
    b.flags = (b.flags & ~(BALL_GOAL | BALL_WALL | BALL_KEEP_BOUNCE)) | BALL_PLACED;
    b.spin = 0;
    b.bounceVector = GameDelta{};
    b.velocity = GamePoint{};
    b.speed = 0;
    b.lastKicker = nullptr;
    b.frameContact = BALL_FRAME_NONE;
    b.framePart = 0;
    b.trailCount = -1;
    GamePoint whole = is16 ? wholeOf(p) : p;
    GamePoint fixed = is16 ? p : GamePoint{p.x << 16, p.y << 16, p.z << 16};
    b.pos = b.point120 = b.point76 = b.bouncePoint = b.placedPos = whole;
    b.pos16 = b.frameStartPos = fixed;
    if (!keepHolder) {
        b.handHolder = nullptr;
        b.flags &= ~BALL_IN_HANDS;
    }
    // The launch starts from pos16, so it must follow the position writes. With zero velocity it
    // marks the path at rest and predicts no slots.
    BALL_launch(&b.path, 0, 0, 0, 0, 0);
}

void BALL_placeForKickoff()
{
    MatchBall &b = g_ball.ball;
    // Ownership is dropped directly: no release event is raised and the possession words stay as
    // they are, unlike in BALL_release.
    b.owner = b.prevOwner = b.prevOwner2 = nullptr;
    int32_t type = SETTINGS_getMatchType(SETTINGS_get());
    bool shootout = AI_getState()->periodKind == PERIODKIND_SHOOTOUT;
    // Outside a shootout the ball is placed again where it already lies.
    GamePoint target = b.pos;
    if (type == 1 || type == 3) {
        if (shootout) {
            target = b.restartSpot;
            REF_setRestartSpot(kRestartShootout);
        }
    } else if (shootout) {
        target = PITCH_get()->centreSpot;
    }
    BALL_setPosition(&target, 0, 0);
    b.prevPos = b.pos;
    b.trail[0] = b.pos;
    b.lastKickerBySide[0] = b.lastKickerBySide[1] = nullptr;
    b.spin = 0;
    g_ball.state.interceptionDone = 0;
    g_ball.state.carriedFrames = 0;
    b.flags &= ~BALL_SCORED;
    if ((type == 1 || type == 3) && shootout) {
        int32_t *cursor = AI_getState()->setPieceCursor;
        cursor[0] = b.pos.x, cursor[1] = b.pos.y, cursor[2] = b.pos.z;
    }
}

void BALL_setAtFeet(int32_t on)
{
    MatchBall &b = g_ball.ball;
    b.flags = on ? b.flags | BALL_AT_FEET : b.flags & ~BALL_AT_FEET;
}

void BALL_take(MatchPlayer *player, int32_t atFeet)
{
    MatchBall &b = g_ball.ball;
    raisePlayerEvent(51, player);
    b.flags &= ~(BALL_WALL | BALL_AT_FEET);
    if (atFeet)
        b.flags |= BALL_AT_FEET;
    // The owner taking the ball again raises the event and updates the at-feet flag, but leaves
    // history and possession counts alone.
    if (player == b.owner)
        return;
    b.possessionTick = AI_getTickCount();
    PLAYER_checkOffside(player);
    MatchPlayer *old = b.owner;
    if (old) {
        b.prevOwner2 = b.prevOwner;
        b.prevOwner = old;
        // Must precede the receiver clearing below: if the old owner is an opposing keeper and his
        // team's receiver, clearing first would make him hand on.
        keeperReleased(old);
        if (b.handHolder == old)
            b.handHolder = nullptr;
    } else if (player == b.prevOwner) {
        // A player who regains his own loose ball is taken out of the history, so he is not both
        // owner and previous owner. With A released after B, prevOwner is A; when A takes it
        // again, prevOwner is B.
        b.prevOwner = b.prevOwner2;
    }
    b.owner = player;
    possessionTaken();
    // The restart's taker may play the ball again once another player has.
    MatchStateBlock *state = AI_getState();
    if (state->takerOfRecord && state->takerOfRecord != player)
        state->takerOfRecord = nullptr;

    MatchTeam *team = player->team;
    MatchTeam *other = otherTeam(team);
    team->ballHolder = player;
    other->pendingReceiver = nullptr;
    other->passReceiver = nullptr;
    if (team->passReceiver == player)
        team->passReceiver = nullptr;
    // A pending pass survives only when an outfield team-mate other than its receiver takes the
    // ball; the receiver himself or the goalkeeper ends it.
    bool passToAnother = team->pendingReceiver && team->pendingReceiver != player;
    if (!(passToAnother && player->position != 0))
        team->pendingReceiver = nullptr;
    TEAMAI_setAttackingSide(player, 1);
}

void BALL_noteTouch(MatchPlayer *player)
{
    MatchBall &b = g_ball.ball;
    // Skipping a repeated touch keeps one player from filling both history places and pushing out
    // the one before him.
    if (!player || b.owner || b.prevOwner == player)
        return;
    b.prevOwner2 = b.prevOwner;
    b.prevOwner = player;
}

void BALL_release(MatchPlayer *player)
{
    MatchBall &b = g_ball.ball;
    // The null test is needed because a null player would match the null owner of a loose ball.
    if (!player || player != b.owner)
        return;
    raisePlayerEvent(52, player);
    b.prevOwner2 = b.prevOwner;
    b.prevOwner = b.owner;
    b.owner = nullptr;
    b.flags &= ~BALL_AT_FEET;
    possessionEnded(player);
    keeperReleased(player);
    if (b.handHolder == player)
        b.handHolder = nullptr;
    // Only a receiver who is the releasing player himself stays chosen.
    if (player->team->passReceiver != player)
        player->team->passReceiver = nullptr;
    TEAMAI_setAttackingSide(player, 0);
}

void BALL_followHand(const int32_t *point)
{
    MatchBall &b = g_ball.ball;
    MatchPlayer *current = AI_getState()->currentPlayer;
    // Once BALL_IN_HANDS is set, further hand points are ignored until the flag is cleared.
    if (!current || current != b.owner || current != b.handHolder || (b.flags & BALL_IN_HANDS))
        return;
    // A hand below the ground is raised to height 0. Only pos moves here; pos16 stays, and
    // BALL_predictCarried spreads the way from it to handPoint over the frame's ticks.
    b.handPoint = {point[0], point[1] < 0 ? 0 : point[1], point[2]};
    b.flags |= BALL_IN_HANDS;
    b.pos = wholeOf(b.handPoint);
}
