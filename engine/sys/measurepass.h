// Which of several timing passes the clock measurements believe. Shared by
// sysinfo.cpp and loopspeed.cpp only.
#pragma once

#include <cstdint>

namespace measurepass {

// The second-smallest of count passes (the smallest when there is one, 0 when
// there is none): the smallest may have been cut short by a counter step,
// the larger ones stretched by interruptions.
inline int64_t believed(const int64_t *passes, int count)
{
    if (count <= 0)
        return 0;
    int64_t smallest = passes[0], second = passes[0];
    bool haveSecond = false;
    for (int i = 1; i < count; i++) {
        int64_t value = passes[i];
        if (value < smallest) {
            second = smallest;
            smallest = value;
        } else if (!haveSecond || value < second) {
            second = value;
        }
        haveSecond = true;
    }
    return haveSecond ? second : smallest;
}

} // namespace measurepass
