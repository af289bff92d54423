// Stream voices: a ring of buffer entries per stream slot. The poll queues
// each data chunk once for all channels; every channel's source fetches on
// its own, and the reference channel (the one the mixer runs last) gives the
// previous chunk back, since by then every channel has finished with it.
#include "game/audio/snd/sndstream.h"

#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndvoice.h"

#include <cstring>

namespace {

// Keeps a ring of chunk entries per stream slot and takes an entry from queueing, through a fetch
// by each channel, to its release. Channels have their own read index and pending count, while the
// reference channel alone drives the release, the frame totals and the consume callback, so a
// shared chunk counts once. A voice is attached, then reset with its channel count when a sound is
// bound, and only then queued into and fetched from. Stopping gives the held chunks back and
// leaves it unbound. NONE marks a channel that has fetched nothing since the last reset.
constexpr uint16_t NONE = 0xFFFF;

SndStreamVoice *g_voices[SND_STREAMSLOTS];

SndStreamVoice *voiceat(int32_t index)
{
    return index >= 0 && index < SND_STREAMSLOTS ? g_voices[index] : nullptr;
}

// While no sound is bound the channel count is 0, and indexes 0 to 3 are accepted.
bool validchannel(const SndStreamVoice *v, int32_t channel)
{
    return v && channel >= 0 && channel < 4 && channel < (v->channels ? v->channels : 4);
}

int32_t queue(int32_t index, SndStreamVoice *v, const SndRingEntry *entry)
{
    if (SND_streamvoicefree(index) == 0)
        return SND_ERR_QUEUEFULL;
    SndRingEntry &e = v->ring[v->write];
    e = *entry;
    e.sequence = v->nextsequence++;
    // One entry serves every channel, so each pending count rises, but its frames are added to
    // queued once.
    for (int32_t c = 0; c < v->channels; c++)
        v->pending[c]++;
    v->queued += e.frames;
    v->write = (uint16_t)((v->write + 1) % v->capacity);
    // The mask keeps the result from looking like a negative error code. Numbering runs on across
    // resets and restarts only when a voice is attached again.
    return (int32_t)(e.sequence & 0x7FFFFFFF);
}

} // namespace

int32_t SND_streamvoiceattach(int32_t index, SndStreamVoice *voice, SndRingEntry *ring, int32_t capacity,
                              SndStreamRelease release, SndStreamConsume consume)
{
    // The upper limit keeps ring indexes clear of NONE. The lower one is needed because one entry
    // stays empty, so a ring of two holds a single chunk.
    if (index < 0 || index >= SND_STREAMSLOTS || g_voices[index] || capacity < 2 || capacity > 0xFFFE)
        return SND_ERR_NOROOM;
    std::memset(voice, 0, sizeof *voice);
    voice->voice = voice->head = -1;
    voice->capacity = (uint16_t)capacity;
    voice->ring = ring;
    voice->release = release;
    voice->consume = consume;
    voice->refread = -1;
    for (int32_t c = 0; c < 4; c++)
        voice->read[c] = NONE;
    std::memset(ring, 0, sizeof(SndRingEntry) * (size_t)capacity);
    g_voices[index] = voice;
    return 0;
}

void SND_streamvoicedetach(int32_t index)
{
    if (voiceat(index))
        g_voices[index] = nullptr;
}

SndStreamVoice *SND_streamvoice(int32_t index)
{
    return voiceat(index);
}

// Binds the voice to a sound, or unbinds it when head is -1. Block pointers are overwritten
// without being freed and ring chunks are not released, so SND_streamvoicestop does both before it
// calls this.
void SND_streamvoicereset(int32_t index, int32_t handle, int32_t head, int32_t channels, void *const *blocks)
{
    SndStreamVoice *v = voiceat(index);
    if (!v)
        return;
    v->voice = handle;
    v->head = head;
    v->channels = channels;
    v->refchannel = 0;
    int32_t highest = -1;
    for (int32_t c = 0; c < 4; c++) {
        v->read[c] = NONE;
        v->pending[c] = 0;
        v->outstanding[c] = 0;
        v->played[c] = 0;
        v->block[c] = c < channels && blocks ? blocks[c] : nullptr;
        if (head >= 0 && c < channels) {
            // The channel with the highest voice number becomes the reference: members 9 and 12
            // make it channel 1.
            int32_t member = SND_voice(head)->channelvoice[c];
            if (member > highest) {
                highest = member;
                v->refchannel = c;
            }
        }
    }
    v->queued = v->inplay = 0;
    v->write = 0;
    v->refread = -1;
}

