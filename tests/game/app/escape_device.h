// Test helper: a keyboard for the input-device manager that, once armed,
// presses Escape, holds it and releases it (the release sends it), and
// closes the window.
#pragma once

#include "engine/win/graph.h"
#include "game/app/ctrl.h"
#include "platform/sdl/winmsg.h"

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
        if (left == 1)
            GRAPH_postmessage(WINMSG_CLOSE, 0, 0, 0);
    }
}

// Pressed, held, released over the next three samples; Escape is input to
// the screens (the title starts a match on it), so with the release the
// window is closed too, which is how the program ends.
inline void armescape()
{
    escapesamples().store(3);
}
