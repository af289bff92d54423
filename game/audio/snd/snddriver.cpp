// The output driver: opens the device with its looping ring (one interleaved
// buffer, or one mono 3D buffer per speaker), fills the ring from the mix
// cursor to a lead past the device's write cursor, cuts the output into
// library ticks, adapts the lead, and restores a lost or stalled buffer.
#include "game/audio/snd/snddriver.h"

#include "engine/sys/sys.h"
#include "engine/thread/thread.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndmix.h"
#include "game/audio/snd/sndvector.h"
#include "game/audio/snd/sndvoice.h"

#include <cstring>

namespace {

// Keeps a looping device ring filled ahead of the device's write cursor. SND_driverstart allocates
// the records, opens the device and starts the mixer unless the device's clock is manual. Each
// SND_fill then works out how far to write and hands one or two pieces to fillpiece, whose render
// calls the library's tick callback between shares of frames. All of it works on the one record in
// g_drv, which SND_driverrecord also gives to code elsewhere, such as the capture. SND_driverstop
// undoes the start.
constexpr int32_t BLOCK = 16; // frames: every position, lead and share
constexpr int32_t KEYTABLE_BYTES = SND_KEYPAIRS * (int32_t)sizeof(SndKeyPair);
constexpr int32_t SCRATCH_BYTES = 8224;
constexpr int32_t STALLED_FILLS = 100;
constexpr int32_t TICKS_PER_SECOND = 100;
constexpr int32_t TICKS_WRAP = 30000;
// A failed lock is mixed here, a piece of this many frames at a time.
constexpr int32_t DROP_FRAMES = 256;

struct DriverState {
    SndDriver d;
    int32_t exitregistered;
    alignas(64) uint8_t drop[4][DROP_FRAMES * 4];
};
DriverState g_drv = {};

SndDriver &drv()
{
    return g_drv.d;
}

int32_t down16(int32_t frames)
{
    return frames & ~(BLOCK - 1);
}

void shutdownatexit()
{
    SND_shutdown();
}

void endofchannel(int32_t channel)
{
    SND_endchannel(channel);
}

void resetcursors(int32_t rate)
{
    SndDriver &d = drv();
    d.mixcursor = d.writepos = d.prevwrite = 0;
    d.written = d.stalls = d.periods = 0;
    d.fills = 0;
    d.lead = down16(rate * 20 / 1000);
    // passed starts a full initial lead ahead, 432 frames at 22050 Hz, so the margin in adaptlead
    // is what the ring holds beyond that reserve.
    d.passed = down16(rate / 50);
}

void closedevice()
{
    SndDriver &d = drv();
    if (!d.device)
        return;
    // Everything made on the device goes before the device itself. SND_captureclose needs d.device
    // still set, or it would not close the capture.
    SND_hwbufferreleaseall();
    SND_eaxrelease();
    SND_captureclose();
    for (int32_t i = 0; i < d.outputs; i++)
        if (d.output[i])
            d.device->releasebuffer(d.output[i]);
    if (d.primary)
        d.device->releasebuffer(d.primary);
    d.device->close();
    d.device = nullptr;
    d.primary = nullptr;
    std::memset(d.output, 0, sizeof d.output);
    d.outputs = 0;
}

// Silence in every output buffer, each played looping from its start.
int32_t startplaying()
{
    SndDriver &d = drv();
    for (int32_t i = 0; i < d.outputs; i++) {
        SndDevLock locked;
        if (d.device->lock(d.output[i], 0, d.ringbytes, &locked) != 0)
            return SND_ERR_FAILED;
        std::memset(locked.part1, 0, (size_t)locked.bytes1);
        if (locked.part2)
            std::memset(locked.part2, 0, (size_t)locked.bytes2);
        if (d.device->unlock(d.output[i], &locked) != 0 || d.device->play(d.output[i], 1) != 0)
            return SND_ERR_FAILED;
        if (d.speakermode && d.device->setposition(d.output[i], 0) != 0)
            return SND_ERR_FAILED;
    }
    return 0;
}

// One mono 3D buffer per speaker, each placed at its speaker's angle; 0
// when the device cannot make one of them.
int32_t makespeakers(const SoundOptions *o)
{
    SndDriver &d = drv();
    int32_t n = o->channels;
    for (int32_t i = 0; i < n; i++) {
        SndDevFormat format = {o->rate, 1, 16, d.ringframes * 2};
        SndDevBuffer *buffer = d.device->createbuffer(SNDDEV_MONO3D, &format);
        if (!buffer)
            return 0;
        // Counted at once, so that closedevice releases the buffers made so far if a later one
        // fails.
        d.output[d.outputs++] = buffer;
        int32_t v[3];
        SND_anglestovector(o->speakerangles[n - 1][i], 0, v);
        d.device->set3dposition(buffer, (float)v[0] / 65536.0f, (float)v[1] / 65536.0f, (float)v[2] / 65536.0f);
        if (d.eaxavailable) {
            float none = 0.0f;
            d.device->propertyset(buffer, SNDDEV_PROP_BUFFER, 1, &none, 4);
        }
    }
    d.speakermode = 1;
    d.framebytes = 2;
    return 1;
}

int32_t makeinterleaved(const SoundOptions *o)
{
    SndDriver &d = drv();
    SndDevFormat format = {o->rate, o->channels, 16, d.ringbytes};
    d.output[0] = d.device->createbuffer(SNDDEV_INTERLEAVED, &format);
    if (!d.output[0])
        return 0;
    d.outputs = 1;
    d.speakermode = 0;
    d.framebytes = 2 * o->channels;
    return 1;
}

int32_t describemixer(const SoundOptions *o)
{
    MixConfig config = {o->rate, o->voices, o->channels, (uint8_t)(!o->speakerbuffers && o->channels > 1),
                        endofchannel};
    if (SND_mixinit(&config) < 0) {
        SND_report("SND_init - the sound heap has no room for the mixer\n");
        return SND_ERR_NOROOM;
    }
    SndDriver &d = drv();
    // Each open describes the mixer anew, so an effect stored by SND_seteffectroutine is set up
    // again here.
    if (d.effect)
        d.effect(d.effectmode, d.effectpreset);
    return 0;
}

// Steps 1 to 9 of the open; a device that cannot make every speaker buffer
// falls back to two interleaved channels and the open starts again, the
// mixer described anew for its new output.
int32_t opendevice()
{
    SoundOptions *o = SND_options();
    SndDriver &d = drv();
    for (;;) {
        int32_t code = describemixer(o);
        if (code < 0)
            return code;
        resetcursors(o->rate);
        const SndDevice *device = SNDDEV_get();
        code = device->open(&d.caps);
        if (code < 0)
            return code;
        // Set only after the open worked, so closedevice does not close a device that failed to
        // open.
        d.device = device;
        SndDevFormat primary = {o->rate, 2, 16, 0};
        d.primary = device->createbuffer(SNDDEV_PRIMARY, &primary);
        if (!d.primary) {
            closedevice();
            return SND_ERR_FAILED;
        }
        if (SND_library()->hwvoices) {
            SND_eaxprobe(o->useeax);
            if (d.eaxrequested)
                SND_eaxenvironment(d.eaxpreset, d.eaxdecay, d.eaxdamping);
        }
        // At 22050 Hz this is 8820 down to 8816 frames, and the largest lead is 7052 down to 7040.
        d.ringframes = down16(o->rate * 400 / 1000);
        d.maxlead = down16(d.ringframes * 8 / 10);
        d.minmargin = d.ringframes;
        d.ticks = d.consumed = d.tickleft = 0;
        if (o->speakerbuffers) {
            d.ringbytes = d.ringframes * 2;
            if (!makespeakers(o)) {
                closedevice();
                SND_mixshutdown();
                // With speakerbuffers cleared the next round takes the interleaved branch, so the
                // loop runs at most twice.
                o->speakerbuffers = 0;
                o->maxchannels = 2;
                o->channels = 2;
                SND_keepoptions();
                continue;
            }
        } else {
            d.ringbytes = d.ringframes * 2 * o->channels;
            if (!makeinterleaved(o)) {
                closedevice();
                return SND_ERR_FAILED;
            }
        }
        if (startplaying() != 0) {
            closedevice();
            return SND_ERR_FAILED;
        }
        return 0;
    }
}

void adaptlead()
{
    SndDriver &d = drv();
    // Both counters drop by the same amount, which leaves their difference alone and keeps them
    // from overflowing.
    if (d.written > 0x11000000) {
        d.written -= 0x10000000;
        d.passed -= 0x10000000;
    }
    int32_t margin = d.written - d.passed;
    // The ring can't hold this much, so the write cursor went round a whole lap between two fills,
    // which SND_fill could not see; one ring is taken off.
    if (margin >= d.ringframes) {
        d.written -= d.ringframes;
        margin -= d.ringframes;
    }
    if (margin >= 0) {
        d.periods++;
        if (margin < d.minmargin)
            d.minmargin = margin;
        // After 3000 good fills in a row the lead shrinks by a block, such as 432 to 416, on each
        // tenth fill if the smallest margin since the last check stayed above 16.
        if (d.periods >= 3000 && d.periods % 10 == 0) {
            if (d.minmargin > BLOCK)
                d.lead = down16(d.lead - 1);
            d.minmargin = d.ringframes;
        }
    } else if (d.written != 0) {
        // The device passed what was written: lead by the shortfall more.
        d.lead = down16(d.lead - margin + BLOCK - 1);
        if (d.lead > d.maxlead)
            d.lead = d.maxlead;
        d.periods = 0;
    }
}

// Mixes n frames into the outputs, counting a library tick whenever the
// current one has used up its share of frames.
void render(void *const *outputs, int32_t n)
{
    SndDriver &d = drv();
    SoundLibrary *lib = SND_library();
    int32_t rate = SND_options()->rate;
    uint8_t *out[4];
    for (int32_t k = 0; k < d.outputs; k++)
        out[k] = static_cast<uint8_t *>(outputs[k]);
    while (n > 0) {
        if (d.tickleft == 0) {
            d.ticks++;
            lib->tickcallback();
            // The target comes from the tick count, so what the rounding cuts off is carried on:
            // at 22050 Hz the targets 220, 441 and 661 give shares of 208, 224 and 224.
            int32_t target = (int32_t)((int64_t)rate * d.ticks / TICKS_PER_SECOND);
            int32_t share = down16(target - d.consumed);
            d.consumed += share;
            d.tickleft = share;
            // Both restart together, so the next target and the frames used count from the same
            // point; this tick's share is still in tickleft.
            if (d.ticks >= TICKS_WRAP)
                d.ticks = d.consumed = 0;
            // Goes back to the test because a share can be 0 at a very low rate, and then another
            // tick is due.
            continue;
        }
        int32_t m = d.tickleft < n ? d.tickleft : n;
        SND_mixrender(reinterpret_cast<void *const *>(out), m);
        for (int32_t k = 0; k < d.outputs; k++)
            out[k] += m * d.framebytes;
        d.tickleft -= m;
        n -= m;
    }
}

// What a piece would have held goes to a scratch block and is dropped, so
// the ticks keep time with the device.
void renderdropped(int32_t n)
{
    void *outputs[4] = {g_drv.drop[0], g_drv.drop[1], g_drv.drop[2], g_drv.drop[3]};
    while (n > 0) {
        int32_t m = n < DROP_FRAMES ? n : DROP_FRAMES;
        render(outputs, m);
        n -= m;
    }
}

void fillpiece(int32_t at, int32_t n)
{
    SndDriver &d = drv();
    SndDevLock locked[4];
    void *outputs[4] = {};
    int32_t held = 0;
    bool ok = true;
    for (; held < d.outputs; held++) {
        SndDevBuffer *buffer = d.output[held];
        if (d.device->lock(buffer, at * d.framebytes, n * d.framebytes, &locked[held]) != 0) {
            ok = false;
            break;
        }
        outputs[held] = locked[held].part1;
        // A lock that came back short or split is held too, so it is counted before leaving and
        // unlocked below.
        if (locked[held].bytes1 != n * d.framebytes) {
            held++;
            ok = false;
            break;
        }
    }
    // One failed lock drops the piece for all outputs, which keeps the speakers in step with each
    // other.
    if (ok)
        render(outputs, n);
    else
        renderdropped(n);
    for (int32_t k = 0; k < held; k++)
        d.device->unlock(d.output[k], &locked[k]);
}

void restart(bool restore)
{
    SndDriver &d = drv();
    for (int32_t i = 0; i < d.outputs; i++) {
        if (restore)
            d.device->restore(d.output[i]);
        else
            d.device->play(d.output[i], 1);
    }
    // Gives the buffers another STALLED_FILLS fills before the next restore; if the first one is
    // not playing by then, the next fill takes the play branch.
    d.stalls = 0;
}

} // namespace

