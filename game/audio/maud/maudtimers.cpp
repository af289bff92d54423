// The cues' timed callbacks: ten records on a free stack and an active list
// visited once a tick; a routine's nonzero result ends it, zero runs it again
// after its delay.
#include "game/audio/maud/maudstate.h"

#include "game/match/ai.h"

#include <cstring>

namespace {

void push(MaudState &s, CueTimer *t)
{
    *t = CueTimer{};
    s.freeList[++s.freeTop] = t;
}

void unlink(MaudState &s, CueTimer *t)
{
    if (t->previous)
        t->previous->next = t->next;
    else
        s.activeHead = t->next;
    if (t->next)
        t->next->previous = t->previous;
}

} // namespace

// 1 when the routine was scheduled, 0 when it was dropped.
int32_t MAUD_scheduleTimer(CueRoutine routine, uint32_t delay)
{
    MaudState &s = MAUD_state();
    if (!s.timerList || !s.freeList || !routine || s.freeTop <= 0)
        return 0;
    CueTimer *t = s.freeList[s.freeTop];
    s.freeList[s.freeTop--] = nullptr;
    t->previous = nullptr;
    t->next = s.activeHead;
    if (s.activeHead)
        s.activeHead->previous = t;
    s.activeHead = t;
    t->routine = routine;
    t->delay = delay;
    t->start = AI_getTickCount();
    return 1;
}

void MAUD_addTimer(CueRoutine routine, uint32_t delay)
{
    MAUD_scheduleTimer(routine, delay);
}

void MAUD_clearTimers()
{
    MaudState &s = MAUD_state();
    s.activeHead = nullptr;
    s.clears++;
    if (!s.timerList || !s.freeList)
        return;
    s.freeList[0] = nullptr;
    s.freeTop = 0;
    for (int32_t i = 0; i < MAUD_TIMERS; i++)
        push(s, &s.timerList[i]);
}

int32_t MAUD_activeTimers()
{
    int32_t n = 0;
    for (CueTimer *t = MAUD_state().activeHead; t; t = t->next)
        n++;
    return n;
}

void MAUD_runTimers()
{
    MaudState &s = MAUD_state();
    uint32_t now = AI_getTickCount();
    for (CueTimer *t = s.activeHead; t;) {
        CueTimer *next = t->next;
        if (now - t->start >= t->delay) {
            uint32_t clears = s.clears;
            int32_t done = t->routine();
            // A routine that cleared the list ended this visit with it.
            if (s.clears != clears)
                return;
            if (done) {
                unlink(s, t);
                push(s, t);
            } else {
                t->start = now;
            }
        }
        t = next;
    }
}
