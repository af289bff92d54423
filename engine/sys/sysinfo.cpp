// System information: owns the CPU description that the fill, copy and drawing
// kernels choose their variants by, and the clock and memory queries.
#include "engine/sys/sysinfo.h"

#include "engine/sys/measurepass.h"
#include "platform/clock/clock.h"
#include "platform/cpu/cpuid.h"
#include "platform/timer/systime.h"

#include <sys/sysinfo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct SysInfoState {
    CpuDescription cpu;
};

SysInfoState g_sys;

// Leaf 1 EDX bits and the AMD extended leaf bit.
constexpr uint32_t kEdxTsc = 1u << 4;
constexpr uint32_t kEdxMmx = 1u << 23;
constexpr uint32_t kEdxSse = 1u << 25;
constexpr uint32_t kExtEdx3dnow = 1u << 31;

// Stands in for the locked-memory statistic when the system does not report it.
constexpr int64_t kDefaultLocked = 6291456;

int vendorIs(const uint32_t leaf0[4], const char *text)
{
    // The vendor text is EBX, EDX, ECX of leaf 0, which SYS_cpuid hands back
    // in exactly that order after EAX.
    char vendor[12];
    std::memcpy(vendor, &leaf0[1], 12);
    return std::memcmp(vendor, text, 12) == 0 ? 1 : 0;
}

int displayFamily(uint32_t eax)
{
    int family = (int)((eax >> 8) & 0xF);
    if (family == 0xF)
        family += (int)((eax >> 20) & 0xFF);
    return family;
}

void detectWithCpuid(CpuDescription &cpu)
{
    uint32_t leaf0[4], regs[4];
    SYS_cpuid(0, leaf0);
    if (leaf0[0] < 1)
        return;
    cpu.intel = vendorIs(leaf0, "GenuineIntel");
    cpu.amd = vendorIs(leaf0, "AuthenticAMD");
    cpu.cyrix = vendorIs(leaf0, "CyrixInstead");

    SYS_cpuid(1, regs);
    int family = displayFamily(regs[0]);
    uint32_t edx = regs[2];
    cpu.pentium = family >= 5;
    cpu.p6 = family >= 6;
    cpu.mmx = (edx & kEdxMmx) != 0;
    cpu.sse = (edx & kEdxSse) != 0;
    cpu.tsc = (edx & kEdxTsc) != 0;

    // 3DNow! lives in AMD's extended leaf; no other vendor's bit means it.
    if (cpu.amd) {
        SYS_cpuid(0x80000000u, regs);
        if (regs[0] > 0x80000000u) {
            SYS_cpuid(0x80000001u, regs);
            cpu.k3d = (regs[2] & kExtEdx3dnow) != 0;
        }
    }
}

void applyOverride(const char *name, int32_t &flag)
{
    const char *value = std::getenv(name);
    if (value)
        flag = (int32_t)std::strtol(value, nullptr, 10);
}

// The clock to snap: the run's one measurement with the time-stamp counter
// (or the given clock), else the counting loop.
int64_t measuredHz(const CpuDescription &cpu)
{
    if (int64_t given = SYS_givenhz())
        return given;
    return cpu.tsc ? SYS_clockhz() : SYS_loopspeed();
}

constexpr int64_t kClockPassNs = 20000000;
// Longest gap allowed between the two counter reads around a time-stamp read.
constexpr int64_t kPairSlackNs = 20000;
constexpr int kPairTries = 100;

struct ClockPair {
    int64_t ns;
    uint64_t cycles;
};

// The performance counter and the time-stamp counter read together: taken
// again while the thread was held up between the reads, which on a busy
// core would add the hold to one side of the ratio only.
ClockPair readpair()
{
    for (int tries = 1;; tries++) {
        int64_t before = CLOCK_counter();
        uint64_t cycles = CLOCK_rdtsc();
        int64_t after = CLOCK_counter();
        if (after - before < kPairSlackNs || tries == kPairTries)
            return {before + (after - before) / 2, cycles};
    }
}

// One pass that sleeps instead of spinning: the time-stamp counter runs at
// its constant rate through the sleep, and on a single core a spin would
// take its time from the start-up running beside it.
int64_t measureclock()
{
    if (!CLOCK_hascounter())
        return 0;
    const ClockPair start = readpair();
    while (CLOCK_counter() - start.ns < kClockPassNs)
        SYS_sleepuntil(start.ns + kClockPassNs);
    const ClockPair end = readpair();
    if (end.ns <= start.ns)
        return 0;
    return (int64_t)((double)(end.cycles - start.cycles) * 1e9 / (double)(end.ns - start.ns));
}

struct ClockState {
    std::once_flag measured;
    int64_t hz = 0;
};
ClockState g_clock;

// Nearest whole number, halves to the even neighbour, whatever the current
// rounding mode: the snapped speed must be the same on every machine.
float nearestEven(float x)
{
    float whole = std::floor(x);
    float fraction = x - whole;
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(whole, 2.0f) != 0.0f))
        whole += 1.0f;
    return whole;
}

