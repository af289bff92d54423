// The sequence player: sixteen slots of note sequences stepped on the
// library tick, the live-note table they share, and their controllers.
// Every entry and the tick run under the library lock.
#include "game/audio/snd/sndseq.h"

#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndvoice.h"

#include <cstring>

namespace {

// The end of a sequence: meta command with data '/'.
constexpr uint8_t META_END = 0x2F;
// Events a slot may run in one step. A loop that repeats for ever without
// a delta between its events would otherwise never let the step end: past
// this many the step ends as if the event had waited one step.
constexpr int32_t STEP_EVENTS = 1024;
constexpr uint32_t CHANNEL_RESET = 0xFF03F800; // angle 0, volume 127, bend 64, program 127

struct SeqSlot {
    // Ticks played since the start; the step count due is worked out from them.
    uint32_t ticks;
    uint32_t steps;
    const uint8_t *data; // the whole sequence, head included
    int32_t length;
    int32_t pos;        // next event
    int32_t loopstart;
    int32_t handle;     // -1 free
    int32_t volume;     // 16.16
    int32_t fadestep;
    int32_t fadetarget;
    uint16_t angleoffset;
    // 255 means that no loop count has been loaded yet.
    uint8_t loopcounter;
    // Steps left until the next event; at 0 events run.
    uint8_t wait;
    uint8_t state;
    uint8_t bank;
    int8_t drumbank;
    uint8_t bendoffset;
    uint16_t tempo; // steps a second
    uint8_t positional;
    // One packed word per channel: angle in bits 0 to 10, volume in 11 to 17, bend in 18 to 24 and
    // program in 25 to 31.
    uint32_t channel[16];
};

// A started note and the voice that plays it. The voice may end on its own, so the handle has to
// be asked before the record counts as sounding.
struct SeqNote {
    int32_t handle; // -1 none
    uint8_t slot;
    uint8_t channel; // 0xFF free
    uint8_t note;
    uint8_t velocity; // 0xFF once released
};

struct SeqState {
    SeqSlot slot[SND_SEQSLOTS];
    SeqNote note[SND_SEQNOTES];
    // The record taken last, where the next search begins.
    int32_t search;
    // Rises by 32 at each start, leaving the low five bits of a handle for the slot.
    int32_t generation;
};
SeqState g_seq;

int32_t chanangle(uint32_t w) { return (int32_t)(w & 0x7FF); }
int32_t chanvolume(uint32_t w) { return (int32_t)((w >> 11) & 0x7F); }
int32_t chanbend(uint32_t w) { return (int32_t)((w >> 18) & 0x7F); }
int32_t chanprogram(uint32_t w) { return (int32_t)(w >> 25); }
uint32_t setfield(uint32_t w, int shift, uint32_t mask, uint32_t value)
{
    // The value is masked too, so a large one cannot spill into the neighbouring field.
    return (w & ~(mask << shift)) | ((value & mask) << shift);
}

bool initialised() { return SND_library()->initialised != 0; }

// The slot of a valid handle, else -8; a never-used slot gives -1.
int32_t slotof(int32_t handle)
{
    // A handle is a generation plus a slot: 35 is slot 3 of generation 32. Comparing the whole
    // handle below rejects one from an earlier sequence in the same slot.
    int32_t s = handle & 31;
    if (handle < 0 || s >= SND_SEQSLOTS)
        return SND_ERR_BADHANDLE;
    if (g_seq.slot[s].state == SND_SEQ_UNUSED)
        return SND_ERR_FAILED;
    if (g_seq.slot[s].handle != handle)
        return SND_ERR_BADHANDLE;
    return s;
}

bool live(const SeqNote &n, int32_t s)
{
    return n.channel != 0xFF && n.slot == s && SND_voiceindex(n.handle) >= 0;
}

int32_t clamp127(int32_t v) { return v < 0 ? 0 : v > 127 ? 127 : v; }

int32_t notevolume(const SeqSlot &sl, int32_t channelvolume)
{
    // The whole part of the slot's volume scales the channel's: 100 and 64 give 100 * 64 / 127 =
    // 50.
    return clamp127((sl.volume >> 16) * channelvolume / 127);
}

// Both bends are centred on 64, so one centre is taken off: 80 with an offset of 64 stays 80.
int32_t notebend(const SeqSlot &sl, uint32_t w) { return clamp127(chanbend(w) + sl.bendoffset - 64); }

// An 11-bit angle times 32 covers 65536, a full circle, and the sum with the slot's offset wraps
// around it.
uint16_t noteangle(const SeqSlot &sl, uint32_t w) { return (uint16_t)(chanangle(w) * 32 + sl.angleoffset); }

void freenote(SeqNote &n)
{
    n.channel = 0xFF;
    n.note = 0;
    n.velocity = 0;
    n.handle = -1;
}

void stopnotes(int32_t s)
{
    for (SeqNote &n : g_seq.note) {
        if (n.channel == 0xFF || n.slot != s)
            continue;
        SND_voicestop(n.handle);
        freenote(n);
    }
}

bool anylive(int32_t s)
{
    for (const SeqNote &n : g_seq.note)
        if (live(n, s))
            return true;
    return false;
}

void stopslot(int32_t s)
{
    stopnotes(s);
    // The free handle makes the old one invalid at once: asking for its status then gives the bad
    // handle code, not the stopped state.
    g_seq.slot[s].handle = -1;
    g_seq.slot[s].state = SND_SEQ_STOPPED;
}

// Bytes the event at pos needs: its three and the extra one of its command.
int32_t eventbytes(const SeqSlot &sl, int32_t pos)
{
    // Reads up to pos + 2, so the three bytes must be known to be there; atend tests that first.
    uint8_t command = sl.data[pos + 1] & 0xF0;
    if (command == 0x80 || command == 0x90 || command == 0xE0)
        return 4;
    if (command == 0xB0)
        return sl.data[pos + 2] == 20 ? 3 : 4; // the loop start has no value
    return 3;
}

// True at the end event or where the data hold no whole event any more.
bool atend(const SeqSlot &sl)
{
    if (sl.pos + 3 > sl.length)
        return true;
    if ((sl.data[sl.pos + 1] & 0xF0) == 0xF0 && sl.data[sl.pos + 2] == META_END)
        return true;
    return sl.pos + eventbytes(sl, sl.pos) > sl.length;
}

void noteon(SeqSlot &sl, int32_t s, int32_t ch, uint8_t note, uint8_t velocity)
{
    int32_t found = -1;
    // Starts after the record taken last and comes to that one last, so records are used in turn.
    // A record is free when its voice is gone, whatever its other fields say.
    for (int32_t k = 1; k <= SND_SEQNOTES; k++) {
        int32_t i = (g_seq.search + k) % SND_SEQNOTES;
        if (SND_voiceindex(g_seq.note[i].handle) < 0) {
            found = i;
            break;
        }
    }
    // With every record sounding, the note is dropped and none is cut off.
    if (found < 0)
        return;
    g_seq.search = found;
    uint32_t w = sl.channel[ch];
    SoundPlayParams p;
    SND_defaultparams(&p);
    p.positional = sl.positional;
    p.volume = (uint8_t)notevolume(sl, chanvolume(w));
    p.velocity = velocity;
    uint16_t angle = noteangle(sl, w);
    if (sl.positional)
        p.azimuth = angle;
    else
        p.pan = SND_angletopan[angle >> 8];
    p.bend = (uint8_t)notebend(sl, w);
    // Channel 9 plays drums when a drum bank is given: the note picks the sample, and the pitch
    // stays at note 60. Otherwise the program picks the sample.
    if (ch == 9 && sl.drumbank >= 0) {
        p.bank = (uint8_t)sl.drumbank;
        p.sample = note;
        p.note = 60;
    } else {
        p.bank = sl.bank;
        p.sample = chanprogram(w);
        p.note = note;
    }
    SeqNote &n = g_seq.note[found];
    n.handle = SND_playsampleex(&p);
    n.velocity = velocity;
    // After a failed play the handle names no voice, so later searches still find this record
    // free.
    if (SND_voiceindex(n.handle) >= 0) {
        n.slot = (uint8_t)s;
        n.channel = (uint8_t)ch;
        n.note = note;
    }
}

void noteoff(int32_t s, int32_t ch, uint8_t note)
{
    for (SeqNote &n : g_seq.note) {
        // Released notes are skipped, so when the same note was started twice each note-off
        // releases another one.
        if (n.channel == ch && n.slot == s && n.note == note && n.velocity != 0xFF) {
            SND_voicerelease(n.handle);
            // The record stays taken while the release sounds, and controllers still reach it.
            n.velocity = 0xFF;
            return;
        }
    }
}

template <typename F>
void eachlive(int32_t s, int32_t ch, F f)
{
    for (SeqNote &n : g_seq.note)
        if (live(n, s) && n.channel == ch)
            f(n);
}

// A controller; returns the bytes it took after the event's three.
int32_t controller(SeqSlot &sl, int32_t s, int32_t ch, uint8_t number, uint8_t value)
{
    switch (number) {
    case 7:
        // Stored as well as sent, so that notes started later get the new volume.
        sl.channel[ch] = setfield(sl.channel[ch], 11, 0x7F, value);
        eachlive(s, ch, [&](SeqNote &n) { SND_voicevolume(n.handle, notevolume(sl, value & 0x7F)); });
        return 1;
    case 10: {
        // The table's angle is cut to the 11 bits the channel word holds; noteangle multiplies it
        // back.
        sl.channel[ch] = setfield(sl.channel[ch], 0, 0x7FF, SND_pantoangle[value & 0x7F] / 32);
        uint16_t angle = noteangle(sl, sl.channel[ch]);
        eachlive(s, ch, [&](SeqNote &n) {
            if (sl.positional)
                SND_voiceposition(n.handle, angle, 0);
            else
                SND_voicepan(n.handle, SND_angletopan[angle >> 8]);
        });
        return 1;
    }
    case 20:
        // The position is already past this event, so a repeat begins with the event after it.
        sl.loopstart = sl.pos;
        return 0;
    case 30:
        // Moves past the value first, so a finished loop goes on with the next event. This case
        // sets the position itself and therefore returns 0.
        sl.pos += 1;
        // From the starting 255, a value of 2 is loaded, jumps back twice and then passes, so the
        // part plays three times. A value of 128 or more is still at least 127 after each count
        // down and is loaded again on every arrival, so it repeats for ever.
        if (sl.loopcounter >= 127)
            sl.loopcounter = value;
        if (sl.loopcounter != 0) {
            sl.pos = sl.loopstart;
            sl.loopcounter--;
        }
        return 0;
    default:
        return 1;
    }
}

void bend(SeqSlot &sl, int32_t s, int32_t ch, uint8_t low, uint8_t high)
{
    // Only the coarse part is kept: high 96 and low 0 give 96.
    sl.channel[ch] = setfield(sl.channel[ch], 18, 0x7F, (uint32_t)(high * 128 + low) / 128);
    int32_t b = notebend(sl, sl.channel[ch]);
    eachlive(s, ch, [&](SeqNote &n) { SND_voicebend(n.handle, b); });
}

// Runs the event at the position and moves past it; its delta.
uint8_t runevent(SeqSlot &sl, int32_t s)
{
    const uint8_t *e = sl.data + sl.pos;
    uint8_t delta = e[0];
    int32_t ch = e[1] & 0x0F;
    uint8_t data = e[2];
    // The fourth byte is read only when the event has one, since the data may end after three.
    uint8_t extra = eventbytes(sl, sl.pos) == 4 ? e[3] : 0;
    // Moved before the event runs, because the loop controllers take their positions from here.
    sl.pos += 3;
    switch (e[1] & 0xF0) {
    case 0x80:
        noteoff(s, ch, data);
        sl.pos += 1;
        break;
    case 0x90:
        noteon(sl, s, ch, data, extra);
        sl.pos += 1;
        break;
    case 0xB0:
        sl.pos += controller(sl, s, ch, data, extra);
        break;
    case 0xC0:
        // Notes already sounding keep their sample; the program counts from the next note-on.
        sl.channel[ch] = setfield(sl.channel[ch], 25, 0x7F, data);
        break;
    case 0xE0:
        bend(sl, s, ch, data, extra);
        sl.pos += 1;
        break;
    default:
        break;
    }
    return delta;
}

void step(int32_t s)
{
    SeqSlot &sl = g_seq.slot[s];
    sl.wait--;
    // Tested on every step, also while waiting. At the end the slot stays until its last note has
    // died away, then stops itself.
    if (atend(sl)) {
        if (!anylive(s))
            stopslot(s);
        return;
    }
    for (int32_t events = 0; sl.wait == 0 && sl.state == SND_SEQ_PLAYING; events++) {
        if (events == STEP_EVENTS) {
            // The next step counts this down to 0 and carries on with the same event.
            sl.wait = 1;
            return;
        }
        if (atend(sl))
            return;
        uint8_t delta = runevent(sl, s);
        // An event's delta is the wait after it; 0 lets the next event run in the same step.
        if (delta != 0)
            sl.wait = delta;
    }
}

void tickslot(int32_t s)
{
    SeqSlot &sl = g_seq.slot[s];
    if (sl.fadestep != 0) {
        sl.volume += sl.fadestep;
        // Rounding can carry the last step past the target, so the volume is set to it exactly.
        if ((sl.fadestep > 0 && sl.volume >= sl.fadetarget) || (sl.fadestep < 0 && sl.volume <= sl.fadetarget)) {
            sl.volume = sl.fadetarget;
            sl.fadestep = 0;
        }
        // A fade to a negative target ends the sequence as it drops below 0; a fade to 0 leaves it
        // playing silently.
        if (sl.volume < 0) {
            stopslot(s);
            return;
        }
        for (SeqNote &n : g_seq.note)
            if (live(n, s))
                SND_voicevolume(n.handle, notevolume(sl, chanvolume(sl.channel[n.channel])));
    }
    uint64_t t = sl.ticks++;
    // Steps follow from the total ticks, so rounding does not build up. At tempo 120, tick 0 runs
    // step 0, tick 1 runs step 1, and by tick 5 step 6 has run. The 64-bit product cannot
    // overflow.
    while ((uint64_t)sl.steps <= (uint64_t)sl.tempo * t / 100 && sl.state == SND_SEQ_PLAYING) {
        step(s);
        sl.steps++;
    }
}

void seqtick()
{
    for (int32_t s = 0; s < SND_SEQSLOTS; s++)
        if (g_seq.slot[s].state == SND_SEQ_PLAYING)
            tickslot(s);
}

// Where the events begin after one of the three heads.
int32_t entry(const uint8_t *data, int32_t length)
{
    // The length is tested first, so empty data are never read.
    if (length >= 2 && data[0] == 0x4D && data[1] == 0x44)
        return 8;
    if (length >= 4 && std::memcmp(data, "MIDx", 4) == 0)
        return 4;
    return 0;
}

} // namespace

