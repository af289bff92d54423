// The crowd-layer player: one "CRDl" file at a time, its layers started on
// one bank, and the tick that moves the master fade, the intensity and the
// swell and sends each layer what its curves give for the crowd level.
#include "game/audio/snd/sndcrowd.h"

#include "engine/mem/byteorder.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndvoice.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

// Plays layered crowd noise from one file image, with g_crd holding the whole state. CRD_open
// hooks crowdtick into the library tick, CRD_start starts the layers at volume 0, and from then on
// each tick advances the fade, intensity and swell, blends the last two into a level and uses it
// as the index into the layers' curves. Events push the swell up; a pause fades to zero and drops
// the voices, which CRD_resume starts again. Calls must fit the state, so a file is opened before
// it is started, and apart from setting the intensity the calls that change the player hold the
// library lock.
constexpr int32_t VOLUME_CURVES = 296;
constexpr int32_t BEND_CURVES = 328;
constexpr int32_t EVENTS = 40;
constexpr int32_t ONE = 65536;
constexpr int32_t TOP = 511;

enum : uint8_t { RISING_TO_PEAK = 0, FALLING_TO_REST = 1, SWELLING = 2, FALLING = 3 };

// One 16-byte record of the file's event table; a negative oneshot means the event has no sample
// of its own.
struct CrowdEvent {
    uint8_t present;
    int8_t oneshot;
    int16_t rise;
    int16_t peak;
    int32_t risestep;
    int32_t falltime;
};

struct CrowdPlayer {
    int32_t state;
    int32_t bank;
    const uint8_t *file;
    int32_t current;
    uint8_t phase;
    int32_t volume; // 16.16, 0..127
    int32_t fadestep;
    int32_t fadetarget;
    uint8_t saved;
    // The two weights add up to 512, so the blend of two levels in 0 to 511 stays in that range.
    int32_t weighta;
    int32_t weightb;
    int16_t intensity;
    // Written by the client's thread, read by the tick: the one word of the
    // player a call changes without the lock.
    std::atomic<int16_t> intensitytarget;
    int32_t swell; // 16.16
    int32_t swelltarget;
    int32_t swellstep;
    int32_t level;
    int32_t layercount;
    int32_t voice[CRD_LAYERS];
    uint8_t lastvolume[CRD_LAYERS];
    uint8_t lastbend[CRD_LAYERS];
};
CrowdPlayer g_crd;

int16_t i16(const uint8_t *p) { return (int16_t)MEM_getle(p, 2); }
int32_t i32(const uint8_t *p) { return (int32_t)MEM_getle(p, 4); }
uint32_t u32(const uint8_t *p) { return MEM_getle(p, 4); }

CrowdEvent eventof(int32_t e)
{
    const uint8_t *p = g_crd.file + EVENTS + 16 * e;
    return {p[0], (int8_t)p[1], i16(p + 2), i16(p + 4), i32(p + 8), i32(p + 12)};
}

int32_t clamplevel(int32_t v) { return v < 0 ? 0 : v > TOP ? TOP : v; }

// A new rest or swell level in 16.16: the base plus its random offset.
int32_t newlevel(int32_t at)
{
    return clamplevel(i16(g_crd.file + at) + SND_randomrange(i16(g_crd.file + at + 2))) * ONE;
}

int32_t duration(int32_t at)
{
    // Added in 64 bits and held to at least 1, as the callers divide by the result.
    int64_t d = (int64_t)i32(g_crd.file + at) + SND_randomrange(i32(g_crd.file + at + 4));
    return d > 1 ? (d < INT32_MAX ? (int32_t)d : INT32_MAX) : 1;
}

// The swell moved by a step, kept on the level scale whatever step a file
// gives an event.
int32_t moved(int32_t swell, int64_t step)
{
    int64_t v = (int64_t)swell + step;
    return (int32_t)(v < 0 ? 0 : v > (int64_t)TOP * ONE ? (int64_t)TOP * ONE : v);
}

void stoplayers()
{
    for (int32_t &v : g_crd.voice) {
        if (v >= 0)
            SND_voicestop(v);
        v = -1;
    }
}

