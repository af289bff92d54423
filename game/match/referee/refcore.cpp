// The referee's module record, his life cycle (create, resets, the start of
// a period with its dispatcher), the teams' skip words and the helpers his
// files share.
#include "game/match/referee/refshare.h"

#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/practice.h"
#include "game/match/settings.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <cstring>

namespace {

constexpr int32_t kRunSpeed = 0x40000;    // 4.0 units a tick
constexpr int32_t kSprintSpeed = 0x40000; // the referee never sprints faster
constexpr int32_t kAcceleration = 0x18000; // 1.5
constexpr int32_t kFarPoint[3] = {10000, 0, 10000};
constexpr int32_t kOrigin[3] = {0, 0, 0};
constexpr uint32_t kMatchTypePractice = 1;

// The one record behind all the getters below. It is static and REF_create clears it in place, so
// pointers into it keep their address.
RefereeModule g_ref;

} // namespace

RefereeModule &REF_module()
{
    return g_ref;
}

RefereeState *REF_getState()
{
    return &g_ref.state;
}

RefereeIncident *REF_getIncident()
{
    return &g_ref.incident;
}

RefereeStepQueue *REF_getQueue()
{
    return &g_ref.queue;
}

RefereeHandlerTable *REF_getHandlerTable()
{
    return &g_ref.table;
}

RefereeKeptWords *REF_getKeptWords()
{
    return &g_ref.kept;
}

uint32_t *REF_getSavedGoals()
{
    return g_ref.savedGoals;
}

// Gives 0 or 1, and 2 for no player or a player without a team; callers must test for 2 before
// using the result as an index.
uint32_t REF_teamOf(const MatchPlayer *player)
{
    return player && player->team ? player->team->index & 1 : 2;
}

// The end the team defends at present. It follows the team's side, so it must be asked for afresh
// and not kept in place of the team's index.
uint32_t REF_endOf(uint32_t team)
{
    return MATCH_getTeam(team & 1)->side & 1;
}

int32_t REF_matchType()
{
    return SETTINGS_getMatchType(SETTINGS_get());
}

void REF_stopPlay()
{
    REF_block().periodFlags |= PERIOD_STOPPED;
}

void REF_keepersDropBall()
{
    MatchBall *ball = MATCH_getBall();
    for (uint32_t t = 0; t < 2; t++) {
        MatchPlayer *keeper = TEAM_getGoalkeeper(MATCH_getTeam(t));
        // Only a keeper who owns the ball and has it at his feet loses it.
        if (!keeper || ball->owner != keeper || !(ball->flags & BALL_AT_FEET))
            continue;
        BALL_release(keeper);
        if (keeper->actor && ANIM_isActing(keeper->actor))
            ANIM_stop(keeper->actor);
        PLAYER_giveControlToBest(keeper);
    }
}

uint32_t REF_eventMinute()
{
    const MatchStateBlock &b = REF_block();
    // The result is in seconds, with the time beyond the period's length taken off. At 2760 match
    // seconds in a first period of 2700, the event is noted at 2700.
    uint32_t over = b.periodSeconds > b.periodDuration ? b.periodSeconds - b.periodDuration : 0;
    return b.matchSeconds - over;
}

uint32_t REF_create()
{
    RefereeState &r = g_ref.state;
    // The actor must be freed before the record is cleared, since the clearing wipes the only
    // pointer to him kept here.
    ANIM_freeActor(r.actor);
    std::memset(&g_ref, 0, sizeof g_ref);
    // Zeros alone are not a usable state: the ring needs its write place at 1, the table its
    // handlers and the skip words their 1, so all of these follow the clearing.
    REF_clearQueue();
    REF_fillHandlerTable();
    REF_clearStoppage();
    g_ref.skipWords[0] = g_ref.skipWords[1] = 1;
    r.actor = ANIM_allocActor(0);
    return r.actor ? 1 : 0;
}

int32_t REF_teamMaySkip(int32_t side)
{
    // Any side other than 0 or 1 is answered with 1.
    return side == 0 || side == 1 ? (int32_t)g_ref.skipWords[side] : 1;
}

void REF_setTeamMaySkip(int32_t side, uint32_t word)
{
    if (side == 0 || side == 1)
        g_ref.skipWords[side] = word;
}

void REF_destroy()
{
    ANIM_freeActor(g_ref.state.actor);
    // The record outlives the actor; the null pointer makes the tests on the actor in these files
    // pass him over.
    g_ref.state.actor = nullptr;
}

void REF_reset()
{
    RefereeState &r = g_ref.state;
    REF_clearQueue();
    // The decision's number and its kept words stay behind, but without the pending flag
    // REF_processPending is not called for them.
    r.flags &= ~(REFFLAG_PENDING | REFFLAG_WAIT_TEST);
    r.stepHandler = nullptr;
    r.stepSlot = r.stepNumber = r.stepTimer = r.stepFlags = 0;
    r.releaseCount = 0;
    r.advantageTest = nullptr;
    r.advantageTicks = 0;
    if (AnimActor *a = r.actor) {
        ANIM_setRunSpeed(a, kRunSpeed);
        ANIM_setSprintSpeed(a, kSprintSpeed);
        ANIM_setAcceleration(a, kAcceleration);
        ANIM_setTiredness(a, 0);
        // He is reset at the place where he stands, so a reset in mid-match does not move him.
        ANIM_resetActor(a, 0, ANIM_getIntPosition(a));
    }
}

void REF_resetForKickoff()
{
    g_ref.incident = {};
    // Comes before REF_reset, which resets the actor at whatever position he has by then.
    if (g_ref.state.actor)
        ANIM_resetActor(g_ref.state.actor, 1, kOrigin);
    g_ref.savedGoals[0] = g_ref.savedGoals[1] = 0;
    REF_clearStoppage();
    REF_reset();
}

void REF_startPeriod(uint32_t kind)
{
    RefereeState &r = g_ref.state;
    REF_reset();
    RefereeHandlerTable &table = g_ref.table;
    // A practice is tested first, so the period's kind has no say in it.
    if ((uint32_t)REF_matchType() == kMatchTypePractice) {
        table.dispatcher = PRACT_dispatch;
        r.mode = 1;
        if (r.actor)
            ANIM_setTarget(r.actor, kFarPoint);
    } else if (kind == PERIODKIND_SHOOTOUT) {
        REF_setTargetForPhase(PHASE_SHOOTOUT_KICK);
        table.dispatcher = REF_dispatchShootout;
        r.mode = 2;
    } else {
        // At the first kick-off this target is replaced by the entry point below; in later periods
        // it stands.
        REF_setTargetForPhase(PHASE_KICKOFF);
        table.dispatcher = REF_dispatchMatch;
        r.mode = 0;
        // The referee walks on from the officials' entry at the first kick-off.
        if (REF_block().periodIndex == 0 && r.actor)
            ANIM_setTarget(r.actor, &PITCH_get()->entryPoints[2].x);
    }
    // Must follow the choice of a target above, as it places him by the actor's active point.
    if (r.actor)
        ANIM_placeAt(r.actor, ANIM_getActivePoint(r.actor), nullptr);
}
