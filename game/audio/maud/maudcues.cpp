// The effect, crowd and speech cues: effects placed in the stereo field by
// where they happen relative to the camera, kicks and bounces by power and
// height, whistles, delayed cues, crowd event cues, mood jumps and the duck
// that goes with every phrase.
#include "game/audio/maud/maudstate.h"

#include "engine/math/fix.h"
#include "engine/sys/rand.h"
#include "game/audio/comm/commstate.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/kickrequest.h"
#include "game/match/team.h"
#include "game/present/cam.h"

#include <algorithm>

namespace {

// Beyond this distance from the camera a source plays at the minimum.
constexpr int32_t kFarDistance = 2496;

const CueParams &P()
{
    return *MAUD_params();
}

bool practice()
{
    return MAUD_matchType() == 1;
}

int32_t effectVolume(uint16_t id, int32_t v)
{
    // Truncates after each percentage: base 80 at v = 50 and scale 90 gives 40, then 36. The id is
    // not checked here, so callers must keep it below MAUD_EFFECTS.
    return (P().effectBase[id] * v / 100) * P().effectScale / 100;
}

// Quotient rounded to the nearest whole, halves away from zero.
int32_t roundedDiv(int64_t num, int64_t den)
{
    // Moves the sign to the numerator, so that the rounding below only has to handle its sign: -5
    // / 2 becomes -3.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return (int32_t)(num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den)));
}

struct Placement {
    int32_t volume; // distance volume MIN..MAX
    int32_t pan;
};

Placement place(const GamePoint &at)
{
    int32_t cam[3], yaw, pitch, fov;
    CAM_getView(cam, &yaw, &pitch, &fov, nullptr);
    // The camera position is 16.16 fixed point, while MAUD_place works in whole units.
    int32_t whole[3] = {cam[0] >> 16, cam[1] >> 16, cam[2] >> 16};
    Placement p;
    MAUD_place(whole, yaw, &at, &p.volume, &p.pan);
    return p;
}

// The height term of bounces and headers: t from the apex within the
// effect's band, then v scaled by (t + 70) %.
int32_t heightScaled(uint16_t id, int32_t v)
{
    const int32_t *B = P().bounceBands, *H = P().headerBands;
    // Each band must have different ends, since their difference is the divisor below.
    int32_t h = MAUD_ballApex(), top, low;
    switch (id) {
    case 0: top = 320, low = B[0]; break;
    case 1: top = B[0], low = B[1]; break;
    case 2: top = B[1], low = B[2]; break;
    case 17: top = 160, low = H[0]; break;
    case 18: top = H[0], low = H[1]; break;
    default: return v;
    }
    h = std::min(h, top);
    int32_t t = roundedDiv(30LL * (h - low), top - low);
    // The top of a band plays at 100% and its bottom at 70%. With a band from 200 to 320, a height
    // of 260 gives t = 15, so v = 80 becomes 68. Below the band t turns negative and the volume
    // drops further.
    return (t + 70) * v / 100;
}

int32_t randomOf(int32_t first, uint32_t mask)
{
    // The mask must be one less than a power of two for an even draw: first 9 with mask 7 gives 9
    // to 16.
    return first + (int32_t)(RAND_next() & mask);
}

void playDelayed(DelayedCue &cue)
{
    // The position is copied before the slot is given up. It matters only for net cues; the others
    // play without placement.
    GamePoint at = {cue.x, cue.y, cue.z};
    cue.used = 0;
    if (!cue.net) {
        MAUD_playEffect(cue.id);
        return;
    }
    MAUD_playEffectAt(&at, 32);
    if (RAND_next() % 100 < 60)
        MAUD_playEffectAt(&at, (uint16_t)randomOf(9, 7));
}

// A timer routine takes no argument, so each slot has its own instance with the index built in. A
// slot cleared in the meantime plays nothing.
template <int K> int32_t fireDelayed()
{
    DelayedCue &cue = MAUD_state().delayed[K];
    if (cue.used)
        playDelayed(cue);
    return 1;
}

// Needs one entry per slot: if MAUD_DELAYED grows without new entries here, the rest of the table
// is null.
constexpr CueRoutine kDelayedRoutines[MAUD_DELAYED] = {
    fireDelayed<0>, fireDelayed<1>, fireDelayed<2>, fireDelayed<3>, fireDelayed<4>,
    fireDelayed<5>, fireDelayed<6>, fireDelayed<7>, fireDelayed<8>, fireDelayed<9>,
};

void schedule(uint16_t id, bool net, const GamePoint *at, uint32_t delay)
{
    MaudState &s = MAUD_state();
    // Takes the first free slot; when all are in use the cue is dropped.
    for (int32_t k = 0; k < MAUD_DELAYED; k++) {
        DelayedCue &cue = s.delayed[k];
        if (cue.used)
            continue;
        cue = {1, (uint8_t)net, id, at ? at->x : 0, at ? at->y : 0, at ? at->z : 0};
        // If the timer is refused, nothing would ever empty the slot, so it is released at once.
        if (!MAUD_scheduleTimer(kDelayedRoutines[k], delay))
            cue.used = 0;
        return;
    }
}

void jumpMood(int32_t level)
{
    MaudState &s = MAUD_state();
    // Mood and target are set together with a zero step, so no earlier ramp carries on from the
    // new level.
    s.mood = s.moodTarget = level << 16;
    s.moodStep = 0;
    s.moodSent = level;
    MAUD_hookIntensity((uint16_t)level);
}

bool ownGoal()
{
    return AI_getState()->ownGoalPlayer != nullptr;
}

void crowdAt(uint16_t kind)
{
    MAUD_hookCrowdEvent(kind, (uint16_t)(P().crowdCueLevel[kind] * P().crowdCueScale / 100));
}

} // namespace

