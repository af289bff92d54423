// The kick target choice: every kick kind's target (an aim point in the
// goal, a receiver and his lead, an open point or a clearance), the kind's
// length range, launch pair and peak, and the planning of the kick at once
// or for its contact frame.
#include "game/match/player/kicktarget.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/kick.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/kickaim.h"
#include "game/match/pitch.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/aiming.h"
#include "game/match/team.h"
#include "game/motion/animsteer.h"
#include "game/sim/draws.h"

#include <algorithm>
#include <cstdlib>

using decide::at;
using decide::attackedLine;
using decide::fold;
using decide::headingTo;
using decide::pitch;

namespace {

constexpr int32_t kNear = 320; // a kicker this near the ball kicks from it
constexpr uint32_t kPhaseThrowIn = 1;
constexpr uint32_t kPhaseCorner = 2;
constexpr uint32_t kPhaseFreeKick = 5;
constexpr uint32_t kStateThrowIn = 386;
constexpr uint32_t kStatePenalty = 389;
constexpr uint32_t kStateShootout = 391;

// Indexed by team side and stick direction, giving a point of the aim grid. The two sides have the
// same columns with top and bottom rows exchanged: direction 2 picks point 8 for side 0 and point
// 2 for side 1.
constexpr int32_t kStickAim[2][9] = {{4, 5, 8, 7, 6, 3, 0, 1, 2}, {4, 5, 2, 1, 0, 3, 6, 7, 8}};
// By the sign of the kicker's z: positive, negative.
constexpr int32_t kPenaltyAim[2][9] = {{4, 1, 2, 5, 8, 7, 6, 3, 0}, {4, 1, 0, 3, 6, 7, 8, 5, 2}};
// The grid is numbered by rows from the top, so 0, 3 and 6 stand inside the post at negative x and
// 2, 5 and 8 inside the other.
constexpr int32_t kPostColumns[6] = {0, 3, 6, 2, 5, 8};
constexpr int32_t kCentreColumn[3] = {1, 4, 7};
constexpr int32_t kLeadFactors[4] = {65536, 58982, 49152, 36045}; // 1.0, 0.9, 0.75, 0.55

// Shared by the whole kick choice, so one choice must finish before the next begins. KICK_prepare
// sets the shot note for most pass kinds, KICK_chooseReceiver may turn it into a shot, and
// KICK_prepare reads it back.
struct KickTargetState {
    GamePoint aim[KICK_AIM_POINTS];
    int32_t deferred; // the immediate-kick flag: the kick is stored for its contact frame
    int32_t shotNote;
    MatchPlayer *setPieceReceiver;
    KickResult last;
};
KickTargetState g_kt;

// low and high bound the kick's length, with high 0 meaning no upper bound. The usual peak is
// peakBase plus the length divided by peakDivisor.
struct KindRow {
    int32_t low, high;
    uint32_t style, kickClass;
    int32_t peakBase, peakDivisor;
};

// His attacking third and his own half by where he stands.
bool inAttackingThird(const MatchPlayer *p)
{
    return decide::inAttackingThird(p->team, at(p).z);
}

bool inOwnHalf(const MatchPlayer *p)
{
    return decide::inOwnHalf(p->team, at(p).z);
}

// Decides where the kick is measured from: the ball itself up to and including 320 units,
// otherwise the kicker's own position.
bool nearBall(const MatchPlayer *p)
{
    const GamePoint &b = MATCH_getBall()->pos, &q = at(p);
    return FX_octDistance(b.x - q.x, b.z - q.z) <= kNear;
}

void setVector(GameDelta *v, int32_t dx, int32_t dz)
{
    v->dx = dx;
    v->dz = dz;
    v->distance = FX_octDistance(dx, dz);
}

// The vector rebuilt with a new length along its heading.
void setLength(GameDelta *v, int32_t length)
{
    // The heading must be read before dx and dz are overwritten. A zero vector has no direction to
    // keep, so the caller leaves such vectors alone.
    int32_t heading = FIX_atan2(v->dx, v->dz);
    GamePoint d;
    FX_polarDelta(length, heading, &d);
    v->dx = d.x;
    v->dz = d.z;
    v->distance = length;
}

int32_t peakDivisor(int32_t ratio, int32_t crossFactor)
{
    // crossFactor is 16.16 fixed point, and the product is widened to 64 bits before the shift. A
    // ratio of 20 with a factor of 32768 gives 10, and the smaller divisor means a higher peak.
    return (int32_t)(((int64_t)ratio * crossFactor) >> 16);
}

void raiseLastToucher()
{
    int32_t payload[6] = {MATCH_playerIndex(BALL_lastToucher())};
    EVENT_raise(62, payload);
}

// The three rows that depend on the kicker or the tuning; the rest are fixed.
KindRow rowOf(const MatchPlayer *k, int32_t kind, int32_t length)
{
    const KickTuning *tuning = KICK_getTuning();
    int32_t lob = tuning->lobPeakRatio, cross = tuning->crossPeakRatio;
    switch (kind) {
    case 0:
    case 1:
        return {384, 1280, 1, 1, 160, 10};
    case 2:
    case 5:
    case 8:
    case 23:
        return {192, 1440, 0, 2, 0, 32};
    case 3:
        return {0, 0, 1, 1, 160, 3};
    case 6:
    case 19:
    case 22:
        return {480, 2160, 2, 3, 16, 64};
    case 9: {
        // The upper limit is half the wanted length, held between 320 and 1600: a length of 2000
        // is cut to 1000, one of 500 to 320. The length passed in must therefore be the one before
        // clamping.
        int32_t high = length >= 3200 ? 1600 : length / 2 <= 320 ? 320 : length / 2;
        return {320, high, 4, 6, 0, 0};
    }
    case 10:
    case 11:
        return {384, 4800, 4, 6, 160, lob};
    case 12:
        return {320, 1920, 4, 6, 48, 50};
    case 13:
        return {240, 2400, 6, 4, 240, 25};
    case 14:
        return {80, 800, 6, 4, 0, 0};
    case 15:
        return {240, 1680, 6, 4, 24, 64};
    case 16:
    case 17:
    case 18:
        return {320, 1920, 5, 5, 120, 64};
    case 20:
    case 21:
        return {384, 4800, inAttackingThird(k) ? 7u : 1u, 1, 192, peakDivisor(cross, k->crossFactor)};
    case 26:
        return {192, 1600, 11, 9, 128, 24};
    case 4:
    case 7:
        return {384, 4800, 1, 1, 192, peakDivisor(lob, k->crossFactor)};
    default:
        return {384, 4800, 1, 1, 192, lob};
    }
}

// The kinds listed keep the peak set while the target was chosen. For 9 and 14 that value is a
// speed, and the height formula would destroy it.
bool keepsStepOnePeak(int32_t kind)
{
    switch (kind) {
    case 6:
    case 19:
    case 14:
    case 9:
    case 2:
    case 18:
    case 15:
    case 12:
        return true;
    default:
        return false;
    }
}

// The aim point's goal z: on the goal line, or beyond it for a kicker
// standing at the mouth.
int32_t goalZ(const MatchPlayer *k)
{
    const GamePoint &q = at(k);
    const PitchGeometry &g = pitch();
    int32_t line = attackedLine(k->team);
    // Close to the mouth the aim moves with the kicker, 160 units past him. At exactly 160 units
    // short this is the goal line itself; on or behind the line it keeps the aim ahead of him
    // instead of at his feet or behind.
    if (std::abs(q.z - line) <= 160 && std::abs(q.x) <= g.goalHalfWidth + 80 && !inOwnHalf(k))
        return q.z + (line > 0 ? 160 : -160);
    return line;
}

// Spreads a user's shot away from the goal's centre when the power bar is completely full; with
// less charge the aim stays as chosen.
void widen(const MatchPlayer *k, const GamePoint &from, int32_t point, GamePoint *aim)
{
    if (!CTRL_powerBarActive(k->team->index))
        return;
    int32_t charge = CTRL_getPowerBar(k->team->index);
    // The spread grows with distance from the goal line, starting 480 units out. A ball 1000 units
    // from the line gives 520 / 960, or about 0.54.
    int32_t r = FIX_div(std::clamp(pitch().halfLength - std::abs(from.z) - 480, 0, 2160), 960);
    if (r < 26214)
        r = r >= (int32_t)(RNG_next() % 26214) ? 26214 : 0;
    if (charge != 65536)
        return;
    // Point 1, top centre, starts from 1.2 instead of 1.0. With a spread of 0.54 a post aim is
    // scaled by 1.54, which can carry it outside the goal. Centre points have x 0, so scaling
    // cannot move them sideways.
    int32_t factor = (point == 1 ? 78643 : 65536) + r;
    aim->x = FX_mul(aim->x, factor);
    if (point != 4 && point != 7)
        aim->y = FX_mul(aim->y, factor);
}

} // namespace

