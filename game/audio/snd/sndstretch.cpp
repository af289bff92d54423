// Time-stretch: each segment of P input samples is kept, or has one pitch
// period removed (over two segments) or repeated, whichever keeps the output
// nearest P x s samples per segment. The unit works on a virtual input, the
// segment held from the last call followed by what it pulls now, and counts
// its need by running its own loop without writing.
#include "game/audio/snd/sndstretch.h"

#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndstream.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t TABLEHEAD = 6;
// Outputs made per round, so that the input a round pulls (at most twice
// the outputs plus three segments) fits the mixer's scratch block.
constexpr int32_t ROUND = 256;

struct Cursor {
    int32_t position;
    float e;
    int32_t remaining;
    int32_t held;
    int32_t ready;
    int32_t readyoffset;
};

Cursor cursorOf(const StretchUnit *unit)
{
    return {unit->position, unit->e, unit->remaining, unit->held, unit->ready, unit->readyoffset};
}

void keepCursor(StretchUnit *unit, const Cursor &c)
{
    unit->position = c.position;
    unit->e = c.e;
    unit->remaining = c.remaining;
    unit->held = c.held;
    unit->ready = c.ready;
    unit->readyoffset = c.readyoffset;
}

uint32_t covered(const uint8_t *table)
{
    return (uint32_t)table[2] | (uint32_t)table[3] << 8 | (uint32_t)table[4] << 16 | (uint32_t)table[5] << 24;
}

// 0 to keep the segment, -p to remove a period, +p to repeat one.
int32_t decide(const StretchUnit *unit, Cursor *c)
{
    int32_t P = unit->p;
    int32_t p = P / 2 + unit->table[TABLEHEAD + c->position];
    float f = (float)P * unit->s;
    float keep = (float)P + c->e - f;
    float alt = unit->s < 1.0f ? (float)(2 * P - p) + c->e - 2.0f * f : (float)(P + p) + c->e - f;
    if (std::fabs(keep) < std::fabs(alt)) {
        c->e = keep;
        c->position += 1;
        return 0;
    }
    c->e = alt;
    c->position += unit->s < 1.0f ? 2 : 1;
    return unit->s < 1.0f ? -p : p;
}

// Builds one segment from x (A, then B) into the output buffer; its length.
int32_t build(StretchUnit *unit, const float *x, int32_t op)
{
    const int32_t P = unit->p;
    float *out = unit->out;
    const float step = 1.0f / (float)P;
    if (op == 0) {
        std::memcpy(out, x, (size_t)P * sizeof(float));
        return P;
    }
    if (op > 0) {
        std::memcpy(out, x, (size_t)op * sizeof(float));
        float w = 1.0f;
        for (int32_t j = 0; j < P; j++) {
            out[op + j] = (1.0f - w) * x[j] + w * x[j + op];
            w -= step;
        }
        return P + op;
    }
    int32_t p = -op;
    float w = 0.0f;
    for (int32_t j = 0; j < P; j++) {
        out[j] = (1.0f - w) * x[j] + w * x[j + p];
        w += step;
    }
    std::memcpy(out + P, x + P + p, (size_t)(P - p) * sizeof(float));
    return 2 * P - p;
}

int32_t giveReady(StretchUnit *unit, Cursor *c, float *dest, int32_t wanted)
{
    int32_t n = c->ready < wanted ? c->ready : wanted;
    if (dest)
        std::memcpy(dest, unit->out + c->readyoffset, (size_t)n * sizeof(float));
    c->ready -= n;
    c->readyoffset += n;
    return n;
}

// One round over the virtual input x (the held segment, then new samples):
// up to wanted outputs into dest. Without x and dest it only counts. Returns
// the outputs made; *touched is how far into x it reached.
int32_t run(StretchUnit *unit, Cursor *c, const float *x, float *dest, int32_t wanted, int32_t *touched)
{
    const int32_t P = unit->p;
    const bool writes = dest != nullptr;
    int32_t made = giveReady(unit, c, dest, wanted);
    int32_t cursor = 0, reach = 0;
    bool inserted = false;
    while (made < wanted && c->remaining >= P) {
        int32_t op = c->remaining < 2 * P ? 0 : decide(unit, c);
        if (writes)
            c->ready = build(unit, x + cursor, op);
        else
            c->ready = op == 0 ? P : op > 0 ? P + op : 2 * P + op;
        c->readyoffset = 0;
        c->held = 0;
        int32_t advance = op < 0 ? 2 * P : P;
        reach = cursor + (op == 0 ? P : 2 * P) > reach ? cursor + (op == 0 ? P : 2 * P) : reach;
        cursor += advance;
        c->remaining -= advance;
        inserted = op > 0;
        made += giveReady(unit, c, writes ? dest + made : nullptr, wanted - made);
    }
    if (inserted) {
        // The segment after an insertion was pulled for the cross-fade: it
        // starts the next call.
        if (writes)
            std::memmove(unit->heldsegment, x + cursor, (size_t)P * sizeof(float));
        c->held = P;
    }
    if (made < wanted && c->remaining < P) {
        int32_t n = wanted - made < c->remaining ? wanted - made : c->remaining;
        if (writes)
            std::memcpy(dest + made, x + cursor, (size_t)n * sizeof(float));
        cursor += n;
        reach = cursor > reach ? cursor : reach;
        c->remaining -= n;
        made += n;
    }
    *touched = reach;
    return made;
}

