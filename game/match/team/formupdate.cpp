// The team shape each tick: the reference points derived from the ball and
// its owner, the possessing team, every slot's grid target, the kick-off,
// throw-in, corner and penalty shapes, and one player's target for a
// restart. The marking pass is formmark.cpp.
#include "game/match/team/formation.h"
#include "game/match/team/formshape.h"

#include "engine/math/fix.h"
#include "engine/math/fmath.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/player/offside.h"
#include "game/match/pitch.h"
#include "game/match/team.h"

#include <cstdlib>
#include <cstring>

namespace {

// 1.0 in the 16.16 fixed point that the shares, cell fractions and grid points below are held in.
constexpr int32_t kOne = 0x10000;
constexpr int32_t kUnit = 32; // a block byte's unit
constexpr uint32_t kKeeperHoldState = 513;
constexpr uint32_t kChaserRunState = 777;
constexpr int32_t kFreeKickAhead = 2400;
constexpr int32_t kFreeKickNear = 2880;
// With the two distances above it makes the free-kick reference continuous: a ball exactly 2880
// from the goal line gives 2880 - 2400 = 480 in front of it by either rule, so changing one of the
// three alone makes the shape jump.
constexpr int32_t kFreeKickInFront = 480;
constexpr int32_t kFreeKickShare = 19661; // 0.3
constexpr int32_t kLineStep = 160;
constexpr int32_t kStableDistance = 160;
constexpr int32_t kThrowInShare = 49152; // 0.75
// Indexed by the low two bits of the role class; class 0 never gets here because outfield() drops
// it.
constexpr int32_t kCornerShares[4] = {kOne, 62259, 39322, 52429}; // 1.0, 0.95, 0.6, 0.8
constexpr int32_t kPenaltyPoints = 6;
constexpr int32_t kPenaltyLeaveOut = 4;
constexpr int32_t kSpotDistance = 576;
constexpr int32_t kArcRadius = 720;
constexpr int32_t kArcHalfWidth = 240;
// The penalty shape for a penalty at the positive-z goal, by falling x: the
// defending team's points, then the other team's.
constexpr int32_t kPenaltyDefending[kPenaltyPoints][2] = {{1107, 2425}, {952, 1904},  {430, 1894},
                                                          {-155, 1849}, {-750, 1904}, {-1107, 2480}};
constexpr int32_t kPenaltyAttacking[kPenaltyPoints][2] = {{1107, 2325}, {1107, 2050}, {530, 1904},
                                                          {-256, 1867}, {-677, 1904}, {-1089, 2389}};

FormShapeState &S()
{
    return *FORM_getState();
}

MatchStateBlock &B()
{
    return *AI_getState();
}

// A 16.16 product to the nearest step: bit 15, the highest one shifted out, is added back, so
// halves go up (0.5 of a step becomes 1, -0.5 becomes 0). The 64-bit product leaves room for
// cross() on whole-pitch coordinates.
int64_t mulRound(int64_t a, int64_t b)
{
    int64_t p = a * b;
    return (p >> 16) + ((p >> 15) & 1);
}

int32_t toWhole(int64_t v)
{
    return (int32_t)((v + 0x8000) >> 16);
}

int32_t clampTo(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

// +1 for a team that attacks the goal at positive z.
int32_t attackSign(const MatchTeam *team)
{
    // Side 1 defends the goal at positive z and so attacks toward negative z; the restart and
    // penalty code below relies on the same convention.
    return team->side == 1 ? -1 : 1;
}

// The ball as the shape reads it: while it flies, the point its predicted
// flight has for now; else where it is.
GamePoint ballPoint()
{
    const MatchBall *ball = MATCH_getBall();
    GamePoint p = ball->pos;
    int32_t ahead = 0;
    uint32_t flags = 0;
    if (!(ball->path.pathFlags & BALL_PATH_AT_REST))
        BALL_pathPointAt(ball->ticksPlayed, &p, &ahead, &flags);
    p.y = 0;
    return p;
}

bool keeperHolds(const MatchPlayer *owner)
{
    // A null owner must answer false here, as deriveReference reads owner->team straight after a
    // true answer.
    if (!owner || owner->position != 0)
        return false;
    const MatchBall *ball = MATCH_getBall();
    return owner->state == kKeeperHoldState || ball->handHolder == owner || (ball->flags & BALL_IN_HANDS);
}

GamePoint playerPoint(MatchPlayer *p)
{
    GamePoint point = *MATCH_getPlayerIntPosition(p);
    point.y = 0;
    return point;
}

// The cell and the fraction (16.16) of a coordinate along a grid axis.
void cellOf(int32_t v, int32_t half, int32_t cell, int32_t *index, int32_t *fraction)
{
    // The axis runs from -half to half, so adding half starts it at 0. With half 2832 and a cell
    // of 1416.0, v = 708 lies 3540 along: cell 2 begins at 2832, the rest is 708, and the fraction
    // is 0.5.
    int64_t along = (int64_t)(v + half) << 16;
    // A point before the first edge takes the first grid points, and a cell size that is still
    // zero never reaches the division.
    if (along < 0 || cell <= 0) {
        *index = 0;
        *fraction = 0;
        return;
    }
    int64_t i = along / cell;
    // Five points make four cells. At or past the far edge the answer is the end of cell 3, not
    // the start of cell 4, so that the caller's index + 1 stays inside the grid.
    if (i >= 4) {
        *index = 3;
        *fraction = kOne;
        return;
    }
    *index = (int32_t)i;
    *fraction = (int32_t)(((along - i * cell) << 16) / cell);
}

struct Point16 {
    int64_t x, z;
};

Point16 gridPoint(const uint8_t *grid, int32_t r, int32_t c)
{
    // Rows run along z and columns along x, five two-byte points to a row: row 1, column 2 starts
    // at byte 14. The cast to int8_t keeps the sign, so a byte of 253 is -3 and gives -96 units.
    const uint8_t *cell = grid + 10 * r + 2 * c;
    return {(int64_t)(int8_t)cell[0] * kUnit * kOne, (int64_t)(int8_t)cell[1] * kUnit * kOne};
}

// t is not limited to 0..1; FORM_gridTarget may pass a value outside it, which continues the line
// past a or b.
Point16 lerp(const Point16 &a, const Point16 &b, int32_t t)
{
    return {a.x + mulRound(t, b.x - a.x), a.z + mulRound(t, b.z - a.z)};
}

int64_t cross(const Point16 &a, const Point16 &b)
{
    return mulRound(a.x, b.z) - mulRound(a.z, b.x);
}

void place(GamePoint *target, int32_t x, int32_t z)
{
    target->x = x;
    target->y = 0;
    target->z = z;
}

// Step 4 of the reference points: the possessing team's point, in play, goes
// toward the goal it attacks by its line height and its pressing.
void pushPossessing(GamePoint *points)
{
    // FORM_NO_TEAM is 2, so this test also keeps the index below within the two teams.
    uint32_t t = S().possessingTeam;
    if (t > 1)
        return;
    MatchTeam *team = MATCH_getTeam(t);
    const uint8_t *set = team->sheet + SHEET_SETS + S().teams[t].activeSet * SHEET_SET_BYTES;
    // A height above 4 counts as 2, the middle one, which adds nothing; 0 adds 320 toward the
    // attacked goal and 4 takes 320 away.
    int32_t height = set[SET_LINE_HEIGHT] > 4 ? 2 : set[SET_LINE_HEIGHT];
    // The unsigned difference stays right when the tick counter wraps.
    int32_t ticks = (int32_t)(B().tickCount - S().possessionTick);
    int32_t press = 0;
    // Pressing 0 holds 1440 for the first 60 ticks of possession, then loses 4 a tick until it
    // reaches -160 at tick 460. Pressing 1 works the other way, gaining 1 a tick up to 480; other
    // values add nothing.
    if (set[SET_PRESSING] == 0)
        press = clampTo(1680 - 4 * ticks, -160, 1440);
    else if (set[SET_PRESSING] == 1)
        press = clampTo(ticks, 0, 480);
    // A running chaser sets a floor of 960 under the press and never lowers a larger one.
    if (team->chaser && team->chaser->state == kChaserRunState && press < 960)
        press = 960;
    points[t].z += attackSign(team) * ((2 - height) * kLineStep + press);
}

// The reference points for a restart kind (or the phase), and the player who
// drives them.
void deriveReference(uint32_t kind, GamePoint *points, MatchPlayer **player)
{
    const MatchBall *ball = MATCH_getBall();
    const PitchGeometry *pitch = PITCH_get();
    MatchPlayer *owner = ball->owner;
    *player = nullptr;
    // Tested before the other kinds, so a goalkeeper holding the ball decides the reference in
    // whatever phase it is. The player stays null in this case and for free kicks, where no one's
    // position drives the shape.
    if (kind == FORMKIND_GOAL_KICK || keeperHolds(owner)) {
        uint32_t t = keeperHolds(owner) ? owner->team->index : B().attackingTeam & 1;
        // The goalkeeper's team is referred to the middle of its own half and the other team to
        // the centre spot.
        int32_t z = pitch->halfLength / 2;
        place(&points[t], 0, MATCH_getTeam(t)->side == 1 ? z : -z);
        place(&points[t ^ 1], 0, 0);
        return;
    }
    if (kind == FORMKIND_FREE_KICK) {
        int32_t sign = attackSign(MATCH_getTeam(B().attackingTeam));
        int32_t goalLine = sign * pitch->halfLength;
        int32_t z = ball->pos.z + sign * kFreeKickAhead;
        // Close to the goal the point 2400 ahead of the ball would lie on or beyond the goal line,
        // so it is held 480 in front of it.
        if (std::abs(goalLine - ball->pos.z) <= kFreeKickNear)
            z = goalLine - sign * kFreeKickInFront;
        place(&points[0], FX_mul(ball->pos.x, kFreeKickShare), z);
        points[1] = points[0];
        return;
    }
    *player = owner ? owner : B().lastOwner;
    // A loose ball still follows its last owner; the ball's own point serves only when nobody has
    // owned it.
    points[0] = *player ? playerPoint(*player) : ballPoint();
    points[1] = points[0];
    if (kind == PHASE_IN_PLAY)
        pushPossessing(points);
}

// Every slot of both teams from its block's kick-off points. The team that
// kicks off is the restart team, as for one player's kick-off target: the
// possessing team can still name an earlier restart's taker (the last one of
// the half before), which would hand the kicking shape to the defenders and
// walk them up to the centre circle while the kick-off waits.
void kickoffShape()
{
    uint32_t kicking = B().attackingTeam & 1;
    for (uint32_t t = 0; t < 2; t++) {
        FormTeamShape &shape = S().teams[t];
        int32_t at = t == kicking ? BLOCK_KICKOFF : BLOCK_KICKOFF_OTHER;
        for (int32_t k = 0; k < FORM_SLOTS; k++)
            place(&shape.targets[k], (int8_t)shape.blocks[k][at] * kUnit, (int8_t)shape.blocks[k][at + 1] * kUnit);
    }
}

void gridTargets()
{
    for (uint32_t t = 0; t < 2; t++) {
        FormTeamShape &shape = S().teams[t];
        // With no possessing team both teams take grid 1, the one for play without the ball.
        int32_t grid = S().possessingTeam == t ? 0 : 1;
        for (int32_t k = 0; k < FORM_SLOTS; k++)
            shape.targets[k] = FORM_gridTarget(shape.blocks[k], grid, &S().reference[t]);
    }
}

// The team's outfield players that hold a slot, in slot order.
int32_t outfield(MatchTeam *team, MatchPlayer **out)
{
    int32_t n = 0;
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        // Callers index the targets by formationSlot with no check of their own, so players
        // without a slot have to be dropped here.
        if (p->roleClass != 0 && p->formationSlot < (uint32_t)FORM_SLOTS)
            out[n++] = p;
    }
    return n;
}

// Each outfield target moved toward (cx, cz) by the factors of its role class.
void scaleTargets(uint32_t t, int32_t cx, int32_t cz, const int32_t *xShares, const int32_t *zShares)
{
    MatchPlayer *players[MATCH_TEAM_PLAYERS];
    int32_t n = outfield(MATCH_getTeam(t), players);
    for (int32_t i = 0; i < n; i++) {
        uint32_t role = players[i]->roleClass & 3;
        // The targets are changed in place, so a second call without gridTargets() between would
        // shrink the shape again. With cx 400 and a share of 0.75, a target at 800 moves to 700.
        GamePoint &target = S().teams[t].targets[players[i]->formationSlot];
        target.x = cx + FX_mul(xShares[role], target.x - cx);
        target.z = cz + FX_mul(zShares[role], target.z - cz);
    }
}

void throwInShape()
{
    static const int32_t shares[4] = {kOne, kThrowInShare, kThrowInShare, kThrowInShare};
    for (uint32_t t = 0; t < 2; t++)
        scaleTargets(t, S().reference[t].x, S().reference[t].z, shares, shares);
}

void cornerShape()
{
    // Only the depth changes at a corner: with the reference at z 2400, a class 2 target at 1400
    // keeps 0.6 of its 1000 and comes to about 1800.
    static const int32_t ones[4] = {kOne, kOne, kOne, kOne};
    for (uint32_t t = 0; t < 2; t++)
        scaleTargets(t, 0, S().reference[t].z, ones, kCornerShares);
}

// A stable sort of the players by a key, largest first.
template <typename Key>
void sortFalling(MatchPlayer **players, int32_t n, Key key)
{
    // Insertion sort; the strict comparison leaves players with equal keys in their former order.
    // Keys are worked out anew at each comparison, so what they read must not change until the
    // sort is done.
    for (int32_t i = 1; i < n; i++) {
        MatchPlayer *p = players[i];
        int32_t j = i;
        for (; j > 0 && key(players[j - 1]) < key(p); j--)
            players[j] = players[j - 1];
        players[j] = p;
    }
}

void penaltyShape()
{
    const PitchGeometry *pitch = PITCH_get();
    // The half the ball is in tells which goal the penalty is at.
    int32_t sign = MATCH_getBall()->pos.z < 0 ? -1 : 1;
    int32_t goalLine = sign * pitch->halfLength;
    int32_t spotZ = goalLine - sign * kSpotDistance;
    int32_t n = kPenaltyPoints;
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        GamePoint *targets = S().teams[t].targets;
        // Below four players on the pitch no one takes a point of the shape.
        int32_t own = (int32_t)team->onPitch - kPenaltyLeaveOut;
        // The tables hold six points: eleven players on the pitch give 7, cut to 6, while nine
        // give 5.
        own = own < 0 ? 0 : own > kPenaltyPoints ? kPenaltyPoints : own;
        // n lives on from one pass to the next, so the second team takes at most as many points as
        // the first.
        n = own < n ? own : n;
        bool defending = (team->side == 1) == (sign > 0);
        const int32_t(*points)[2] = defending ? kPenaltyDefending : kPenaltyAttacking;
        MatchPlayer *players[MATCH_TEAM_PLAYERS];
        int32_t count = outfield(team, players);
        // The players whose grid targets lie nearest the penalty goal come first, and those take
        // the points of the shape; the rest keep their grid targets.
        sortFalling(players, count, [&](MatchPlayer *p) { return sign * targets[p->formationSlot].z; });
        int32_t taking = n < count ? n : count;
        // The tables run by falling x, so ordering the chosen players the same way gives each a
        // point on his own side and keeps their paths from crossing. Both sorts read the targets,
        // hence no target is written before this one ends.
        sortFalling(players, taking, [&](MatchPlayer *p) { return targets[p->formationSlot].x; });
        for (int32_t i = 0; i < taking; i++) {
            GamePoint &target = targets[players[i]->formationSlot];
            target.x = points[i][0];
            // The tables are drawn for the goal at positive z; the sign turns only z, and x stays
            // as it is.
            target.z = sign * points[i][1];
        }
        for (int32_t i = 0; i < count; i++) {
            GamePoint &target = targets[players[i]->formationSlot];
            int64_t dz = target.z - spotZ;
            // Goes over all outfield players, not just those given a point. The test on x also
            // keeps the number under the square root below positive.
            if (std::abs(target.x) >= kArcHalfWidth ||
                (int64_t)target.x * target.x + dz * dz >= (int64_t)kArcRadius * kArcRadius)
                continue;
            // Moves a target inside the circle round the spot straight back, away from the goal,
            // to its edge. With a half length of 2832 the spot is at 2256, and the defending point
            // (-155, 1849) is inside; the root is 703, so it goes to 2832 - 576 - 703 = 1553.
            int32_t beyond = (int32_t)MATH_isqrt((uint32_t)(kArcRadius * kArcRadius - target.x * target.x));
            target.z = goalLine - sign * (kSpotDistance + beyond);
        }
    }
}