// Must run before a target is chosen, since the grid is zero until then. It needs the pitch
// geometry to be set up, and also clears the set piece receiver.
void KICK_initAimPoints()
{
    g_kt.shotNote = KICK_SHOT_ALLOWED;
    g_kt.setPieceReceiver = nullptr;
    const PitchGeometry &g = pitch();
    int32_t half = g.goalWidth / 2;
    // With a goal 320 wide and a crossbar at 112, the columns lie at -128, 0 and 128 and the rows
    // at 96, 56 and 0, so point 5 is (128, 56). The z is left 0 and filled in by the aiming
    // functions.
    const int32_t xs[3] = {32 - half, 0, half - 32};
    const int32_t ys[3] = {g.crossbarHeight - 16, g.crossbarHeight / 2, 0};
    for (int32_t row = 0; row < 3; row++)
        for (int32_t col = 0; col < 3; col++)
            g_kt.aim[row * 3 + col] = {xs[col], ys[row], 0};
}

const GamePoint *KICK_getAimPoints()
{
    return g_kt.aim;
}

// Points at shared storage that the next KICK_prepare overwrites; a caller that needs the result
// longer must copy it.
const KickResult *KICK_lastResult()
{
    return &g_kt.last;
}

int32_t KICK_getShotNote()
{
    return g_kt.shotNote;
}