// New input samples a round of wanted outputs pulls.
int32_t need(StretchUnit *unit, Cursor *c, int32_t wanted)
{
    int32_t held = c->held, touched = 0;
    run(unit, c, nullptr, nullptr, wanted, &touched);
    return touched > held ? touched - held : 0;
}

// Frames the bound stream still holds for the unit's channel; 0 until the
// stream plays the voice.
int32_t streamholds(StretchUnit *unit)
{
    if (unit->slot < 0)
        unit->slot = SND_streamslotof(SND_voiceowner(unit->voice));
    return unit->slot < 0 ? 0 : SND_streamheld(unit->slot, unit->channel);
}

int32_t process(MixUnit *base, int32_t count, void *scratch, void *destination, int32_t)
{
    StretchUnit *unit = reinterpret_cast<StretchUnit *>(base);
    float *in = static_cast<float *>(scratch);
    float *dest = static_cast<float *>(destination);
    if (unit->voice >= 0) {
        // A streamed sound waits until the whole request can be served.
        Cursor c = cursorOf(unit);
        int32_t total = 0;
        for (int32_t made = 0; made < count && (c.remaining > 0 || c.ready > 0); made += ROUND)
            total += need(unit, &c, count - made < ROUND ? count - made : ROUND);
        if (streamholds(unit) < total)
            return 0;
    }
    int32_t made = 0;
    while (made < count) {
        int32_t r;
        if (unit->remaining == 0 && unit->ready == 0) {
            // The table is used up: from here on the unit is transparent.
            r = base->next->process(base->next, count - made, scratch, dest + made, base->extra);
            if (r >= 1)
                return made > 0 ? count : r;
        } else {
            int32_t wanted = count - made < ROUND ? count - made : ROUND;
            Cursor c = cursorOf(unit);
            int32_t pulled = need(unit, &c, wanted);
            std::memcpy(in, unit->heldsegment, (size_t)unit->held * sizeof(float));
            r = pulled > 0 ? base->next->process(base->next, pulled, dest + made, in + unit->held, base->extra) : 1;
            if (r >= 1) {
                c = cursorOf(unit);
                int32_t touched;
                made += run(unit, &c, in, dest + made, wanted, &touched);
                keepCursor(unit, c);
                continue;
            }
        }
        // The input has nothing (more): what this call made is kept.
        if (made == 0)
            return r;
        std::memset(dest + made, 0, (size_t)(count - made) * sizeof(float));
        return count;
    }
    return count;
}

} // namespace

int32_t SND_stretchcheck(const uint8_t *table, int32_t bytes)
{
    if (!table || bytes < TABLEHEAD)
        return -1;
    int32_t h = table[1];
    if (h == 0)
        return -1;
    uint32_t segments = covered(table) / (uint32_t)(2 * h);
    if ((uint32_t)(bytes - TABLEHEAD) < segments)
        return -1;
    for (uint32_t i = 0; i < segments; i++) {
        if (table[TABLEHEAD + i] > h)
            return -1;
    }
    return 0;
}

void SND_stretchinit(StretchUnit *unit, const uint8_t *table, int32_t channel)
{
    std::memset(&unit->unit, 0, sizeof unit->unit);
    unit->unit.process = process;
    unit->table = table;
    unit->position = 0;
    unit->voice = channel;
    unit->slot = -1;
    unit->channel = channel >= 0 ? SND_voicechannel(channel) : 0;
    unit->s = 1.0f;
    unit->e = 0.0f;
    unit->p = 2 * table[1];
    uint32_t n = covered(table);
    unit->remaining = n > 0x7FFFFFFFu ? 0x7FFFFFFF : (int32_t)n;
    unit->held = 0;
    unit->ready = 0;
    unit->readyoffset = 0;
}

void SND_stretchset(MixUnit *base, int32_t speed)
{
    StretchUnit *unit = reinterpret_cast<StretchUnit *>(base);
    float s = (float)speed / 4096.0f;
    unit->s = s < 0.5f ? 0.5f : s > 2.0f ? 2.0f : s;
}

MixUnit *SND_stretchmake(const void *periods, int32_t channel)
{
    if (!periods)
        return nullptr;
    StretchUnit *unit = static_cast<StretchUnit *>(SND_alloc(sizeof(StretchUnit)));
    if (!unit)
        return nullptr;
    SND_stretchinit(unit, static_cast<const uint8_t *>(periods), channel);
    return &unit->unit;
}
