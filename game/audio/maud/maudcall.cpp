// The crowd calling the name of the player on the ball: plainly, or with
// emphasis near goal, never twice the same way in a row, and not again
// soon after a call or a refusal.
#include "game/audio/maud/maudstate.h"

#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/speech.h"
#include "game/data/db/kvdb_player.h"
#include "game/match/ai.h"
#include "game/match/team.h"

namespace {

constexpr uint32_t kCallGap = 120;

bool earlyInPeriod()
{
    // The first five seconds on the 45-minute scale; a period of no length
    // has none.
    const MatchStateBlock *b = AI_getState();
    return b->periodDuration != 0 && (uint64_t)b->periodSeconds * 2700 / b->periodDuration < 5;
}

int32_t speechId(const MatchPlayer *p)
{
    return p->record ? p->record->id : -1;
}

} // namespace

void MAUD_resetPlayerCall()
{
    MaudState &s = MAUD_state();
    s.callKind = 0;
    s.lastNamed = s.lastCalled = nullptr;
    s.lastNameCallTick = 0;
}

void MAUD_playerCall(MatchPlayer *player)
{
    MaudState &s = MAUD_state();
    uint32_t type = MAUD_matchType();
    if (!player || type == 1 || type == 3 || COMM_state()->kept.commentaryOver)
        return;
    if (s.lastNamed != player) {
        s.callKind = 0;
        s.lastNamed = nullptr;
    }
    if (isKeeper(player) || earlyInPeriod() || COMM_state()->tracker.silenceTicks < 60)
        return;
    int32_t kind;
    if (player == s.lastNamed && inAttackingThird(player))
        kind = 1;
    else if (!inOwnThird(player) && inPenaltyArea(player))
        kind = 1;
    else if (inPenaltyArea(player))
        return;
    else
        kind = 0;
    uint8_t previousKind = s.callKind;
    s.callKind = (uint8_t)kind;
    uint32_t now = AI_getTickCount();
    bool recent = now - s.lastNameCallTick < kCallGap;
    if ((kind == previousKind && player == s.lastCalled) || (kind == 0 && recent))
        return;
    if (player == s.lastNamed && recent) {
        s.callKind = previousKind;
        return;
    }
    if (player == s.failedPlayer && kind == s.failedKind)
        return;
    s.failedPlayer = nullptr;
    MAUD_speechCue();
    if (s.soundBank != 1 && SPEECH_playSample(speechId(player), (uint8_t)kind)) {
        s.lastNamed = s.lastCalled = player;
        s.lastNameCallTick = now;
        return;
    }
    s.failedPlayer = player;
    s.failedKind = kind;
    s.callKind = previousKind;
}
