// The AI module's timed queue: twenty deadlines kept in time order as
// delays after one another, so that a state can demand that a tick
// boundary falls exactly n ticks ahead. The head's delay is counted from
// now, which lies the tick fraction past the last whole tick.
#include "game/match/ai.h"

namespace {

// n x 0x10000 must fit an int32.
constexpr int32_t kMaxTicks = 32767;

AiTimerQueue &Q()
{
    return AI_getState()->queue;
}

int32_t takeFree()
{
    AiTimerQueue &q = Q();
    int32_t e = q.freeHead;
    q.freeHead = q.entries[e].next;
    q.count++;
    return e;
}

} // namespace

void AI_clearQueue()
{
    AiTimerQueue &q = Q();
    for (int32_t i = 0; i < AI_QUEUE_ENTRIES; i++)
        q.entries[i] = {0, i - 1, i + 1 < AI_QUEUE_ENTRIES ? i + 1 : -1};
    q.count = 0;
    q.freeHead = 0;
    q.activeHead = -1;
    q.carry = 0;
}

int32_t AI_scheduleTicks(int32_t n)
{
    AiTimerQueue &q = Q();
    if (q.count >= AI_QUEUE_ENTRIES || n < 1 || n > kMaxTicks)
        return 0;
    int32_t d = n * AI_ONE;
    if (q.count == 0) {
        uint32_t fraction = AI_getState()->tickFraction;
        int32_t e = takeFree();
        q.entries[e] = {fraction ? d - (int32_t)fraction : d, -1, -1};
        q.activeHead = e;
        return 1;
    }
    // The head's delay counts rounded up to a whole tick; when the new entry
    // goes before it, its delay loses what the rounding added.
    int32_t r = d;
    int32_t previous = -1;
    int32_t rounding = 0;
    for (int32_t e = q.activeHead; e >= 0; e = q.entries[e].next) {
        int32_t delay = q.entries[e].delay;
        int32_t counted = delay;
        if (e == q.activeHead) {
            int32_t fraction = delay & 0xFFFF;
            if (fraction) {
                counted = (delay & ~0xFFFF) + AI_ONE;
                rounding = AI_ONE - fraction;
            }
        }
        if (counted == r)
            return 1; // both deadlines fall on one tick: one entry serves both
        if (counted > r) {
            int32_t fresh = takeFree();
            int32_t mine = e == q.activeHead ? r - rounding : r;
            q.entries[fresh] = {mine, previous, e};
            q.entries[e].prev = fresh;
            q.entries[e].delay -= mine;
            if (previous >= 0)
                q.entries[previous].next = fresh;
            else
                q.activeHead = fresh;
            return 1;
        }
        r -= counted;
        previous = e;
    }
    int32_t fresh = takeFree();
    q.entries[fresh] = {r, previous, -1};
    q.entries[previous].next = fresh;
    return 1;
}