const SndDriver *SND_driver()
{
    return &g_drv.d;
}

SndDriver *SND_driverrecord()
{
    return &g_drv.d;
}

int32_t SND_driverstart()
{
    SoundLibrary *lib = SND_library();
    SndDriver &d = drv();
    int32_t bytes = lib->voicetotal * (int32_t)sizeof(VoiceMixState);
    lib->mixstates = static_cast<VoiceMixState *>(SND_alloc(bytes > 0 ? bytes : 1));
    if (!lib->mixstates) {
        SND_report("SND_init - the sound heap has no room for the voices' mixing records (%d bytes)\n", bytes);
        return SND_ERR_NOROOM;
    }
    std::memset(lib->mixstates, 0, (size_t)(bytes > 0 ? bytes : 1));
    if (lib->hwendpoll) {
        d.keys = static_cast<SndKeyPair *>(SND_alloc(KEYTABLE_BYTES));
        if (!d.keys) {
            SND_report("SND_init - the sound heap has no room for the key table\n");
            return SND_ERR_NOROOM;
        }
        std::memset(d.keys, 0, KEYTABLE_BYTES);
    }
    if (lib->hwstream) {
        d.scratch[0] = static_cast<uint8_t *>(SND_alloc(SCRATCH_BYTES));
        d.scratch[1] = static_cast<uint8_t *>(SND_alloc(SCRATCH_BYTES));
        if (!d.scratch[0] || !d.scratch[1]) {
            SND_report("SND_init - the sound heap has no room for the streaming scratch buffers\n");
            return SND_ERR_NOROOM;
        }
    }
    // The flag outlives a stop, so a later start does not register the exit step twice.
    if (!g_drv.exitregistered) {
        g_drv.exitregistered = 1;
        // The thread table is set up first, so that the library's own exit
        // step runs before the threads' at-exit shutdown.
        THREAD_init(0);
        SYS_atexit(shutdownatexit);
    }
    int32_t code = opendevice();
    if (code < 0)
        return code;
    if (!d.caps.manualclock)
        return SND_mixerstart();
    return 0;
}