int32_t SND_seqinit()
{
    if (!initialised())
        return SND_ERR_NOTINIT;
    SndLocked hold;
    // Only the slots are cleared; the generation goes on, so handles from before this call do not
    // match new ones.
    std::memset(&g_seq.slot, 0, sizeof g_seq.slot);
    for (SeqSlot &sl : g_seq.slot)
        sl.handle = -1;
    for (SeqNote &n : g_seq.note) {
        freenote(n);
        n.slot = 0;
    }
    g_seq.search = 0;
    // Taken out before it is added, so a repeated call leaves a single hook and not a doubled
    // tempo.
    SND_removetickhook(seqtick);
    SND_addtickhook(seqtick);
    SND_library()->sequenceshutdown = [] { SND_seqshutdown(); };
    return 0;
}

int32_t SND_seqshutdown()
{
    if (!initialised())
        return SND_ERR_NOTINIT;
    SndLocked hold;
    for (SeqSlot &sl : g_seq.slot)
        if (sl.handle >= 0)
            SND_seqstop(sl.handle);
    SND_removetickhook(seqtick);
    SND_library()->sequenceshutdown = nullptr;
    return 0;
}

int32_t SND_seqstart(const SoundPlayParams *params, const void *data, int32_t length, int32_t bank, int32_t drumbank)
{
    if (!initialised())
        return SND_ERR_NOTINIT;
    if (!params || length < 0 || (!data && length > 0))
        return SND_ERR_BADHANDLE;
    SndLocked hold;
    // Added as unsigned because signed overflow is undefined; a negative result starts again at 0.
    g_seq.generation = (int32_t)((uint32_t)g_seq.generation + 32);
    if (g_seq.generation < 0)
        g_seq.generation = 0;
    int32_t s = 0;
    // A paused sequence keeps its handle and so its slot.
    while (s < SND_SEQSLOTS && g_seq.slot[s].handle >= 0)
        s++;
    if (s == SND_SEQSLOTS)
        return SND_ERR_NOROOM;
    SeqSlot &sl = g_seq.slot[s];
    sl = SeqSlot{};
    sl.data = static_cast<const uint8_t *>(data);
    sl.length = length;
    sl.pos = entry(sl.data, length);
    // A loop end before any loop start goes back to the first event.
    sl.loopstart = sl.pos;
    // The tempo is a 4.12 factor of 100 steps a second: 4096 gives 100 and 6144 gives 150.
    sl.tempo = (uint16_t)((uint32_t)params->tempo * 100 / 4096);
    sl.bank = (uint8_t)bank;
    sl.drumbank = (int8_t)(drumbank < 0 ? -1 : drumbank);
    sl.loopcounter = 255;
    // The first step counts this to 0 and runs the first event.
    sl.wait = 1;
    sl.volume = params->volume * 65536;
    sl.bendoffset = params->bend;
    sl.positional = params->positional;
    sl.angleoffset = params->positional ? params->azimuth : SND_pantoangle[params->pan > 127 ? 127 : params->pan];
    for (uint32_t &w : sl.channel)
        w = CHANNEL_RESET;
    sl.handle = g_seq.generation + s;
    sl.state = SND_SEQ_PLAYING;
    return sl.handle;
}

