// Processor identification on x86-64, where CPUID always exists.
#include "platform/cpu/cpuid.h"

#include <cpuid.h>

int SYS_hascpuid()
{
    // Every x86-64 processor has CPUID; the flags-register probe of 32-bit
    // parts has nothing to find here.
    return 1;
}

void SYS_cpuid(uint32_t leaf, uint32_t out[4])
{
    unsigned int a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, 0, a, b, c, d);
    out[0] = a;
    out[1] = b;
    out[2] = d;
    out[3] = c;
}

int SYS_iscyrix()
{
    // The test tells old Cyrix parts by the flags a division leaves; no
    // processor that runs this program is one.
    return 0;
}
