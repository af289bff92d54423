// The chants' timing under the crowd script: when the next chant starts,
// how long it holds and fades, the louder chant the goal commentary cues,
// and the final chant of the match's winner.
#include "game/audio/maud/maudstate.h"

#include "engine/sys/rand.h"
#include "game/match/ai.h"
#include "game/match/stats.h"

namespace {

// Runs the chants as a small state machine, stepped by MAUD_runChantRoutine with the routine the
// crowd script selects. A wait is drawn at random, the chant starts when it is due, and the state
// returns to CHANT_NEXT for another wait. A cue from MAUD_chantCue replaces whatever was pending,
// and the in-play routine turns it into a louder chant. State, due tick and next kind live in the
// shared MaudState.
enum : uint16_t { CHANT_FIRST = 0, CHANT_NEXT = 1, CHANT_WAIT = 2, CHANT_CUED = 3, CHANT_WAITCUED = 4 };

uint32_t draw(const int32_t pair[2])
{
    // Both ends are included: {10, 14} draws 10 to 14. The second value must not be below the
    // first, or the modulus can reach zero.
    return (uint32_t)pair[0] + RAND_next() % (uint32_t)(pair[1] - pair[0] + 1);
}

bool due()
{
    // The signed difference keeps the comparison right when the tick counter wraps.
    return (int32_t)(AI_getTickCount() - MAUD_state().chantDue) >= 0;
}

void waitFor(uint32_t delay)
{
    MaudState &s = MAUD_state();
    s.chantDue = AI_getTickCount() + delay;
    s.chantState = CHANT_WAIT;
}

void startChant(uint32_t hold)
{
    MaudState &s = MAUD_state();
    const CueParams &c = *MAUD_params();
    int32_t fadeIn = (int32_t)draw(c.chantFadeIn);
    int32_t fadeOut = (int32_t)draw(c.chantFadeOut);
    int32_t volume = c.chantVolume;
    s.chantExtra = 0;
    // Only a cued chant is raised, and a volume of 0 stays silent. A volume of 90 plus 15 is
    // capped at 100; chantExtra later lengthens the wait for the next chant.
    if (s.chantState == CHANT_WAITCUED && volume > 0) {
        volume += s.soundBank == 1 ? 5 : 15;
        volume = volume > 100 ? 100 : volume;
        s.chantExtra = 420;
        hold += 300;
        fadeIn = 60;
    }
    MAUD_hookChant(s.chantKind, fadeIn, fadeOut, (int32_t)hold, volume);
    s.chantState = CHANT_NEXT;
    // Picks the kind for the next chant, after this one has used its own: 2 in 60% of cases, 0 in
    // about 25%, 1 in about 15%.
    if (RAND_next() % 100 < 60)
        s.chantKind = 2;
    else
        s.chantKind = RAND_next() % 100 >= 63 ? 1 : 0;
}

void scheduleNext()
{
    MaudState &s = MAUD_state();
    uint32_t extra = s.chantExtra;
    waitFor(draw(MAUD_params()->nextChantDelay) + extra);
}

void preMatchChant()
{
    const CueParams &c = *MAUD_params();
    switch (MAUD_state().chantState) {
    case CHANT_FIRST: waitFor(draw(c.firstChantDelay)); break;
    case CHANT_NEXT: scheduleNext(); break;
    case CHANT_WAIT:
        if (due())
            startChant(draw(c.preMatchChantHold));
        break;
    default: break;
    }
}

void inPlayChant()
{
    MaudState &s = MAUD_state();
    const CueParams &c = *MAUD_params();
    switch (s.chantState) {
    case CHANT_NEXT: scheduleNext(); break;
    case CHANT_WAIT:
    case CHANT_WAITCUED:
        if (due())
            startChant(draw(c.chantHold));
        break;
    case CHANT_CUED:
        waitFor(draw(c.cuedChantDelay));
        // Has to follow waitFor, which sets CHANT_WAIT and would lose the cue's extra volume.
        s.chantState = CHANT_WAITCUED;
        break;
    default: break;
    }
}

void finalChant()
{
    MaudState &s = MAUD_state();
    const CueParams &c = *MAUD_params();
    // Starting the chant leaves CHANT_NEXT, which has no branch here, so the final chant is
    // started once.
    if (s.chantState == CHANT_FIRST) {
        waitFor(draw(c.finalChantDelay));
        s.chantKind = STATS_leadingTeam() == 1 ? 1 : 0;
    } else if (s.chantState == CHANT_WAIT && due()) {
        startChant(draw(c.finalChantHold));
    }
}

} // namespace

void MAUD_runChantRoutine()
{
    switch (MAUD_state().crowdScript) {
    case 0: preMatchChant(); break;
    case 1: inPlayChant(); break;
    case 3: finalChant(); break;
    default: break;
    }
}

void MAUD_chantCue(int32_t x)
{
    MaudState &s = MAUD_state();
    s.chantState = CHANT_CUED;
    s.chantKind = x != 1 ? 1 : 0;
}
