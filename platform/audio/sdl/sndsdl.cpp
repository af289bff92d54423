// The SDL2 sound device: the interleaved buffer is a ring that SDL's audio
// callback plays from, 256 frames at a time, at the buffer's own format (SDL
// converts for the hardware). The callback and every slot share one mutex per
// buffer; a lock hands out a copy that the unlock puts back under it, so the
// callback never reads bytes the library is writing.
#include "platform/audio/sndbuf.h"

#include <SDL.h>

#include <cstring>

namespace {

// Plays each interleaved buffer through an SDL audio device of its own. sdlcreate opens that
// device, sdlplay unpauses it, and from then on SDL calls callback, which copies from the ring and
// moves the play cursor. Writers never touch the ring directly: sdllock copies the range into
// staging and sdlunlock copies it back. The buffer's guard covers ring, cursor and flags, while
// SDL calls that open, close, pause or query a device are made without it. A vanished device marks
// its buffer lost until sdlrestore reopens it.
constexpr int SDL_FRAMES = 256;

struct SdlSound {
    int32_t open = 0;
    SndBufList buffers;
};
SdlSound g_sdl;

void callback(void *userdata, Uint8 *stream, int len)
{
    SndDevBuffer *buffer = static_cast<SndDevBuffer *>(userdata);
    std::lock_guard<std::mutex> hold(buffer->guard);
    int32_t size = buffer->format.bytes;
    // A stopped or lost buffer keeps its cursor where it is.
    if (!buffer->playing || buffer->lost) {
        std::memset(stream, 0, (size_t)len);
        return;
    }
    while (len > 0) {
        // Copies up to the end of the ring, then goes round again. With a 4096-byte ring, the
        // cursor at 3584 and 1024 bytes wanted, the runs are 512 and 512, and the cursor ends at
        // 512.
        int32_t run = size - buffer->play < len ? size - buffer->play : len;
        std::memcpy(stream, buffer->data + buffer->play, (size_t)run);
        stream += run;
        len -= run;
        buffer->play = (buffer->play + run) % size;
    }
}

int32_t opendevice(SndDevBuffer *buffer)
{
    SDL_AudioSpec want = {};
    want.freq = buffer->format.rate;
    want.format = buffer->format.bits == 16 ? AUDIO_S16SYS : AUDIO_U8;
    want.channels = (Uint8)buffer->format.channels;
    want.samples = SDL_FRAMES;
    want.callback = callback;
    want.userdata = buffer;
    SDL_AudioSpec have = {};
    // Passing 0 for the allowed changes makes SDL keep the requested format and convert where the
    // hardware differs, so ring bytes can be copied unchanged. The device starts paused, so
    // callback does not run before sdlplay.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0)
        return -1;
    std::lock_guard<std::mutex> hold(buffer->guard);
    buffer->sdldevice = device;
    // Taken from what SDL granted, because sdlposition derives the write cursor from it.
    buffer->sdlframes = have.samples;
    return 0;
}

// Call this without holding guard: closing waits for a running callback, and that callback may be
// waiting for guard. A buffer with no device passes through harmlessly, which covers the primary
// buffer.
void closedevice(SndDevBuffer *buffer)
{
    if (buffer->sdldevice)
        SDL_CloseAudioDevice(buffer->sdldevice);
    buffer->sdldevice = 0;
}

int32_t sdlopen(SndDevCaps *caps)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return SNDDEV_ERR_NODRIVER;
    if (!SDL_GetCurrentAudioDriver()) {
        // Balances the successful init above, since SDL counts subsystem references.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return SNDDEV_ERR_NODRIVER;
    }
    g_sdl.open = 1;
    if (caps)
        *caps = {0, 0, 0, 0, 0};
    return 0;
}

void sdlclose()
{
    if (!g_sdl.open)
        return;
    // Devices are closed before any buffer is freed, because callback holds a raw pointer to its
    // buffer.
    for (SndDevBuffer *buffer : g_sdl.buffers.live)
        closedevice(buffer);
    SNDBUF_dropall(&g_sdl.buffers);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_sdl.open = 0;
}

SndDevBuffer *sdlcreate(int32_t kind, const SndDevFormat *format)
{
    if (!g_sdl.open || (kind != SNDDEV_PRIMARY && kind != SNDDEV_INTERLEAVED))
        return nullptr;
    SndDevBuffer *buffer = SNDBUF_create(kind, format);
    if (!buffer)
        return nullptr;
    if (kind == SNDDEV_INTERLEAVED) {
        // Sized to the whole ring, the longest range a lock can ask for. A primary buffer gets no
        // staging, and that is how sdllock recognises and refuses it.
        buffer->staging.resize((size_t)format->bytes);
        if (opendevice(buffer) != 0) {
            // Released directly, as the buffer is not on the list yet.
            SNDBUF_release(buffer);
            return nullptr;
        }
    }
    SNDBUF_add(&g_sdl.buffers, buffer);
    return buffer;
}

void sdlrelease(SndDevBuffer *buffer)
{
    closedevice(buffer);
    SNDBUF_drop(&g_sdl.buffers, buffer);
}

