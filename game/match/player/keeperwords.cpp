// The team's goalkeeper words (the user's rush request, the handling bits),
// the user who took the goalkeeper with his button, the release hook the
// ball runs, the handling rule, and the keeper's per-step update.
#include "game/match/player/keeper.h"

#include "game/match/player/keepersaves.h"

#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/search.h"
#include "game/match/tackle.h"
#include "game/match/team.h"

#include <cstring>

namespace {

// Keeps the goalkeeper data of both teams in g_keeper, picked by the team index masked to 0 or 1.
// Word 0 is the rush request and word 1 holds two bits that the handling tests read. The setters
// only store; the queries combine the words with the ball's owner and flags, the match phase and
// the player's state. KEEPER_initSaves resets the read states and KEEPER_clearWords the words, so
// a full reset needs both.
constexpr uint32_t kFlag0 = 0x1, kFlag1 = 0x2;
constexpr uint32_t kStateRush = 517;

struct KeeperState {
    KeeperWords words[2];
    KeeperReadState read[2];
};

KeeperState g_keeper;

uint32_t &word1(const MatchPlayer *p)
{
    return g_keeper.words[p->team->index & 1].words[1];
}

} // namespace

KeeperReadState *KEEPER_getReadState(uint32_t team)
{
    return &g_keeper.read[team & 1];
}

KeeperWords *KEEPER_getWords(uint32_t team)
{
    return &g_keeper.words[team & 1];
}

// Clears both read states, then sets the two fields that must not start at zero; -1 lies outside
// the zones 1 to 9.
void KEEPER_initSaves()
{
    std::memset(g_keeper.read, 0, sizeof g_keeper.read);
    for (KeeperReadState &r : g_keeper.read) {
        r.chosenZone = -1;
        r.crossingDirty = 1;
    }
    KEEPER_dropPathBox();
    KEEPER_measureSaves();
}

void KEEPER_clearWords()
{
    std::memset(g_keeper.words, 0, sizeof g_keeper.words);
}

// The request counts only in open play and while his own side does not own the ball; a loose ball
// lets it through. The stored word is left as it is.
int32_t KEEPER_requestActive(const MatchPlayer *p)
{
    const MatchPlayer *owner = MATCH_getBall()->owner;
    if ((owner && owner->team == p->team) || AI_getState()->phase != PHASE_IN_PLAY)
        return 0;
    return g_keeper.words[p->team->index & 1].words[0] != 0;
}

int32_t KEEPER_isReleasedHandler(const MatchPlayer *p)
{
    const MatchTeam *t = p->team;
    return t->keeperReleased && t->goalkeeper == p && !(word1(p) & kFlag1) &&
           ((MATCH_getBall()->flags & BALL_IN_HANDS) || (word1(p) & kFlag0));
}

int32_t KEEPER_isHoldingInState(const MatchPlayer *p)
{
    return (MATCH_getBall()->flags & BALL_IN_HANDS) && (p->state == kStateRush || p->state == 520 || p->state == 521);
}

uint32_t KEEPER_getRequest(const MatchPlayer *p)
{
    return g_keeper.words[p->team->index & 1].words[0];
}

void KEEPER_setRequest(const MatchPlayer *p, uint32_t value)
{
    g_keeper.words[p->team->index & 1].words[0] = value;
}

// The rush request is the goalkeeper button's binding: word 0 holds the
// controller's number plus one while a user holds the button, so that the
// keeper rushes the carrier for as long as he is held and no longer.
ControllerRecord *KEEPER_userController(const MatchTeam *team)
{
    // Zero is kept for "no user", so controller 0 is stored as 1 and the one is taken off again
    // here.
    uint32_t w = g_keeper.words[team->index & 1].words[0];
    return w ? CTRL_getRecord((int32_t)w - 1) : nullptr;
}

void KEEPER_bindUserController(MatchTeam *team, ControllerRecord *controller)
{
    g_keeper.words[team->index & 1].words[0] = controller ? controller->number + 1 : 0;
}

void KEEPER_giveBackToComputer(MatchTeam *team)
{
    g_keeper.words[team->index & 1].words[0] = 0;
}

void KEEPER_setFlag0(MatchTeam *team, uint32_t value)
{
    uint32_t &w = g_keeper.words[team->index & 1].words[1];
    w = value ? w | kFlag0 : w & ~kFlag0;
}

uint32_t KEEPER_getFlag1(const MatchPlayer *p)
{
    return (word1(p) & kFlag1) ? 1 : 0;
}

uint32_t KEEPER_getFlag1(const MatchTeam *team)
{
    return (g_keeper.words[team->index & 1].words[1] & kFlag1) ? 1 : 0;
}

void KEEPER_setFlag1(const MatchPlayer *p, uint32_t value)
{
    word1(p) = value ? word1(p) | kFlag1 : word1(p) & ~kFlag1;
}

// Control is left alone when the keeper is himself the receiver of the pass. Bit 1, which forbids
// handling, is lifted only once another player owns the ball; while it is loose or still his, the
// bit stays.
void KEEPER_onRelease(MatchPlayer *keeper)
{
    MatchTeam *t = keeper->team;
    if (keeper->controller && t->passReceiver != keeper)
        PLAYER_switchControl(keeper, 1);
    t->keeperReleased = 1;
    const MatchPlayer *owner = MATCH_getBall()->owner;
    if (owner && owner != keeper)
        KEEPER_setFlag1(keeper, 0);
}

// Inside his own penalty area, unless a handling bit forbids him.
int32_t KEEPER_mayHandleAt(const MatchPlayer *keeper, const GamePoint *point)
{
    // The point is tested, not the keeper, so he can be asked about a place he has not reached
    // yet.
    return keeper->position == 0 && !(word1(keeper) & kFlag1) && PITCH_inOwnPenaltyArea(keeper->team->side, point);
}

int32_t KEEPER_mayHandle(const MatchPlayer *keeper)
{
    MatchPlayer *k = const_cast<MatchPlayer *>(keeper);
    return KEEPER_mayHandleAt(keeper, MATCH_getPlayerIntPosition(k));
}

// The search starts from the aim cursor, not from the player. When it finds nobody, control stays
// where it is.
void PLAYER_giveControlToBest(MatchPlayer *player)
{
    if (!player->controller)
        return;
    GamePoint cursor = SETPLAY_getAimWords()->cursor;
    MatchPlayer *best = TEAM_nearestOutfieldTo(&cursor, player->team, player->id);
    if (best)
        TEAM_swapControl(player, best);
}

void KEEPER_tick(MatchPlayer *keeper)
{
    PLAYER_tick(keeper);
    MatchTeam *t = keeper->team;
    // Set after PLAYER_tick, so the flag follows the state that tick left him in.
    t->flags = keeper->state == kStateRush ? t->flags | TEAMFLAG_KEEPER_HOLDS : t->flags & ~TEAMFLAG_KEEPER_HOLDS;
}
