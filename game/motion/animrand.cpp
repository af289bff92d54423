// The slot of the gameplay draw used by the category choice and the idles.
#include "game/motion/animrand.h"

#include "engine/debug/abort.h"

namespace {

struct {
    AnimRandomFn next;
} g_rand;

} // namespace

AnimRandomFn ANIM_setRandom(AnimRandomFn next)
{
    AnimRandomFn old = g_rand.next;
    g_rand.next = next;
    return old;
}

uint32_t ANIM_random()
{
    if (!g_rand.next) {
        DBG_fail(__FILE__, __LINE__, "ANIM_random - no gameplay generator installed\n");
        return 0;
    }
    return g_rand.next();
}