// The receiver stays set until it is replaced or the aim points are initialised again.
// KICK_prepare uses it for kind 26.
void KICK_setSetPieceReceiver(MatchPlayer *receiver)
{
    g_kt.setPieceReceiver = receiver;
}

MatchPlayer *KICK_getSetPieceReceiver()
{
    return g_kt.setPieceReceiver;
}

// A user's stick picks the point. Otherwise one kick in eight goes to the centre column, and the
// rest either go away from an off-centre keeper or to a random post point.
void KICK_aimPenalty(MatchPlayer *k, GameDelta *vector, int32_t *peak, int32_t *height)
{
    const MatchBall *ball = MATCH_getBall();
    const PitchGeometry &g = pitch();
    GamePoint aim;
    if (k->controller) {
        // A direction above 8 is treated as no direction, which the table maps to point 4, the
        // middle of the goal.
        uint32_t dir = k->controller->direction > 8 ? 0 : k->controller->direction;
        aim = g_kt.aim[kPenaltyAim[at(k).z >= 0 ? 0 : 1][dir]];
    } else if ((RNG_next() & 7) == 0) {
        aim = g_kt.aim[kCentreColumn[RNG_next() % 3]];
    } else {
        MatchPlayer *keeper = k->team->opponent->goalkeeper;
        int32_t kx = keeper ? at(keeper).x : 0;
        // The farther the keeper stands from the centre, the likelier the other side is chosen: at
        // 64 units 31 of the 64 draws exceed 32. The first test also keeps a keeper at x 0, or a
        // missing one, from causing a division by zero.
        if (std::abs(kx) >= 32 && (int32_t)(RNG_next() % (uint32_t)std::abs(kx)) > 32) {
            int32_t post = g.goalWidth / 2 - 32;
            aim.x = kx > 0 ? -post : post;
            // Half of these kicks go at middle height, three eighths along the ground and one
            // eighth just under the crossbar.
            aim.y = (RNG_next() & 1) ? g.crossbarHeight / 2 : (RNG_next() & 3) ? 0 : g.crossbarHeight - 16;
        } else {
            aim = g_kt.aim[kPostColumns[RNG_next() % 6]];
        }
    }
    aim.z = ball->pos.z >= 0 ? g.halfLength : -g.halfLength;
    setVector(vector, aim.x - ball->pos.x, aim.z - ball->pos.z);
    *peak = -1;
    *height = std::max(aim.y, 0);
}

