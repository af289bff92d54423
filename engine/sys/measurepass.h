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
    if (count <= 1)
        return count == 1 ? passes[0] : 0;
    int64_t smallest = INT64_MAX, second = INT64_MAX;
    for (int i = 0; i < count; i++) {
        if (passes[i] < smallest) {
            second = smallest;
            smallest = passes[i];
        } else if (passes[i] < second) {
            second = passes[i];
        }
    }
    return second;
}

} // namespace measurepass
