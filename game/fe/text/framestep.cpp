// Frame steps.
#include "game/fe/text/framestep.h"

// Moves a frame number through first..last as ticks are paid in, and keeps the changed flag
// callers read afterwards. Reset has to come before the first advance, as it alone clears
// finished.
void FRAMESTEP_reset(FrameStep *counter)
{
    counter->left = 0;
    counter->current = counter->first;
    counter->changed = 1;
    counter->finished = 0;
}

void FRAMESTEP_advance(FrameStep *counter, int32_t ticks)
{
    if (counter->finished)
        return;
    counter->left -= ticks;
    if (counter->left >= 0) {
        counter->changed = 0;
        return;
    }
    // Ticks beyond zero are dropped, so one call moves one frame at most.
    counter->left = counter->duration;
    if (counter->current < counter->last) {
        counter->current++;
        counter->changed = 1;
    } else if (counter->loop) {
        counter->current = counter->first;
        counter->changed = 1;
    } else {
        counter->finished = 1;
    }
}

int16_t FRAMESTEP_frame(const FrameStep *counter)
{
    return counter->current;
}

int32_t FRAMESTEP_changed(const FrameStep *counter)
{
    return counter->changed;
}