bool nearLast(uint32_t t)
{
    // Measured from the last full recomputation and not from the tick before, so a slow drift adds
    // up until it sets off a new one.
    const GamePoint &a = S().reference[t], &b = S().lastReference[t];
    return FX_octDistance(a.x - b.x, a.z - b.z) <= kStableDistance;
}

void notePossession(uint32_t phase)
{
    const MatchBall *ball = MATCH_getBall();
    MatchPlayer *from = nullptr;
    // Outside open play the restart's taker goes before the owner, so possession is his team's
    // before he has touched the ball.
    if (phase != PHASE_IN_PLAY && B().restartTaker)
        from = B().restartTaker;
    else if (ball->owner)
        from = ball->owner;
    else
        from = B().lastOwner;
    if (!from)
        return;
    uint32_t t = from->team->index & 1;
    // The tick is stamped only on a change of team, since pushPossessing counts the press from it;
    // stamping it on every call would hold the count at its start.
    if (t != S().possessingTeam) {
        S().possessingTeam = t;
        S().possessionTick = B().tickCount;
    }
}

} // namespace

GamePoint FORM_gridTarget(const uint8_t *block, int32_t grid, const GamePoint *reference)
{
    const PitchGeometry *pitch = PITCH_get();
    const uint8_t *cells = block + BLOCK_GRIDS + (grid ? BLOCK_GRID_BYTES : 0);
    int32_t r, u, c, w;
    // z picks the row and x the column; u and w are the fractions inside that cell.
    cellOf(reference->z, pitch->halfLength, S().cellLength, &r, &u);
    cellOf(reference->x, pitch->halfWidth, S().cellWidth, &c, &w);
    // q0 to q3 are the cell's corners in order round it. A and B divide its two sides along the
    // rows by u, C and D the other two by w, and the target is where AB meets CD.
    Point16 q0 = gridPoint(cells, r, c), q1 = gridPoint(cells, r + 1, c);
    Point16 q2 = gridPoint(cells, r + 1, c + 1), q3 = gridPoint(cells, r, c + 1);
    Point16 a = lerp(q0, q1, u), b = lerp(q3, q2, u);
    Point16 cc = lerp(q0, q3, w), d = lerp(q1, q2, w);
    Point16 ab{b.x - a.x, b.z - a.z}, cd{d.x - cc.x, d.z - cc.z}, ac{cc.x - a.x, cc.z - a.z};
    // Solving A + t AB = C + s CD for t gives these two cross products. For a square cell of 320
    // with u 0.25 and w 0.5, num is 160 x 320 and den 320 x 320, so t is 0.5 and the target is
    // (160, 80).
    int64_t num = cross(ac, cd), den = cross(ab, cd);
    // Where the two lines barely cross, the far end of AB stands in.
    int32_t t = kOne;
    if (den != 0) {
        int64_t q = (num * kOne) / den;
        // Outside this range the quotient does not fit 32 bits in 16.16, so t keeps the value 1.0
        // that it also has for parallel lines.
        if (q > -((int64_t)32768 << 16) && q < ((int64_t)32768 << 16))
            t = (int32_t)q;
    }
    Point16 p = lerp(a, b, t);
    return {toWhole(p.x), 0, toWhole(p.z)};
}

