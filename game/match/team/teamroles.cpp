// What a change of phase gives a team: every player's behaviour, the
// set-piece taker and his partner, the free-kick wall; and the restart
// receivers, the team's cheer and the actors' sync that the restarts use.
#include "game/match/teamai.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/team/formation.h"
#include "game/match/team/teamaishare.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

namespace {

// Turns the current phase into jobs for the players. TEAMAI_assignRoles resets the team's
// leftovers, sends everyone toward formation targets, finds takers near the restart spot and then
// hands out states by phase, calling TEAMAI_formWall for the side defending a free kick.
// TEAMAI_pickReceivers separately fills the three receiver slots for throw-ins, corners, goal
// kicks and free kicks. The searches share PLAYERFLAG_RESERVED as a temporary mark against picking
// one player twice, so each function that sets it for a search has to take it off again.
enum : uint32_t {
    kStateKickoffTaker = 384,
    kStateKickoffPartner = 385,
    kStateThrowIn = 386,
    kStateCorner = 387,
    kStateFreeKick = 388,
    kStatePenalty = 389,
    kStateGoalKick = 390,
    kStateShootout = 391,
    kStateSetup = 392,
    kStateWall = 394,
    kStateGoal = 395,
    kStateCheer = 396,
};

// Entry numbers in the team sheet's taker list, two bytes apiece: the free-kick entry starts 4
// bytes after SHEET_TAKERS.
enum : int32_t { kTakerCornerA = 0, kTakerCornerB = 1, kTakerFreeKick = 2, kTakerPenalty = 3 };

constexpr uint32_t kUntouchable = 255;
constexpr int32_t kWallReach = 2400;
constexpr int32_t kWallDistance = 480;
constexpr int32_t kWallSpacing = 32;
constexpr int32_t kWallBoxMargin = 192;
constexpr int32_t kThrowInside = 576;
constexpr int32_t kThrowCorner = 480;
constexpr int32_t kCornerDepth = 480;
constexpr int32_t kFreeKickBehind = 160;

MatchStateBlock &B()
{
    return *AI_getState();
}

// A state change team AI makes: never for a player whose state or id is
// 255, and a pending kick request goes first.
void give(MatchPlayer *p, uint32_t state, uint32_t arg = 0, uint32_t arg2 = 0)
{
    if (!p || p->state == kUntouchable || p->id == kUntouchable)
        return;
    if (PLAYER_hasKickRequest(p))
        PLAYER_clearKickRequest(&p->kickRequest);
    PLAYER_setState(p, state, 0, 0, arg, arg2);
}

void everyone(MatchTeam *team, uint32_t state)
{
    for (uint32_t i = 0; i < TEAMAI_count(team); i++)
        give(team->players[i], state);
}

void reserve(MatchPlayer *p)
{
    p->playerFlags |= PLAYERFLAG_RESERVED;
}

void unreserve(MatchPlayer *p)
{
    p->playerFlags &= ~PLAYERFLAG_RESERVED;
}

// The player whose squad index a sheet taker entry names; with none and
// fewer than eleven on the pitch, the player nearest the spot.
MatchPlayer *sheetTaker(MatchTeam *team, int32_t entry, MatchPlayer *nearest)
{
    // The squad index is stored low byte first: bytes 44 and 1 give 44 + 256 = 300.
    uint32_t squad = (uint32_t)team->sheet[SHEET_TAKERS + 2 * entry] |
                     (uint32_t)team->sheet[SHEET_TAKERS + 2 * entry + 1] << 8;
    MatchPlayer *p = squad == TEAM_NO_ID ? nullptr : TEAM_playerById(team, squad);
    if (p)
        return p;
    // At full strength the result is null when the sheet names nobody who is found; give ignores
    // null, so callers pass it on unchecked.
    return team->onPitch < (uint32_t)MATCH_TEAM_PLAYERS ? nearest : nullptr;
}

// True for either team's goalkeeper; a caller that cares whose he is must compare the owner's team
// itself.
bool keeperHoldsBall()
{
    const MatchBall *b = MATCH_getBall();
    return b->owner && b->owner->position == 0 && b->handHolder == b->owner;
}

// Kick-off taker and partner: the two outfield players nearest the spot.
void takers(MatchTeam *team, const GamePoint &spot, MatchPlayer **t, MatchPlayer **t2)
{
    *t = TEAM_nearestOutfieldTo(&spot, team, TEAM_NO_ID);
    *t2 = nullptr;
    // With no outfield player left, anyone may take the kick and there is no partner.
    if (!*t) {
        int32_t unused;
        *t = TEAM_nearestAnyWithDistance(&spot, team, TEAM_NO_ID, &unused);
        return;
    }
    // The taker is reserved only for the length of the second search. A reservation he already had
    // belongs to someone else and must survive, hence the check before taking it off.
    bool wasReserved = ((*t)->playerFlags & PLAYERFLAG_RESERVED) != 0;
    reserve(*t);
    *t2 = TEAM_nearestOutfieldTo(&spot, team, TEAM_NO_ID);
    if (!wasReserved)
        unreserve(*t);
    if (!*t2)
        *t2 = TEAM_nearestFallback(&spot, team, (*t)->id);
}

// The hook mode is a field under a mask, so it is compared as a whole value and not tested as a
// single bit.
bool heldByScene(const MatchPlayer *p)
{
    return (p->flags & PFLAG_HOOK_MODE) == PFLAG_HOOK_B;
}

// The nearest available player to a point, reserved ones left out.
MatchPlayer *nearestFree(MatchTeam *team, const GamePoint &point)
{
    MatchPlayer *best = nullptr;
    int32_t bestDistance = TEAM_FAR;
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        if (!TEAMAI_available(p))
            continue;
        const GamePoint *at = MATCH_getPlayerIntPosition(p);
        int32_t d = FX_octDistanceNearest(point.x - at->x, point.z - at->z);
        // The strict comparison gives a tie to the earlier player in the team's list.
        if (d < bestDistance)
            best = p, bestDistance = d;
    }
    return best;
}

