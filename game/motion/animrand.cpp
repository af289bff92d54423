// The slot of the gameplay draw used by the category choice and the idles.
#include "game/motion/animrand.h"

#include "game/sim/rng.h"

namespace {

struct {
    AnimRandomFn next = RNG_next;
} g_rand;

} // namespace

AnimRandomFn ANIM_setRandom(AnimRandomFn next)
{
    AnimRandomFn old = g_rand.next;
    g_rand.next = next ? next : RNG_next;
    return old;
}

uint32_t ANIM_random()
{
    return g_rand.next();
}
