// The crowd's mood: the script of each period and phase, the mood routines
// that aim the crowd layer's intensity from the phase and the ball's place,
// and the step that moves the mood toward its target.
#include "game/audio/maud/maudstate.h"

#include "game/audio/comm/commwhere.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/stats.h"
#include "game/match/team.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The crowd layer's intensity follows a mood level that glides toward a target instead of jumping.
// A script, picked by period and then moved on by phase, decides which routine sets the target.
// Each run of MAUD_runMoodRoutine lets that routine aim through MAUD_moveMood and then takes one
// step, which reports the level when its whole number changes. Mood, target and step are kept in
// the shared state as 16.16 fixed point.
enum : uint8_t { SCRIPT_PREMATCH = 0, SCRIPT_INPLAY = 1, SCRIPT_SHOOTOUT = 2, SCRIPT_FINAL = 3 };

// Periods 0 and 1 start with the pre-match script and go to the in-play one when MAUD_followPhase
// sees phase 7 or 9; periods 2 and 3 are in play from the start.
constexpr uint8_t kScriptByPeriod[8] = {0, 0, 1, 1, 2, 0, 0, 0};

// The in-play script keeps the chant state it finds; the counters at the end are reset for every
// script.
void setScript(uint8_t script)
{
    MaudState &s = MAUD_state();
    s.crowdScript = script;
    switch (script) {
    case SCRIPT_PREMATCH:
        s.chantState = 0;
        s.chantKind = 2;
        break;
    case SCRIPT_SHOOTOUT:
        s.chantState = 1;
        s.chantKind = 2;
        break;
    case SCRIPT_FINAL:
        s.chantState = 0;
        MAUD_moveMood(100, 6);
        break;
    default:
        break;
    }
    s.distantDue = 0;
    s.distantLast = 0;
    s.burstCount = 0;
}

MatchPlayer *ballPlayer()
{
    const MatchBall *b = MATCH_getBall();
    return b->owner ? b->owner : b->prevOwner;
}

// The shot flag raised for a player outside a rebound, the ball live.
bool shotHush(const MatchPlayer *p)
{
    const MatchFacts *f = STATS_getFacts();
    return f->flagA && p && !isKeeper(p) && !(MATCH_getBall()->flags & BALL_OUT) &&
           (f->flightOutcome < 1 || f->flightOutcome > 4);
}

// Returns 16.16 fixed point, rounded to nearest with halves away from zero; the negative branch is
// there because division cuts toward zero. From 25 to 100 at 30 of 60 gives 62.5, held as 4096000.
// The product needs 64 bits: 75 * 500 * 65536 already exceeds an int32_t.
int32_t lerp16(int32_t from, int32_t to, int32_t num, int32_t den)
{
    if (den == 0)
        return from << 16;
    int64_t span = (int64_t)(to - from) * num * 65536;
    int64_t q = span >= 0 ? (2 * span + den) / (2 * den) : -((-2 * span + den) / (2 * den));
    return (int32_t)(((int64_t)from << 16) + q);
}

// The level the ball's place asks for: between the centre and the goal
// line along the pitch, between the middle and the touchline across it.
int32_t positionLevel()
{
    const CueParams &c = *MAUD_params();
    const PitchGeometry *pitch = PITCH_get();
    GamePoint ball = MAUD_ballPoint();
    int32_t d = std::abs(ball.z), w = std::abs(ball.x);
    int32_t a = lerp16(c.moodMiddle[0], c.moodMiddle[1], d, pitch->halfLength);
    int32_t b = lerp16(c.moodTouchline[0], c.moodTouchline[1], d, pitch->halfLength);
    // Moves from the mid-pitch level toward the touchline level by the ball's distance from the
    // middle. With the defaults, on the centre line halfway to the touchline, 25 and 40 give 32.5,
    // which the return rounds to 33.
    int64_t across = pitch->halfWidth ? ((int64_t)(b - a) * w * 2 + pitch->halfWidth) / (2 * pitch->halfWidth) : 0;
    int64_t level16 = a + across;
    return (int32_t)((level16 + 0x8000) >> 16);
}