void FORM_reset()
{
    FormShapeState &s = S();
    std::memset(s.reference, 0, sizeof s.reference);
    std::memset(s.lastReference, 0, sizeof s.lastReference);
    s.referencePlayer = nullptr;
    // Makes the next FORM_update past its early returns recompute in full, however near the
    // cleared references may be.
    s.recomputed = 0;
    s.lastPossessingTeam = FORM_NO_TEAM;
    // Matches neither team, so the first marking pass afterwards is not held back by its interval.
    s.lastMarkedTeam = -1;
    s.markReferencePlayer = nullptr;
    s.markTick = 0;
    s.presser = nullptr;
    std::memset(s.markWeights, 0, sizeof s.markWeights);
    std::memset(s.marked, 0, sizeof s.marked);
    uint32_t restart = B().attackingTeam & 1;
    if (restart != s.possessingTeam) {
        s.possessingTeam = restart;
        s.possessionTick = B().tickCount;
    }
}

void FORM_update(uint32_t phase, int32_t force)
{
    FormShapeState &s = S();
    // Runs before notePossession, so the push in play goes by the possession the previous call
    // left.
    deriveReference(phase, s.reference, &s.referencePlayer);
    notePossession(phase);
    if (phase == FORMKIND_KICKOFF) {
        kickoffShape();
        return;
    }
    if (phase == FORMKIND_CENTRE || B().periodKind == PERIODKIND_SHOOTOUT) {
        for (FormTeamShape &shape : s.teams)
            for (GamePoint &target : shape.targets)
                place(&target, 0, 0);
        return;
    }
    // Marking runs only on ticks when the shape holds still; a tick that recomputes the targets
    // leaves the marks as they were.
    if (!force && s.recomputed && nearLast(0) && nearLast(1) && s.possessingTeam == s.lastPossessingTeam) {
        if (s.possessingTeam <= 1)
            FORM_markPass(s.possessingTeam ^ 1, phase);
        return;
    }
    // These copies are what nearLast and the possession test compare with, so they are taken only
    // when the targets are really rebuilt.
    s.lastReference[0] = s.reference[0];
    s.lastReference[1] = s.reference[1];
    s.lastPossessingTeam = s.possessingTeam;
    s.recomputed = 1;
    // Has to come before the restart shapes, which start from fresh grid targets and alter them in
    // place. In play, and for goal kicks and free kicks, the grid targets stand as they are.
    gridTargets();
    if (phase == FORMKIND_PENALTY)
        penaltyShape();
    else if (phase == FORMKIND_THROW_IN)
        throwInShape();
    else if (phase == FORMKIND_CORNER)
        cornerShape();
}

