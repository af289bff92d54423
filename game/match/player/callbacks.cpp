// The player module's animation callbacks (the action flags an idle is drawn
// with, the hand holder test, the contact frame that carries out a kick)
// and the indicator words the renderer shows over a player.
#include "game/match/player/movement.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/player/decide.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/offside.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/player/statehandlers.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/teamai.h"
#include "game/motion/animactor.h"
#include "game/sim/rng.h"

#include "engine/math/fix.h"

#include <cstring>

namespace {

constexpr uint32_t kPhaseStopped = 8;
constexpr uint32_t kPhaseThrowIn = 1;
constexpr uint32_t kPhaseFreeKick = 5;
constexpr uint32_t kTeamIdleFlag = 0x800;
constexpr int32_t kFarFromBall = 960;
constexpr int32_t kOpponentNear = 192;
constexpr uint32_t kContactBlockTicks = 30;
constexpr uint32_t kKickStyles = 16;
constexpr uint32_t kIconHidden = 76;
constexpr uint32_t kIconTeam0Sprint = 74;
constexpr uint32_t kIconTeam1Sprint = 75;
// Icons run downwards from here: 72 for no lanes, 71 for one, 70 for two or more.
constexpr uint32_t kIconLaneCount0 = 72;
constexpr uint32_t kNoIndicatorsMode = 8;

enum : uint32_t {
    kStateCornerTaker = 386,
};

// Packs the icon from bit 16 up, a 15-bit value in bits 1 to 15 and the shown flag in bit 0: icon
// 74 with value 50, shown, is 74 * 65536 + 100 + 1 = 4849765. A negative value keeps its low 15
// bits, so -256 is stored as 0x7F00.
constexpr uint32_t word(uint32_t icon, uint32_t value, bool shown)
{
    return (icon << 16) | ((value & 0x7FFF) << 1) | (shown ? 1u : 0u);
}

// Every slot hidden: copied whole over a player's slots each tick.
struct HiddenSlots {
    uint32_t words[PLAYER_INDICATORS];
};

constexpr HiddenSlots makeHiddenSlots()
{
    HiddenSlots h{};
    for (uint32_t &w : h.words)
        w = word(kIconHidden, 0, false);
    return h;
}

constexpr HiddenSlots kHiddenSlots = makeHiddenSlots();
// PLAYER_buildIndicators copies by this size, so the two arrays have to match exactly.
static_assert(sizeof kHiddenSlots.words == sizeof MatchPlayer::indicators);

bool shown(const uint32_t *slots, int32_t slot)
{
    return (slots[slot] & 1) != 0;
}

void show(uint32_t *slots, int32_t slot, uint32_t icon, uint32_t value)
{
    slots[slot] = word(icon, value, true);
}

} // namespace

// Answers for the AI state's current player, so that must be set before an animation asks. Exactly
// one of 0x100, 0x200 and 0x400 is set, and the smaller bits are added to it.
uint32_t PLAYER_getActionFlags()
{
    MatchPlayer *p = AI_getState()->currentPlayer;
    if (!p)
        return 0;
    uint32_t phase = AI_getState()->phase;
    uint32_t flags = 0x100;
    // Tested first, so the team flag or the stopped phase overrides the distance tests below.
    if ((p->team->flags & kTeamIdleFlag) || phase == kPhaseStopped) {
        flags = 0x400;
    } else if (phase != PHASE_IN_PLAY && phase != kPhaseThrowIn && phase != kPhaseFreeKick) {
        int32_t near = 0;
        TEAM_nearestByTargetWithDistance(MATCH_getPlayerIntPosition(p), p->team->opponent, TEAM_NO_ID, &near);
        // Both distances must be exceeded: a player 1000 units from the ball with an opponent 150
        // away keeps 0x100.
        if (PLAYER_distanceToBall(p) > kFarFromBall && near > kOpponentNear)
            flags = 0x200;
    }
    if (p->position == 0)
        flags |= 0x1;
    // With even draws 0x40 comes half the time, 0x20 an eighth and neither three eighths. One or
    // two numbers are drawn, so a change here shifts what later callers of RNG_next receive.
    if (!(RNG_next() & 1))
        flags |= 0x40;
    else if ((RNG_next() & 3) == 3)
        flags |= 0x20;
    return flags;
}

int32_t PLAYER_isHolderActor(const AnimActor *actor)
{
    const MatchPlayer *holder = MATCH_getBall()->handHolder;
    // Without a holder the answer is 0, even for a null actor.
    return holder && holder->actor == actor;
}

// Carries out the current player's kick; the actor passed in is not consulted. The outcome of
// PLAYER_performKick decides whether the pass bookkeeping is carried forward or dropped.
void PLAYER_onContactFrame(AnimActor *actor)
{
    (void)actor;
    MatchStateBlock *b = AI_getState();
    MatchPlayer *p = b->currentPlayer;
    if (!p)
        return;
    MatchBall *ball = MATCH_getBall();
    // The ball leaves his hands on this frame even when no kick turns out to be executing.
    if (ball->handHolder == p)
        ball->handHolder = nullptr;
    uint32_t style = 0;
    if (!PLAYER_kickExecuting(p, &style))
        return;
    // A style outside 0 to 15 drops the request, so it is not tried again on a later contact
    // frame.
    if (style >= kKickStyles) {
        PLAYER_clearKickRequest(&p->kickRequest);
        return;
    }
    MatchTeam *team = p->team;
    GamePoint target;
    // Taken before the kick is performed, so the offside marking uses the aim as it stood at
    // contact.
    PLAYER_kickTarget(p, &target);
    if (PLAYER_performKick(&p->kickRequest)) {
        // The kicker cannot go on waiting for his own ball.
        if (team->pendingReceiver == p)
            team->pendingReceiver = nullptr;
        PLAYER_markOffsides(p, &target);
        // After a corner or a keeper's hold the block runs 30 ticks ahead: a kick at tick 1000
        // stores 1030.
        if (p->prevState == kStateCornerTaker || p->prevState == PS_KEEPER_HOLD)
            p->contactBlockTick = AI_getTickCount() + kContactBlockTicks;
        b->passMarker = team->passReceiver;
    } else {
        // A failed kick clears the marker only if it names this player, but the team's receiver in
        // every case.
        if (b->passMarker == p)
            b->passMarker = nullptr;
        team->passReceiver = nullptr;
    }
}

