// Interim team AI: no runs, pressers, trap or marking, and never an
// advantage to play. Its per-team step finds the deepest and most advanced
// outfield players; clearing the state flags drops the offside marks; its
// player step does what team AI's does for the players: each player's tick,
// then his step's ticks and the selection of a standing state; nobody but a
// set-piece taker holds a restart up. At a restart the players are sent (or
// put) on their formation targets for it, and the restart team's takers
// get their states. The team AI work (team AI and
// open play) replaces this file.
#include "game/match/teamai.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/pitch.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

namespace {

// The deepest and the most advanced outfield players along the length.
void findDeepest(MatchTeam *team)
{
    MatchPlayer *deepest = nullptr, *advanced = nullptr;
    int32_t low = 0, high = 0;
    int32_t toward = team->side == 1 ? -1 : 1; // the direction the team attacks
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        if (p->position == 0 || (p->playerFlags & (PLAYERFLAG_EXCLUDED | PLAYERFLAG_OFF_PITCH)))
            continue;
        int32_t along = MATCH_getPlayerIntPosition(p)->z * toward;
        if (!deepest || along < low)
            deepest = p, low = along;
        if (!advanced || along > high)
            advanced = p, high = along;
    }
    team->lastDefender = deepest;
    team->mostAdvanced = advanced;
}

} // namespace

void TEAMAI_supportRuns(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_tick(MatchTeam *team)
{
    findDeepest(team);
}

void TEAMAI_tickPlayers(MatchTeam *team)
{
    uint32_t ticks = AI_getFrameTicks();
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        // Everyone but a taker is at once where a restart wants him.
        if (p->state < 384 || p->state > 397)
            p->playerFlags &= ~PLAYERFLAG_PLAY;
        PLAYER_tick(p);
        p->stateTicks += ticks;
        p->downTicks = p->downTicks > (int32_t)ticks ? p->downTicks - (int32_t)ticks : 0;
        if (!(p->flags & PFLAG_INTERRUPTIBLE))
            continue;
        if (p->position != 0)
            PLAYER_selectState(p);
        else if (MATCH_getBall()->owner == p)
            team->chaser = p;
    }
}

void TEAMAI_substituteInjured() {}

// At a restart the restart team's takers: for a kick-off the two outfield
// players nearest the spot, the goalkeeper for a goal kick, else the
// outfield player nearest the spot.
void TEAMAI_assignRoles(MatchTeam *team)
{
    const MatchStateBlock &b = *AI_getState();
    if (team->onPitch == 0 || (b.attackingTeam & 1) != team->index || b.phase > 6)
        return;
    const GamePoint &spot = MATCH_getBall()->restartSpot;
    MatchPlayer *taker = TEAM_nearestOutfieldTo(&spot, team, TEAM_NO_ID);
    if (b.phase == 3 && team->goalkeeper)
        taker = team->goalkeeper;
    if (!taker)
        return;
    static const uint32_t kTakerStates[7] = {384, 386, 387, 390, 389, 388, 391};
    PLAYER_setState(taker, kTakerStates[b.phase], 0, 0, 0, 0);
    if (b.phase != 0 || team->onPitch < 2)
        return;
    MatchPlayer *partner = TEAM_nearestOutfieldTo(&spot, team, taker->id);
    if (partner)
        PLAYER_setState(partner, 385, 0, 0, 0, 0);
}

// The offside marks of the last pass go.
void TEAMAI_clearStateFlags(MatchTeam *team)
{
    if (!(team->flags & 0x80))
        return;
    team->flags &= ~(0x80u | 0x100u);
    for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        team->players[i]->offsideAmount = 0;
}

void TEAMAI_cancelOffsideTrap(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_refreshWords(MatchTeam *team)
{
    (void)team;
}

void TEAMAI_setAttackingSide(MatchPlayer *player, int32_t gained)
{
    (void)player;
    (void)gained;
}

void PLAYER_playStart(MatchPlayer *player)
{
    (void)player;
}

MatchPlayer *TEAMAI_previousPresser(const MatchTeam *team)
{
    (void)team;
    return nullptr;
}

void TEAMAI_presserStep(MatchPlayer *player)
{
    (void)player;
}

uint32_t TEAMAI_trapState(const MatchTeam *team)
{
    (void)team;
    return 0;
}

uint32_t TEAMAI_trapIcon(const MatchTeam *team)
{
    (void)team;
    return 0;
}

void TEAMAI_placeTeam(MatchTeam *team, uint32_t phase, int32_t place)
{
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        GamePoint target;
        FORM_targetFor(phase, p, &target);
        if (place)
            PLAYER_place(p, &target, PLACE_HOLD);
        PLAYER_moveTo(p, &target);
    }
}

void TEAMAI_syncActors(MatchTeam *team)
{
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        if (p->actor)
            ANIM_teleport(p->actor, ANIM_getIntPosition(p->actor));
    }
}

void TEAMAI_setDeepest()
{
    findDeepest(MATCH_getTeam(0));
    findDeepest(MATCH_getTeam(1));
}

int32_t TEAMAI_hasAdvantage(MatchTeam *team)
{
    (void)team;
    return 0;
}

int32_t TEAMAI_offsideDepth(MatchTeam *team, int32_t *z)
{
    MatchPlayer *deepest = team->opponent->lastDefender;
    if (!deepest) {
        *z = PITCH_get()->goalLines[team->side & 1];
        return 0;
    }
    int32_t dz = MATCH_getPlayerIntPosition(deepest)->z;
    bool ownHalf = (team->side & 1) ? dz > 0 : dz < 0;
    *z = ownHalf ? 0 : dz;
    return ownHalf ? 0 : 1;
}
