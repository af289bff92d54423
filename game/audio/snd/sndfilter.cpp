// One-pole low-pass and gliding Butterworth high-pass units. Each pulls its
// input into scratch from its next unit (a master insert has none and takes
// what is in scratch) and leaves its output in the destination.
#include "game/audio/snd/sndfilter.h"

#include "game/audio/snd/snd.h"

#include <cmath>
#include <cstring>

namespace {

// Kept under 0.5, half the rate, where the tangent in coefficients() runs off to infinity.
constexpr float HIGHPASSMOST = 0.49f;
constexpr float GLIDE = 0.1f;

// Pulls count samples into scratch when the unit has an input: its result.
int32_t pull(MixUnit *unit, int32_t count, void *scratch, void *destination)
{
    // Without an input the samples are already in scratch, so the whole count is reported as
    // ready.
    if (!unit->next)
        return count;
    // The two buffers swap roles: the next unit writes its output into this unit's scratch and
    // works in this unit's destination, which is overwritten only afterwards.
    return unit->next->process(unit->next, count, destination, scratch, unit->extra);
}

int32_t onepole(MixUnit *base, int32_t count, void *scratch, void *destination, int32_t)
{
    OnePoleUnit *unit = reinterpret_cast<OnePoleUnit *>(base);
    int32_t r = pull(base, count, scratch, destination);
    // A result below 1 goes back before y is touched, so the filter resumes from the same state.
    if (r < 1)
        return r;
    const float *in = static_cast<const float *>(scratch);
    float *out = static_cast<float *>(destination);
    float y = unit->y;
    for (int32_t i = 0; i < count; i++) {
        // With take 0.25, keep 0.75 and y at 0, two inputs of 1 give 0.25 and then 0.4375.
        y = y * unit->keep + unit->take * in[i];
        out[i] = y;
    }
    unit->y = y;
    return count;
}

// Works from current, not target, so it must run after each change of current. At current 0.25, t
// is 1, which gives b0 0.293, b1 -0.586, a1 0 and a2 0.172.
void coefficients(HighPassUnit *unit)
{
    double t = std::tan(M_PI * (double)unit->current);
    double k = std::sqrt(2.0);
    double norm = 1.0 / (1.0 + k * t + t * t);
    unit->b0 = (float)norm;
    unit->b1 = (float)(-2.0 * norm);
    unit->b2 = (float)norm;
    unit->a1 = (float)(2.0 * (t * t - 1.0) * norm);
    unit->a2 = (float)((1.0 - k * t + t * t) * norm);
}

void glide(HighPassUnit *unit)
{
    float next = unit->current + unit->step;
    // Landing exactly on the target is what ends the glide, since highpass() compares for
    // equality. From 0 to 0.25 the blocks use 0.1, 0.2 and 0.25.
    if ((unit->step > 0.0f && next > unit->target) || (unit->step < 0.0f && next < unit->target))
        next = unit->target;
    unit->current = next;
    coefficients(unit);
}

int32_t highpass(MixUnit *base, int32_t count, void *scratch, void *destination, int32_t)
{
    HighPassUnit *unit = reinterpret_cast<HighPassUnit *>(base);
    int32_t r = pull(base, count, scratch, destination);
    if (r < 1)
        return r;
    // Done once before the loop, so one set of coefficients holds for the whole block.
    if (unit->current != unit->target)
        glide(unit);
    const float *in = static_cast<const float *>(scratch);
    float *out = static_cast<float *>(destination);
    float x1 = unit->x1, x2 = unit->x2, y1 = unit->y1, y2 = unit->y2;
    for (int32_t i = 0; i < count; i++) {
        float x = in[i];
        float y = unit->b0 * x + unit->b1 * x1 + unit->b2 * x2 - unit->a1 * y1 - unit->a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        out[i] = y;
    }
    // The last two inputs and outputs carry over, so the next block continues without a break.
    unit->x1 = x1;
    unit->x2 = x2;
    unit->y1 = y1;
    unit->y2 = y2;
    return count;
}

} // namespace

void SND_onepoleinit(OnePoleUnit *unit)
{
    std::memset(unit, 0, sizeof *unit);
    unit->unit.process = onepole;
    // The memset left keep at 0, so take 1 makes y equal to x.
    unit->take = 1.0f;
}

void SND_onepoleset(MixUnit *base, float v)
{
    OnePoleUnit *unit = reinterpret_cast<OnePoleUnit *>(base);
    unit->take = v;
    unit->keep = 1.0f - v;
}

void SND_highpassinit(HighPassUnit *unit)
{
    std::memset(unit, 0, sizeof *unit);
    unit->unit.process = highpass;
}

void SND_highpassset(MixUnit *base, float cutoff, float rate)
{
    HighPassUnit *unit = reinterpret_cast<HighPassUnit *>(base);
    float target = cutoff / rate;
    unit->target = target > HIGHPASSMOST ? HIGHPASSMOST : target;
    // Only the direction is chosen here; current stays put, so a new target in mid-glide continues
    // from the cutoff reached. When both are equal the sign has no effect.
    unit->step = unit->target <= unit->current ? -GLIDE : GLIDE;
}

MixUnit *SND_onepolemake()
{
    OnePoleUnit *unit = static_cast<OnePoleUnit *>(SND_alloc(sizeof(OnePoleUnit)));
    if (unit)
        SND_onepoleinit(unit);
    return unit ? &unit->unit : nullptr;
}

MixUnit *SND_highpassmake()
{
    HighPassUnit *unit = static_cast<HighPassUnit *>(SND_alloc(sizeof(HighPassUnit)));
    if (unit)
        SND_highpassinit(unit);
    return unit ? &unit->unit : nullptr;
}
