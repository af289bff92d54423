// What hardware voices need of the driver: the table of sample buffers the
// device holds (each a sample decoded to 16 bits), the keys that name them,
// the end poll of static voices and the feeding of streaming ones.
#include "game/audio/snd/snddriver.h"

#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndmix.h"
#include "game/audio/snd/sndunit.h"
#include "game/audio/snd/sndvoice.h"
#include "platform/vm/vm.h"

#include <cstring>

namespace {

constexpr int32_t FEED_FRAMES = 256;
// A streaming voice is asked at most this often per fill (its ring holds
// 16384 frames, 64 feeds).
constexpr int32_t MOST_FEEDS = 80;

// The limits are tested before the cast because converting a float outside the int16_t range is
// undefined; the cast itself drops the fraction, so 0.9 becomes 0.
int16_t tosample(float f)
{
    // Only a NaN differs from itself; it becomes silence.
    if (!(f == f))
        return 0;
    if (f >= 32767.0f)
        return 32767;
    if (f <= -32768.0f)
        return -32768;
    return (int16_t)f;
}

// The sample's frames from 0, decoded into floats and stored from first on
// into the locked buffer; 0 when it cannot be decoded or locked.
int32_t fillbuffer(SndHwBuffer &entry, int32_t first, int32_t frames)
{
    const SndDevice *device = SND_driver()->device;
    // Decoding runs from frame 0 even when only the loop is stored. With first 1000 and frames
    // 4000, 5000 floats are decoded and the last 4000 fill the buffer; a decode that makes fewer
    // counts as failure.
    int32_t decoded = first + frames;
    size_t bytes = (size_t)decoded * sizeof(float);
    float *temp = static_cast<float *>(SYS_mapmemory(bytes));
    if (!temp)
        return 0;
    int32_t made = SND_mixdecode(entry.format, entry.data, entry.length, entry.loopend, temp, decoded, entry.bytes);
    int32_t ok = 0;
    SndDevLock locked;
    if (made >= decoded && device->lock(entry.buffer, 0, frames * 2, &locked) == 0) {
        int16_t *out = static_cast<int16_t *>(locked.part1);
        for (int32_t i = 0; i < frames; i++)
            out[i] = tosample(temp[first + i]);
        ok = device->unlock(entry.buffer, &locked) == 0;
    }
    SYS_unmapmemory(temp, bytes);
    return ok;
}

int32_t call(VoiceMixState *mix, int32_t slot)
{
    return mix->slot[slot](mix->slotstate[slot], 0, 0);
}

} // namespace

// Returns the entry's index, from 1 up; 0 means failure, so entry 0 is never handed out. An entry
// is free while its data pointer is null.
int32_t SND_hwbuffercreate(const void *data, int32_t length, int32_t loopstart, int32_t loopend, uint16_t rate,
                           uint8_t format, int32_t bytes)
{
    SndDriver &d = *SND_driverrecord();
    if (!d.device || !data || length <= 0 || rate == 0)
        return 0;
    // loopend is the last frame of the loop, inclusive, so it must lie below length; a loopend of
    // 0 or less means no loop.
    if (loopend > 0 && (loopstart < 0 || loopstart > loopend || loopend >= length))
        return 0;
    int32_t entry = 1;
    while (entry < SND_HWBUFFERS && d.hwbuffer[entry].data)
        entry++;
    if (entry == SND_HWBUFFERS)
        return 0;
    SndHwBuffer &e = d.hwbuffer[entry];
    // The entry is filled in first because fillbuffer reads it; if anything fails it is cleared
    // again, which frees the slot.
    e = {data, nullptr, length, loopstart, loopend, rate, format, 8, bytes};
    // A looped sample keeps only its loop in the device, so that looping the whole buffer repeats
    // just those frames. Loop 1000..4999 gives 4000 frames, or 8000 bytes.
    int32_t first = loopend > 0 ? loopstart : 0;
    int32_t frames = loopend > 0 ? loopend - loopstart + 1 : length;
    SndDevFormat bufferformat = {rate, 1, 16, frames * 2};
    e.buffer = d.device->createbuffer(SNDDEV_STATIC, &bufferformat);
    if (!e.buffer || !fillbuffer(e, first, frames)) {
        if (e.buffer)
            d.device->releasebuffer(e.buffer);
        e = {};
        return 0;
    }
    return entry;
}