// Zero counts as positive, so a point on the centre line still gets a side and products with the
// result never collapse to 0.
int32_t sign(int32_t v)
{
    return v < 0 ? -1 : 1;
}

void raise112(MatchPlayer *p)
{
    // Only the first entry carries data; the other five are zero.
    int32_t payload[6] = {MATCH_playerIndex(p)};
    EVENT_raise(112, payload);
}

} // namespace

void TEAMAI_placeTeam(MatchTeam *team, uint32_t phase, int32_t place)
{
    if (phase == 8 && SETTINGS_getMatchType(SETTINGS_get()) == 1 && SETTINGS_getGameMode(SETTINGS_get()) == 3)
        return;
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        // Players held by a scene keep their place, and so does a goalkeeper already holding the
        // ball when phase 3 targets are used.
        if (heldByScene(p) || (phase == 3 && p->position == 0 && p->state == PS_KEEPER_HOLD))
            continue;
        GamePoint target;
        FORM_targetFor(phase, p, &target);
        if (place)
            PLAYER_place(p, &target, PLACE_HOLD);
        PLAYER_moveTo(p, &target);
    }
}

void TEAMAI_assignRoles(MatchTeam *team)
{
    if (TEAMAI_count(team) == 0)
        return;
    MatchStateBlock &b = B();
    const MatchBall *ball = MATCH_getBall();
    TEAMAI_clearMarkers(team);
    team->timedFlag = 0;
    team->timedFlagTicks = 0;
    b.restartNote = 0;
    uint32_t phase = b.phase;
    if (phase == PHASE_IN_PLAY) {
        // Only the local phase changes, and only the formation targets follow it: a ball in a
        // goalkeeper's hands uses the goal-kick layout, and a shootout overrides that with its
        // own. The switch below still reads b.phase.
        if (keeperHoldsBall())
            phase = 3;
        if (b.periodKind == PERIODKIND_SHOOTOUT)
            phase = 6;
    } else {
        team->trapHold = 0;
    }
    team->flags &= ~(TEAMFLAG_CELEBRATION | TEAMFLAG_RESTART_NOTE);
    // The players walk to their targets; putting them there at once is the
    // restarts' own business (the teams walk on at the start of a period).
    TEAMAI_placeTeam(team, phase, 0);

    const GamePoint spot = ball->restartSpot;
    MatchPlayer *k = TEAM_getGoalkeeper(team);
    MatchPlayer *t, *t2;
    takers(team, spot, &t, &t2);
    // Only the low bit of attackingTeam names the team.
    bool restartTeam = team->index == (b.attackingTeam & 1);
    // In each case the general state goes out first and the specialists' states after it; the
    // other way round, everyone would overwrite the taker or the goalkeeper.
    switch (b.phase) {
    case 0:
        everyone(team, PS_PLAY);
        if (restartTeam) {
            give(t, kStateKickoffTaker);
            if (team->onPitch > 1)
                give(t2, kStateKickoffPartner);
        }
        break;
    case 1:
        everyone(team, PS_FACE_BALL);
        if (restartTeam)
            give(t, kStateThrowIn);
        break;
    case 2:
        everyone(team, PS_FACE_BALL);
        // Diagonally opposite corners share an entry, because they lie on the same hand of
        // whichever team attacks there: (900, 1500) and (-900, -1500) both give a positive product
        // and entry 1. The product is widened to 64 bits so that it cannot overflow.
        if (restartTeam)
            give(sheetTaker(team, (int64_t)spot.x * spot.z > 0 ? kTakerCornerB : kTakerCornerA, t), kStateCorner);
        break;
    case 3:
        // Only the goalkeeper gets a state here; the others just walk to their targets.
        if (restartTeam && k)
            give(k, kStateGoalKick, 1, 1);
        break;
    case 4:
        everyone(team, PS_STAND);
        if (!restartTeam && k)
            give(k, PS_KEEPER_PENALTY);
        if (restartTeam)
            give(sheetTaker(team, kTakerPenalty, t), kStatePenalty);
        break;
    case 5:
        for (uint32_t i = 0; i < TEAMAI_count(team); i++)
            if (team->players[i]->position != 0)
                give(team->players[i], PS_STAND);
        if (!restartTeam) {
            TEAMAI_formWall(team);
        } else if (k && TEAMAI_inOwnHalf(team, spot.z) && PITCH_inPenaltyArea(&spot)) {
            give(k, kStateFreeKick);
        } else {
            give(sheetTaker(team, kTakerFreeKick, t), kStateFreeKick);
        }
        break;
    case 6:
        everyone(team, PS_STAND);
        if (!restartTeam && k)
            give(k, PS_KEEPER_PENALTY);
        if (restartTeam)
            give(REF_shootoutKicker(team), kStateShootout);
        break;
    case 8:
        for (uint32_t i = 0; i < TEAMAI_count(team); i++)
            if (team->players[i]->state == PS_KICK)
                give(team->players[i], PS_CHASE);
        break;
    case PHASE_IN_PLAY:
        // keeperHoldsBall comes first because it also proves that ball->owner is not null.
        if (keeperHoldsBall() && ball->owner->team == team && restartTeam && k)
            give(k, PS_KEEPER_HOLD);
        break;
    case 10:
        for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
            MatchPlayer *p = team->players[i];
            // Players in the states from PS_DIVE to PS_KNOCKED_ANIM, or in a challenge, are left
            // to finish. The range test relies on the numeric order of the states.
            if ((p->state < PS_DIVE || p->state > PS_KNOCKED_ANIM) && p->state != PS_CHALLENGE)
                give(p, PS_FACE_BALL);
        }
        break;
    case 12:
        everyone(team, kStateSetup);
        break;
    case 13:
    case 19:
        everyone(team, kStateGoal);
        break;
    case 14:
    case 15:
    case 16:
    case 17:
    case 21:
        everyone(team, kStateCheer);
        break;
    case 20:
        everyone(team, PS_FACE_BALL);
        break;
    default:
        break;
    }
}

