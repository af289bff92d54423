// Test helper: a keyboard for the input-device manager that, once armed,
// presses Escape, holds it and releases it (the release sends it).
#pragma once

#include "game/app/ctrl.h"

#include <atomic>

inline std::atomic<int> &escapesamples()
{
    static std::atomic<int> left{0};
    return left;
}

inline void escapereader(InputDevice *, PadSample *sample)
{
    sample->updated = 1;
    int left = escapesamples().load();
    if (left > 0) {
        escapesamples().store(left - 1);
        sample->specialkey = left > 1 ? 1 : 0;
    }
}

// Pressed, held, released over the next three samples.
inline void armescape()
{
    escapesamples().store(3);
}