// Ignores an index that is out of range or already free. Key pairs that name the entry are left
// alone; SND_keyunregister removes those.
void SND_hwbufferrelease(int32_t entry)
{
    SndDriver &d = *SND_driverrecord();
    if (entry < 1 || entry >= SND_HWBUFFERS || !d.hwbuffer[entry].data)
        return;
    if (d.device && d.hwbuffer[entry].buffer)
        d.device->releasebuffer(d.hwbuffer[entry].buffer);
    d.hwbuffer[entry] = {};
}

void SND_hwbufferreleaseall()
{
    for (int32_t entry = 1; entry < SND_HWBUFFERS; entry++)
        SND_hwbufferrelease(entry);
}

int32_t SND_keyregister(uintptr_t key, int32_t entry)
{
    SndKeyPair *keys = SND_driverrecord()->keys;
    if (!keys || entry < 1 || entry >= SND_HWBUFFERS)
        return 0;
    // Entry 0 marks a free pair, so any key value can be stored. Duplicate keys are not looked
    // for: the lookup then finds the first pair, and unregistering removes one pair per call.
    for (int32_t i = 0; i < SND_KEYPAIRS; i++) {
        if (keys[i].entry == 0) {
            keys[i] = {key, entry};
            return 1;
        }
    }
    return 0;
}

void SND_keyunregister(uintptr_t key)
{
    SndKeyPair *keys = SND_driverrecord()->keys;
    for (int32_t i = 0; keys && i < SND_KEYPAIRS; i++) {
        if (keys[i].entry != 0 && keys[i].key == key) {
            keys[i] = {};
            return;
        }
    }
}

int32_t SND_keylookup(uintptr_t key)
{
    const SndKeyPair *keys = SND_driver()->keys;
    for (int32_t i = 0; keys && i < SND_KEYPAIRS; i++)
        if (keys[i].entry != 0 && keys[i].key == key)
            return keys[i].entry;
    return 0;
}

// The voices polled are those from the options' voice count up. SND_hwvoicesetup sets the end poll
// for static buffers and leaves it null for rings, which end through SND_hwstreamservice instead.
void SND_hwendpoll()
{
    SoundLibrary *lib = SND_library();
    for (int32_t i = SND_options()->voices; i < lib->voicetotal; i++) {
        VoiceMixState *mix = &lib->mixstates[i];
        if (lib->voices[i].state != SND_VOICE_FREE && mix->slot[SND_SLOT_ENDPOLL] && call(mix, SND_SLOT_ENDPOLL))
            SND_stopvoice(i);
    }
}

void SND_hwstreamservice()
{
    SoundLibrary *lib = SND_library();
    SndDriver &d = *SND_driverrecord();
    for (int32_t i = SND_options()->voices; i < lib->voicetotal; i++) {
        VoiceMixState *mix = &lib->mixstates[i];
        if (lib->voices[i].state == SND_VOICE_FREE || !mix->stream || !mix->slot[SND_SLOT_WANTED])
            continue;
        for (int32_t feeds = 0; feeds < MOST_FEEDS; feeds++) {
            // The need is asked again on each pass since a feed moves the write position. With the
            // device standing still, a need of 600 is met by feeds of 256, 256 and 88.
            int32_t wanted = call(mix, SND_SLOT_WANTED);
            if (wanted <= 0)
                break;
            int32_t n = wanted < FEED_FRAMES ? wanted : FEED_FRAMES;
            // A negative result means that the silence behind the sound's end has run out or that
            // the ring could not be locked; either way the voice stops.
            if (mix->stream->process(mix->stream, n, d.scratch[0], d.scratch[1], 0) < 0) {
                SND_stopvoice(i);
                break;
            }
            if (wanted <= FEED_FRAMES)
                break;
        }
    }
}