// Picks a grid point and turns it into a vector from the ball or the kicker. Mode 3 raises the
// shot, 4 lengthens it and 5 lowers the ground row; the other modes leave the point unchanged
// apart from the spread.
void KICK_aimShot(MatchPlayer *k, GameDelta *vector, int32_t *peak, int32_t *height, int32_t mode)
{
    raiseLastToucher();
    if (k->state == kStatePenalty || k->state == kStateShootout) {
        KICK_aimPenalty(k, vector, peak, height);
        return;
    }
    const GamePoint from = nearBall(k) ? MATCH_getBall()->pos : at(k);
    int32_t point;
    // Without a usable stick direction, 101 of 128 draws choose a point beside a post and the rest
    // the centre column.
    if (k->controller && k->controller->direction != 0 && k->controller->direction <= 8)
        point = kStickAim[k->team->side & 1][k->controller->direction];
    else if ((RNG_next() & 127) < 101)
        point = kPostColumns[RNG_next() % 6];
    else
        point = kCentreColumn[RNG_next() % 3];
    GamePoint aim = g_kt.aim[point];
    aim.z = goalZ(k);
    // The bottom row has height 0, so this puts the target 80 to 319 units below the ground. It
    // comes before widen, which scales the height as well.
    if (mode == 5 && point >= 6)
        aim.y -= 80 + (int32_t)(RNG_next() % 240);
    widen(k, from, point, &aim);
    setVector(vector, aim.x - from.x, aim.z - from.z);
    *height = aim.y;
    *peak = -1;
    // The peak rises with distance: height 128 and distance 1600 give 128 + 100 = 228, within the
    // limits of 160 and 400.
    if (mode == 3) {
        *height = std::max(aim.y, 128);
        *peak = std::clamp(*height + vector->distance / 16, 160, 400);
    }
    // Stretching the vector by 7/4 puts the target beyond the goal line in the same direction, so
    // 800 units become 1400. The height is not scaled.
    if (mode == 4)
        setVector(vector, vector->dx * 7 / 4, vector->dz * 7 / 4);
}

void KICK_clearance(MatchPlayer *k, GameDelta *vector, int32_t *peak, int32_t *height)
{
    int32_t z = at(k).z;
    // The ball is sent straight along z toward the opposite half: from z -700 the vector leads to
    // 1220. The side is taken from where the kicker stands, not from his team.
    setVector(vector, 0, z < 0 ? 1920 : -1920);
    *height = 240;
    *peak = 480;
}

