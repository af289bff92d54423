// The presentation's view of the match, filled from the live match records.
// What the match does not hold yet reads as not running or off.
#include "game/present/matchview.h"

#include "game/present/replay.h"
#include "game/present/scene/scenesource.h"

#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/scenes.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <cstring>

namespace {

MatchView g_view;

// Every field is written, present or not: the view runs twice a step for
// 22 players, and clearing the record first would write it twice.
void capturePlayer(const MatchPlayer &p, int32_t playerId, MatchViewPlayer *out)
{
    MatchViewPlayer &o = *out;
    o.playerId = playerId;
    const AnimActor *a = p.actor;
    if (!a) {
        o.present = 0;
        o.position[0] = o.position[1] = o.position[2] = 0;
        o.facing = o.role = o.userControlled = o.velocityX = o.activeSlots = 0;
        std::memset(o.slots, 0, sizeof o.slots);
        return;
    }
    o.present = 1;
    const int32_t *pos = ANIM_getPosition(a);
    o.position[0] = pos[0];
    o.position[1] = pos[1];
    o.position[2] = pos[2];
    o.facing = ANIM_getFacing(a);
    o.role = (int32_t)p.position;
    o.userControlled = p.controller != nullptr;
    o.velocityX = ANIM_getVelocityX(a);
    // The player's indicator words are his control slots: bit 0 shown, the
    // value in bits 1-15, the icon (a controller's port) in the high half.
    o.activeSlots = (int32_t)p.indicatorCount;
    static_assert(MATCHVIEW_SLOTS <= PLAYER_INDICATORS, "the view shows the first of the player's slots");
    std::memcpy(o.slots, p.indicators, sizeof o.slots);
}

} // namespace

MatchView *MATCHVIEW_get()
{
    return &g_view;
}

void MATCHVIEW_clear()
{
    g_view = {};
}

void MATCHVIEW_capture()
{
    MatchView &v = g_view;
    const MatchStateBlock *b = AI_getState();
    const MatchBall *ball = MATCH_getBall();
    v.phase = b->phase;
    v.restartTeam = b->attackingTeam;
    v.ticks = b->frameTicks;
    v.matchState = b->phase != 0;
    v.selectedPlayer = b->currentPlayer ? MATCH_playerIndex(b->currentPlayer) : -1;
    v.ball[0] = ball->pos16.x;
    v.ball[1] = ball->pos16.y;
    v.ball[2] = ball->pos16.z;
    v.restartSpot[0] = ball->restartSpot.x;
    v.restartSpot[1] = ball->restartSpot.y;
    v.restartSpot[2] = ball->restartSpot.z;
    v.ballRadius = ball->radius;
    v.ballRotation = ((uint32_t)ball->rollAngle & 0x3FFFF) << 12 | ((uint32_t)ball->travelHeading & 0x3FF);
    v.owner = ball->owner ? MATCH_playerIndex(ball->owner) : -1;
    v.inPlay = b->phase == 9;
    // The set-piece aim, while somebody aims a kick: its heading, curl and
    // lift (1024 to a turn) and the power meter's rate (16.16). A throw-in
    // aimed with the cursor goes where the cursor is, whatever the heading,
    // so it shows the cursor and no arrow.
    const SetPieceAim *aim = SETPLAY_getAim();
    const SetPieceAimWords *words = SETPLAY_getAimWords();
    v.aimActive = words->mode == AIM_RECEIVER || AIM_aimingPlayer() != nullptr;
    v.aimDirection = v.aimCentre = aim->heading;
    v.aimSpread = aim->curl;
    v.aimLift = aim->lift;
    v.aimPower = aim->powerRate;
    // The throw-in cursor a user steers: shown on the grass in cursor
    // aiming (mode 2), at its point in whole pitch units.
    v.cursorState = (int32_t)words->mode;
    v.cursor[0] = words->cursor.x;
    v.cursor[1] = words->cursor.y;
    v.cursor[2] = words->cursor.z;
    const SettingsRecord *settings = SETTINGS_get();
    v.gameMode = SETTINGS_getGameMode(settings);
    v.matchType = SETTINGS_getMatchType(settings);
    v.toggles[0] = SETTINGS_getHudFlagA(settings);
    v.toggles[1] = SETTINGS_getHudFlagB(settings);
    v.toggles[2] = SETTINGS_getHudFlagC(settings);
    v.toggles[3] = SETTINGS_getHudFlagD(settings);
    v.toggles[4] = SETTINGS_getHudFlagE(settings);
    v.live = MATCH_getShellMode() == SHELL_LIVE;
    v.pausedMenu = !v.live;
    v.replayRunning = MATCH_isReplayRunning();
    v.replayPlaying = REPLAY_isPlaying();
    // A scripted scene (the walk-out, a celebration) hides the clock, the
    // score and the players' markers (state 8: a scripted sequence plays).
    v.cutScene = CUTSCENE_getState() == 8;
    uint32_t over = 0;
    v.clockSeconds = (int32_t)MATCH_getDisplayClock(&over);
    v.addedSeconds = (int32_t)over;
    const MatchStats *stats = STATS_get();
    v.goals[0] = (int32_t)stats->goals[0];
    v.goals[1] = (int32_t)stats->goals[1];
    for (uint32_t t = 0; t < 2; t++) {
        const MatchTeam *team = MATCH_getTeam(t);
        v.direction[t] = team->side;
        v.teamSize[t] = (int32_t)team->onPitch;
        v.controllers[t] = (int32_t)team->userControllers;
        v.userTeam[t] = team->userControllers != 0;
        // The charge latched when the power button went up (the meter's
        // mark of use touches nothing the simulation reads).
        v.powerBar[t] = CTRL_takePowerBar(t);
        // The team AI's three role words: on the ball, challenging, intercepting.
        const MatchPlayer *roles[3] = {team->ballPlayer, team->challenger, team->interceptor};
        for (int k = 0; k < 3; k++) {
            v.roleSlots[t][k] = roles[k] ? MATCH_playerIndex(roles[k]) : -1;
            v.roleMarks[t][k] = 0;
        }
    }
    const SceneSource *source = SCENE_source();
    // The records are linked by the team look-ups above; the player's
    // database number is the one the scene's build took.
    static_assert(MATCHVIEW_PLAYERS == MATCH_PLAYERS, "one view entry per player record");
    const MatchPlayer *records = MATCH_playerRecords;
    for (int32_t t = 0; t < 2; t++) {
        for (int32_t i = 0; i < MATCH_TEAM_PLAYERS; i++) {
            int32_t n = MATCH_TEAM_PLAYERS * t + i;
            capturePlayer(records[n], source->teams[t].players[i].playerId, &v.players[n]);
        }
    }
}
