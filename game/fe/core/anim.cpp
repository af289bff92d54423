// Property animators: started by message 297, stepped on every tick of
// their object, in timer ticks; a timer that wrapped (negative elapsed time)
// jumps to the final value rather than running backwards.
#include "game/fe/core/anim.h"

#include "engine/timer/timer.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"

namespace {

// Moves an object's position or opacity through its linked list of animators. ANIM_startProperty
// puts an animator in the waiting state, ANIM_updateProperties takes it through waiting, running
// and finished while computing its value, and ANIM_applyProperty copies that value into the
// object. The update step itself writes the property only on the finishing pass, so a running
// animator shows up only once ANIM_applyProperties is called.
constexpr float SECONDS_PER_TICK = 0.01f;
constexpr uint32_t ACTIVE_BITS = ANIM_RUNNING | ANIM_FINISHED | ANIM_WAITING;

// Bernstein form of a cubic: t = 0 gives p[0], t = 1 gives p[3], and p[1] and p[2] only pull. With
// p = 0, 0, 100, 100 and t = 0.5 the result is 37.5 + 12.5 = 50.
float cubic(const float p[4], float t)
{
    float u = 1.0f - t;
    return u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] + t * t * t * p[3];
}

float finalValue(const PropertyAnimator *a)
{
    return (a->flags & ANIM_CURVE) ? a->p[3] : a->p[1];
}

void finish(FrontEndObject *object, PropertyAnimator *a)
{
    a->value = finalValue(a);
    // Must come before the active bits are cleared, because ANIM_applyProperty ignores an animator
    // that has none of them.
    ANIM_applyProperty(object, a);
    // Cleared before the message goes out, so an action row that restarts this animator on
    // OMSG_ANIMDONE keeps its new waiting bit.
    a->flags &= ~ACTIVE_BITS;
    FEOBJ_send(object, OMSG_ANIMDONE, 0, a->id);
}

} // namespace

void ANIM_startProperty(FrontEndObject *object, uint32_t id)
{
    for (PropertyAnimator *a = object ? object->animators : nullptr; a; a = a->next) {
        if (a->id != (id & 0xFFFF))
            continue;
        if (a->flags & ANIM_STARTABLE) {
            a->value = a->p[0];
            a->startTick = (uint32_t)TIMER_ticks();
            a->flags |= ANIM_WAITING;
        }
        return;
    }
}

void ANIM_updateProperties(FrontEndObject *object)
{
    uint32_t now = (uint32_t)TIMER_ticks();
    for (PropertyAnimator *a = object ? object->animators : nullptr; a; a = a->next) {
        if (a->flags & ANIM_FINISHED) {
            finish(object, a);
            continue;
        }
        // The unsigned subtraction stays right when the counter wraps between the two readings.
        int32_t ticks = (int32_t)(now - a->startTick);
        if (a->flags & ANIM_WAITING) {
            a->value = a->p[0];
            if (ticks < 0 || (float)ticks * SECONDS_PER_TICK >= a->delay) {
                a->flags = (a->flags & ~ANIM_WAITING) | ANIM_RUNNING;
                // Restarting the clock here makes the duration count from the end of the delay,
                // not from the start message.
                a->startTick = now;
            }
            continue;
        }
        if (!(a->flags & ANIM_RUNNING))
            continue;
        float elapsed = (float)ticks * SECONDS_PER_TICK;
        if (ticks < 0) {
            a->value = finalValue(a);
            a->flags = (a->flags & ~ANIM_RUNNING) | ANIM_FINISHED;
        } else {
            // A linear run from 100 to 200 over 0.5 seconds is at t = 0.5 after 25 ticks, so the
            // value is 150. A duration of zero goes straight to t = 1, which also avoids the
            // division.
            float t = a->duration > 0.0f ? elapsed / a->duration : 1.0f;
            if (t > 1.0f)
                t = 1.0f;
            a->value = (a->flags & ANIM_CURVE) ? cubic(a->p, t) : a->p[0] + (a->p[1] - a->p[0]) * t;
            if (elapsed > a->duration)
                a->flags = (a->flags & ~ANIM_RUNNING) | ANIM_FINISHED;
        }
        object->flags |= FEOBJ_MOVED | FEOBJ_DIRTY;
    }
}

void ANIM_applyProperties(FrontEndObject *object)
{
    for (PropertyAnimator *a = object ? object->animators : nullptr; a; a = a->next)
        ANIM_applyProperty(object, a);
}

void ANIM_applyProperty(FrontEndObject *object, PropertyAnimator *a)
{
    if (!object || !a || !(a->flags & ACTIVE_BITS))
        return;
    bool relative = (a->flags & ANIM_RELATIVE) != 0;
    // One animator drives one property: the first bit set in this order wins. Opacity takes the
    // value as it is, even with ANIM_RELATIVE.
    if (a->flags & ANIM_X)
        object->x = relative ? object->baseX + a->value : a->value;
    else if (a->flags & ANIM_Y)
        object->y = relative ? object->baseY + a->value : a->value;
    else if (a->flags & ANIM_Z)
        object->z = relative ? object->baseZ + a->value : a->value;
    else if (a->flags & ANIM_OPACITY)
        object->opacity = a->value;
}

void SCREEN_endTransition(Screen *screen)
{
    if (!screen)
        return;
    screen->transitionState = 0;
    for (FrontEndObject *o = screen->first; o; o = o->next) {
        PropertyAnimator **link = &o->animators;
        while (*link) {
            // The link stays put after a removal, so two matching neighbours are both unlinked.
            if ((*link)->id == ANIM_TRANSITIONID)
                *link = (*link)->next;
            else
                link = &(*link)->next;
        }
    }
    screen->transitionBlock = nullptr;
}