MatchPlayer *KICK_findReceiver(MatchPlayer *k, int32_t mode, int32_t *heading, int32_t targetLength)
{
    int32_t h = decide::facing(k);
    if (k->controller) {
        int32_t setPiece = 0;
        // A deferred kick uses the heading stored when it was first aimed, so later stick movement
        // does not change it. Otherwise the stick's heading is taken, and the facing remains if
        // there is none.
        if (g_kt.deferred && k->aimHeading != KICK_NO_AIM)
            h = k->aimHeading;
        else if (SETPLAY_getAimHeading(k->controller, &setPiece))
            h = setPiece;
        k->aimHeading = h;
    }
    *heading = h;
    const MatchBall *ball = MATCH_getBall();
    GamePoint origin = ball->pos;
    // For a breakaway runner the search starts at the ball's bounce point, except in modes 1, 2
    // and 7.
    if (mode != 1 && mode != 2 && mode != 7 && k->team->breakawayRunner == k)
        origin = ball->bouncePoint;
    return PLAYER_findMateInDirection(&origin, k, h, k->team, (uint32_t)mode, targetLength);
}

// The length of a pass with no receiver. Kickers at position 0 and mode 2 have fixed lengths; the
// others depend on the room left to the pitch edge along the heading.
int32_t KICK_passLength(MatchPlayer *k, int32_t heading, int32_t mode)
{
    if (k->position == 0)
        return mode == 2 ? 1840 : 960;
    if (mode == 2)
        return 1600;
    const GamePoint &q = at(k);
    const PitchGeometry &g = pitch();
    int32_t s = 0, c = 0;
    FIX_sincos(heading, &s, &c);
    int32_t best = -1;
    if (s != 0) {
        int32_t edge = s > 0 ? g.halfWidth - q.x : -g.halfWidth - q.x;
        best = FIX_div(edge, s) >> 16;
    }
    if (c != 0) {
        int32_t edge = c > 0 ? g.halfLength - q.z : -g.halfLength - q.z;
        int32_t d = FIX_div(edge, c) >> 16;
        if (best < 0 || d < best)
            best = d;
    }
    if (best < 0)
        return 1152;
    if (best > 1760)
        return 1280;
    if (best < 545)
        return 960;
    return best - 448;
}

// Gives how far from the receiver, and in which direction, the ball should be aimed. The order of
// the branches matters: a throw-in overrides c, and c 0 returns without a lead.
void KICK_leadReceiver(MatchPlayer *k, MatchPlayer *r, int32_t c, int32_t m, int32_t *lead, int32_t *leadHeading)
{
    uint32_t phase = AI_getState()->phase;
    const GamePoint &rp = at(r), &kp = at(k);
    int32_t kr = FX_octDistance(rp.x - kp.x, rp.z - kp.z);
    int32_t running = r->actor ? ANIM_getTravelHeading(r->actor) : 0;
    *lead = 0;
    *leadHeading = 0;
    if (phase == kPhaseThrowIn) {
        *leadHeading = running;
        // Up to a speed of 2.0 he counts as standing and gets 32 units. A missing actor has speed
        // 0 and falls in this case too, so the reach is not asked of it.
        int32_t speed = r->actor ? ANIM_getMoveSpeed(r->actor) : 0;
        *lead = speed <= 2 * 65536 ? 32 : ANIM_reachAtSpeed(r->actor, running, 65, 0, 0);
    } else if (c == 0) {
        return;
    } else if (c == 3) {
        GamePoint run = MATCH_getPlayerActivePoint(r);
        *leadHeading = headingTo(rp, run);
        *lead = std::min(FX_octDistance(run.x - rp.x, run.z - rp.z), 480);
    } else if (c == 1 && (m == 1 || m == 7)) {
        int32_t gap = 0;
        // The lead points from a close opponent through the receiver, so the ball lands on his far
        // side. It is 0.15 of the gap, about 45 units for a gap of 300. With nobody within 320
        // units it follows his run by a tenth of the pass length.
        MatchPlayer *o = TEAM_nearestWithDistance(&rp, r->team->opponent, TEAM_NO_ID, &gap);
        if (o && gap <= 320) {
            *leadHeading = headingTo(at(o), rp);
            *lead = std::clamp(FX_mul(gap, 9830), 0, 320);
        } else {
            *leadHeading = running;
            *lead = FX_mul(kr, 6554);
        }
    } else if (phase == kPhaseFreeKick || phase == kPhaseCorner) {
        return;
    } else if (c == 2) {
        *leadHeading = r->actor ? ANIM_getFacing(r->actor) : 0;
        *lead = 32;
    } else {
        *leadHeading = r->team->side == 1 ? 512 : 0;
        // The lead toward the attacked goal shrinks as his run turns away from it, in steps of 128
        // heading units. At 1000 units from the kicker the base is 540; running 200 off the goal
        // direction takes factor 0.9, giving about 486.
        int32_t step = std::min(fold(running - *leadHeading) / 128, 3);
        int32_t base = std::clamp(240 + FX_mul(kr, 19661), 240, 960);
        *lead = std::max(FX_mul(base, kLeadFactors[step]), 160);
    }
    bool attacking = r->team->side == 1 ? rp.z < pitch().thirdLines[0] : rp.z > pitch().thirdLines[1];
    MatchPlayer *keeper = r->team->opponent->goalkeeper;
    if (attacking && keeper) {
        const GamePoint &kq = at(keeper);
        // a is the keeper's sideways offset and b his distance ahead. They are 64 bit because
        // their squares are summed below.
        int64_t a = kq.x - rp.x, b = r->team->side == 1 ? rp.z - kq.z : kq.z - rp.z;
        if (b >= 1) {
            // (a² + b²) / 2b is how far he can run straight at the goal line before the keeper is
            // equally near that point. With the keeper 600 units straight ahead it is 300, less 32
            // leaves 268. The test on b prevents division by zero and skips a keeper behind him.
            int32_t cap = std::max((int32_t)((b * b + a * a) / (2 * b)) - 32, 80);
            *lead = std::min(*lead, cap);
        }
    }
}