int32_t SND_seqstop(int32_t handle)
{
    if (!initialised())
        return SND_ERR_NOTINIT;
    SndLocked hold;
    int32_t s = slotof(handle);
    if (s < 0)
        return s;
    stopslot(s);
    return 0;
}

int32_t SND_seqstatus(int32_t handle)
{
    if (!initialised())
        return SND_ERR_NOTINIT;
    SndLocked hold;
    int32_t s = slotof(handle);
    // A slot that never played is a state here, not an error.
    if (s < 0)
        return s == SND_ERR_FAILED ? SND_SEQ_UNUSED : s;
    const SeqSlot &sl = g_seq.slot[s];
    // Fading is not stored as a state; it is a playing slot with a fade step.
    if (sl.state == SND_SEQ_PLAYING && sl.fadestep != 0)
        return SND_SEQ_FADING;
    return sl.state;
}

int32_t SND_seqpause(int32_t handle)
{
    if (!initialised())
        return SND_ERR_NOTINIT;
    SndLocked hold;
    int32_t s = slotof(handle);
    if (s < 0)
        return s;
    if (g_seq.slot[s].state == SND_SEQ_PLAYING) {
        // Paused slots are not ticked, so the position, the step count and any fade stand still.
        g_seq.slot[s].state = SND_SEQ_PAUSED;
        // The notes are stopped for good; resuming goes on with the next event and does not bring
        // them back.
        stopnotes(s);
    }
    return SND_seqstatus(handle);
}

