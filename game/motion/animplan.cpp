// The arrival plan: its phases and the solver that finds the cruise speed. The
// solver tries four speed profiles in turn (rising or falling into the cruise,
// rising or falling out of it), each a quadratic in the cruise speed.
#include "game/motion/animplan.h"

#include "engine/math/fix.h"
#include "game/sim/geometry.h"
#include "game/motion/animactor.h"
#include "game/motion/animhooks.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

namespace {

constexpr int32_t kOne = 65536;
constexpr int32_t kHalf = kOne / 2;
constexpr int32_t kAligned = 14; // headings this close count as lined up

// The rows are zero until ANIM_initTables runs, and ANIM_solveArrival then skips them all and
// finds no solution.
struct {
    int32_t rows[4][7];
} g_plan;

// A 16.16 count of ticks to whole ticks, halves away from zero.
int32_t wholeTicks(int32_t v)
{
    return v >= 0 ? (v + kHalf) >> 16 : -((-v + kHalf) >> 16);
}

bool accept(const int32_t *c, int32_t v, int32_t t, int32_t s0, int32_t s1, AnimArrivalSolution *out)
{
    if (v <= 0)
        return false;
    // c[4] and c[5] are the signed speed changes per tick into and out of the cruise. A root that
    // does not fit its profile gives a negative time and is refused. The rounded phases may exceed
    // the total by one tick, which makes cruiseTicks -1.
    int32_t t1 = wholeTicks(FIX_div(v - s0, c[4]));
    int32_t t2 = wholeTicks(FIX_div(s1 - v, c[5]));
    int32_t total = wholeTicks(t);
    if (t1 < 0 || t2 < 0 || t1 + t2 >= total + 2)
        return false;
    out->accelerateTicks = t1;
    out->finalTicks = t2;
    out->cruiseTicks = total - t1 - t2;
    out->cruiseSpeed = v;
    return true;
}

} // namespace

// Columns 0 to 3 and 6 weigh the quadratic's terms: the square, then t, s0 and s1 for the linear
// part, and d for the constant. The profiles run rise-rise, rise-fall, fall-fall, fall-rise. The
// rate is fixed at half a unit per tick and is not read from the actor.
void ANIM_initTables()
{
    static const int32_t kRows[4][7] = {
        {0, kHalf, kOne, -kOne, kHalf, kHalf, -kHalf},
        {kOne, -kHalf, -kOne, -kOne, kHalf, -kHalf, kHalf},
        {0, kHalf, -kOne, kOne, -kHalf, -kHalf, -kHalf},
        {-kOne, -kHalf, kOne, kOne, -kHalf, kHalf, kHalf},
    };
    for (int r = 0; r < 4; r++)
        for (int k = 0; k < 7; k++)
            g_plan.rows[r][k] = kRows[r][k];
}

int32_t ANIM_solveArrival(int32_t d, int32_t t, int32_t s0, int32_t s1, AnimArrivalSolution *out)
{
    // The first acceptable root wins, so row order matters. For d = 32, t = 20 and both speeds 0,
    // row 0 gives 1.6 but a negative final time. Row 1 solves v² - 10v + 16 = 0: v = 2 needs 4
    // ticks up, 12 of cruise and 4 down, while v = 8 would need 16 + 16 ticks and fails.
    for (const int32_t *c : g_plan.rows) {
        if (!c[4] || !c[5])
            continue; // tables not filled
        int32_t a = c[0];
        int32_t b = FX_mul(c[1], t) + FX_mul(c[2], s0) + FX_mul(c[3], s1);
        int32_t cc = FX_mul(c[6], d) - FX_mul(c[5], FX_mul(s0, s0)) + FX_mul(c[4], FX_mul(s1, s1));
        int32_t roots[2];
        int32_t n = FX_solveQuadratic(a, b, cc, &roots[0], &roots[1]);
        for (int32_t i = 0; i < n; i++)
            if (accept(c, roots[i], t, s0, s1, out))
                return 1;
    }
    return 0;
}

void ANIM_planArrival(AnimActor *actor, const int32_t point[3], int32_t ticks, int32_t endSpeed)
{
    ANIM_setTarget(actor, point);
    // This must follow ANIM_setTarget, which switches any go-to off and would make the target the
    // active point again.
    ANIM_goTo(actor, point);
    AnimArrivalPlan &p = actor->plan;
    p.on = 1;
    p.phase = 0;
    p.timer = 0;
    p.cleared = 0;
    p.point[0] = point[0];
    p.point[1] = point[1];
    p.point[2] = point[2];
    p.deadline = ANIM_cbTick() + ticks;
    p.endSpeed = endSpeed;
}

void ANIM_updatePlan(AnimActor *actor, int32_t ticks)
{
    AnimArrivalPlan &p = actor->plan;
    p.timer += ticks;
    if (p.phase == 0) {
        actor->wantedSpeed = actor->runSpeed;
        int32_t travel = ANIM_getTravelHeading(actor);
        // The solver works with a straight-line distance, so the plan waits at run speed until
        // movement and facing both point along the travel heading.
        if (std::abs(FX_wrapHeading(actor->moveHeading - travel)) > kAligned ||
            std::abs(FX_wrapHeading(actor->facing - travel)) > kAligned)
            return;
        int32_t dx = ANIM_getTargetDx(actor), dz = ANIM_getTargetDz(actor);
        const int32_t *active = ANIM_getActivePoint(actor);
        for (int k = 0; k < 3; k++)
            p.point[k] = active[k];
        p.startSpeed = actor->moveSpeed;
        p.heading = (dx || dz) ? FX_wrapHeading(FIX_atan2(dx, dz)) : actor->facing;
        p.distance = (dx || dz) ? FIX_hypot(dx * kOne, dz * kOne) : 0;
        // The deadline is an absolute tick, so the ticks spent lining up are already taken off.
        int32_t left = (p.deadline - ANIM_cbTick()) * kOne;
        AnimArrivalSolution s;
        if (!ANIM_solveArrival(p.distance, left, actor->moveSpeed, p.endSpeed, &s) ||
            s.cruiseSpeed > actor->sprintSpeed) {
            // Without a usable cruise speed the plan is dropped, and the wanted speed stays at the
            // run speed set above.
            p.on = 0;
            return;
        }
        p.accelerateTicks = s.accelerateTicks;
        p.cruiseTicks = s.cruiseTicks;
        p.finalTicks = s.finalTicks;
        p.cruiseSpeed = s.cruiseSpeed;
        actor->wantedSpeed = s.cruiseSpeed;
        p.timer = 0;
        p.phase = 1;
    } else if (p.phase == 1) {
        // Acceleration and cruise share one wait because both want the cruise speed; the final
        // change is started by wanting the end speed.
        if (p.timer >= p.accelerateTicks + p.cruiseTicks) {
            p.timer = 0;
            actor->wantedSpeed = p.endSpeed;
            p.phase = 2;
        }
    } else if (p.timer >= p.finalTicks) {
        // Only the plan ends here: the go-to point and the wanted end speed stay set.
        p.on = 0;
    }
}
