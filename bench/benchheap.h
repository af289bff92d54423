// Once per benchmark program: the processor read (a fixed clock, so no
// measuring delay) and a default heap of 96 MB for the drawing benchmarks.
#pragma once

#include "engine/mem/heap.h"
#include "engine/sys/sysinfo.h"

#include <cstdlib>

inline bool BENCH_heap()
{
    static bool done = [] {
        setenv("ZANT_CPU_MHZ", "1000", 0);
        SYS_cpuinfo();
        return MEM_init(96 << 20) > 0;
    }();
    return done;
}
