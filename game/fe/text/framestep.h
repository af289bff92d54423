// The frame-step counter that animates pictures: it lives inside object
// records and moves through frames first..last, each lasting a number of
// ticks, once or in a loop.
#pragma once

#include <cstddef>
#include <cstdint>

struct FrameStep {
    uint8_t unused[4];
    int16_t first;
    int16_t last;
    int16_t current;
    int16_t pad;
    int32_t duration; // ticks a frame shows
    int32_t loop;
    int32_t left;     // ticks left of the current frame
    int32_t finished;
    int32_t changed;  // the frame changed at the last step
};
// The counter's place in the object records.
static_assert(offsetof(FrameStep, first) == 4 && offsetof(FrameStep, current) == 8 &&
                  offsetof(FrameStep, duration) == 12 && offsetof(FrameStep, changed) == 28,
              "the counter's fields sit where the object records hold them");

void FRAMESTEP_reset(FrameStep *counter);
void FRAMESTEP_advance(FrameStep *counter, int32_t ticks);
int16_t FRAMESTEP_frame(const FrameStep *counter);
int32_t FRAMESTEP_changed(const FrameStep *counter);
