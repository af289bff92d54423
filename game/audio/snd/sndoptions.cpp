// The sound library's options: the device probe that supplies the defaults,
// the check that clamps a client's settings to what the device offers, and
// the applied copy that stays in force while the library runs.
#include "game/audio/snd/sndlib.h"

#include "engine/gfx/graphlock.h"
#include "engine/sys/poll.h"
#include "game/audio/snd/sndcpu.h"
#include "game/audio/snd/snddriver.h"

#include <cstring>

namespace {

// The settings words and the two callback words: everything from byte 20.
constexpr size_t SETTINGS_FROM = offsetof(SoundOptions, reserved1);

// The options member is the working copy that clients edit through SND_options, and applied is
// what SND_checkoptions puts back while the library is initialised. SND_forgetoptions clears
// probed but not attached, so the poll entry is added once at most.
struct OptionState {
    int32_t probed;
    int32_t attached;
    uint8_t probedcpu; // the feature test's flags, before usecpu has its say
    SoundOptions options;
    SoundOptions applied;
};
OptionState g_opt;

// Rows are indexed by output channel count, angles are fractions of a 65536 turn (16384 is a
// quarter). Each row must rise, because the pan builder interpolates between neighbours.
const uint16_t PAN_ANGLES[5][4] = {
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {16384, 49152, 0, 0},
    {10922, 32768, 54613, 0},
    {8192, 24576, 40960, 57344},
};

// Unlike PAN_ANGLES, row r here holds r + 1 angles.
const uint16_t SPEAKER_ANGLES[4][4] = {
    {0, 0, 0, 0},
    {8192, 57344, 0, 0},
    {10922, 32768, 54613, 0},
    {5461, 27306, 38229, 60074},
};

void sparehook() {}

int32_t pollentry(int32_t, int32_t)
{
    return SND_poll();
}

// The memset leaves hwvoices and speakerbuffers at 0, so hardware voices are used only when a
// client asks for them. It also clears both callbacks.
void defaults(SoundOptions *o, int32_t hw3dbuffers, int32_t eax)
{
    std::memset(o, 0, sizeof *o);
    o->minrate = 11025;
    o->maxrate = 48000;
    o->minchannels = 1;
    o->maxchannels = hw3dbuffers > 4 ? 4 : 2;
    o->maxvoices = 128;
    o->hw3dbuffers = (uint8_t)hw3dbuffers;
    o->eaxpresent = eax ? 1 : 0;
    o->devkinds[0] = 0x24;
    o->devkindcount = 1;
    if (o->hw3dbuffers) {
        o->devkinds[1] = 0x91;
        o->devkinds[2] = 0x92;
        o->devkindcount = 3;
    }
    o->banks = 16;
    o->rate = 22050;
    o->channels = 2;
    o->voices = 24;
    o->mixsleep = 10;
    o->usecpu = 1;
    o->useeax = o->eaxpresent;
    o->kindcount = 1;
    o->kinds[0] = 0x24;
    std::memcpy(o->panangles, PAN_ANGLES, sizeof PAN_ANGLES);
    std::memcpy(o->speakerangles, SPEAKER_ANGLES, sizeof SPEAKER_ANGLES);
}

// A failed probe still leaves usable defaults, with no hardware buffers and no EAX, and passes the
// negative code on.
int32_t probe()
{
    int32_t hw3dbuffers = 0, eax = 0;
    int32_t code = SND_driverprobe(&hw3dbuffers, &eax);
    if (code < 0)
        hw3dbuffers = eax = 0;
    defaults(&g_opt.options, hw3dbuffers, eax);
    g_opt.probedcpu = (uint8_t)SND_cpuflags();
    return code < 0 ? code : 0;
}

template <typename T>
void clamp(T &value, int32_t low, int32_t high)
{
    if (value < low)
        value = (T)low;
    if (value > high)
        value = (T)high;
}

// The kind list without hardware kinds when there are no hardware voices,
// closed up over zero bytes; the flags the hardware kinds ask for.
void checkkinds(SoundOptions *o, SoundLibrary *lib)
{
    // Zeroed so the entries past the kept kinds are 0 after the copy back.
    uint8_t kept[4] = {};
    int32_t n = 0;
    int32_t count = o->kindcount < 4 ? o->kindcount : 4;
    for (int32_t i = 0; i < count; i++) {
        uint8_t kind = o->kinds[i];
        // Relies on hwvoices having been clamped to the device's buffers already.
        if (o->hwvoices == 0 && (kind & SND_KIND_HARDWARE))
            kind = 0;
        if (kind == 0)
            continue;
        kept[n++] = kind;
        if (kind & SND_KIND_HARDWARE) {
            lib->hwvoices = 1;
            if (kind & SND_KIND_HWSTATIC)
                lib->hwendpoll = 1;
            else if (kind & SND_KIND_HWSTREAM)
                lib->hwstream = 1;
        }
    }
    std::memcpy(o->kinds, kept, sizeof kept);
    o->kindcount = (uint8_t)n;
}

} // namespace