MatchPlayer *KICK_chooseReceiver(MatchPlayer *k, GameDelta *vector, int32_t m, int32_t c, int32_t crossFlag,
                                 MatchPlayer *forced)
{
    (void)crossFlag;
    MatchTeam *t = k->team;
    // Without a user, a team receiver other than the one passed in ends the choice; the vector is
    // left as the caller set it.
    if (!k->controller && t->forcedReceiver && t->forcedReceiver != forced)
        return nullptr;
    const MatchBall *ball = MATCH_getBall();
    int32_t aim = decide::facing(k);
    MatchPlayer *r = forced;
    if (!r) {
        r = KICK_findReceiver(k, m, &aim, 0);
        // A found receiver at position 0 gets the short lead along his facing instead of one away
        // from an opponent.
        if (r && r->position == 0 && c == 1)
            c = 2;
    }
    if (g_kt.shotNote == KICK_SHOT_ALLOWED && k->controller && inAttackingThird(k) && (c == 0 || c == 2)) {
        GamePoint goal = {0, 0, attackedLine(t)};
        int32_t g = headingTo(ball->pos, goal);
        int32_t q = r ? headingTo(ball->pos, at(r)) : 512;
        // A user's pass may become a shot when his aim lies nearer the goal's direction than the
        // receiver's: aim 20, goal 30 and receiver 60 differ by 10 and 40. Without a receiver he
        // must stand within 240 units of the centre.
        bool towardGoal = r ? fold(aim - g) < fold(aim - q) : std::abs(at(k).x) <= 240;
        int32_t toGoal = FX_octDistance(goal.x - ball->pos.x, goal.z - ball->pos.z);
        if (towardGoal && m == 0 && toGoal < 864 && fold(aim - g) <= 199) {
            // The null return leaves the vector unset; the note tells KICK_prepare to aim a shot
            // in its place.
            g_kt.shotNote = KICK_SHOT_INSTEAD;
            return nullptr;
        }
    }
    const PitchGeometry &g = pitch();
    GamePoint target;
    if (!r) {
        FX_offsetPolar(&at(k), KICK_passLength(k, aim, m), aim, &target);
    } else {
        int32_t lead = 0, heading = 0;
        KICK_leadReceiver(k, r, c, m, &lead, &heading);
        FX_offsetPolar(&at(r), lead, heading, &target);
        target.x = std::clamp(target.x, -(g.halfWidth - 80), g.halfWidth - 80);
        // With the ball within 80 units of an end line the target keeps the ball's z, so the pass
        // runs along that line. Elsewhere the target stays 80 units inside the pitch.
        if (std::abs(ball->pos.z) > g.halfLength - 80)
            target.z = ball->pos.z;
        else
            target.z = std::clamp(target.z, -(g.halfLength - 80), g.halfLength - 80);
    }
    setVector(vector, target.x - ball->pos.x, target.z - ball->pos.z);
    return r;
}

