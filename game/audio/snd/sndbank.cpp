// Banks and sample playback: the bank table, registering and unloading
// banks (each sample checked once against its image), and playing a bank
// sample: every layer whose key and velocity ranges hold the request starts
// on the first voice kind that can be had, and the request plays whole or
// not at all.
#include "game/audio/snd/sndbank.h"

#include "engine/mem/byteorder.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndstretch.h"
#include "game/audio/snd/sndvoice.h"

#include <cstring>

namespace {

// Keeps the table of registered banks and starts their samples on voices. Registration finds a
// free table entry, checks every sample of the image and marks the bad ones in a bitmap; playing
// looks the sample up, walks its layer headers and gives each matching layer to startlayer, which
// tries voice kinds until one starts. The image stays the client's memory and is read in place, by
// playing voices too, so unloading stops the bank's sounds before it clears the entry. Table
// changes and playing happen under the library lock.
constexpr int32_t HEAD_LONG = 20;  // layout byte 4: the offset words start here
constexpr int32_t HEAD_SHORT = 12; // any other layout byte
constexpr int32_t MOST_LAYERS = SND_MOSTVOICES;
constexpr int32_t MOST_REPORTS = 8;
// One in 16.16 fixed point, the scale of a voice's volume and envelope level.
constexpr int32_t FIXED_ONE = 65536;

SoundLibrary *lib()
{
    return SND_library();
}

int32_t clamp127(int32_t value)
{
    return value < 0 ? 0 : value > 127 ? 127 : value;
}

bool refused(const SndBankEntry &entry, int32_t n)
{
    // One bit per sample: sample 10 is bit 2 of byte 1. Without a bitmap no sample of the bank is
    // refused.
    return entry.refused && (entry.refused[n >> 3] & (1 << (n & 7)));
}

void runheaderhooks(const SampleHeader &header)
{
    // A copy, so a hook that changes the registered list does not disturb this walk. The whole
    // list runs hookcount times: a count of 2 with 3 hooks makes 6 calls.
    SndHookList list = lib()->headerhooks;
    for (int32_t e = 0; e < header.hookcount; e++)
        for (int32_t i = 0; i < list.count; i++)
            list.hook[i]();
}

// -8 out of range or free, -18 in use, 0 usable.
int32_t bankcheck(int32_t bank)
{
    if (bank < 0 || bank >= SND_options()->banks || !lib()->banks[bank].data)
        return SND_ERR_BADHANDLE;
    return lib()->banks[bank].usecount ? SND_ERR_INUSE : 0;
}

void unregistersample(const SndBankEntry &entry, int32_t n)
{
    SND_eachheader(entry.data, entry.bytes, n, [](const SampleHeader &h) {
        runheaderhooks(h);
        SND_headerunregister(&h);
    });
}

int32_t unloadone(int32_t bank)
{
    // A bank in use is turned away with the same -8 as one that is not registered.
    if (bankcheck(bank) != 0)
        return SND_ERR_BADHANDLE;
    LockHold hold(lib()->lock);
    for (int32_t i = 0; i < lib()->voicetotal; i++) {
        const SoundVoice &v = lib()->voices[i];
        // A voice record can still name the bank after its sound has ended; only a handle that
        // resolves is stopped. This comes first because fillhead leaves voices pointing at tables
        // inside the image.
        if (v.bank == bank && SND_voiceindex(v.handle) >= 0)
            SND_stopsound(v.handle);
    }
    SndBankEntry &entry = lib()->banks[bank];
    SndBankDirectory directory;
    SND_bankdirectory(entry.data, entry.bytes, &directory);
    for (int32_t n = 0; n < directory.count; n++) {
        // Refused and empty samples were never registered, so there is nothing to undo for them.
        if (refused(entry, n) || !SND_samplestart(entry.data, entry.bytes, n))
            continue;
        unregistersample(entry, n);
        // The client asked for its image to forget the sample.
        if (entry.clearonunload)
            std::memset(const_cast<uint8_t *>(directory.table) + 4 * n, 0, 4);
    }
    SND_free(entry.refused);
    // Clearing data is what marks the table entry free for the next registration.
    entry = {};
    return 0;
}

// Marks sample n as refused; 0 when the bitmap does not fit the heap.
int32_t refuse(SndBankEntry &entry, int32_t n, int32_t count)
{
    if (!entry.refused) {
        // Made at the first refusal only, one bit per sample rounded up: 10 samples take 17 / 8 =
        // 2 bytes.
        int32_t bytes = (count + 7) / 8;
        entry.refused = static_cast<uint8_t *>(SND_alloc(bytes));
        if (!entry.refused)
            return 0;
        std::memset(entry.refused, 0, (size_t)bytes);
    }
    entry.refused[n >> 3] |= (uint8_t)(1 << (n & 7));
    return 1;
}

// Fills the head voice of a layer from its header and the request.
void fillhead(int32_t head, const SampleHeader &h, const SoundPlayParams *p, int32_t offset, int32_t basepan)
{
    SoundVoice &v = *SND_voice(head);
    // In hundredths of a key: note 60 on root key 57 with a fine tune of 10 and no offset gives
    // 310.
    int32_t pitch = (p->note - h.rootkey) * 100 + h.finetune + offset;
    if (h.randompitch)
        pitch += SND_randomrange(h.randompitch);
    v.pitch = (int16_t)pitch;
    v.panspread = h.panspread;
    v.bendrange = (int16_t)(h.bendrange * 100);
    v.volume = p->volume * FIXED_ONE;
    v.fadestep = 0;
    v.fadetarget = 0;
    v.pan = p->pan;
    int32_t pan = p->pan;
    // The spread scales the distance from centre 64, then the layer's own pan shifts the result:
    // pan 74 with spread 2 gives 84, and a base pan of 70 makes it 90. Only the azimuth below uses
    // this; v.pan keeps the requested value.
    if (h.panspread != 1)
        pan = (pan - 64) * h.panspread + 64;
    pan = clamp127(pan + basepan - 64);
    v.basepan = (uint8_t)basepan;
    // The randomised volume is clamped before the velocity scales it: 100 at velocity 64 gives
    // 6400 / 127 = 50.
    v.gain = (uint8_t)(clamp127(h.volume + SND_randomrange(h.randomvolume)) * p->velocity / 127);
    v.bend = p->bend;
    v.envsegments = h.envelopesegments;
    v.releasesegment = h.releasesegment;
    v.envtable = h.envelope ? h.envelope : SND_BUILTIN_ENVELOPE;
    v.envlevel = h.envelopestart * FIXED_ONE;
    SND_entersegment(&v, 0);
    // A modulation table of length 0 counts as none.
    bool volmod = h.volmod && h.volmodlength;
    v.volmodtable = volmod ? reinterpret_cast<const int8_t *>(h.volmod) : nullptr;
    v.volmodlength = volmod ? h.volmodlength : 0;
    v.volmodindex = (uint8_t)(volmod && h.volmodrandom ? SND_random() % h.volmodrandom : 0);
    bool pitchmod = h.pitchmod && h.pitchmodlength;
    v.pitchmodtable = pitchmod ? reinterpret_cast<const int8_t *>(h.pitchmod) : nullptr;
    v.pitchmodlength = pitchmod ? h.pitchmodlength : 0;
    v.pitchmodindex = (uint8_t)(pitchmod && h.pitchmodrandom ? SND_random() % h.pitchmodlength : 0);
    v.pitchmoddepth = h.pitchmoddepth;
    v.volumecurve = h.volumecurve;
    v.bendcurve = reinterpret_cast<const int8_t *>(h.bendcurve);
    // A cache of 0 makes SND_updatepitch work the factor out afresh, so this and the multiplier
    // must be set before that call.
    v.pitchcache = 0;
    v.stretch = p->timestretch;
    v.pitchmultiplier = p->pitchmultiplier;
    v.regionsend = h.reverbsend;
    v.playsend = p->send;
    SND_updatepitch(&v);
    SND_updatesends(0, &v);
    SND_calcvolume(head);
    v.sample = (uint16_t)p->sample;
    v.bank = p->bank;
    if (p->positional) {
        v.azimuth = p->azimuth;
        v.elevation = p->elevation < -16384 ? -16384 : p->elevation > 16383 ? 16383 : p->elevation;
    } else {
        // 256 angle units per pan step, wrapped to 16 bits: 64 gives 0 (ahead), 127 gives 16128
        // (nearly right) and 0 gives -16384, which becomes 49152 (left).
        v.azimuth = (uint16_t)(((pan - 64) * 256) & 0xFFFF);
        v.elevation = 0;
    }
    // Clears marks left by an earlier sound; play() sets the real ones once all layers have
    // started.
    for (int32_t c = 0; c < h.channels; c++) {
        SoundVoice &member = *SND_voice(v.channelvoice[c]);
        member.layerid = 0;
        member.layerhead = 0;
    }
}

// One layer on the first kind that works: its handle, or -9.
int32_t startlayer(const SndBankEntry &entry, const SampleHeader &h, const SoundPlayParams *p, int32_t offset)
{
    // Drawn once, ahead of the loop, so the layer keeps the same base pan whichever voice kind
    // takes it.
    int32_t basepan = clamp127(h.pan + SND_randomrange(h.randompan));
    int32_t cursor = 0;
    for (int32_t kind = SND_nextvoicekind(&cursor, &h); kind; kind = SND_nextvoicekind(&cursor, &h)) {
        int32_t first, end, handle;
        SND_voicerange(kind, &first, &end);
        int32_t head = SND_allocvoices(h.channels, h.priority, &handle, first, end);
        if (head < 0)
            continue;
        fillhead(head, h, p, offset, basepan);
        runheaderhooks(h);
        if (SND_startsamplevoice(&h, kind, entry.data, entry.bytes, head, p->lowpass, p->highpass) >= 0)
            return handle;
        // The list sits in the head voice's own record, so it is copied before the voices go back.
        // They must be freed here, or each failed kind would leave voices taken.
        uint16_t channels[4];
        std::memcpy(channels, SND_voice(head)->channelvoice, sizeof channels);
        for (int32_t c = 0; c < h.channels; c++)
            SND_freevoice(channels[c]);
    }
    return SND_ERR_NOROOM;
}

int32_t play(SoundPlayParams *p)
{
    int32_t bank = p->bank;
    if (bank >= SND_options()->banks || !lib()->banks[bank].data)
        return SND_ERR_BADHANDLE;
    const SndBankEntry &entry = lib()->banks[bank];
    SndBankDirectory directory;
    SND_bankdirectory(entry.data, entry.bytes, &directory);
    if (p->sample < 0 || p->sample >= directory.count || refused(entry, p->sample))
        return SND_ERR_BADHANDLE;
    const uint8_t *start = SND_samplestart(entry.data, entry.bytes, p->sample);
    if (!start)
        return SND_ERR_BADHANDLE;
    // One id for the whole request, so its layers can be recognised as one sound.
    uint8_t layerid = SND_newlayerid();
    int32_t started[MOST_LAYERS];
    int32_t n = 0;
    int32_t offset = 0;
    bool first = true;
    int32_t failure = 0;
    SND_eachheader(entry.data, entry.bytes, p->sample, [&](const SampleHeader &h) {
        // The callback cannot end the walk, so after a failure it lets the remaining headers pass
        // untouched.
        if (failure)
            return;
        // Drawn from the first header even if that layer does not match, then added to every
        // layer, so the layers shift in pitch together.
        if (first && h.grouprandompitch)
            offset = SND_randomrange(h.grouprandompitch);
        first = false;
        if (p->velocity < h.velocitylow || p->velocity > h.velocityhigh || p->note < h.keylow ||
            p->note > h.keyhigh)
            return;
        // The bound protects started; one layer too many fails the request like a missing voice.
        int32_t handle = n < MOST_LAYERS ? startlayer(entry, h, p, offset) : SND_ERR_NOROOM;
        if (handle < 0)
            failure = handle;
        else
            started[n++] = handle;
    });
    // Layers already sounding are stopped, so the caller never gets part of a sample.
    if (failure) {
        for (int32_t i = 0; i < n; i++)
            SND_stopsound(started[i]);
        return failure;
    }
    if (n == 0)
        return SND_ERR_NOROOM;
    for (int32_t i = 0; i < n; i++) {
        int32_t head = SND_voiceindex(started[i]);
        // A layer whose handle no longer resolves has lost its voice and gets no marks.
        if (head < 0)
            continue;
        // With three layers all heads share the id and only the third has layerhead 1, the one
        // whose handle is returned. A single layer keeps 0 in both.
        SND_voice(head)->layerid = n > 1 ? layerid : 0;
        SND_voice(head)->layerhead = n > 1 && i == n - 1 ? 1 : 0;
    }
    return started[n - 1];
}

} // namespace

