// The unit-chain handlers of hardware-fed voices: the chain's build and
// free, and the speed, filter and position controls that act on it.
#include "game/audio/snd/sndhwfed.h"

#include "game/audio/snd/sndfilter.h"
#include "game/audio/snd/sndlib.h"

namespace {

HwFedState *stateof(void *state)
{
    return static_cast<HwFedState *>(state);
}

// A null unit is ignored and its slot stays null, so an optional unit that could not be made is
// just left out of the chain.
void add(HwFedState *s, MixUnit **slot, MixUnit *unit, int16_t priority)
{
    if (!unit)
        return;
    unit->priority = priority;
    SND_unitinsert(&s->units, unit);
    *slot = unit;
}

void drop(HwFedState *s, MixUnit **slot)
{
    if (!*slot)
        return;
    // Unlinked before it is freed, so the chain never points at a freed unit; the null slot lets a
    // later control make a new one.
    SND_unitremove(&s->units, *slot);
    SND_freeunit(*slot);
    *slot = nullptr;
}

} // namespace

int32_t SND_hwfedbuild(HwFedState *s, int32_t voice, const SndVoiceStart *start)
{
    *s = {};
    s->rate = SND_voice(voice)->rate;
    MixUnit *source = SND_makesource(start->format, start->data[0], start->length, start->loopstart, start->loopend,
                                     voice, &s->positionof, start->databytes[0]);
    // Both required units are made before either is linked, so a failure has only the source to
    // free.
    MixUnit *tosixteen = source ? SND_maketosixteen(SND_HWFED_TOSIXTEEN) : nullptr;
    if (!source || !tosixteen) {
        if (source)
            SND_freeunit(source);
        *s = {};
        return 0;
    }
    add(s, &s->source, source, SND_HWFED_SOURCE);
    add(s, &s->tosixteen, tosixteen, SND_HWFED_TOSIXTEEN);
    if (start->periods[0])
        add(s, &s->stretch, SND_stretchmake(start->periods[0], start->length ? -1 : voice), SND_HWFED_STRETCH);
    return 1;
}

// A streaming voice's chain is headed by a unit that lies inside its own mixing record and was
// never allocated, so units are told apart by address and that one is skipped.
void SND_hwfedfree(HwFedState *s, const VoiceMixState *own)
{
    const uint8_t *from = reinterpret_cast<const uint8_t *>(own);
    const uint8_t *to = from + sizeof *own;
    MixUnit *u = s->units;
    while (u) {
        // Read before the unit is freed.
        MixUnit *next = u->next;
        const uint8_t *at = reinterpret_cast<const uint8_t *>(u);
        if (!(at >= from && at < to))
            SND_freeunit(u);
        u = next;
    }
    // The rate outlives the chain because the filter handlers compute from it.
    int32_t rate = s->rate;
    *s = {};
    s->rate = rate;
}

int32_t SND_hwfedspeed(void *state, int32_t speed, int32_t)
{
    if (stateof(state)->stretch)
        SND_stretchset(stateof(state)->stretch, speed);
    return 0;
}

int32_t SND_hwfedlowpass(void *state, int32_t cutoff, int32_t)
{
    HwFedState *s = stateof(state);
    // The cutoff as a fraction of half the sample rate: at 22050 Hz, 5512 gives about 0.5. From
    // 11025 up the filter would pass everything, so it is removed. A rate of 0 or less counts as 1
    // to avoid dividing by zero.
    float coefficient = (float)cutoff / ((float)(s->rate > 0 ? s->rate : 1) / 2.0f);
    if (coefficient >= 1.0f) {
        drop(s, &s->lowpass);
        return 0;
    }
    if (!s->lowpass)
        add(s, &s->lowpass, SND_onepolemake(), SND_HWFED_LOWPASS);
    if (s->lowpass)
        SND_onepoleset(s->lowpass, coefficient);
    return 0;
}

int32_t SND_hwfedhighpass(void *state, int32_t cutoff, int32_t)
{
    HwFedState *s = stateof(state);
    // A cutoff below 1 turns the filter off; otherwise the unit is made on first use and retuned
    // afterwards.
    if (cutoff < 1) {
        drop(s, &s->highpass);
        return 0;
    }
    if (!s->highpass)
        add(s, &s->highpass, SND_highpassmake(), SND_HWFED_HIGHPASS);
    if (s->highpass)
        SND_highpassset(s->highpass, (float)cutoff, (float)s->rate);
    return 0;
}

// Gives -1 when there is no source or the source came without a position query.
int32_t SND_hwfedposquery(void *state, int32_t, int32_t)
{
    HwFedState *s = stateof(state);
    return s->positionof && s->source ? s->positionof(s->source) : -1;
}
