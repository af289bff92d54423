// System information: what processor the engine runs on (feature flags, vendor,
// clock speed snapped to a nominal value) and how much memory the machine has.
#pragma once

#include <cstdint>

// The CPU description, filled once by SYS_cpuinfo; every word is 0 before.
// The feature words hold what detection or the ISMMX, ISK3D and ISKNI
// overrides stored: 0 means absent, anything else present.
struct CpuDescription {
    int32_t detected;
    int64_t nominalspeed; // Hz, snapped; 0 when the clock could not be measured
    int32_t pentium;      // family 5 or later
    int32_t p6;           // family 6 or later
    int32_t mmx;
    int32_t sse;
    int32_t k3d;          // 3DNow!: detection finds it on AMD parts only
    int32_t tsc;          // time-stamp counter
    int32_t intel;        // "GenuineIntel"
    int32_t amd;          // "AuthenticAMD"
    int32_t cyrix;        // "CyrixInstead", or the division test without CPUID
};

// Detects the processor and takes its clock (SYS_clockhz) on the first call;
// returns the nominal speed in Hz, the stored one on later calls. The
// environment variable ZANT_CPU_MHZ (a decimal number of MHz) stands in for
// the measurement.
int64_t SYS_cpuinfo();

// The description as SYS_cpuinfo left it; read-only after start-up.
const CpuDescription *SYS_cpudescription();

// The clock ZANT_CPU_MHZ gives (a decimal number of MHz) in Hz; 0 when it
// names none, so the clock is measured.
int64_t SYS_givenhz();

// The processor's clock in Hz as this run measured it: the time-stamp
// counter against the performance counter over 20 ms of sleep, on the first
// call (a caller meanwhile waits for it), then kept. ZANT_CPU_MHZ stands in for it; 0 without a counter. SYS_cpuinfo and
// the display module's machine check both take their clock from here.
int64_t SYS_clockhz();

// Clock in Hz from the time-stamp counter against the performance counter
// (about one second).
int64_t SYS_measuretsc();

// Clock in Hz from a counting loop against the tick counter (about 1.25 s);
// for processors without a time-stamp counter.
int64_t SYS_loopspeed();

// Cycles one counting-loop pass takes, in millions, for the described
// processor: the first of AMD, P6 class, Pentium class, Cyrix, other that holds.
double SYS_loopfactor(const CpuDescription *cpu);

// A measured clock in Hz snapped to the nominal clock it was sold as, in Hz.
int64_t SYS_nominalspeed(int64_t hz);

// Memory in bytes: total physical, available physical, available swap, and
// total physical less the system's locked memory. 0 when the system cannot tell.
int64_t SYS_physmemory();
int64_t SYS_availphysmemory();
int64_t SYS_availpagefile();
int64_t SYS_unlockedmemory();