int32_t SND_bankdirectory(const uint8_t *data, int32_t bytes, SndBankDirectory *out)
{
    *out = {nullptr, 0};
    // The fields read below reach up to byte 7.
    if (!data || bytes < 8)
        return 0;
    int32_t head = data[4] == 4 ? HEAD_LONG : HEAD_SHORT;
    int32_t count = (int32_t)MEM_getle(data + 6, 2);
    // Each sample has a four-byte word, so 10 samples need 60 bytes with the long head and 52 with
    // the short one. The sum is 64-bit so that it cannot wrap.
    if ((int64_t)head + 4 * (int64_t)count > bytes)
        return 0;
    *out = {data + head, count};
    return 1;
}

const uint8_t *SND_samplestart(const uint8_t *data, int32_t bytes, int32_t n)
{
    SndBankDirectory directory;
    if (!SND_bankdirectory(data, bytes, &directory) || n < 0 || n >= directory.count)
        return nullptr;
    const uint8_t *word = directory.table + 4 * n;
    int32_t offset = (int32_t)MEM_getle(word, 4);
    if (offset == 0)
        return nullptr;
    // Offsets count from their own word, not from the image: word 3 under a short head lies at
    // byte 24, so an offset of 100 leads to byte 124. The value is signed and may point backwards,
    // hence the test below 0.
    int64_t at = (int64_t)(word - data) + offset;
    if (at < 0 || at + 4 > bytes)
        return nullptr;
    // Bit 1 of the fourth byte tells whether 8 or 4 bytes come before the tags: from byte 124 the
    // result is byte 132 or 128.
    int32_t skip = (data[at + 3] & 2) ? 8 : 4;
    if (at + skip > bytes)
        return nullptr;
    return data + at + skip;
}