void startlayers()
{
    g_crd.layercount = 0;
    for (int32_t i = 0; i < CRD_LAYERS; i++) {
        g_crd.voice[i] = -1;
        int8_t sample = (int8_t)g_crd.file[32 + i];
        if (sample < 0)
            continue;
        SoundPlayParams p;
        SND_defaultparams(&p);
        p.volume = 0;
        g_crd.voice[i] = SND_playsample(g_crd.bank, sample, &p);
        // The count runs to the last layer that started, so it can include empty slots below it.
        if (g_crd.voice[i] >= 0)
            g_crd.layercount = i + 1;
        else
            g_crd.voice[i] = -1;
    }
    // 255 can't equal a value made from a curve, which is at most 127, so the first tick sends
    // both settings to each live layer.
    std::memset(g_crd.lastvolume, 0xFF, sizeof g_crd.lastvolume);
    std::memset(g_crd.lastbend, 0xFF, sizeof g_crd.lastbend);
}

// The swell towards a new swell level from wherever it rests now.
void towardsswell()
{
    // Starting at the target drops any overshoot. If the new level is lower, the step is not
    // positive and the next tick's test ends the rise at once.
    g_crd.swell = g_crd.swelltarget;
    g_crd.swelltarget = newlevel(20);
    g_crd.swellstep = (g_crd.swelltarget - g_crd.swell) / duration(24);
    g_crd.phase = SWELLING;
}

void moveswell()
{
    CrowdPlayer &c = g_crd;
    switch (c.phase) {
    case RISING_TO_PEAK:
        c.swell = moved(c.swell, c.swellstep);
        if (c.swell >= c.swelltarget) {
            c.swelltarget = newlevel(8);
            // A rest level not below the swell counts as one level of distance, and the next tick
            // ends the fall. With falltime 131072 the fall takes 131072 * 33 / 65536 = 66 ticks;
            // from 300 down to 100 the step is 13107200 / 66 = 198593, about 3 levels a tick.
            int32_t distance = c.swelltarget < c.swell ? c.swell - c.swelltarget : ONE;
            int32_t ticks = (int32_t)((int64_t)eventof(c.current).falltime * 33 / 65536);
            c.swellstep = distance / (ticks > 1 ? ticks : 1);
            if (c.swellstep < 1)
                c.swellstep = 1;
            c.phase = FALLING_TO_REST;
        }
        break;
    case FALLING_TO_REST:
    case FALLING:
        c.swell = moved(c.swell, -(int64_t)c.swellstep);
        if (c.swell <= c.swelltarget)
            towardsswell();
        break;
    case SWELLING:
        c.swell = moved(c.swell, c.swellstep);
        if (c.swell >= c.swelltarget) {
            c.swell = c.swelltarget;
            c.swelltarget = newlevel(8);
            c.swellstep = (c.swell - c.swelltarget) / duration(12);
            c.phase = FALLING;
        }
        break;
    }
}

// Returns false once a fade-out has silenced the layers.
bool movefade()
{
    CrowdPlayer &c = g_crd;
    if (c.fadestep == 0)
        return true;
    c.volume += c.fadestep;
    if ((c.fadestep > 0 && c.volume >= c.fadetarget) || (c.fadestep < 0 && c.volume <= c.fadetarget)) {
        bool down = c.fadestep < 0;
        // Steps are truncated, so a fade can take a tick more than asked: 100 * 65536 over 3 ticks
        // steps by 2184533, leaves 1 after the third tick and lands here on the fourth.
        c.volume = c.fadetarget;
        c.fadestep = 0;
        if (down) {
            stoplayers();
            c.state = CRD_SILENT;
            return false;
        }
    }
    return true;
}

void sendlayers()
{
    CrowdPlayer &c = g_crd;
    int32_t master = c.volume >> 16;
    for (int32_t i = 0; i < c.layercount; i++) {
        if (SND_voiceindex(c.voice[i]) < 0)
            continue;
        int32_t bend = CRD_curve(c.file, 1, i)[c.level];
        // Curve values are signed bytes; a negative one ends up as 0 below. Curve 100 at master 64
        // gives 100 * 64 / 128 = 50.
        int32_t volume = CRD_curve(c.file, 0, i)[c.level] * master / 128;
        bend = bend < 0 ? 0 : bend;
        volume = volume < 0 ? 0 : volume;
        if (bend != c.lastbend[i]) {
            SND_voicebend(c.voice[i], bend);
            c.lastbend[i] = (uint8_t)bend;
        }
        if (volume != c.lastvolume[i]) {
            SND_voicevolume(c.voice[i], volume);
            c.lastvolume[i] = (uint8_t)volume;
        }
    }
}

