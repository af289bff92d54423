// Incidents judged: whether a foul is whistled and which card it earns
// (by the strictness option, the kind of foul, where and how long the
// halves are), whether an offside is given, and the wait tests that play an
// advantage or hold an offside until the offside player is involved.
#include "game/match/referee/refshare.h"

#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/sim/rng.h"

#include <cstdlib>

namespace {

struct CardOdds {
    uint32_t yellow, red, extraWhistle; // out of 101 draws
};

// By incident kind 0..6.
constexpr CardOdds kCardOdds[] = {
    {0, 0, 0}, {0, 0, 5}, {0, 0, 8}, {5, 0, 15}, {20, 5, 60}, {50, 15, 30}, {50, 15, 30},
};
constexpr uint32_t kCardKinds = sizeof kCardOdds / sizeof kCardOdds[0];

constexpr uint32_t kLenientSlack = 30, kLenientDraws = 130, kCardDraws = 101;
constexpr uint32_t kStandMask = 0x7FF;
constexpr uint32_t kStandFullLength = 1600, kFullLengthMinutes = 45;
constexpr uint32_t kStandPerMinute = 31, kStandBase = 205;
constexpr uint32_t kSignalNone = 1, kSignalYellow = 2, kSignalRed = 4;
constexpr int32_t kSignalByte = 36;
constexpr int32_t kCardPayload = 40;
constexpr uint32_t kAdvantageOutsideTicks = 180, kAdvantageInBoxTicks = 60, kOffsideWaitTicks = 60;
constexpr uint32_t kMatchTypePractice = 1;

RefereeIncident &incident()
{
    return REF_module().incident;
}

const RefereeIncident &pending()
{
    return REF_module().state.pendingIncident;
}

bool practice()
{
    return (uint32_t)REF_matchType() == kMatchTypePractice;
}

// Deep in the third in front of the goal his team defends.
bool inDefendingThird(MatchPlayer *p)
{
    int32_t z = MATCH_getPlayerIntPosition(p)->z;
    int32_t sixth = PITCH_get()->length / 6;
    return (p->team->side & 1) ? z > sixth : z < -sixth;
}

// A chosen card stands only with a draw at least this high: longer halves
// show more of them.
uint32_t standThreshold()
{
    uint32_t minutes = (uint32_t)SETTINGS_getHalfLengthMinutes(SETTINGS_get());
    return minutes == kFullLengthMinutes ? kStandFullLength : minutes * kStandPerMinute + kStandBase;
}

uint32_t whistle(uint32_t signal)
{
    uint8_t payload[kCardPayload] = {};
    payload[kSignalByte] = (uint8_t)signal;
    EVENT_raise(91, payload);
    return 1;
}

int32_t distanceTo(const GamePoint &a, const GamePoint &b)
{
    return FX_octDistance(a.x - b.x, a.z - b.z);
}

} // namespace

void REF_recordIncident(uint32_t kind, MatchPlayer *first, MatchPlayer *second, const GamePoint *place,
                        uint32_t outcome, uint32_t force)
{
    RefereeIncident &i = incident();
    i = RefereeIncident{};
    i.kind = kind;
    i.offender = first;
    i.victim = second;
    i.outcome = outcome;
    i.force = force;
    i.offenderController = first ? first->controller : nullptr;
    i.victimController = second ? second->controller : nullptr;
    if (place && kind == REFINCIDENT_OFFSIDE && first)
        i.place = first->offsidePosition;
    else if (place)
        i.place = *place;
    else if (MatchPlayer *at = second ? second : first)
        i.place = *MATCH_getPlayerIntPosition(at);
    i.place.y = 0;
    PITCH_clampToPitch(&i.place);
    uint32_t team = REF_teamOf(first);
    i.inOwnBox = team < 2 && PITCH_inPenaltyArea(&i.place) && REF_endOf(team) == (uint32_t)(i.place.z >= 0) ? 1 : 0;
}

MatchPlayer *REF_incidentPlayer(int32_t which)
{
    const RefereeIncident &i = incident();
    return which == 0 ? i.offender : which == 1 ? i.victim : nullptr;
}

uint32_t REF_judgeIncident()
{
    RefereeIncident &i = incident();
    uint32_t phase = REF_block().phase;
    if (phase == PHASE_THROW_IN || (phase != PHASE_IN_PLAY && i.kind != REFINCIDENT_OFFSIDE))
        return 0;
    i.card = REFCARD_NONE;
    if (i.kind == REFINCIDENT_OFFSIDE) {
        if (practice() || !SETTINGS_getOffside(SETTINGS_get()))
            return 0;
        if (phase == PHASE_IN_PLAY)
            return i.victim && KEEPER_isReleasedHandler(i.victim) ? 0 : 1;
        return phase == PHASE_FREE_KICK ? 1 : 0;
    }
    if (i.kind >= kCardKinds)
        return 0;
    return REF_judgeCard(&i.card, i.kind, i.offender, i.victim, i.outcome, i.force);
}

