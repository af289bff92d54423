// Lightning on the 8-bit software path: now and then a sequence of one to
// four flashes, each an on phase (the palette brightened) and an off phase
// (the palette given back), the last off phase ending the sequence.
#include "game/present/weather/weatherstate.h"

#include "engine/blinth/blinth.h"
#include "engine/pal/pal.h"
#include "engine/sys/rand.h"
#include "game/present/scene/scenerandom.h"

namespace {

void startSequence(WeatherLightning &l)
{
    int32_t flashes = (WORLD_random() & 3) + 1;
    l.phases = 2 * flashes;
    for (int32_t k = 0; k < l.phases; k++)
        l.durations[k] = (int32_t)(RAND_next() & 1) + 1;
    l.durations[l.phases - 1] = 0;
    l.phase = 0;
    l.phaseFrame = 0;
}

void brighten(WeatherLightning &l)
{
    PAL_getpalette(l.saved);
    uint32_t raise = 20 + RAND_next() % 80;
    for (int32_t i = 0; i < 256; i++) {
        uint32_t out = 0;
        for (int32_t shift = 0; shift < 32; shift += 8) {
            uint32_t v = (l.saved[i] >> shift & 255) + raise;
            out |= (v >= 254 ? 253 : v) << shift;
        }
        l.bright[i] = out;
    }
    BLINTH_setstate(BLINTH_STATE_PALETTE, (intptr_t)l.bright);
}

} // namespace

void WEATHER_lightningStep()
{
    WeatherLightning &l = weather::state().lightning;
    if (l.period <= 0)
        return;
    l.counter++;
    if (l.counter <= l.next)
        return;
    if (l.phase < 0)
        startSequence(l);
    if (l.phaseFrame == 0) {
        if (l.phase % 2 == 0)
            brighten(l);
        else
            BLINTH_setstate(BLINTH_STATE_PALETTE, (intptr_t)l.saved);
    }
    if (l.durations[l.phase] == 0) {
        l.phase = -1;
        l.next = (int32_t)(RAND_next() % (uint32_t)l.period);
        l.counter = 0;
        return;
    }
    if (++l.phaseFrame >= l.durations[l.phase]) {
        l.phase++;
        l.phaseFrame = 0;
    }
}
