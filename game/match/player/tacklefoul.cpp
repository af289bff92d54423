// A challenge that caught its victim: the incident the referee is told, and
// between two outfield players the fall or injury a slide or charge causes.
#include "game/match/player/tackleshare.h"

#include "game/match/event.h"
#include "game/match/player/playerstate.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/sim/draws.h"

namespace {

constexpr uint32_t kEventFall = 97;
constexpr uint32_t kEventFromBehind = 98;
constexpr uint32_t kFallHurt = 3, kFallInjury = 4;
constexpr uint32_t kResultInjury = 3;
constexpr uint32_t kInjuryCharge = 50, kInjurySlide = 8;

uint32_t incidentKind(const TackleRow *row)
{
    uint32_t behind = row->relation == TACKLE_BEHIND ? 1 : 0;
    if (row->kind == TACKLE_SLIDING)
        return REFINCIDENT_SLIDE + behind;
    if (row->kind == TACKLE_CHARGE)
        return REFINCIDENT_CHARGE + behind;
    return REFINCIDENT_FORCED + behind;
}

} // namespace

void TACKLE_foul(MatchPlayer *tackler, MatchPlayer *victim, uint32_t mode, uint32_t handlerCase)
{
    const TackleRow *row = TACKLE_runningRow(tackler);
    if (!row || !victim)
        return;
    if (row->relation == TACKLE_BEHIND)
        EVENT_raisePlayer(kEventFromBehind, tackler);
    uint32_t result = 0;
    bool outfield = tackler->position != 0 && victim->position != 0;
    if (outfield && row->kind != TACKLE_STANDING) {
        const SettingsRecord *s = SETTINGS_get();
        uint32_t limit = (row->kind == TACKLE_CHARGE ? kInjuryCharge : kInjurySlide) /
                         ((uint32_t)SETTINGS_getHalfLengthMinutes(s) + 1);
        if (!SETTINGS_getBookings(s))
            limit /= 2;
        if (RNG_percentAtOrBelow(limit)) {
            // Without injuries in the rules the draw injures nobody.
            PLAYER_fall(kFallInjury, victim, 0);
            result = PLAYER_isInjured(victim) ? kResultInjury : mode;
        } else {
            PLAYER_fall(kFallHurt, victim, 0);
            result = mode;
        }
    } else if (outfield) {
        result = 1;
    }
    // Every foul reports its result, 0 when a goalkeeper was in it: the
    // commentary grades the foul by it.
    int32_t payload[10] = {};
    payload[0] = MATCH_playerIndex(tackler);
    payload[1] = MATCH_playerIndex(victim);
    payload[4] = (int32_t)result;
    EVENT_raise(kEventFall, payload);
    REF_recordIncident(incidentKind(row), tackler, victim, MATCH_getPlayerIntPosition(victim), result, handlerCase);
    REF_decide(REFDECISION_FOUL, victim->team->index);
}