void MAUD_place(const int32_t camera[3], int32_t yaw, const GamePoint *at, int32_t *volume, int32_t *pan)
{
    int32_t dx = at->x - camera[0], dz = at->z - camera[2];
    // Distance is measured on the ground plane, so height does not affect it.
    int32_t d = FIX_hypot(dx, dz);
    int32_t lo = P().distanceMin, hi = P().distanceMax;
    // Falls linearly from the maximum at the camera to the minimum at kFarDistance. With limits 40
    // and 100, a distance of 1248 gives 70; anything beyond the far distance is clamped.
    int32_t v = hi - (int32_t)((int64_t)(hi - lo) * d / kFarDistance);
    *volume = std::clamp(v, std::min(lo, hi), std::max(lo, hi));
    // The angle off the view in 65536 units a turn, the back half folded
    // onto the front: a sound behind is placed as its mirror ahead.
    int32_t a = FIX_atan2(dz, dx);
    // Multiplying by 64 turns 1024 steps a turn into 65536, with 256 as a quarter turn. The 16-bit
    // cast wraps the result to within half a turn either way.
    int32_t r = (int16_t)(uint16_t)((a + 256) * 64 - yaw);
    // For example, 20000 folds to 12768.
    if (r > 16384)
        r = 32768 - r;
    else if (r < -16384)
        r = -32768 - r;
    // From an eighth of a turn outwards the pan is full. Between the limits it is linear: 0 gives
    // 0 and 4096 gives -30.
    if (r >= 8192)
        *pan = -60;
    else if (r <= -8192)
        *pan = 60;
    else
        *pan = ((24576 - 3 * r) * 40) / 16384 - 60;
}

void MAUD_clearDelayedCues()
{
    // Only the slots are freed; the timers are left alone, and fireDelayed checks the slot when
    // one comes due.
    for (DelayedCue &cue : MAUD_state().delayed)
        cue.used = 0;
}

GamePoint MAUD_ballPoint()
{
    return MATCH_getBall()->pos;
}

