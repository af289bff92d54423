// The reactions draw from a generator of their own, so a front-end preview
// never moves the match's random sequence.
#include "game/present/preview/preview.h"

namespace {

uint32_t g_random = 0x2545F491u;

uint32_t next()
{
    // xorshift32: small, and any general source serves a reaction's choice.
    g_random ^= g_random << 13;
    g_random ^= g_random >> 17;
    g_random ^= g_random << 5;
    return g_random;
}

bool oneOf(int32_t current, int32_t a, int32_t b)
{
    return current == a || current == b;
}

} // namespace

void MODEL_seed(uint32_t seed)
{
    g_random = seed ? seed : 0x2545F491u;
}

int32_t MODEL_reaction(const PreviewPlayer *kept, const PreviewPlayer *p, int32_t current)
{
    const uint8_t *a = kept->colours, *b = p->colours;
    if (kept->team != p->team || a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
        if (oneOf(current, 6, 7))
            return -1;
        return next() % 100 > 80 ? 7 : 6;
    }
    if (a[3] != b[3] || a[4] != b[4])
        return current == 2 ? -1 : 2;
    if (a[6] != b[6] || a[7] != b[7] || kept->socks != p->socks) {
        if (oneOf(current, 3, 4))
            return -1;
        return next() % 100 > 80 ? 4 : 3;
    }
    if (kept->number != p->number && kept->compare == p->compare)
        return current == 5 ? -1 : 5;
    return -1;
}

bool MODEL_backToIdle(int32_t current, int32_t length, int32_t time)
{
    return current != MODEL_IDLE && length - time < MODEL_FADE;
}
