// The referee's events by name, read from the match state as each is raised.
#include "tools/zant-match/refereeevents.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/referee.h"
#include "game/match/team.h"

#include <cstdio>

namespace {

const char *kRestartNames[] = {"kick-off", "throw-in", "corner", "goal kick", "penalty", "free kick", "shoot-out kick"};

const char *restartName(uint32_t kind)
{
    return kind < sizeof kRestartNames / sizeof kRestartNames[0] ? kRestartNames[kind] : "none";
}

const char *phaseName(uint32_t phase)
{
    switch (phase) {
    case PHASE_NEXT_PERIOD:
        return "another period";
    case PHASE_DRAWN:
        return "drawn";
    case PHASE_WON:
        return "won by the result team";
    case PHASE_WON_ON_SCORE:
        return "won on the score";
    default:
        return "-";
    }
}

const char *cardName(uint8_t shown)
{
    switch (shown) {
    case 2:
        return "yellow";
    case 3:
        return "second yellow, sent off";
    case 4:
        return "red";
    default:
        return "none";
    }
}

void line(const char *what)
{
    std::printf("tick %u %s\n", AI_getTickCount(), what);
}

} // namespace

void REFEV_print(uint32_t id, const void *payload)
{
    const MatchStateBlock &b = *AI_getState();
    const MatchBall *ball = MATCH_getBall();
    const RefereeIncident *incident = REF_getIncident();
    char text[200];
    switch (id) {
    case 1:
        std::snprintf(text, sizeof text, "decision kick-off for team %u", b.attackingTeam);
        break;
    case 53:
    case 54:
    case 55:
        std::snprintf(text, sizeof text, "decision %s for team %u, out at (%d, %d)",
                      id == 53 ? "throw-in" : id == 54 ? "corner" : "goal kick", b.attackingTeam, ball->outPoint.x,
                      ball->outPoint.z);
        break;
    case 31:
        std::snprintf(text, sizeof text, "decision goal, scorer %d, own goal %d, kick-off for team %u",
                      MATCH_playerIndex(b.scorer), MATCH_playerIndex(b.ownGoalPlayer), b.attackingTeam);
        break;
    case 90:
        std::snprintf(text, sizeof text, "decision %s, offender %d, victim %d, at (%d, %d)",
                      incident->kind == REFINCIDENT_OFFSIDE ? "offside" : "foul", MATCH_playerIndex(incident->offender),
                      MATCH_playerIndex(incident->victim), incident->place.x, incident->place.z);
        break;
    case 89: {
        uint8_t shown = payload ? static_cast<const uint8_t *>(payload)[28] : 1;
        std::snprintf(text, sizeof text, "card %s for player %d", cardName(shown),
                      MATCH_playerIndex(incident->offender));
        break;
    }
    case 20:
        std::snprintf(text, sizeof text, "restart %s for team %u at (%d, %d)", restartName(b.savedPhase),
                      b.attackingTeam, ball->restartSpot.x, ball->restartSpot.z);
        break;
    case 85:
        std::snprintf(text, sizeof text, "added time %u s announced", b.addedTime);
        break;
    case 86:
    case 87:
        std::snprintf(text, sizeof text, "period result: kind %u, next phase %u (%s), result team %u", b.resultKind,
                      b.nextPhase, phaseName(b.nextPhase), b.resultTeam);
        break;
    case 139:
        std::snprintf(text, sizeof text, "final whistle at %u s, period flags 0x%x", b.periodSeconds, b.periodFlags);
        break;
    default:
        return;
    }
    line(text);
}