void crowdtick()
{
    CrowdPlayer &c = g_crd;
    if (c.state != CRD_PLAYING && c.state != CRD_FADINGOUT)
        return;
    if (!movefade())
        return;
    int16_t target = c.intensitytarget.load(std::memory_order_relaxed);
    if (c.intensity < target)
        c.intensity = (int16_t)(c.intensity + 4 > target ? target : c.intensity + 4);
    else if (c.intensity > target)
        c.intensity = (int16_t)(c.intensity - 4 < target ? target : c.intensity - 4);
    moveswell();
    // With weights 384 and 128, intensity 300 and swell 100 give (115200 + 12800) / 512 = 250.
    c.level = clamplevel((c.intensity * c.weighta + (c.swell >> 16) * c.weightb) / 512);
    sendlayers();
}

void fadeto(int32_t target, int32_t ticks)
{
    g_crd.fadetarget = target * ONE;
    g_crd.fadestep = (g_crd.fadetarget - g_crd.volume) / (ticks > 1 ? ticks : 1);
}

} // namespace

int32_t CRD_check(const void *file, int32_t size)
{
    const uint8_t *f = static_cast<const uint8_t *>(file);
    if (!f || size < CRD_HEADBYTES || std::memcmp(f, "CRDl", 4) != 0)
        return CRD_ERR_FORMAT;
    if (f[4] != 2)
        return CRD_ERR_VERSION;
    for (int32_t word = VOLUME_CURVES; word < CRD_HEADBYTES; word += 4) {
        // Each offset counts from its own word; the 64-bit sum keeps a huge offset from wrapping
        // round to a small one that would pass.
        uint64_t at = (uint64_t)word + u32(f + word);
        if (at + CRD_CURVEBYTES > (uint64_t)size)
            return CRD_ERR_FORMAT;
    }
    return 0;
}

const int8_t *CRD_curve(const void *file, int32_t kind, int32_t layer)
{
    const uint8_t *f = static_cast<const uint8_t *>(file);
    int32_t word = (kind ? BEND_CURVES : VOLUME_CURVES) + 4 * layer;
    return reinterpret_cast<const int8_t *>(f + word + u32(f + word));
}

int32_t CRD_open(int32_t bank, const void *file, int32_t size)
{
    if (!SND_library()->initialised)
        return CRD_ERR_NOTINIT;
    SndLocked hold;
    if (g_crd.state != CRD_CLOSED)
        return CRD_ERR_STATE;
    int32_t code = CRD_check(file, size);
    if (code < 0)
        return code;
    g_crd.bank = bank;
    g_crd.file = static_cast<const uint8_t *>(file);
    // Byte 7 is the intensity's share in percent, held to 100 so that weightb can't go negative;
    // 75 gives 384 and 128.
    int32_t weight = g_crd.file[7] > 100 ? 100 : g_crd.file[7];
    g_crd.weighta = weight * 512 / 100;
    g_crd.weightb = 512 - g_crd.weighta;
    for (int32_t &v : g_crd.voice)
        v = -1;
    g_crd.state = CRD_OPENED;
    SND_addtickhook(crowdtick);
    return 0;
}

int32_t CRD_setvolume(int32_t volume)
{
    if (volume < 0 || volume > 127)
        return CRD_ERR_RANGE;
    // Volume, saved volume and fade change together: under the lock, so the
    // tick never sees one without the others.
    SndLocked hold;
    // While silent the volume has to stay 0, as CRD_resume fades up from it; only the saved value
    // changes.
    if (g_crd.state != CRD_SILENT)
        g_crd.volume = volume * ONE;
    g_crd.saved = (uint8_t)volume;
    g_crd.fadestep = 0;
    return 0;
}

