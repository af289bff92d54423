// A processing unit of the software mix: every decoder, filter and
// resampler starts with these fields, and units chain by priority.
#pragma once

#include <cstdint>

struct MixUnit;

// (unit, count, scratch, destination, extra) -> samples made (> 0), 0 for
// none now, negative at the end of the source.
using MixProcess = int32_t (*)(MixUnit *unit, int32_t count, void *scratch, void *destination, int32_t extra);

struct MixUnit {
    MixUnit *next;   // the unit this one pulls from
    MixProcess process;
    int16_t priority; // lower runs nearer the output
    int16_t extra;    // passed on when this unit calls its next
};