// Builds the wall in three steps: a size chosen from the ball's position, a row of points starting
// on the line from ball to near post, then the nearest player for each point. Membership flags
// from an earlier wall are cleared first, even when the ball turns out to be too far away for a
// new one.
void TEAMAI_formWall(MatchTeam *team)
{
    MatchStateBlock &b = B();
    const PitchGeometry *pitch = PITCH_get();
    const GamePoint ball = MATCH_getBall()->pos;
    for (uint32_t i = 0; i < TEAMAI_count(team); i++)
        team->players[i]->playerFlags &= ~PLAYERFLAG_IN_WALL;
    bool positive = ball.x > 0;
    b.aiFlags = (b.aiFlags & ~AIFLAG_BALL_POSITIVE_X) | (positive ? (uint32_t)AIFLAG_BALL_POSITIVE_X : 0u);
    int32_t goalLine = TEAMAI_ownGoalLine(team);
    // The near post: the one on the ball's side of the pitch, with x = 0 counted as the negative
    // side.
    GamePoint post = {positive ? pitch->goalHalfWidth : -pitch->goalHalfWidth, 0, goalLine};
    if (FX_octDistance(post.x - ball.x, post.z - ball.z) > kWallReach)
        return;
    // Three players suffice from wide of the penalty area or close to the goal line, otherwise
    // four. With an area 1000 deep the limit is 808, so a central ball 800 out gets three and one
    // 900 out gets four.
    int32_t size = std::abs(ball.x) > pitch->penaltyAreaHalfWidth ||
                           std::abs(goalLine - ball.z) < pitch->penaltyAreaDepth - kWallBoxMargin
                       ? 3
                       : 4;
    int32_t heading = FIX_atan2(post.x - ball.x, post.z - ball.z);
    // A quarter turn (256) from the line to the post, on the side that makes the row run toward
    // the middle of the goal. With the goal at negative z and the ball at positive x, the heading
    // is near 512 and 768 points to negative x.
    int32_t across = positive == (team->side == 1) ? heading - 256 : heading + 256;
    GamePoint points[4];
    FX_offsetPolar(&ball, kWallDistance, heading, &points[0]);
    points[0].y = 0;
    // Points lie 32, 64 and 96 from the first, so a wall of four spans 96.
    for (int32_t m = 1; m < size; m++) {
        FX_offsetPolar(&points[0], kWallSpacing * m, across, &points[m]);
        points[m].y = 0;
    }
    // Slots 1 and 2 hold the two ends of the wall and slot 0 its midpoint.
    b.wall[1] = points[0];
    b.wall[2] = points[size - 1];
    b.wall[0] = {(points[0].x + points[size - 1].x) / 2, 0, (points[0].z + points[size - 1].z) / 2};
    MatchPlayer *members[4] = {};
    for (int32_t m = 0; m < size; m++) {
        // The points are filled from the near-post end, so when players run out it is the far end
        // that stays open. The stored wall points still describe the full width.
        MatchPlayer *p = TEAM_nearestAvailable(&points[m], team, TEAM_NO_ID, 0);
        if (!p)
            break;
        raise112(p);
        give(p, kStateWall);
        reserve(p);
        p->playerFlags |= PLAYERFLAG_IN_WALL;
        PLAYER_moveTo(p, &points[m]);
        members[m] = p;
    }
    // The reservations served only to keep one player from filling two points; PLAYERFLAG_IN_WALL
    // is what stays on the members.
    for (MatchPlayer *p : members)
        if (p)
            unreserve(p);
    b.aiFlags |= AIFLAG_WALL_FORMED;
}

