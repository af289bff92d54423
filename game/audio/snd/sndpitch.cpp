// Pitch, sends, random variation and the voice start glue: cents become a
// 4.12 factor through a 256-step octave table, the library's six-word
// generator gives every play its variation, and the sample and stream starts
// hand the voice start what it needs of a header or a stream format.
#include "game/audio/snd/sndpitch.h"

#include "game/audio/snd/sndheader.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndstream.h"
#include "game/audio/snd/sndstretch.h"
#include "game/audio/snd/sndvoice.h"

#include <cmath>

namespace {

constexpr int32_t CENTS_PER_OCTAVE = 1200;
constexpr int32_t PITCH_MOST = 65535;

// Entry i: the fraction of an octave (i + 1) / 256 up, in 256ths above 1.
struct OctaveTable {
    // An index of 0 must mean no change, and entry 0 is floor(0.69) = 0. A remainder of 600 cents
    // reads entry 127, which is floor(106.04) = 106.
    uint8_t entry[256];
    OctaveTable()
    {
        for (int32_t i = 0; i < 255; i++)
            entry[i] = (uint8_t)std::floor(256.0 * (std::exp2((i + 1) / 256.0) - 1.0));
        // The formula would give 256 here, which does not fit a byte, so the last entry stays at
        // 255.
        entry[255] = 255;
    }
};
const OctaveTable OCTAVE;

constexpr uint32_t RANDOM_START[6] = {0xF22D0E56, 0x883126E9, 0xC624DD2F, 0x0702C49C, 0x9E353F7D, 0x6FDF3B64};

struct PitchState {
    uint32_t a[6] = {RANDOM_START[0], RANDOM_START[1], RANDOM_START[2],
                     RANDOM_START[3], RANDOM_START[4], RANDOM_START[5]};
    // Kept between calls, so a change reaches a voice only at its next SND_updatesends.
    uint8_t softwarereturn = 0;
    uint8_t hardwarereturn = 0;
};
PitchState g_pitch;

int32_t clamppitch(int64_t pitch)
{
    // The lower bound of 1 also serves SND_updatepitch: a computed factor can never be 0, the
    // value that marks the cache as stale.
    return pitch < 1 ? 1 : pitch > PITCH_MOST ? PITCH_MOST : (int32_t)pitch;
}

} // namespace

uint16_t SND_centstopitch(int32_t cents)
{
    // 64 bits let the most negative input be negated and leave room for the shifts below.
    int64_t c = cents;
    int64_t f = 4096;
    if (c >= CENTS_PER_OCTAVE) {
        // Whole octaves become a shift and the remainder goes through the table. For 1900 cents, q
        // = 1, c = 700 and f = 8192; index 149 holds 128, so the result is (384 * 8192) >> 8 =
        // 12288, a factor of 3.0.
        int64_t q = c / CENTS_PER_OCTAVE;
        c -= CENTS_PER_OCTAVE * q;
        // Twenty octaves are already far past PITCH_MOST, and the cap keeps the shift count within
        // the width of f.
        f = q > 20 ? f << 20 : f << q;
    } else if (c <= -CENTS_PER_OCTAVE) {
        int64_t q = -c / CENTS_PER_OCTAVE;
        c += CENTS_PER_OCTAVE * q;
        f = q > 20 ? 0 : f >> q;
    }
    // 13981 / 65536 is 256 / 1200, cents to table steps. The shift rounds down, so -1 cent gives
    // index -1 rather than 0.
    int64_t i = (c * 13981) >> 16;
    // Remainders from -1196 to -1199 come out as -256 and share the entry of -255.
    if (i < -255)
        i = -255;
    // A negative remainder reads the table from its top and halves the result with one more shift:
    // -1 cent gives (511 * 4096) >> 9 = 4088, just below 4096.
    int64_t result = i >= 0 ? ((OCTAVE.entry[i] + 256) * f) >> 8 : ((OCTAVE.entry[256 + i] + 256) * f) >> 9;
    return (uint16_t)clamppitch(result);
}