void inPlayByPosition()
{
    MatchPlayer *p = ballPlayer();
    if (shotHush(p) && !inAttackingThird(p)) {
        MAUD_moveMood(10, 90);
        return;
    }
    int32_t level = positionLevel();
    // Play in the player's own half counts for a quarter: 60 becomes 15, while 32 becomes 8 and is
    // raised to 10 by the clamp.
    if (p && inOwnHalf(p))
        level = level * 25 / 100;
    level = std::clamp(level, 10, 100);
    // The time to reach the target: the nearer the goal being attacked, the faster the crowd
    // reacts. The keeper is tested first, so he gets 300 wherever he stands.
    int32_t n;
    if (!p || isKeeper(p))
        n = 300;
    else if (inOwnHalf(p))
        n = 240;
    else if (!inAttackingThird(p))
        n = 120;
    else if (inPenaltyArea(p))
        n = 30;
    else
        n = 60;
    MAUD_moveMood(level, n);
}

void preMatchMood(uint32_t phase)
{
    if (phase == 0)
        MAUD_moveMood(30, 180);
    else if (phase == 12)
        MAUD_moveMood(50, 180);
}

void inPlayMood(uint32_t phase)
{
    switch (phase) {
    case 0: MAUD_moveMood(30, 480); break;
    case 2:
    case 4:
    case 5:
        // Otherwise the mood keeps the target it had.
        if (MATCH_getBall()->owner && inAttackingThird(MATCH_getBall()->owner))
            MAUD_moveMood(80, 180);
        break;
    case 3: MAUD_moveMood(40, 300); break;
    case 10:
    case 14: MAUD_moveMood(60, 240); break;
    case 11: MAUD_moveMood(30, 240); break;
    case 13: MAUD_moveMood(AI_getState()->ownGoalPlayer ? 90 : 100, 6); break;
    case 15:
    case 16:
    case 17:
    case 18: MAUD_moveMood(100, 6); break;
    default: inPlayByPosition(); break;
    }
}

void shootoutMood(uint32_t phase)
{
    if (phase == 6)
        MAUD_moveMood(30, 240);
    else if (phase == 7 || phase == 9)
        shotHush(ballPlayer()) ? MAUD_moveMood(10, 90) : MAUD_moveMood(30, 240);
    else if (phase == 13)
        MAUD_moveMood(100, 15);
}

} // namespace

void MAUD_selectCrowdScript()
{
    setScript(kScriptByPeriod[AI_getState()->periodIndex & 7]);
}

// The script follows the phase inside a period.
void MAUD_followPhase()
{
    MaudState &s = MAUD_state();
    uint32_t phase = AI_getState()->phase;
    if (s.crowdScript == SCRIPT_PREMATCH && (phase == 7 || phase == 9))
        setScript(SCRIPT_INPLAY);
    // Leaving out a script that is already final keeps the reset in setScript from running again
    // on each call.
    if (s.crowdScript != SCRIPT_FINAL && (phase == 16 || phase == 17))
        setScript(SCRIPT_FINAL);
}

void MAUD_moveMood(int32_t target, int32_t n)
{
    MaudState &s = MAUD_state();
    int32_t t = target << 16;
    // The routines ask for the same target again and again. Working the step out anew each time,
    // from an ever smaller distance, would make the mood slow down and trail behind. So a new n
    // with an unchanged target has no effect.
    if (s.moodTarget == t)
        return;
    s.moodTarget = t;
    // The change for one step, so n is in ticks and must not be zero. From 30 to 80 with n at 180
    // and 2 ticks a frame, the mood moves about 0.56 a step and arrives in about 90.
    s.moodStep = (int32_t)((int64_t)AI_getFrameTicks() * (t - s.mood) / n);
}

void MAUD_stepMood()
{
    MaudState &s = MAUD_state();
    if ((s.mood >> 16) != (s.moodTarget >> 16)) {
        s.mood += s.moodStep;
        // Stops at the target when a step passes it, in either direction.
        if ((s.moodStep < 0 && s.mood < s.moodTarget) || (s.moodStep >= 0 && s.mood > s.moodTarget))
            s.mood = s.moodTarget;
    } else {
        s.mood = s.moodTarget;
    }
    if ((s.mood >> 16) != s.moodSent) {
        s.moodSent = s.mood >> 16;
        MAUD_hookIntensity((uint16_t)s.moodSent);
    }
}

// The final script has no routine, since setScript already aimed at 100, but the step below still
// carries the mood there.
void MAUD_runMoodRoutine()
{
    uint32_t phase = AI_getState()->phase;
    switch (MAUD_state().crowdScript) {
    case SCRIPT_PREMATCH: preMatchMood(phase); break;
    case SCRIPT_INPLAY: inPlayMood(phase); break;
    case SCRIPT_SHOOTOUT: shootoutMood(phase); break;
    default: break;
    }
    MAUD_stepMood();
}