SoundOptions *SND_options()
{
    return &g_opt.options;
}

void SND_checkoptions()
{
    SoundLibrary *lib = SND_library();
    SoundOptions *o = &g_opt.options;
    // While the library runs, edits to the working copy are thrown away here.
    if (lib->initialised) {
        *o = g_opt.applied;
        return;
    }
    lib->hwvoices = lib->hwstream = lib->hwendpoll = 0;
    clamp(o->channels, o->minchannels, o->maxchannels);
    if (!o->speakerbuffers && o->channels >= 3)
        o->channels = 2;
    clamp(o->rate, o->minrate, o->maxrate);
    clamp(o->voices, 0, o->maxvoices);
    clamp(o->hwvoices, 0, o->hw3dbuffers);
    if (!o->eaxpresent)
        o->useeax = 0;
    if (o->hw3dbuffers <= 4)
        o->speakerbuffers = 0;
    int32_t total = o->voices + o->hwvoices;
    // Software voices keep their number and hardware ones give way: 128 + 200 = 328 is 72 over, so
    // hwvoices drops to 128.
    if (total > 256) {
        o->hwvoices = (uint8_t)(o->hwvoices - (total - 256));
    }
    checkkinds(o, lib);
    // checkkinds raises this flag only for a hardware kind it kept; without one the count must go
    // before voicetotal is summed.
    if (!lib->hwvoices)
        o->hwvoices = 0;
    lib->voicetotal = (int16_t)(o->voices + o->hwvoices);
    clamp(o->mixsleep, 1, 200);
    // Starts from the probed flags each time, so a bit masked off by an earlier check can return
    // once usecpu is set again.
    lib->cpuflags = g_opt.probedcpu;
    if (!o->usecpu || !(lib->cpuflags & 2)) {
        o->usecpu = 0;
        lib->cpuflags &= (uint8_t)~2;
    }
}

int32_t SND_getoptions(SoundOptions *options)
{
    int32_t code = 0;
    if (!g_opt.probed) {
        // Set before the probe, so a failing one is not retried; its code is returned once and
        // later calls give 0.
        g_opt.probed = 1;
        code = probe();
        g_opt.applied = g_opt.options;
    }
    if (options)
        *options = g_opt.options;
    return code;
}

int32_t SND_setoptions(const SoundOptions *options)
{
    if (!options)
        return SND_ERR_BADHANDLE;
    // The bytes below SETTINGS_FROM stay as they are, while the callbacks are replaced by the
    // caller's.
    std::memcpy(reinterpret_cast<uint8_t *>(&g_opt.options) + SETTINGS_FROM,
                reinterpret_cast<const uint8_t *>(options) + SETTINGS_FROM, sizeof(SoundOptions) - SETTINGS_FROM);
    SND_checkoptions();
    g_opt.applied = g_opt.options;
    return 0;
}

int32_t SND_attachengine()
{
    // Written to the working copy alone: a first SND_getoptions after this would clear both hooks,
    // and a check on a running library drops them unless SND_keepoptions ran.
    g_opt.options.lockquery = GRAPH_islocked;
    g_opt.options.sparehook = sparehook;
    if (!g_opt.attached) {
        g_opt.attached = 1;
        POLL_add(pollentry, 0, 1);
    }
    return 0;
}

void SND_keepoptions()
{
    g_opt.applied = g_opt.options;
}

void SND_forgetoptions()
{
    SoundLibrary *lib = SND_library();
    if (lib->initialised)
        return;
    g_opt.probed = 0;
    std::memset(&g_opt.options, 0, sizeof g_opt.options);
    g_opt.applied = g_opt.options;
    lib->voicetotal = 0;
}