void SND_updatepitch(SoundVoice *v)
{
    // Whoever changes the pitch, the bend or the modulation inputs must zero the cache, or the old
    // factor stays in use. A change of pitchmultiplier alone needs only this call.
    if (v->pitchcache == 0) {
        int32_t p = v->pitch;
        if (v->bendrange != 0) {
            int32_t bend = v->bend & 127;
            // With a curve the low seven bits pick its entry; without one the bend byte is used as
            // it is. 64 is the centre: bend 96 with a range of 200 adds (32 * 200) >> 6 = 100
            // cents.
            int32_t b = v->bendcurve ? v->bendcurve[bend] : (int8_t)v->bend;
            p += ((b - 64) * v->bendrange) >> 6;
        }
        if (v->pitchmodtable && v->pitchmodlength) {
            // The remainder keeps a running index inside the table, and the length test above
            // keeps the division from being by zero. Table values are centred on 64 as bends are.
            int32_t m = v->pitchmodtable[v->pitchmodindex % v->pitchmodlength];
            p += ((m - 64) * v->pitchmoddepth) >> 6;
        }
        v->pitchcache = SND_centstopitch(p);
    }
    // Both factors are 4.12, so the product is shifted back by 12: 8192 (2.0) times 6144 (1.5)
    // gives 12288 (3.0).
    v->finalpitch = (uint16_t)clamppitch(((int64_t)v->pitchmultiplier * v->pitchcache) >> 12);
}

void SND_setreturnlevels(int32_t effect, int32_t software, int32_t hardware)
{
    // Only effect 0 has levels here; a call for another effect changes nothing.
    if (effect != 0)
        return;
    g_pitch.softwarereturn = (uint8_t)(software < 0 ? 0 : software > 127 ? 127 : software);
    g_pitch.hardwarereturn = (uint8_t)(hardware < 0 ? 0 : hardware > 127 ? 127 : hardware);
}

void SND_updatesends(int32_t effect, SoundVoice *v)
{
    if (effect != 0)
        return;
    // 16129 is 127 * 127, the product of two full sends. With a region send of 127, a play send of
    // 64 and a return level of 127, the send is 127 * 8128 / 16129 = 64.
    int32_t s = (int8_t)v->regionsend * (int8_t)v->playsend;
    v->softwaresend = (uint8_t)(g_pitch.softwarereturn * s / 16129);
    v->hardwaresend = (uint8_t)(g_pitch.hardwarereturn * s / 16129);
}

uint32_t SND_random()
{
    uint32_t *a = g_pitch.a;
    // Each new word is the old one plus the new word below it plus a carry, worked from a[4] up to
    // a[0]. The order of these steps fixes the sequence.
    uint32_t a4 = a[4] + a[5];
    uint32_t c4 = (a4 < a[5] || a4 < a[4]) ? 1 : 0;
    uint32_t a3 = a[3] + a4 + c4;
    uint32_t c3 = a3 < a[3] ? 1 : 0;
    uint32_t a2 = a[2] + a3 + c3;
    uint32_t c2 = a2 < a[2] ? 1 : 0;
    uint32_t a1 = a[1] + a2 + c2;
    uint32_t c1 = a1 < a[1] ? 1 : 0;
    uint32_t a0 = a[0] + a1 + c1;
    uint32_t a5 = a[5] + 1;
    // The last word counts calls. Its wrap to 0 carries upwards, and the short circuit stops the
    // carry at the first word that does not wrap.
    if (a5 == 0 && ++a4 == 0 && ++a3 == 0 && ++a2 == 0 && ++a1 == 0)
        ++a0;
    // Stored only now because the sums above read the old words.
    a[0] = a0;
    a[1] = a1;
    a[2] = a2;
    a[3] = a3;
    a[4] = a4;
    a[5] = a5;
    return a0;
}

void SND_randomreset()
{
    for (int32_t i = 0; i < 6; i++)
        g_pitch.a[i] = RANDOM_START[i];
}

int32_t SND_randomrange(int32_t r)
{
    // The clamp keeps the product below within 32 bits: 16384 * 65536 is 2^30. A range of 0 still
    // draws a word and so moves the sequence on.
    r = r < 0 ? 0 : r > 65536 ? 65536 : r;
    // Fifteen random bits become -16384..16383. For r = 100 the ends are -100 and 99, since the
    // shift rounds down.
    return (((int32_t)(SND_random() & 0x7FFF) - 16384) * r) >> 14;
}

void SND_applyposition(int32_t voice)
{
    const SoundVoice *v = SND_voice(voice);
    VoiceMixState *mix = SND_mixstate(voice);
    SndHandler handler = mix->slot[SND_SLOT_POSITION];
    if (handler)
        handler(mix->slotstate[SND_SLOT_POSITION], v->azimuth, v->elevation);
}