int32_t FORM_targetFor(uint32_t kind, MatchPlayer *player, GamePoint *out)
{
    uint32_t t = player->team->index & 1;
    const FormTeamShape &shape = S().teams[t];
    uint32_t slot = player->formationSlot;
    GamePoint target{0, 0, 0};
    if (slot >= (uint32_t)FORM_SLOTS) {
        target = playerPoint(player);
    } else if (kind == FORMKIND_KICKOFF) {
        int32_t at = t == (B().attackingTeam & 1) ? BLOCK_KICKOFF : BLOCK_KICKOFF_OTHER;
        place(&target, (int8_t)shape.blocks[slot][at] * kUnit, (int8_t)shape.blocks[slot][at + 1] * kUnit);
    } else if (kind == FORMKIND_PENALTY) {
        // The penalty shape depends on how the whole team sorts, so it can't be worked out for one
        // player; this reads what the last FORM_update left in the slot.
        target = shape.targets[slot];
    } else if (kind != FORMKIND_CENTRE) {
        // Local points, so asking for one player's target leaves the shared references and the
        // reference player untouched.
        GamePoint points[2];
        MatchPlayer *reference = nullptr;
        deriveReference(kind, points, &reference);
        target = FORM_gridTarget(shape.blocks[slot], S().possessingTeam == t ? 0 : 1, &points[t]);
    }
    // Every case passes through here, including the centre, whose target stays (0, 0), and a
    // player without a slot, who starts from where he stands.
    PLAYER_onsidePoint(player, &target, out);
    return 0;
}

GamePoint FORM_slotTarget(MatchPlayer *player)
{
    uint32_t slot = player->formationSlot;
    if (slot >= (uint32_t)FORM_SLOTS)
        return playerPoint(player);
    // The target as last written, with no recomputation; the marking scores read its x as the
    // defender's place across the pitch.
    return S().teams[player->team->index & 1].targets[slot];
}