const uint32_t *PLAYER_getIndicators(MatchPlayer *p)
{
    return p->indicators;
}

namespace {

// The slots a match with users shows, over the hidden ones; out of line, so
// the common case of a match without users saves none of its registers.
[[gnu::noinline]] void showIndicators(MatchPlayer *p, uint32_t *slots)
{
    // Expects slots already hidden and a count of 0. The order matters: later steps test which
    // slots earlier ones have shown, and a later show replaces the word in the same slot.
    const MatchStateBlock *b = AI_getState();
    MatchPlayer *owner = MATCH_getBall()->owner;
    const ControllerRecord *c = p->controller;
    // Uses the hidden icon with the shown bit set, so the slot still counts and suppresses the
    // stamina slot below.
    if (PLAYER_isInjured(p))
        show(slots, INDICATOR_INJURED, kIconHidden, 0);
    if (p->sprintBoost && !p->exhausted) {
        uint32_t icon = c ? c->number : p->team->index == 0 ? kIconTeam0Sprint : kIconTeam1Sprint;
        // The boost as a percentage of its maximum; adding half the divisor rounds to the nearest
        // whole number.
        show(slots, INDICATOR_SPRINT, icon, (uint32_t)((p->sprintBoost * 100 + PLAYER_SPRINT_BOOST / 2) /
                                                       PLAYER_SPRINT_BOOST));
    }
    MatchPlayer *holder = b->restartTaker;
    // A mark word of -1 means no mark. In play a mark is ignored, and the restart taker may show
    // the link to a user-controlled ball owner instead.
    if (p->markWord == -1 || b->phase == PHASE_IN_PLAY) {
        if (holder == p && owner && owner->controller) {
            show(slots, INDICATOR_RESTART_LINK, owner->controller->number, 0);
            show(slots, INDICATOR_CONTROLLER, owner->controller->number, 3);
        }
    } else {
        show(slots, INDICATOR_MARK, kIconHidden, (uint32_t)p->markWord);
    }
    if (!c) {
        // The trap icon gives way to a restart link or a mark.
        if ((p->flags & PFLAG_TRAP) && !shown(slots, INDICATOR_RESTART_LINK) && !shown(slots, INDICATOR_MARK))
            show(slots, INDICATOR_TRAP, TEAMAI_trapIcon(p->team), 0);
    } else {
        if (owner == p)
            show(slots, INDICATOR_OWNER, c->number, 0);
        // Replaces the value 3 that the restart link may have put in this slot.
        show(slots, INDICATOR_CONTROLLER, c->number, 0);
        if (!shown(slots, INDICATOR_OWNER))
            show(slots, INDICATOR_CONTROLLED, c->number, 0);
        // Drawn on the controlled ball owner when a team-mate is the restart taker; the value is
        // the heading from the taker to him.
        if (owner == p && holder && holder != p && holder->team == p->team) {
            const GamePoint from = *MATCH_getPlayerIntPosition(holder);
            const GamePoint *to = MATCH_getPlayerIntPosition(p);
            uint32_t lanes = (uint32_t)DECIDE_laneCount(holder, p, 0);
            // Anything over two lanes is capped, so three lanes give 72 - 2 = 70.
            uint32_t icon = kIconLaneCount0 - (lanes > 2 ? 2 : lanes);
            show(slots, INDICATOR_RESTART_DIRECTION, icon,
                 (uint32_t)FX_wrapHeading(FIX_atan2(to->x - from.x, to->z - from.z)));
        }
        if (!shown(slots, INDICATOR_INJURED) && p->profile)
            show(slots, INDICATOR_STAMINA, c->number, p->profile->stamina);
    }
    // Adds up the shown bits, which is why the count must start at 0.
    for (int32_t i = 0; i < PLAYER_INDICATORS; i++)
        p->indicatorCount += slots[i] & 1;
}

} // namespace

void PLAYER_buildIndicators(MatchPlayer *p)
{
    uint32_t *slots = p->indicators;
    // Done before the early return, so a match without users, or one in the mode without
    // indicators, leaves no words from an earlier tick showing.
    std::memcpy(slots, kHiddenSlots.words, sizeof kHiddenSlots.words);
    p->indicatorCount = 0;
    // Both tests are plain reads; a match without users, the common case,
    // is told by the cheaper one.
    if (!(MATCH_getTeam(0)->userControllers || MATCH_getTeam(1)->userControllers) ||
        SETTINGS_getGameMode(SETTINGS_get()) == (int32_t)kNoIndicatorsMode)
        return;
    showIndicators(p, slots);
}