int32_t MAUD_ballApex()
{
    const MatchBall *b = MATCH_getBall();
    // Uses the current height when the ball is above its recorded apex.
    return std::max(b->apexHeight, b->pos.y);
}

void MAUD_playEffect(uint16_t id)
{
    if (id >= MAUD_EFFECTS)
        return;
    int32_t v = effectVolume(id, 100);
    // Practice plays at two thirds: 90 becomes 60.
    MAUD_hookEffect(id, (int32_t)(practice() ? v * 2 / 3 : v));
}

void MAUD_playEffectLater(uint16_t id, uint32_t delay)
{
    schedule(id, false, nullptr, delay);
}

void MAUD_whistleLong()
{
    MAUD_playEffect(35);
    MAUD_playEffectLater(35, 30);
    MAUD_playEffectLater(34, 90);
}

void MAUD_whistleShort()
{
    MAUD_playEffect(35);
    MAUD_playEffectLater(34, 60);
}

void MAUD_playEffectAt(const GamePoint *position, uint16_t id)
{
    // Nothing plays without the effects table. The position is dereferenced, so it must not be
    // null.
    if (!MAUD_state().sfxTable || id >= MAUD_EFFECTS)
        return;
    Placement p = place(*position);
    int32_t v = heightScaled(id, p.volume);
    MAUD_hookSample(0, id, p.pan, effectVolume(id, v));
}

void MAUD_playImpactEffect(int32_t speed, uint16_t id)
{
    if (!MAUD_state().sfxTable || id >= MAUD_EFFECTS)
        return;
    Placement p = place(MAUD_ballPoint());
    int32_t w = effectVolume(id, p.volume);
    // The whole part of the speed times four is a percentage, so 10 gives 40% and 25 or more gives
    // full volume; a negative speed is silent. Practice then plays a third of the result.
    int32_t loud = std::clamp((speed >> 16) * 4, 0, 100);
    int32_t volume = loud * w / 100;
    MAUD_hookSample(0, id, p.pan, practice() ? volume / 3 : volume);
}

void MAUD_touchEffect(const GamePoint *position)
{
    MAUD_playEffectAt(position, (uint16_t)randomOf(5, 3));
}

void MAUD_ballCollectedEffect(const GamePoint *position)
{
    MAUD_playEffectAt(position, 27);
    MAUD_playEffectAt(position, (uint16_t)randomOf(9, 7));
}

void MAUD_extraEffect(const GamePoint *position)
{
    if (RAND_next() % 100 < 40)
        MAUD_playEffectAt(position, (uint16_t)randomOf(9, 7));
}

void MAUD_challengeEffect(const GamePoint *position)
{
    MAUD_playEffectAt(position, (uint16_t)randomOf(28, 3));
}

void MAUD_netEffect(const GamePoint *position, uint32_t delay)
{
    // An immediate net sound is effect 32 alone. A delayed one copies the position into its slot
    // and may add a second effect when it fires.
    if (delay == 0)
        MAUD_playEffectAt(position, 32);
    else
        schedule(32, true, position, delay);
}

void MAUD_bounceEffect()
{
    MaudState &s = MAUD_state();
    if (s.bounceHeight >= 5) {
        // The first band below the height wins, so the bands should run from high to low. With
        // 200, 100 and 30, a height of 120 plays effect 1.
        for (int32_t i = 0; i < 3; i++)
            if (P().bounceBands[i] < (int32_t)s.bounceHeight) {
                GamePoint ball = MAUD_ballPoint();
                MAUD_playEffectAt(&ball, (uint16_t)i);
                break;
            }
    }
    // The height is used up even when it was too low to sound, so one bounce is not played twice.
    s.bounceHeight = 0;
}