int32_t CRD_start(int32_t volume)
{
    SndLocked hold;
    if (g_crd.state != CRD_OPENED)
        return CRD_ERR_STATE;
    // With swell and target both 0, this phase makes the next tick pick a swell level, unless the
    // opening event below raises the swell first.
    g_crd.phase = FALLING_TO_REST;
    g_crd.intensity = 0;
    g_crd.intensitytarget = 0;
    g_crd.swell = g_crd.swelltarget = g_crd.swellstep = 0;
    g_crd.fadestep = 0;
    CRD_setvolume(volume < 0 ? 0 : volume > 127 ? 127 : volume);
    startlayers();
    // CRD_event refuses in any other state, so this comes before it. Its result is dropped: a file
    // without that event still starts. Both it and CRD_setvolume take the lock again, so the lock
    // must let its holder back in.
    g_crd.state = CRD_PLAYING;
    CRD_event(g_crd.file[6]);
    return 0;
}

int32_t CRD_event(int32_t event)
{
    SndLocked hold;
    if (g_crd.state != CRD_PLAYING)
        return CRD_ERR_STATE;
    if (event < 0 || event >= CRD_EVENTS)
        return CRD_ERR_RANGE;
    CrowdEvent e = eventof(event);
    if (!e.present)
        return CRD_ERR_RANGE;
    int32_t peak = clamplevel(e.peak) * ONE;
    if (g_crd.swell < peak) {
        // Swell 200 with rise 150 and peak 300 aims for 300, not 350. A swell already at the peak
        // or above is left alone, but the one-shot still plays.
        int64_t target = (int64_t)g_crd.swell + (int64_t)e.rise * ONE;
        g_crd.swelltarget = (int32_t)(target < peak ? target : peak);
        g_crd.swellstep = e.risestep;
        g_crd.phase = RISING_TO_PEAK;
        g_crd.current = event;
    }
    if (e.oneshot >= 0) {
        SoundPlayParams p;
        SND_defaultparams(&p);
        p.volume = (uint8_t)(g_crd.volume >> 16);
        SND_playsample(g_crd.bank, e.oneshot, &p);
    }
    return 0;
}

int32_t CRD_setintensity(int32_t intensity)
{
    if (intensity < 0 || intensity > TOP)
        return CRD_ERR_RANGE;
    g_crd.intensitytarget.store((int16_t)intensity, std::memory_order_relaxed);
    return 0;
}

int32_t CRD_pause(int32_t ticks)
{
    SndLocked hold;
    if (g_crd.state != CRD_PLAYING)
        return CRD_ERR_STATE;
    // A pause during a fade up saves the level the fade was heading for, not the partial one.
    g_crd.saved = (uint8_t)((g_crd.fadestep != 0 ? g_crd.fadetarget : g_crd.volume) >> 16);
    fadeto(0, ticks);
    g_crd.state = CRD_FADINGOUT;
    return 0;
}

int32_t CRD_resume(int32_t ticks)
{
    SndLocked hold;
    if (g_crd.state != CRD_SILENT && g_crd.state != CRD_FADINGOUT)
        return CRD_ERR_STATE;
    if (g_crd.state == CRD_SILENT)
        startlayers();
    g_crd.fadetarget = g_crd.saved * ONE;
    // The step is the full target over the ticks, so resuming from a half-finished fade-out
    // arrives sooner than asked.
    g_crd.fadestep = g_crd.fadetarget / (ticks > 1 ? ticks : 1);
    g_crd.state = CRD_PLAYING;
    return 0;
}

int32_t CRD_stop()
{
    SndLocked hold;
    if (g_crd.state == CRD_CLOSED || g_crd.state == CRD_OPENED)
        return CRD_ERR_STATE;
    stoplayers();
    g_crd.state = CRD_OPENED;
    return 0;
}

int32_t CRD_close()
{
    SndLocked hold;
    if (g_crd.state == CRD_CLOSED)
        return CRD_ERR_STATE;
    if (g_crd.state != CRD_OPENED)
        CRD_stop();
    // Unhooked before the pointer is cleared, as the tick reads the image.
    SND_removetickhook(crowdtick);
    g_crd.state = CRD_CLOSED;
    g_crd.file = nullptr;
    return 0;
}

int32_t CRD_state()
{
    return g_crd.state;
}