int32_t SND_voiceowner(int32_t voice)
{
    // An index outside the voices comes back unchanged, which SND_voicechannel then reports as
    // channel 0.
    if (voice < 0 || voice >= SND_library()->voicetotal)
        return voice;
    // 0xFFFF marks a voice that has no owner, that is, a head.
    uint16_t owner = SND_voice(voice)->owner;
    return owner < 0xFFFF ? owner : voice;
}

int32_t SND_voicechannel(int32_t voice)
{
    int32_t owner = SND_voiceowner(voice);
    if (owner == voice || owner < 0 || owner >= SND_library()->voicetotal)
        return 0;
    const SoundVoice *head = SND_voice(owner);
    // Entry 0 is passed over because channel 0 is the head itself.
    for (int32_t c = 1; c < 4; c++)
        if (head->channelvoice[c] == voice)
            return c;
    return 0;
}

int32_t SND_startsamplevoice(const SampleHeader *h, int32_t kind, const uint8_t *bankbase, int32_t bankbytes, int32_t voice,
                             int32_t lowpass, int32_t highpass)
{
    SoundVoice *v = SND_voice(voice);
    // The rate is set in the voice itself, before the start, since the start record is not given
    // it.
    v->rate = h->samplerate;
    SndVoiceStart start = {};
    start.kind = kind;
    start.channels = h->channels;
    start.format = h->format;
    start.loopstart = h->loopstart;
    start.loopend = h->loopend;
    start.lowpass = lowpass;
    start.highpass = highpass;
    start.length = (int32_t)h->length;
    for (int32_t c = 0; c < h->channels && c < 4; c++) {
        start.data[c] = bankbase + h->channeloffset[c];
        start.databytes[c] = SND_channelroom(h, c, bankbytes);
        // A table the time-stretch cannot follow leaves the sound unstretched.
        start.periods[c] = SND_stretchcheck(h->periodtable[c], h->periodlength[c]) == 0 ? h->periodtable[c] : nullptr;
        start.angleoffset[c] = h->channelangle[c];
    }
    // The header's address serves as the key, so plays from the same header carry the same one.
    start.hwkey = (uintptr_t)h->headerstart;
    return SND_startvoice(voice, &start);
}

int32_t SND_startstreamvoice(int32_t, int32_t voice, int32_t kind, int32_t lowpass, int32_t highpass,
                             const SndStreamWord *word, SndStreamParams *params)
{
    SoundVoice *v = SND_voice(voice);
    v->rate = word->rate;
    int32_t channels = word->channels < 1 ? 1 : word->channels > 4 ? 4 : word->channels;
    SndVoiceStart start = {};
    start.kind = kind;
    start.channels = channels;
    // Stream words number three formats in their own way; other values pass through unchanged.
    start.format = word->format == 0 ? SND_FMT_PCM16 : word->format == 2 ? SND_FMT_PCM8
                   : word->format == 3 ? SND_FMT_XA : word->format;
    // No loop, no length and, below, a data size of -1: a stream's data are not known at this
    // point.
    start.loopstart = start.loopend = -1;
    start.lowpass = lowpass;
    start.highpass = highpass;
    start.length = 0;
    // A stereo stream on stereo output keeps its stored angles as they are.
    bool keep = channels == 2 && SND_options()->channels == 2;
    const SoundLibrary *lib = SND_library();
    for (int32_t c = 0; c < channels; c++) {
        // The subtraction wraps at 65536, a full circle: 0x1000 against a source angle of 0x3000
        // gives 0xE000.
        int32_t offset = keep ? params->angle[c] : (uint16_t)(params->angle[c] - lib->sourceangles[channels][c]);
        // The caller's angle is overwritten by the offset, so params must hold fresh stored angles
        // for each start; a second pass would subtract the source angle again.
        params->angle[c] = (uint16_t)offset;
        start.angleoffset[c] = offset;
        const uint8_t *periods = static_cast<const uint8_t *>(params->block[c]);
        start.periods[c] = SND_stretchcheck(periods, (int32_t)params->blocksize[c]) == 0 ? periods : nullptr;
        start.databytes[c] = -1;
    }
    return SND_startvoice(voice, &start);
}