// Each draw is made only where its rule is reached, in this order: the
// danger's (a sliding tackle only, on a victim deep in his own third), the
// leniency's, the card's and, for a chosen card, whether it stands. A draw
// more or less would part two machines of a network game.
uint32_t REF_judgeCard(uint32_t *card, uint32_t kind, MatchPlayer *offender, MatchPlayer *victim,
                       uint32_t outcome, uint32_t force)
{
    (void)outcome;
    const CardOdds &odds = kCardOdds[kind < kCardKinds ? kind : 0];
    bool danger = false;
    if (victim && inDefendingThird(victim)) {
        if (kind >= REFINCIDENT_SLIDE_BEHIND && kind <= REFINCIDENT_CHARGE_BEHIND)
            danger = true;
        else if (kind == REFINCIDENT_SLIDE)
            danger = (RNG_next() & 1) != 0;
    }
    uint32_t strictness = (uint32_t)SETTINGS_getRefereeStrictnessValue(SETTINGS_get());
    bool lenient = strictness + kLenientSlack < RNG_next() % kLenientDraws;
    uint32_t r = RNG_next() % kCardDraws;
    uint32_t signal = kSignalNone;
    if (practice()) {
        *card = REFCARD_NONE;
        return force ? 1 : 0;
    }
    uint32_t c = REFCARD_NONE;
    if (SETTINGS_getBookings(SETTINGS_get()) && offender && offender->position != 0) {
        if (force) {
            c = REFCARD_RED;
            signal = kSignalRed;
            if (victim)
                KEEPER_setFlag0(victim->team, 0);
        } else if (!lenient) {
            if (r < odds.red) {
                c = REFCARD_RED;
                signal = kSignalRed;
            } else if (r < odds.yellow + odds.red) {
                c = REFCARD_YELLOW;
                signal = kSignalYellow;
            }
            if (c != REFCARD_NONE && (RNG_next() & kStandMask) < standThreshold())
                c = REFCARD_NONE;
        }
    }
    *card = c;
    if (c != REFCARD_NONE || force || danger)
        return whistle(signal);
    if (r >= odds.yellow + odds.red + odds.extraWhistle || lenient)
        return 0;
    return whistle(signal);
}

uint32_t REF_judgeAgainstAdvantage(uint32_t d, uint32_t team)
{
    const RefereeIncident &p = pending();
    uint32_t offending = REF_teamOf(p.offender);
    switch (d) {
    case REFDECISION_THROW_IN:
    case REFDECISION_CORNER:
    case REFDECISION_INFRINGEMENT: {
        if (team == offending)
            return 2;
        const PitchGeometry *pitch = PITCH_get();
        // The goal line's centre by the offending team's index.
        GamePoint goal = {0, 0, offending == 0 ? -pitch->halfLength : pitch->halfLength};
        const GamePoint &now = d == REFDECISION_INFRINGEMENT ? incident().place : MATCH_getBall()->outPoint;
        return distanceTo(p.place, goal) >= distanceTo(now, goal) ? 1 : 2;
    }
    case REFDECISION_GOAL_KICK:
    case REFDECISION_KEEPER_BALL:
        return 2;
    case REFDECISION_GOAL: {
        const MatchStateBlock &b = REF_block();
        uint32_t victim = REF_teamOf(p.victim);
        if (REF_teamOf(b.scorer) != victim)
            return 2;
        return !b.ownGoalPlayer || REF_teamOf(b.ownGoalPlayer) != victim ? 1 : 2;
    }
    case REFDECISION_FOUL: {
        const RefereeIncident &now = incident();
        if (REF_teamOf(now.offender) != offending)
            return 0;
        if (now.inOwnBox && !p.inOwnBox)
            return 1;
        if (offending > 1)
            return 0;
        GamePoint goal = PITCH_get()->goalCentres[REF_endOf(offending)];
        return distanceTo(now.place, goal) < distanceTo(p.place, goal) ? 1 : 0;
    }
    default:
        return 1;
    }
}

uint32_t REF_foulAdvantageTest(uint32_t ticks)
{
    const RefereeIncident &p = pending();
    if (!p.inOwnBox && ticks > kAdvantageOutsideTicks)
        return 2;
    const MatchBall *ball = MATCH_getBall();
    uint32_t offending = REF_teamOf(p.offender);
    if (ball->owner && REF_teamOf(ball->owner) == offending)
        return 1;
    if (p.inOwnBox && ticks > kAdvantageInBoxTicks)
        return 1;
    uint32_t victim = REF_teamOf(p.victim);
    if (victim > 1)
        return 1;
    // The ball back behind the foul's place, toward the victims' own goal.
    return REF_endOf(victim) == (uint32_t)(ball->pos.z >= p.place.z) ? 1 : 0;
}

uint32_t REF_offsideWaitTest(uint32_t ticks)
{
    const MatchPlayer *offender = pending().offender;
    const MatchBall *ball = MATCH_getBall();
    if (offender && (ball->owner == offender || ball->prevOwner == offender))
        return 1;
    if (!ball->owner)
        return ticks > kOffsideWaitTicks ? 1 : 0;
    if (REF_teamOf(ball->owner) != REF_teamOf(offender))
        return 2;
    return ticks > kOffsideWaitTicks ? 1 : 0;
}