int32_t sdllock(SndDevBuffer *buffer, int32_t offset, int32_t bytes, SndDevLock *out)
{
    std::lock_guard<std::mutex> hold(buffer->guard);
    SndDevLock ring;
    // SNDBUF_lock does the range checks and the wrap split. It takes no mutex itself, so calling
    // it under guard is fine.
    if (buffer->staging.empty() || SNDBUF_lock(buffer, offset, bytes, &ring) != 0)
        return -1;
    uint8_t *staging = buffer->staging.data();
    // The copy starts out with the ring's present contents, so bytes the caller leaves alone go
    // back as they were.
    std::memcpy(staging, ring.part1, (size_t)ring.bytes1);
    if (ring.bytes2)
        std::memcpy(staging + ring.bytes1, ring.part2, (size_t)ring.bytes2);
    // Replaces the ring pointers SNDBUF_lock recorded with the staging ones, since SNDBUF_unlock
    // compares against lockout. The two parts lie back to back in staging.
    buffer->lockout = {staging, ring.bytes1, ring.bytes2 ? staging + ring.bytes1 : nullptr, ring.bytes2};
    buffer->lockoffset = offset;
    *out = buffer->lockout;
    return 0;
}

int32_t sdlunlock(SndDevBuffer *buffer, const SndDevLock *locked)
{
    std::lock_guard<std::mutex> hold(buffer->guard);
    SndDevLock staged = buffer->lockout;
    if (SNDBUF_unlock(buffer, locked) != 0)
        return -1;
    // Part one returns to the offset that was locked; part two, present only after a wrap, belongs
    // at the start of the ring.
    std::memcpy(buffer->data + buffer->lockoffset, staged.part1, (size_t)staged.bytes1);
    if (staged.bytes2)
        std::memcpy(buffer->data, staged.part2, (size_t)staged.bytes2);
    return 0;
}

int32_t sdlposition(SndDevBuffer *buffer, int32_t *play, int32_t *write)
{
    std::lock_guard<std::mutex> hold(buffer->guard);
    if (!buffer->data)
        return -1;
    if (play)
        *play = buffer->play;
    // The write cursor leads by one callback's worth of frames, the stretch SDL may take next.
    // With 256 frames of 4 bytes the lead is 1024, so a play cursor at 3584 in a 4096-byte ring
    // gives 512.
    if (write)
        *write = (buffer->play + buffer->sdlframes * buffer->framebytes) % buffer->format.bytes;
    return 0;
}

// A device that was removed (unplugged, its server gone) reads as stopped.
bool removed(SndDevBuffer *buffer)
{
    return buffer->kind == SNDDEV_INTERLEAVED &&
           (!buffer->sdldevice || SDL_GetAudioDeviceStatus(buffer->sdldevice) == SDL_AUDIO_STOPPED);
}

int32_t sdlstatus(SndDevBuffer *buffer)
{
    // Asked before taking guard: SDL may hold its own device lock around callback, which in turn
    // waits for guard, so nesting them the other way round could deadlock.
    bool gone = removed(buffer);
    std::lock_guard<std::mutex> hold(buffer->guard);
    // The mark stays set until sdlrestore, and meanwhile callback stops reading the ring and
    // SNDBUF_play refuses.
    if (gone)
        buffer->lost = 1;
    return SNDBUF_status(buffer);
}

int32_t sdlplay(SndDevBuffer *buffer, int32_t looping)
{
    {
        std::lock_guard<std::mutex> hold(buffer->guard);
        if (SNDBUF_play(buffer, looping, 0) != 0)
            return -1;
    }
    // Outside the guarded block for the same lock-order reason as in sdlstatus. The flags are
    // already set, so the first callback finds the buffer playing.
    if (buffer->sdldevice)
        SDL_PauseAudioDevice(buffer->sdldevice, 0);
    return 0;
}

int32_t sdlsetposition(SndDevBuffer *buffer, int32_t offset)
{
    std::lock_guard<std::mutex> hold(buffer->guard);
    return SNDBUF_setposition(buffer, offset);
}

int32_t sdlrestore(SndDevBuffer *buffer)
{
    // A device that is still present is kept; otherwise the old handle is closed before a new one
    // is opened. If that fails the buffer stays lost, and the call can be repeated.
    if (removed(buffer)) {
        closedevice(buffer);
        if (opendevice(buffer) != 0)
            return -1;
    }
    std::lock_guard<std::mutex> hold(buffer->guard);
    return SNDBUF_restore(buffer);
}

} // namespace

const SndDevice SNDDEV_sdl = {
    "sdl",       sdlopen,       sdlclose,       sdlcreate,      sdlrelease,      sdllock,
    sdlunlock,   sdlposition,   sdlstatus,      sdlplay,        sdlsetposition,
    sdlrestore,  SNDBUF_no3d,   SNDBUF_noquery, SNDBUF_noset,   SNDBUF_nocapture,
    SNDBUF_nocaptureposition, SNDBUF_nocaptureread, SNDBUF_nocaptureclose, nullptr, nullptr, nullptr, nullptr,
};