const char *SND_checksample(const uint8_t *data, int32_t bytes, int32_t n)
{
    SndBankDirectory directory;
    if (!SND_bankdirectory(data, bytes, &directory) || n < 0 || n >= directory.count)
        return "it is outside the directory";
    const uint8_t *word = directory.table + 4 * n;
    // An empty word is no fault: registration does not mark it, and play() later answers -8
    // because SND_samplestart finds nothing.
    if (MEM_getle(word, 4) == 0)
        return nullptr;
    const uint8_t *start = SND_samplestart(data, bytes, n);
    if (!start)
        return "it starts outside the image";
    SndTagReader reader = {data, data + bytes, start, 0, 0, nullptr, 0};
    for (;;) {
        SampleHeader header;
        int32_t more = SND_parseheader(&reader, &header);
        if (more < 0)
            return "no end tag closes it inside the image";
        // Checked before the end test below, so the last header is covered too.
        if (const char *why = SND_checkheader(&header, data, data + bytes))
            return why;
        if (more == 0)
            return nullptr;
    }
}

int32_t SND_defaultparams(SoundPlayParams *p)
{
    if (!p)
        return SND_ERR_BADHANDLE;
    // Fields not set below stay 0, which means no high-pass and a pan instead of a position. With
    // sample at -1 the block is refused until a client names one.
    std::memset(p, 0, sizeof *p);
    p->sample = -1;
    p->bank = 0xFF;
    p->note = 60;
    p->velocity = 127;
    p->pan = 64;
    p->volume = 127;
    p->bend = 64;
    p->send = 127;
    p->pitchmultiplier = 4096;
    p->timestretch = 4096;
    p->tempo = 4096;
    p->lowpass = 0xFFFF;
    return 0;
}

