// The engine as the drawing targets need it: print channels set up with
// alerts off, aborts answered quietly (reports of hostile input are its
// expected answer), and heap 0 of the given size.
#pragma once

#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/mem/heap.h"

#include <cstdint>

inline void fuzz_quietabort(const char *, ...)
{
}

inline bool fuzz_quietengine(int32_t heapbytes)
{
    PRINT_init();
    PRINT_setchannel(PRINT_ALERT, 0);
    DBG_setabort(fuzz_quietabort);
    MEM_defaultflags = 0;
    return MEM_init(heapbytes) > 0;
}