// Turns a kick kind into a planned kick: the kind chooses vector, height and receiver, its row
// bounds the length and sets the peak, and the outcome goes both to the stored result and to the
// player's request.
void KICK_prepare(MatchPlayer *k, int32_t kind, int32_t h)
{
    MatchTeam *t = k->team;
    KickResult &res = g_kt.last;
    res = KickResult{};
    res.type = KICKOP_TOWARD;
    GameDelta &v = res.vector;
    int32_t peak = 0, height = 0;
    MatchPlayer *receiver = nullptr;
    bool shot = false;
    switch (kind) {
    case 1:
    case 24:
        KICK_aimShot(k, &v, &peak, &height, 3);
        shot = true;
        break;
    case 2:
    case 23:
        KICK_aimShot(k, &v, &peak, &height, 4);
        shot = true;
        break;
    case 3: {
        // The kicker is his own receiver, with the target 48 units ahead of him. This kind also
        // skips the length limits below.
        receiver = k;
        height = 96;
        GamePoint d;
        FX_polarDelta(48, decide::facing(k), &d);
        setVector(&v, d.x, d.z);
        break;
    }
    case 4: case 5: case 7: case 8: case 9: case 10: case 11: case 13: case 14: case 16: case 17: case 20:
    case 21: {
        int32_t cls = (kind == 7 || kind == 8) ? 1 : (kind == 11 || kind == 20 || kind == 21) ? 3
                      : (kind == 9 || kind == 14)                                       ? 0
                                                                                        : 2;
        int32_t mode = 1;
        height = 76;
        if (kind == 5 || kind == 8 || kind == 9 || kind == 17) {
            mode = 0;
            height = 0;
        } else if (kind == 13 || kind == 14) {
            mode = 3;
            height = 0;
        } else if (kind == 11 || kind == 20 || kind == 21) {
            mode = 4;
        }
        // The barred kinds stay passes whatever the user aims at. Kinds 5 and 17, for example, can
        // come back from the receiver choice as shots.
        g_kt.shotNote = (kind == 9 || kind == 10 || kind == 11 || kind == 13 || kind == 14) ? KICK_SHOT_BARRED
                                                                                             : KICK_SHOT_ALLOWED;
        bool user = k->controller != nullptr;
        // A user's receiver is searched for along his aim; otherwise the team's forced receiver is
        // used if there is one.
        receiver = KICK_chooseReceiver(k, &v, mode, cls, user && (kind == 20 || kind == 21),
                                       user ? nullptr : t->forcedReceiver);
        if (g_kt.shotNote == KICK_SHOT_INSTEAD) {
            KICK_aimShot(k, &v, &peak, &height, 4);
            shot = true;
            receiver = nullptr;
        }
        break;
    }
    case 6:
    case 12:
    case 15:
    case 18:
    case 22:
        // In his own half these kinds become clearances, which do not count as shots.
        if (inOwnHalf(k))
            KICK_clearance(k, &v, &peak, &height);
        else
            KICK_aimShot(k, &v, &peak, &height, !k->controller ? 1 : (kind == 15 || kind == 18) ? 5 : 0);
        shot = !inOwnHalf(k);
        break;
    case 19:
        KICK_clearance(k, &v, &peak, &height);
        break;
    case 26:
        receiver = KICK_chooseReceiver(k, &v, 0, 0, 0, g_kt.setPieceReceiver);
        height = 76;
        break;
    default:
        break;
    }
    if (k->state == kStateThrowIn)
        height = 76;

    // The row is looked up with the unclamped distance, because the limit of kind 9 is derived
    // from it.
    KindRow row = rowOf(k, kind, v.distance);
    int32_t length = v.distance;
    if (kind == 9) {
        res.type = KICKOP_SHOOT_AT;
        // For this operation the peak carries a 16.16 speed taken from the length before clamping:
        // 2000 units give 31, while the length itself is later cut to 1000.
        peak = (length < 1088 ? 16 : std::max(16, length / 64)) << 16;
        height = 0;
    } else if (kind == 14) {
        res.type = KICKOP_SHOOT_AT;
        // The speed is 15 up to 320 units, 16 up to 2175 and a 128th of the length beyond that, so
        // 2176 gives 17.
        peak = (length < 321 ? 15 : length >= 2176 ? length / 128 : 16) << 16;
        height = -192;
    } else if (kind == 20 || kind == 21) {
        // The spin grows by 25 per unit between ball and goal line: 100 units give 2500, and from
        // 320 units on it stays at 8000.
        res.spin = std::min(25 * (pitch().halfLength - std::abs(MATCH_getBall()->pos.z)), 8000);
    }
    res.firstTime = kind == 13 || kind == 14 || kind == 15;
    if (kind != 3) {
        length = std::max(length, row.low);
        if (row.high > 0)
            length = std::min(length, row.high);
        // A zero vector is left alone even if the length was raised to the minimum, because it has
        // no direction to stretch.
        if (length != v.distance && (v.dx || v.dz))
            setLength(&v, length);
    }
    if (!keepsStepOnePeak(kind)) {
        int32_t base = row.peakBase, divisor = row.peakDivisor;
        peak = base;
        if (length != 0 && row.kickClass != 3) {
            if (row.kickClass >= 4 && row.kickClass <= 6) {
                // These three kinds rise from the height passed in: h 0 and length 1500 give 288 +
                // 100 = 388. The others in these classes keep the row's base with divisor 44, so
                // kind 16 at 880 units peaks at 140. Class 3 keeps the plain base.
                if (kind == 10 || kind == 11 || kind == 13) {
                    base = h + 288;
                    divisor = 15;
                } else {
                    divisor = 44;
                }
            }
            peak = divisor != 0 ? base + length / divisor : base;
        }
    }
    // The team's receiver must be set before planning, because the request takes its receiver from
    // there. A shot clears it so that no earlier receiver lingers.
    t->passReceiver = shot ? nullptr : receiver;
    res.receiver = t->passReceiver;
    const GamePoint from = nearBall(k) ? MATCH_getBall()->pos : at(k);
    res.target = {from.x + v.dx, height, from.z + v.dz};
    res.peak = peak;
    res.style = row.style;
    res.kickClass = row.kickClass;
    // A deferred kick already has its animation and contact frame, so just the operation and
    // target are replaced. Planning again would discard that timing.
    if (g_kt.deferred) {
        PLAYER_setKickOperation(k, res.type, 1, &res.target, res.peak, 0, res.spin);
    } else {
        GameDeltaHeading vh = {v.distance, v.dx, v.dz, FIX_atan2(v.dx, v.dz)};
        PLAYER_planKick(k, &vh, res.type, 1, &res.target, res.peak, 0, res.spin, res.kickClass, res.style);
    }
}

// The flag is up only during this call: it makes the receiver search reuse the stored heading and
// the end of KICK_prepare re-aim the stored kick. The heading is cleared last, so it cannot steer
// a later kick.
void KICK_prepareDeferred(MatchPlayer *k, int32_t kind, int32_t height)
{
    g_kt.deferred = 1;
    KICK_prepare(k, kind, height);
    g_kt.deferred = 0;
    k->aimHeading = KICK_NO_AIM;
}