int32_t SND_bankregister(int32_t *index, const void *data, int32_t bytes)
{
    int32_t ignored;
    index = index ? index : &ignored;
    if (!lib()->initialised)
        return *index = SND_ERR_NOTINIT;
    const uint8_t *image = static_cast<const uint8_t *>(data);
    SndBankDirectory directory;
    // Play and unload read the directory again without testing the result, so an image that fails
    // here must not enter the table.
    if (!SND_bankdirectory(image, bytes, &directory)) {
        SND_report("SND_bankregister - the image's directory does not fit its %d bytes\n", bytes);
        return *index = SND_ERR_BADHANDLE;
    }
    LockHold hold(lib()->lock);
    int32_t bank = 0;
    while (bank < SND_options()->banks && lib()->banks[bank].data)
        bank++;
    if (bank >= SND_options()->banks)
        return *index = SND_ERR_NOROOM;
    SndBankEntry &entry = lib()->banks[bank];
    // Filled in before the samples are checked, because refuse() hangs its bitmap on this entry.
    entry = {image, image, 0, 0, bytes, nullptr};
    lib()->bankunloadall = SND_bankunload;
    int32_t refusals = 0, unstretched = 0;
    for (int32_t n = 0; n < directory.count; n++) {
        const char *why = SND_checksample(image, bytes, n);
        if (!why) {
            SND_eachheader(image, bytes, n, [&](const SampleHeader &h) {
                runheaderhooks(h);
                SND_headerregister(&h, image, bytes);
                for (int32_t c = 0; c < h.channels; c++) {
                    // A bad period table is only reported; the sample stays registered and
                    // playable. The counter moves on failures alone, since it is the last term.
                    if (h.periodtable[c] && SND_stretchcheck(h.periodtable[c], h.periodlength[c]) != 0 &&
                        unstretched++ < MOST_REPORTS)
                        SND_report("SND_bankregister - bank %d sample %d channel %d plays unstretched: its period "
                                   "table cannot be followed\n",
                                   bank, n, c);
                }
            });
            continue;
        }
        if (!refuse(entry, n, directory.count)) {
            SND_report("SND_bankregister - no room to note the bank's refused samples\n");
            unloadone(bank);
            return *index = SND_ERR_NOROOM;
        }
        if (refusals++ < MOST_REPORTS)
            SND_report("SND_bankregister - bank %d sample %d plays as absent: %s\n", bank, n, why);
    }
    // With 12 refusals the first 8 are named one by one and this line reports the other 4.
    if (refusals > MOST_REPORTS)
        SND_report("SND_bankregister - bank %d: %d more samples play as absent\n", bank, refusals - MOST_REPORTS);
    *index = bank;
    return 8;
}