void MAUD_kickSound(MatchPlayer *player)
{
    if (!player)
        return;
    const KickRequest &r = player->kickRequest;
    uint32_t action = player->actionCode, kind = r.kickClass;
    // These actions and kick classes make no kick sound.
    if (action == 101 || action == 103 || action == 104 || kind == 9 || kind == 10)
        return;
    int32_t power = r.power, h = MAUD_ballApex();
    const int32_t *soft = P().softKickBands, *hard = P().hardKickBands, *head = P().headerBands;
    int32_t effect;
    if (kind == 4)
        effect = h > head[0] ? 17 : h > head[1] ? 18 : 20;
    else if (kind == 2 || power < soft[1])
        effect = power > soft[0] ? 23 : power > soft[1] ? 24 : power > soft[2] ? 25 : 0;
    else
        effect = power > hard[0] ? 19 : power > hard[1] ? 20 : power > hard[2] ? 21 : 0;
    // Half of the hardest kicks use 44 instead of 19; both get the extra effect at the end.
    if (effect == 19 && (RAND_next() & 1))
        effect = 44;
    GamePoint ball = MAUD_ballPoint();
    MAUD_playEffectAt(&ball, (uint16_t)effect);
    if (kind == 7)
        MAUD_playEffectAt(&ball, (uint16_t)randomOf(28, 3));
    if (effect == 19 || effect == 44)
        MAUD_playEffectAt(&ball, (uint16_t)randomOf(9, 7));
}

void MAUD_crowdCue(uint16_t kind)
{
    MaudState &s = MAUD_state();
    if (!s.crowdTable || kind >= MAUD_CROWDKINDS)
        return;
    if (kind == 13) {
        uint32_t now = AI_getTickCount();
        // Kind 13 is dropped within 600 ticks of its last play. The flag lets the first one
        // through whatever the tick count is.
        if (s.crowdCue13Played && now - s.crowdCue13Tick < 600)
            return;
        s.crowdCue13Played = true;
        s.crowdCue13Tick = now;
    }
    crowdAt(kind);
}

void MAUD_goalCrowd(int32_t ignored, int32_t flag)
{
    (void)ignored;
    // The mood jump and chant fade come before the table check, so they happen even without crowd
    // events.
    jumpMood(ownGoal() ? 90 : 100);
    MAUD_hookFadeChants(60);
    if (!MAUD_state().crowdTable)
        return;
    if (flag)
        crowdAt(1);
    else
        crowdAt(ownGoal() ? 2 : 0);
}

void MAUD_setMood80()
{
    jumpMood(80);
}

void MAUD_setMood70()
{
    jumpMood(70);
}

void MAUD_speechCue()
{
    const MatchStateBlock *b = AI_getState();
    int32_t lo = P().moodMiddle[0], hi = P().moodMiddle[1];
    int32_t level = std::clamp(MAUD_state().mood >> 16, lo, hi);
    // Gives 20 at the low end and up to 30 at the high end: with limits 40 and 60, a level of 50
    // gives 25. The limits must differ, or the division is by zero.
    int32_t duck = (level - lo) * (1000 / (hi - lo)) / 100 + 20, boost = 0;
    GamePoint ball = MAUD_ballPoint();
    // The checks from here on overwrite one another, so the last that applies decides: phases 15
    // to 18 win over a held clock.
    if (PITCH_inPenaltyArea(&ball))
        duck = 30, boost = 10;
    if (b->periodFlags & PERIOD_CLOCK_HELD)
        duck = 40, boost = 5;
    if (b->phase == 10 || b->phase == 12 || b->phase == 14)
        duck = 40, boost = 5;
    if (b->phase >= 15 && b->phase <= 18)
        duck = 40, boost = 10;
    // With scoredSide other than 2, fixed values replace the duck and boost worked out above.
    if (COMM_state()->facts.scoredSide != 2)
        MAUD_hookDuck(240, 40, 20, 150);
    else
        MAUD_hookDuck(90, duck, boost, 150);
}

void MAUD_sceneCue()
{
    MAUD_crowdCue(7);
}
