// The callback slots, owned here so that steering, the arrival plan and the
// controller read the same ones.
#include "game/motion/animhooks.h"

namespace {

// Static storage starts the hook words as null, so ANIM_cbHooks does nothing until one is set.
struct {
    AnimCallbacks slots;
    void (*hooks[2])(int32_t index);
} g_hooks;

} // namespace

// A null argument leaves its slot as it was, so the slots can be filled over several calls, but a
// single one cannot be emptied here; ANIM_clearCallbacks empties them together.
void ANIM_setCallbacks(uint32_t (*getActionFlags)(), void (*setHeldBallPosition)(const int32_t *point),
                       int32_t (*getTickFraction)(), int32_t (*getTicksThisFrame)(),
                       int32_t (*holdsBall)(const AnimActor *actor), int32_t (*getTick)(),
                       void (*onContactFrame)(AnimActor *actor))
{
    AnimCallbacks &s = g_hooks.slots;
    if (getActionFlags)
        s.getActionFlags = getActionFlags;
    if (setHeldBallPosition)
        s.setHeldBallPosition = setHeldBallPosition;
    if (getTickFraction)
        s.getTickFraction = getTickFraction;
    if (getTicksThisFrame)
        s.getTicksThisFrame = getTicksThisFrame;
    if (holdsBall)
        s.holdsBall = holdsBall;
    if (getTick)
        s.getTick = getTick;
    if (onContactFrame)
        s.onContactFrame = onContactFrame;
}

void ANIM_clearCallbacks()
{
    g_hooks.slots = AnimCallbacks{};
    g_hooks.hooks[0] = nullptr;
}

uint32_t ANIM_cbActionFlags()
{
    return g_hooks.slots.getActionFlags ? g_hooks.slots.getActionFlags() : 0;
}

void ANIM_cbHeldBall(const int32_t *point)
{
    if (g_hooks.slots.setHeldBallPosition)
        g_hooks.slots.setHeldBallPosition(point);
}

int32_t ANIM_cbTickFraction()
{
    return g_hooks.slots.getTickFraction ? g_hooks.slots.getTickFraction() : 0;
}

// With nobody counting, one tick passes per update.
int32_t ANIM_cbTicksThisFrame()
{
    return g_hooks.slots.getTicksThisFrame ? g_hooks.slots.getTicksThisFrame() : 1;
}

// An empty slot answers that the actor holds no ball.
int32_t ANIM_cbHoldsBall(const AnimActor *actor)
{
    return g_hooks.slots.holdsBall ? g_hooks.slots.holdsBall(actor) : 0;
}

// While the slot is empty the tick stands at 0: an arrival plan's deadline is then just its tick
// count, and the time left never shrinks between updates.
int32_t ANIM_cbTick()
{
    return g_hooks.slots.getTick ? g_hooks.slots.getTick() : 0;
}

void ANIM_cbContact(AnimActor *actor)
{
    if (g_hooks.slots.onContactFrame)
        g_hooks.slots.onContactFrame(actor);
}

// The hooks run in array order, and an empty word does not stop the one after it.
void ANIM_cbHooks(int32_t index)
{
    for (auto hook : g_hooks.hooks)
        if (hook)
            hook(index);
}
