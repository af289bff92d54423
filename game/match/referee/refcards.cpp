// The steps of a foul and an offside: the card shown (a second yellow is
// shown red), the sending-off that may end the match, and the offside
// signalled at its place.
#include "game/match/referee/refshare.h"

#include "game/match/event.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/lineup.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

namespace {

// Time a card or an offside signal is held. afterShowing asks for more than this, so a stepTimer
// of exactly 60 still waits.
constexpr uint32_t kShowTicks = 60;
constexpr uint32_t kAiFlagCardShown = 0x4000;
// book raises the card-shown bit and REF_stepCard clears it with the rest of this mask before
// returning, so what book sets lasts only for that one call.
constexpr uint32_t kAiFlagCardClears = 0x10 | AIFLAG_RESTART_SETUP | kAiFlagCardShown;
constexpr uint32_t kTeamFlagCelebrate = 0x800, kTeamFlagRestartNote = 0x1000;
// everyoneStands passes over a player in this state and leaves him as he is.
constexpr uint32_t kNoState = 255;
constexpr int32_t kCardValueByte = 28;
constexpr int32_t kCardPayload = 40;
constexpr int32_t kSignalOffset = 96;
constexpr uint32_t kMatchTypePractice = 1;
// The card as the bus announces it.
enum : uint8_t { kShownNone = 1, kShownYellow = 2, kShownSecondYellow = 3, kShownRed = 4 };

MatchStateBlock &B()
{
    return REF_block();
}

RefereeState &R()
{
    return REF_module().state;
}

// The step's second sub-state: after a second, event 122 and the next step.
void afterShowing()
{
    // REF_tick adds the frame's ticks to stepTimer before it calls the step. Event 122 has to go
    // out first, because REF_nextStep starts the next step's handler at once.
    if (R().stepTimer > kShowTicks) {
        EVENT_raise(122, nullptr);
        REF_nextStep();
    }
}

void enterShowing()
{
    // A stepNumber other than 0 sends the following ticks to afterShowing; REF_nextStep puts it
    // back to 0 for the next step.
    R().stepNumber = 1;
    R().stepTimer = 0;
}

// The booking of the incident's offender; a yellow on a booked player
// becomes red.
uint8_t book(RefereeIncident &i)
{
    if (i.card == REFCARD_NONE || !i.offender)
        return kShownNone;
    uint32_t team = REF_teamOf(i.offender);
    uint8_t slot = STATS_slotOf(i.offender);
    const StatsPlayerRow *row = slot < MATCH_SQUAD ? &STATS_get()->teams[team].rows[slot] : nullptr;
    // Worked out before STATS_markCard, so that the card now being given cannot count as the
    // earlier booking. With a slot outside the squad there is no row and a yellow stays yellow.
    bool secondYellow = i.card == REFCARD_YELLOW && row && (row->status & STATUS_BOOKED);
    STATS_markCard(team, slot, i.card == REFCARD_YELLOW ? 1 : 2);
    if (secondYellow) {
        i.card = REFCARD_RED;
        i.secondYellow = 1;
    }
    // The card may have turned red since it was marked above. A first yellow is marked 1, added as
    // 0 and returned as 2; a second yellow is marked 1, added as 1 and returned as 3; a straight
    // red is marked 2, added as 1 and returned as 4.
    STATS_addCard(team, slot, i.card == REFCARD_RED ? 1 : 0, (uint16_t)REF_eventMinute());
    B().aiFlags |= kAiFlagCardShown;
    return secondYellow ? kShownSecondYellow : i.card == REFCARD_RED ? kShownRed : kShownYellow;
}

void everyoneStands()
{
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        for (uint32_t k = 0; k < team->onPitch && k < (uint32_t)MATCH_TEAM_PLAYERS; k++) {
            MatchPlayer *p = team->players[k];
            if (p->state != kNoState)
                PLAYER_setState(p, PS_SETPIECE_LAST, 0, 0, 0, 0);
        }
    }
}

void bothTeamsPause()
{
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        team->flags = (team->flags | kTeamFlagCelebrate) & ~kTeamFlagRestartNote;
    }
}

} // namespace

void REF_stepCard()
{
    if (R().stepNumber != 0) {
        afterShowing();
        return;
    }
    MatchStateBlock &b = B();
    RefereeIncident &i = REF_module().incident;
    AI_setPhase(PHASE_CARD, b.attackingTeam);
    // book only ever sets this mark, so one left from before has to go first.
    i.secondYellow = 0;
    uint8_t shown = book(i);
    everyoneStands();
    b.incidentPlayer = i.victim;
    EVENT_raise(4, nullptr);
    uint8_t payload[kCardPayload] = {};
    payload[kCardValueByte] = shown;
    EVENT_raise(89, payload);
    b.aiFlags &= ~kAiFlagCardClears;
    // Read after book, which may have changed the card. A foul without a card also passes through
    // this step and raises event 5.
    EVENT_raise(i.card != REFCARD_NONE ? 6 : 5, nullptr);
    enterShowing();
}

void REF_stepSendOff()
{
    MatchPlayer *offender = REF_module().incident.offender;
    uint32_t team = REF_teamOf(offender);
    uint8_t slot = STATS_slotOf(offender);
    // The player's status in the statistics decides, not the incident's card; if he may stay, the
    // step ends at once.
    if (team < 2 && slot < MATCH_SQUAD && (STATS_get()->teams[team].rows[slot].status & STATUS_UNAVAILABLE)) {
        MatchTeam *side = MATCH_getTeam(team);
        if (offender->actor)
            ANIM_resumeIdle(offender->actor);
        LINEUP_removePlayer(side, offender->slot);
        if ((uint32_t)REF_matchType() != kMatchTypePractice && STATS_isTeamAbandoned(team)) {
            // Fewer than seven: the match ends here.
            STATS_forfeit(team);
            EVENT_raise(10, nullptr);
            // The steps still waiting must go, or they would run before the period's end. With the
            // ring empty, the REF_nextStep below finds no handler, and REF_processPending can hand
            // the decision on at the next tick.
            REF_clearQueue();
            REF_decide(REFDECISION_PERIOD_END, 0);
        } else {
            LINEUP_fitPlayers(side, side->userControllers ? FIT_REFIT : FIT_RESEAT);
            EVENT_raise(7, nullptr);
        }
        if (offender->controller)
            PLAYER_switchControl(offender, 1);
    }
    REF_nextStep();
}

void REF_stepSignalOffside()
{
    if (R().stepNumber != 0) {
        afterShowing();
        return;
    }
    MatchStateBlock &b = B();
    const RefereeIncident &i = REF_module().incident;
    AI_setPhase(PHASE_SIGNAL, b.attackingTeam);
    bothTeamsPause();
    EVENT_raisePlayer(109, i.offender);
    b.incidentPlayer = i.offender;
    if (AnimActor *a = R().actor) {
        // He walks to the place, kept a little off it on his side.
        const int32_t *at = ANIM_getIntPosition(a);
        // With the place at x 300, a referee at x 500 is sent to 396 and one at x 200 to 204; z
        // works the same way.
        int32_t point[3] = {i.place.x + (at[0] >= i.place.x ? kSignalOffset : -kSignalOffset), 0,
                            i.place.z + (at[2] >= i.place.z ? kSignalOffset : -kSignalOffset)};
        ANIM_goTo(a, point);
    }
    EVENT_raise(8, nullptr);
    enterShowing();
}
