// An outfield player in the way of a shot: the crowd, a line for a block in
// his own third or one counted as a save, and the kick released.
#include "game/audio/comm/commchance.h"
#include "game/audio/comm/commsave.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/comm/commresult.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/audio/maud/maudstate.h"
#include "game/match/ball/ball.h"
#include "game/match/stats.h"
#include "game/match/team.h"

namespace {

enum : int32_t { HOW_TOUCH = 0, HOW_DEFLECTED = 1, HOW_BODY = 2 };

void collected()
{
    GamePoint b = MAUD_ballPoint();
    MAUD_ballCollectedEffect(&b);
}

bool goalOn()
{
    return goalPredicted(1) != 0;
}

// A block in the player's own third: the crowd roars unless the ball is
// still going in or already dead.
void deflected(const MatchPlayer *player, bool blocked)
{
    collected();
    CommFacts &f = COMM_state()->facts;
    if (!blocked || goalOn() || (MATCH_getBall()->flags & BALL_GOAL) || f.scoredSide != 2)
        return;
    MAUD_setMood80();
    COMM_crowdReaction(6);
    COMM_sayPhrase(STATS_getFacts()->previousPhase == 3 && STATS_isInWall(player) ? 521 : 520, 0);
}

// A body in the way counts as a save; false when a save was commented too
// recently to say another.
bool bodyBlock(MatchPlayer *player)
{
    collected();
    CommFacts &f = COMM_state()->facts;
    if (goalOn() || (player && player == f.victim))
        return true;
    MAUD_setMood80();
    if (COMM_inShootout()) {
        COMM_onPenaltySave(player, 1, 1);
        return true;
    }
    if (COMM_ticksSince(f.lastSaveTick) < 60)
        return false;
    MAUD_countC2(f.kicker);
    f.lastSaveTick = COMM_now();
    f.lastSaveTeam = COMM_teamIndex(player);
    COMM_crowdReaction(6);
    COMM_sayPhrase(1275, 0);
    return true;
}

} // namespace

void COMM_onShotBlocked(MatchPlayer *player, int32_t how)
{
    CommFacts &f = COMM_state()->facts;
    // With no player there is no team to count the block for.
    if (how == HOW_BODY && player && player->team)
        COMM_state()->teams[COMM_teamIndex(player)].blocksAndSaves++;
    uint32_t phase = COMM_matchPhase();
    if (f.scoredSide != 2 || (phase != 9 && phase != 7))
        return;
    bool blocked = f.kicker && f.kickKind == 3 && (!player || COMM_teamIndex(player) != COMM_teamIndex(f.kicker));
    if (how == HOW_DEFLECTED && inOwnThird(player)) {
        deflected(player, blocked);
    } else if (how == HOW_BODY && blocked) {
        if (!bodyBlock(player))
            return;
    } else {
        collected();
    }
    f.previousKicker = f.kicker;
    f.kicker = nullptr;
    STATS_clearWall();
}