void SND_streamvoicestop(int32_t index)
{
    SndStreamVoice *v = voiceat(index);
    if (!v)
        return;
    if (v->voice >= 0)
        SND_stopsound(v->voice);
    // The entry in play and every one queued behind it go back.
    int32_t first = v->refread >= 0 ? v->refread : (v->write + v->capacity - v->pending[v->refchannel]) % v->capacity;
    // With nothing fetched yet the start is counted back from write: capacity 8, write 2 and 3
    // pending give 7, so entries 7, 0 and 1 go back. Stopping at write works because the ring is
    // never completely filled; a full one would look empty.
    for (int32_t i = first; i != v->write; i = (i + 1) % v->capacity) {
        if (v->ring[i].chunk && v->release)
            v->release(index, v->ring[i].chunk);
        v->ring[i].chunk = nullptr;
    }
    // The voice owns the blocks handed to its reset. They are freed only after the sound has been
    // stopped.
    for (int32_t c = 0; c < 4; c++) {
        SND_free(v->block[c]);
        v->block[c] = nullptr;
    }
    SND_streamvoicereset(index, -1, -1, 0, nullptr);
}

int32_t SND_streamvoicequeue(int32_t index, const SndRingEntry *entry)
{
    SndStreamVoice *v = voiceat(index);
    if (!v)
        return SND_ERR_BADHANDLE;
    LockHandle lock = SND_library()->lock;
    if (lock)
        LOCK_enter(lock);
    int32_t sequence = queue(index, v, entry);
    if (lock)
        LOCK_leave(lock);
    return sequence;
}

int32_t SND_streamvoicefree(int32_t index)
{
    SndStreamVoice *v = voiceat(index);
    if (!v)
        return 0;
    // Entries from the one in play (or the first not fetched) to the write index.
    int32_t held = v->pending[v->refchannel] + (v->refread >= 0 ? 1 : 0);
    // One entry is kept empty so that a full ring differs from an empty one. With capacity 8, 3
    // pending and one in play, 3 more fit.
    int32_t most = v->capacity - 1;
    return held >= most ? 0 : most - held;
}

int32_t SND_streamvoiceframes(int32_t index)
{
    SndStreamVoice *v = voiceat(index);
    return v ? v->queued + v->inplay : 0;
}

int32_t SND_streamslotof(int32_t voice)
{
    // The voice test keeps -1 from matching slots whose head is -1 because no sound is bound.
    for (int32_t s = 0; s < SND_STREAMSLOTS; s++)
        if (voice >= 0 && g_voices[s] && g_voices[s]->head == voice)
            return s;
    return -1;
}

// Returns the channel's samples in its next entry, or null with the outputs untouched when nothing
// is waiting. The chunk stays held until the reference channel fetches again or the voice is
// stopped.
const void *SND_streamfetch(int32_t slot, int32_t channel, int32_t *frames, int32_t *bytes)
{
    SndStreamVoice *v = voiceat(slot);
    if (!validchannel(v, channel) || v->pending[channel] == 0)
        return nullptr;
    // The first fetch after a reset takes entry 0, where the reset also put the write index.
    uint16_t at = v->read[channel] == NONE ? 0 : (uint16_t)((v->read[channel] + 1) % v->capacity);
    v->read[channel] = at;
    const SndRingEntry &e = v->ring[at];
    if (channel == v->refchannel) {
        if (v->refread >= 0) {
            SndRingEntry &previous = v->ring[v->refread];
            if (previous.chunk && v->release)
                v->release(slot, previous.chunk);
            // Cleared so that a later stop cannot release the same chunk a second time.
            previous.chunk = nullptr;
        }
        v->refread = at;
        // Frames move from queued to inplay, so the sum SND_streamvoiceframes reports does not
        // change on a fetch.
        v->queued -= e.frames;
        v->inplay += e.frames;
    }
    v->pending[channel]--;
    v->outstanding[channel] += e.frames;
    *frames = e.frames;
    if (bytes)
        *bytes = e.bytes[channel];
    return e.channel[channel];
}

// Adds the frames fetched but not yet played to those still waiting: 200 outstanding and two
// pending entries of 500 give 1200.
int32_t SND_streamheld(int32_t slot, int32_t channel)
{
    SndStreamVoice *v = voiceat(slot);
    if (!validchannel(v, channel))
        return 0;
    int32_t held = v->outstanding[channel];
    uint16_t at = v->read[channel] == NONE ? 0 : (uint16_t)((v->read[channel] + 1) % v->capacity);
    for (int32_t i = 0; i < v->pending[channel]; i++)
        held += v->ring[(at + i) % v->capacity].frames;
    return held;
}

void SND_streamconsumed(int32_t slot, int32_t channel, int32_t frames)
{
    SndStreamVoice *v = voiceat(slot);
    if (!validchannel(v, channel) || frames <= 0)
        return;
    v->outstanding[channel] -= frames;
    v->played[channel] += (uint32_t)frames;
    // The other channels play the same frames, so passing theirs on as well would credit the
    // requests several times over.
    if (channel != v->refchannel)
        return;
    v->inplay -= frames;
    if (v->consume)
        v->consume(slot, frames);
}