int32_t SND_seqresume(int32_t handle)
{
    if (!initialised())
        return SND_ERR_NOTINIT;
    SndLocked hold;
    int32_t s = slotof(handle);
    if (s < 0)
        return s;
    if (g_seq.slot[s].state == SND_SEQ_PAUSED)
        g_seq.slot[s].state = SND_SEQ_PLAYING;
    return SND_seqstatus(handle);
}

int32_t SND_seqfade(int32_t handle, int32_t ticks, int32_t target)
{
    if (!initialised())
        return SND_ERR_NOTINIT;
    SndLocked hold;
    int32_t s = slotof(handle);
    if (s < 0)
        return s;
    SeqSlot &sl = g_seq.slot[s];
    if (sl.state == SND_SEQ_PLAYING) {
        sl.fadetarget = target * 65536;
        // The division drops the remainder: from 127 to 0 in 100 ticks the step is -83230, which
        // leaves 72 after 100 ticks, and the next tick reaches the target. Ticks below 1 count as
        // one.
        sl.fadestep = (sl.fadetarget - sl.volume) / (ticks > 1 ? ticks : 1);
    }
    return 0;
}

int32_t SND_seqgetvolume(int32_t handle)
{
    if (!initialised())
        return SND_ERR_NOTINIT;
    SndLocked hold;
    int32_t s = slotof(handle);
    if (s < 0)
        return s;
    // During a fade this is the volume reached so far, with the fraction dropped.
    return g_seq.slot[s].volume / 65536;
}