// Parts measure a little under their rated clock, so a candidate below the
// measurement is the less likely one: its error counts double.
float penalise(float error)
{
    return error < 0.0f ? -error * 2.0f : error;
}

// One figure of sysinfo(2) in bytes; 0 when the system does not answer.
template <typename Pick>
int64_t memoryBytes(Pick pick)
{
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return 0;
    return (int64_t)pick(info) * info.mem_unit;
}

int64_t readLockedBytes()
{
    std::FILE *file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return kDefaultLocked;
    int64_t locked = kDefaultLocked;
    char line[256];
    long long kb;
    while (std::fgets(line, sizeof line, file)) {
        if (std::sscanf(line, "Mlocked: %lld kB", &kb) == 1) {
            locked = (int64_t)kb * 1024;
            break;
        }
    }
    std::fclose(file);
    return locked;
}

} // namespace

int64_t SYS_cpuinfo()
{
    CpuDescription &cpu = g_sys.cpu;
    if (cpu.detected)
        return cpu.nominalspeed;
    cpu = CpuDescription{};

    if (SYS_hascpuid())
        detectWithCpuid(cpu);
    else
        cpu.cyrix = SYS_iscyrix();

    applyOverride("ISMMX", cpu.mmx);
    applyOverride("ISK3D", cpu.k3d);
    // The one system that switched SSE off (Windows 95) is never the host
    // here, so the processor's bit stands until ISKNI says otherwise.
    applyOverride("ISKNI", cpu.sse);

    int64_t hz = CLOCK_hascounter() ? measuredHz(cpu) : 0;
    cpu.nominalspeed = SYS_nominalspeed(hz);
    cpu.detected = 1;
    return cpu.nominalspeed;
}

const CpuDescription *SYS_cpudescription()
{
    return &g_sys.cpu;
}

int64_t SYS_givenhz()
{
    const char *mhz = std::getenv("ZANT_CPU_MHZ");
    if (!mhz)
        return 0;
    double value = std::strtod(mhz, nullptr);
    return value > 0 && value < 1e6 ? std::llround(value * 1e6) : 0;
}

int64_t SYS_clockhz()
{
    if (int64_t given = SYS_givenhz())
        return given;
    std::call_once(g_clock.measured, [] { g_clock.hz = measureclock(); });
    return g_clock.hz;
}

int64_t SYS_measuretsc()
{
    const int64_t fifth = CLOCK_frequency() / 5;
    int64_t kept[4];
    int count = 0;
    for (int pass = 0; pass < 5; pass++) {
        // Start on a fresh counter step so each pass spans whole steps.
        int64_t start = CLOCK_counter();
        int64_t now = start;
        for (int reads = 0; reads < 1000000 && now == start; reads++)
            now = CLOCK_counter();
        uint64_t before = CLOCK_rdtsc();
        while (CLOCK_counter() - now < fifth) {
        }
        uint64_t after = CLOCK_rdtsc();
        // The first pass warms caches and clocks; a pass whose counter never
        // moved measured nothing.
        if (pass > 0 && now != start)
            kept[count++] = (int64_t)(after - before);
    }
    return measurepass::believed(kept, count) * 5;
}

int64_t SYS_nominalspeed(int64_t hz)
{
    const int64_t mhz = (hz + 500000) / 1000000;
    const float m = (float)mhz;

    // Nominal clocks are multiples of 75 or 50 (bus times multiplier), of
    // 33.3 or of 30; each candidate is the multiple a quarter step below m
    // rounds to, and the smallest weighted error wins.
    const float step = mhz < 293 ? 75.0f : 50.0f;
    const float a = nearestEven(nearestEven(m / step + 0.25f) * step);
    const float b = nearestEven(nearestEven(m * 0.03f + 0.25f) * 33.333332f);
    const float c = nearestEven(nearestEven(m / 30.0f + 0.25f) * 30.0f);

    float errorB = b - m;
    if (mhz >= 393)
        errorB *= 1.1f;
    errorB = penalise(errorB);
    const float errorC = penalise((c - m) * 1.1f);

    float third = b;
    float errorThird = errorB;
    if (mhz >= 53 && mhz <= 187 && errorC < errorB) {
        third = c;
        errorThird = errorC;
    }

    float errorA = a - m;
    if (mhz < 393)
        errorA *= 1.1f;
    errorA = penalise(errorA);

    const float result = errorA >= errorThird ? third : a;
    return (int64_t)result * 1000000;
}

int64_t SYS_physmemory()
{
    return memoryBytes([](const struct sysinfo &info) { return info.totalram; });
}

int64_t SYS_availphysmemory()
{
    // Buffers are given back on demand, as the free figure of the system the
    // game was made for counted them.
    return memoryBytes([](const struct sysinfo &info) { return info.freeram + info.bufferram; });
}

int64_t SYS_availpagefile()
{
    return memoryBytes([](const struct sysinfo &info) { return info.freeswap; });
}

int64_t SYS_unlockedmemory()
{
    return SYS_physmemory() - readLockedBytes();
}