int32_t SND_bankunload(int32_t bank)
{
    if (!lib()->initialised)
        return SND_ERR_NOTINIT;
    if (bank != -1)
        return unloadone(bank);
    // The results are dropped: entries that are free or in use are passed over and the call still
    // gives 0.
    for (int32_t b = 0; b < SND_options()->banks; b++)
        unloadone(b);
    return 0;
}

int32_t SND_playsample(int32_t bank, int32_t sample, SoundPlayParams *params)
{
    if (!lib()->initialised)
        return SND_ERR_NOTINIT;
    if (!params)
        return SND_ERR_BADHANDLE;
    params->bank = (uint8_t)bank;
    params->sample = sample;
    // The block holds the bank in one byte, so without this test bank 256 would play from bank 0.
    // The caller's block has been written by now even when the call is refused.
    if (bank < 0 || bank > 0xFF)
        return SND_ERR_BADHANDLE;
    return SND_playsampleex(params);
}

int32_t SND_playsampleex(SoundPlayParams *params)
{
    if (!lib()->initialised)
        return SND_ERR_NOTINIT;
    if (!params)
        return SND_ERR_BADHANDLE;
    // Held across the whole request, so the mixer cannot fill between two layers and all of them
    // begin together.
    LockHold hold(lib()->lock);
    return play(params);
}
