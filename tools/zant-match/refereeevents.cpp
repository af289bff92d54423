// The referee's and the duels' events by name, read from the match state
// and the payload as each is raised.
#include "tools/zant-match/refereeevents.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/referee.h"
#include "game/match/team.h"

#include <cstdio>
#include <cstring>

namespace {

// Indexed by the restart kind that event 20 takes from savedPhase, so the order of the names
// matters.
const char *kRestartNames[] = {"kick-off", "throw-in", "corner", "goal kick", "penalty", "free kick", "shoot-out kick"};

const char *restartName(uint32_t kind)
{
    // The bound follows the array's length: kind 6 gives the shoot-out kick, 7 and above give
    // "none".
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

// Values outside 2 to 4 read as "none"; that includes the 1 which event 89 falls back on when it
// has no payload.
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

const char *outcomeName(int32_t outcome)
{
    switch (outcome) {
    case 1:
        return "nothing won";
    case 2:
        return "against a shielding player";
    case 3:
        return "ball knocked loose";
    case 4:
        return "ball won";
    default:
        return "-";
    }
}

// Reads the i-th 32-bit word of a payload in the machine's byte order; i = 6 takes bytes 24 to 27.
// The copy avoids any demand on the payload's alignment. A null payload gives 0, but the length is
// not known here, so callers must ask only for words their event carries.
int32_t word(const void *payload, int32_t i)
{
    int32_t w = 0;
    if (payload)
        std::memcpy(&w, static_cast<const uint8_t *>(payload) + 4 * i, sizeof w);
    return w;
}

void line(const char *what)
{
    std::printf("tick %u %s\n", AI_getTickCount(), what);
}

} // namespace

// Each case formats one line into text and breaks to the shared print at the end; an id without a
// case returns and prints nothing. Much of the detail comes from the match state, the ball and the
// incident rather than the payload, so the call must be made while the event is being raised,
// before play moves those on.
void REFEV_print(uint32_t id, const void *payload)
{
    const MatchStateBlock &b = *AI_getState();
    const MatchBall *ball = MATCH_getBall();
    const RefereeIncident *incident = REF_getIncident();
    // snprintf cuts a longer line to fit, so a new case cannot overrun this buffer.
    char text[200];
    switch (id) {
    case 1:
        std::snprintf(text, sizeof text, "decision kick-off for team %u", b.attackingTeam);
        break;
    case 53:
    case 54:
    case 55:
        // The three ids differ only in the restart's name; team and out point come from the state
        // and the ball.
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
        // Byte 28 lies just past the first seven 32-bit words, so it is read as a single byte and
        // not through word().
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
    // Words 0 and 1 are the two players, word 2 the kind and word 6 the outcome that outcomeName
    // turns into text.
    case 99:
        std::snprintf(text, sizeof text, "challenge by player %d on player %d: kind %d, %s", word(payload, 0),
                      word(payload, 1), word(payload, 2), outcomeName(word(payload, 6)));
        break;
    case 48:
        std::snprintf(text, sizeof text, "foul on player %d", word(payload, 0));
        break;
    case 97:
        // Only the value 3 in word 4 reads as injured; anything else, including the 0 of a null
        // payload, reads as hurt.
        std::snprintf(text, sizeof text, "player %d falls: %s", word(payload, 1),
                      word(payload, 4) == 3 ? "injured" : "hurt");
        break;
    case 63:
    case 110:
    case 111:
        // The id alone tells what kind of body was hit; word 0 is the player in all three.
        std::snprintf(text, sizeof text, "deflection off %s %d",
                      id == 63 ? "player" : id == 110 ? "goalkeeper" : "outfield player", word(payload, 0));
        break;
    case 40:
    case 105:
        // Outside a shoot-out these two ids print no named line, and the return skips the shared
        // print.
        if (b.periodKind != PERIODKIND_SHOOTOUT)
            return;
        std::snprintf(text, sizeof text, "shoot-out kick %s, shoot-out %u-%u, pair %u%s",
                      id == 40 ? "missed" : "scored", b.shootout.goals[0], b.shootout.goals[1], b.shootout.pair,
                      (b.shootout.flags & SHOOTOUT_DECIDED) ? ", decided" : "");
        break;
    case 139:
        std::snprintf(text, sizeof text, "final whistle at %u s, period flags 0x%x", b.periodSeconds, b.periodFlags);
        break;
    default:
        // This has to return and not break: text has not been written, and the print below would
        // read it uninitialised.
        return;
    }
    line(text);
}
