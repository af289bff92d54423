// The fade between live play and a scene or replay: out, a held black
// while play is restarted or a replay is started, and in again. The fade
// kind chooses the times and how each half is announced.
#include "game/present/chore/chorestate.h"

#include "game/match/ai.h"
#include "game/match/referee.h"

namespace {

// The time of a half of the fade and whether it is announced as a standard
// fade (118 out, 119 in) or by kind and time (143, 144); instant fades are
// not announced.
struct FadeHalf {
    uint32_t time;
    int32_t standard; // 1 the standard events, 0 by kind, -1 none
};

FadeHalf fadeHalf(int32_t kind, bool out)
{
    ChoreState &c = *CHORE_state();
    switch (kind) {
    case 0: {
        uint32_t t = 15;
        if (out) {
            if (c.flags & CF_QUICKFADE)
                t = 0;
            if (CHORE_isPractice())
                t = 0;
        }
        return {t, 1};
    }
    case 1: return {0, -1};
    case 3: return {45, 0};
    case 4: return {60, 0};
    default: return {30, 0};
    }
}

void announce(ChoreSequence &s, bool out)
{
    ChoreState &c = *CHORE_state();
    FadeHalf h = fadeHalf(c.fadeKind, out);
    if (out)
        c.flags &= ~CF_QUICKFADE;
    s.extra = h.time;
    CHORE_log("fade kind %d time %u %s", c.fadeKind, h.time, out ? "out" : "in");
    if (h.standard == 1) {
        CHORE_raise(out ? 118 : 119, &s.extra, sizeof s.extra);
    } else if (h.standard == 0) {
        int32_t payload[2] = {c.fadeKind, (int32_t)h.time};
        CHORE_raise(out ? 143 : 144, payload, sizeof payload);
    }
}

} // namespace

int32_t CHORE_stepFade(int32_t index)
{
    ChoreState &c = *CHORE_state();
    ChoreSequence &s = c.stack[index];
    switch (s.step) {
    case 1:
        c.flags |= CF_FADEOUT | CF_FADING | CF_NOSKIP;
        s.flags |= SQ_NOSKIP;
        s.timer = 0;
        announce(s, true);
        s.step = 14;
        return 1;
    case 14:
        if (!(c.flags & CF_SCENERUNS) && s.timer >= s.extra) {
            s.step = 12;
            s.timer = 0;
        }
        return 1;
    case 12:
        if (c.fadeKind == 1 || s.timer > 7) {
            c.flags &= ~CF_FADEOUT;
            s.step = 15;
            s.timer = 0;
            CHORE_wake(23);
        }
        return 1;
    case 15:
        if (c.flags & CF_REPOSITION) {
            c.flags &= ~CF_REPOSITION;
            CHORE_restartPlay();
        }
        if (c.flags & CF_RESTARTAFTER) {
            c.flags &= ~CF_RESTARTAFTER;
            if (!(CHORE_flagByteBit3() && CHORE_phase() != PHASE_GOAL))
                CHORE_refRequest((uint32_t)c.sceneTimeLeft);
        }
        s.step = 16;
        return 1;
    case 16:
        if ((c.fadeKind == 1 || s.timer > 7) && !(c.flags & CF_RECORDPAUSED)) {
            // The replay goes on top of the stack: this entry stays where it is.
            if (c.flags & CF_REPLAYWANTED)
                CHORE_startSequence(SEQ_REPLAY);
            c.stack[index].step = 3;
        }
        return 1;
    case 3:
        c.flags |= CF_FADEIN;
        s.step = 13;
        s.timer = 0;
        announce(s, false);
        return 1;
    case 13:
        if (s.timer >= s.extra) {
            c.fadeRequest &= ~1u;
            c.flags &= ~(CF_FADEIN | CF_FADING | CF_NOSKIP);
            CHORE_removeSequence(index);
            return 0;
        }
        return 1;
    default:
        return 1;
    }
}