void SND_driverstop()
{
    SoundLibrary *lib = SND_library();
    SndDriver &d = drv();
    if (d.effect)
        d.effect(0xA0, 0);
    // The mixer stops first because a fill uses the buffers that closedevice releases and the
    // records freed below.
    SND_mixerstop();
    closedevice();
    SND_mixshutdown();
    SND_free(lib->mixstates);
    SND_free(d.keys);
    SND_free(d.scratch[0]);
    SND_free(d.scratch[1]);
    lib->mixstates = nullptr;
    d.keys = nullptr;
    d.scratch[0] = d.scratch[1] = nullptr;
}

int32_t SND_driverprobe(int32_t *hw3dbuffers, int32_t *eax)
{
    SndDriver &d = drv();
    const SndDevice *device = SNDDEV_get();
    SndDevCaps caps = {};
    int32_t code = device->open(&caps);
    if (code < 0)
        return code;
    d.device = device;
    SndDevFormat format = {22050, 2, 16, 0};
    d.primary = device->createbuffer(SNDDEV_PRIMARY, &format);
    if (!d.primary) {
        closedevice();
        return SND_ERR_FAILED;
    }
    SND_eaxprobe(1);
    if (hw3dbuffers)
        *hw3dbuffers = caps.hw3dbuffers;
    if (eax)
        *eax = d.eaxavailable;
    closedevice();
    return 0;
}

