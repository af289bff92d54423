// The machine profile and the blending probe behind its feature bits.
#include "engine/gfx/displayprofile.h"

#include "engine/blinth/blinth.h"
#include "engine/drv/drv.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/display.h"
#include "engine/sys/sysinfo.h"

#include <bit>
#include <cstring>

namespace {

struct ProfileBits {
    int32_t width, height;
    int32_t bit;
};
constexpr ProfileBits g_sizes[] = {
    {640, 480, 0x400}, {800, 600, 0x800}, {1024, 768, 0x1000}, {1280, 1024, 0x2000}, {1600, 1200, 0x4000},
};

constexpr int32_t HARDWARE = 1, MODE15 = 8, MODE16 = 16;
constexpr int32_t SOFTWARE_MODES = 0x404;
constexpr int32_t FEATURES_HARDWARE = 7, FEATURE_BLEND = 0x400;
constexpr uint32_t NO_PROBE_CLASS = 3;
// Three 16-bit buffers of the match's size take from the video memory.
constexpr int32_t FRAME_BUFFERS_BYTES = 6;

MachineProfile g_profile;

// Indexes into MachineProfile::word. The order is the layout readers depend on, and the last
// index, 11, fits PROFILE_WORDS.
enum : int {
    W_SOFTWARE, W_MHZ, W_VENDOR, W_TSC, W_FOUR, W_MEMORY, W_VIDEO, W_BOARD, W_CLASS, W_MODES, W_KIND, W_FEATURES
};

// Gathers bits over the whole table: 640x480 at 16 bits plus 800x600 at 15 bits gives 0xC19. Sizes
// missing from g_sizes add only their depth bit.
int32_t modebits(const BlinthDriverInfo &info)
{
    int32_t bits = HARDWARE;
    for (int32_t i = 1; i <= info.modecount; i++) {
        const BlinthModeInfo &m = info.modes[i];
        if (m.bits == 15)
            bits |= MODE15;
        if (m.bits == 16)
            bits |= MODE16;
        for (const ProfileBits &each : g_sizes) {
            if (m.width == each.width && m.height == each.height) {
                bits |= each.bit;
                break;
            }
        }
    }
    return bits;
}

void cpuwords()
{
    SYS_cpuinfo();
    const CpuDescription *cpu = SYS_cpudescription();
    g_profile.word[W_MHZ] = DRV_cpumhz();
    g_profile.word[W_VENDOR] = cpu->amd ? 1 : cpu->cyrix ? 2 : 0;
    g_profile.word[W_TSC] = cpu->tsc ? 1 : 0;
    g_profile.word[W_FOUR] = 4;
    g_profile.word[W_MEMORY] = (int32_t)(SYS_physmemory() / 1024);
}

} // namespace

const MachineProfile *DISPLAY_machineprofile()
{
    return &g_profile;
}

int32_t DISPLAY_issoftware()
{
    return g_profile.word[W_SOFTWARE];
}

// DISPLAY_profile clears this word and sets it again from the loaded driver, so a value set
// earlier lasts only until then.
void DISPLAY_setsoftware(int32_t on)
{
    g_profile.word[W_SOFTWARE] = on ? 1 : 0;
}

void DISPLAY_profile()
{
    // Words that a path below does not fill read as 0; without a driver only the CPU and memory
    // words are set.
    std::memset(&g_profile, 0, sizeof g_profile);
    cpuwords();
    const BlinthDriverInfo *info = BLINTH_about();
    if (!info)
        return;
    if (!(info->flags & BLINTH_INFO_SOFTWARE)) {
        g_profile.word[W_MODES] = modebits(*info);
        g_profile.word[W_FEATURES] = FEATURES_HARDWARE | (DISPLAY_probeblend(info) ? FEATURE_BLEND : 0);
        // Only the first three characters of the code count, whatever follows them.
        bool threedfx = std::memcmp(info->code, "3DF", 3) == 0;
        g_profile.word[W_BOARD] = threedfx ? 1 : 2;
        g_profile.word[W_KIND] = threedfx ? 7 : 6;
        g_profile.word[W_CLASS] = (int32_t)info->boardclass;
    } else {
        g_profile.word[W_SOFTWARE] = 1;
        g_profile.word[W_MODES] = SOFTWARE_MODES;
        g_profile.word[W_KIND] = 1;
        g_profile.word[W_FEATURES] = 1;
    }
    int64_t video = info->videomemory / 1024;
    // Worked in kilobytes and 64 bits: a 640x480 match takes 1800, leaving 2296 of 4096. Slot 1
    // still holds the requested size here, as firstswitch() adjusts it afterwards.
    if ((info->framebuffer & 0xFF) != 1) {
        const DisplayMode *match = DISPLAY_slot(1);
        video -= (int64_t)match->width * match->height * FRAME_BUFFERS_BYTES / 1024;
    }
    g_profile.word[W_VIDEO] = (int32_t)video;
}

bool DISPLAY_probeblend(const BlinthDriverInfo *info)
{
    if (!info || info->boardclass == NO_PROBE_CLASS)
        return false;
    BLINTH_window(2);
    BLINTH_setstate(BLINTH_STATE_CLEARCOLOUR, (intptr_t)0xFF000000u);
    BLINTH_clearwindow();
    DTEX_settexture(0);
    // Just in front of the far plane, far away.
    const float z = std::bit_cast<float>(0x3F7FFF00u), w = std::bit_cast<float>(0x37800080u);
    // White throughout, with alpha 255 along the top edge falling to 0 at the bottom right corner.
    // z is about 0.99998 and w about 1/65536.
    BlinthVertex v[3] = {
        {0, 0, z, w, 0xFFFFFFFFu, 0, 0, 0},
        {400, 0, z, w, 0xFFFFFFFFu, 0, 0, 0},
        {400, 400, z, w, 0x00FFFFFFu, 0, 0, 0},
    };
    BLINTH_drawtri(&v[0], &v[1], &v[2]);
    // The triangle has to be finished before its pixels are read back.
    BLINTH_flushwindow();
    BLINTH_sync(0);
    uint32_t near = 0, far = 0;
    // Both points lie inside the triangle, at alpha near 254 and near 13. Over the black clear,
    // blending leaves the lower one almost black; without blending both come out the same white.
    BLINTH_readrect(395, 1, 1, 1, &near);
    BLINTH_readrect(395, 380, 1, 1, &far);
    return near != far;
}