void TEAMAI_clearReceivers(MatchTeam *team)
{
    for (MatchPlayer *&r : team->receivers)
        r = nullptr;
    // Runs over the whole squad array rather than TEAMAI_count, so players beyond the on-pitch
    // count lose their numbers too.
    for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        team->players[i]->receiverNumber = -1;
}

void TEAMAI_setReceiver(MatchTeam *team, MatchPlayer *p, int32_t slot)
{
    if (!p || slot < 0 || slot > 2)
        return;
    MatchPlayer *held = team->receivers[slot];
    int32_t own = p->receiverNumber;
    // A player who already has a slot swaps with the holder: moving from 2 to 0, he sends the
    // player in 0 to 2. If he already holds the slot, it is emptied here and refilled below.
    if (own >= 0 && own <= 2) {
        team->receivers[own] = held != p ? held : nullptr;
        if (held && held != p)
            held->receiverNumber = own;
    } else if (held) {
        held->receiverNumber = -1;
    }
    team->receivers[slot] = p;
    p->receiverNumber = slot;
}

// Picks up to three receivers by naming a point for each slot and taking the nearest eligible
// player. Ineligible players are reserved for the duration, and each pick is reserved in turn so
// that nobody fills two slots. Old receivers are replaced only at the end; in other phases the
// slots simply end up empty.
void TEAMAI_pickReceivers(MatchTeam *team)
{
    uint32_t phase = B().phase;
    const PitchGeometry *pitch = PITCH_get();
    MatchPlayer *taker = team->ballPlayer;
    const GamePoint ball = MATCH_getBall()->pos;
    const GamePoint from = taker ? *MATCH_getPlayerIntPosition(taker) : ball;
    int32_t attacked = -TEAMAI_ownGoalLine(team);
    int32_t dir = TEAMAI_dir(team);
    bool reserved[MATCH_TEAM_PLAYERS] = {};
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        // Out are the injured, the goalkeeper, the taker and, at a free kick, anyone more than 160
        // behind the ball.
        bool out = PLAYER_isInjured(p) || p->position == 0 || p == taker ||
                   (phase == 5 && TEAMAI_along(team, MATCH_getPlayerIntPosition(p)->z) <
                                      TEAMAI_along(team, ball.z) - kFreeKickBehind);
        if (out && !(p->playerFlags & PLAYERFLAG_RESERVED)) {
            reserve(p);
            // Records only the reservations made here, so that the clean-up leaves those set
            // elsewhere alone.
            reserved[i] = true;
        }
    }
    MatchPlayer *chosen[3] = {};
    auto pick = [&](int32_t slot, const GamePoint &point) {
        MatchPlayer *p = nearestFree(team, point);
        // If the search comes back with a reserved player the slot stays empty.
        if (p && !(p->playerFlags & PLAYERFLAG_RESERVED)) {
            chosen[slot] = p;
            reserve(p);
        }
    };
    if (phase == 1) {
        int32_t s = sign(from.x);
        // Throw-in: the first point is level with the thrower and 576 in from his touchline, the
        // second 576 from him toward the corner ahead, the third 576 toward the middle of the
        // attacked goal. Within 480 of that corner the second turns toward the centre of the pitch
        // instead.
        pick(0, {s * (pitch->halfWidth - kThrowInside), 0, from.z});
        GamePoint corner = {s * pitch->halfWidth, 0, attacked};
        GamePoint toward = FX_octDistance(corner.x - from.x, corner.z - from.z) <= kThrowCorner
                               ? GamePoint{0, 0, 0}
                               : corner;
        GamePoint p2;
        FX_offsetPolar(&from, kThrowInside, FIX_atan2(toward.x - from.x, toward.z - from.z), &p2);
        pick(1, {p2.x, 0, p2.z});
        GamePoint p3;
        FX_offsetPolar(&from, kThrowInside, FIX_atan2(-from.x, attacked - from.z), &p3);
        pick(2, {p3.x, 0, p3.z});
    } else if (phase == 2) {
        // Corner: from x = 900 with a goal half-width of 100, the first point is level with the
        // far post at -100 and the second with the near post at 100, both 480 out from the goal
        // line; the third is central, at the edge of the penalty area.
        int32_t far = -sign(from.x) * pitch->goalHalfWidth;
        int32_t z = attacked - dir * kCornerDepth;
        pick(0, {far, 0, z});
        pick(1, {-far, 0, z});
        pick(2, {0, 0, attacked - dir * pitch->penaltyAreaDepth});
    } else if (phase == 3 || phase == 5) {
        int32_t k = phase == 5 ? 720 : 960;
        // The first receiver is the nearest to the ball, and the other two points are measured
        // from where he stands, or from the ball if no one was picked.
        pick(0, ball);
        GamePoint r1 = chosen[0] ? *MATCH_getPlayerIntPosition(chosen[0]) : ball;
        int32_t z = r1.z + dir * k;
        if (TEAMAI_along(team, z) > pitch->halfLength)
            z = attacked;
        int32_t s = sign(r1.x);
        // Half the way to the touchline on his side, capped at k: with a half-width of 1000 and
        // r1.x at 200, dx is 400 and x becomes 600.
        int32_t dx = (s * pitch->halfWidth - r1.x) / 2;
        if (std::abs(dx) > k)
            dx = dx < 0 ? -k : k;
        int32_t x = r1.x + dx;
        pick(1, {x, 0, z});
        // Halfway from the second point to the middle of the attacked goal: (600, 400) with the
        // goal line at 1600 gives (300, 1000).
        pick(2, {x / 2, 0, (z + attacked) / 2});
    }
    for (uint32_t i = 0; i < TEAMAI_count(team); i++)
        if (reserved[i])
            unreserve(team->players[i]);
    // Safe to clear outright, since pick accepts only players who were not reserved before.
    for (MatchPlayer *p : chosen)
        if (p)
            unreserve(p);
    TEAMAI_clearReceivers(team);
    for (int32_t slot = 0; slot < 3; slot++)
        if (chosen[slot]) {
            team->receivers[slot] = chosen[slot];
            chosen[slot]->receiverNumber = slot;
        }
}

void TEAMAI_playCheer(MatchTeam *team, int32_t animation, int32_t keeperAnimation)
{
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        if (p->actor)
            ANIM_playKeepHeading(p->actor, p->position == 0 ? keeperAnimation : animation, nullptr, 0, 0);
    }
}

void TEAMAI_syncActors(MatchTeam *team)
{
    for (uint32_t i = 0; i < TEAMAI_count(team); i++) {
        MatchPlayer *p = team->players[i];
        // The actor is teleported to the whole-number position it already has, so it does not
        // visibly change place.
        if (p->actor)
            ANIM_teleport(p->actor, ANIM_getIntPosition(p->actor));
    }
}