void SND_fill()
{
    SndDriver &d = drv();
    if (!d.device || !d.outputs)
        return;
    d.fills++;
    int32_t status = d.device->status(d.output[0]);
    if ((status & SNDDEV_LOST) || d.stalls > STALLED_FILLS) {
        restart(true);
        return;
    }
    if (!(status & SNDDEV_PLAYING)) {
        restart(false);
        return;
    }
    int32_t play, write;
    if (d.device->position(d.output[0], &play, &write) != 0)
        return;
    int32_t ring = d.ringframes;
    int32_t w = write / d.framebytes;
    w = down16(w) % ring;
    int32_t moved = w - d.prevwrite;
    // A smaller position means the cursor wrapped: from 8800 to 48 in a ring of 8816 is 64 frames.
    d.passed += moved < 0 ? moved + ring : moved;
    d.stalls = w == d.prevwrite ? d.stalls + 1 : 0;
    d.writepos = w;
    int32_t end, first, second;
    for (;;) {
        end = down16(w + d.lead) % ring;
        first = end >= d.mixcursor ? end - d.mixcursor : ring - d.mixcursor;
        second = end >= d.mixcursor ? 0 : end;
        // An end one block behind mixcursor would look like an almost full ring to write. With
        // ring 8816, write cursor 560, lead 432 and mixcursor 1008, end is 992 and the pieces sum
        // to 8800, so the lead grows to 448, end meets mixcursor and nothing is written.
        if (first + second < ring - BLOCK)
            break;
        d.lead += BLOCK;
    }
    // Runs before this fill is counted in written, so it judges what the earlier fills left; a
    // lead changed here takes effect in the next fill.
    if (!d.caps.emulated)
        adaptlead();
    d.prevwrite = w;
    if (first > 0) {
        d.written += first;
        fillpiece(d.mixcursor, first);
    }
    if (second > 0) {
        d.written += second;
        fillpiece(0, second);
    }
    d.mixcursor = end;
    SoundLibrary *lib = SND_library();
    if (lib->hwendpoll && (d.fills & 3) == 0)
        SND_hwendpoll();
    if (lib->hwstream)
        SND_hwstreamservice();
}

int32_t SND_outputlatency()
{
    SndDriver &d = drv();
    int32_t play, write;
    if (!d.device || !d.outputs || d.device->position(d.output[0], &play, &write) != 0)
        return 0;
    // From the play cursor to the end of the mix: mixcursor 400 and play 8000 in a ring of 8816
    // give 1216 frames, 55 ms at 22050 Hz.
    int32_t frames = d.mixcursor - play / d.framebytes;
    if (frames < 0)
        frames += d.ringframes;
    return (int32_t)((int64_t)frames * 1000 / SND_options()->rate);
}

// Only stores the routine; describemixer calls it at the next open, and SND_driverstop calls it
// once more if it is set.
void SND_seteffectroutine(SndEffectRoutine routine, int32_t mode, int32_t preset)
{
    SndDriver &d = drv();
    d.effect = routine;
    d.effectmode = mode;
    d.effectpreset = preset;
}
