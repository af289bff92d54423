// Interim choreography: no sequences play around a stoppage, so a referee
// step waiting for its sequence (event 123 announces it) is released at the
// next step with no clock frames; a pause request (event 35) is answered at
// once with the pause menu's event 120. With the scenes option on, the wait
// at each period's kick-off asks for scene request 12 and the wait after a
// goal for request 13: a prepared scene is played with the players held, and
// the waiting step is released when it has ended. The match presentation
// (choreography) replaces this file.
#include "game/present/chore.h"

#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/referee.h"
#include "game/match/scenes.h"
#include "game/match/scenes/sceneplayer.h"
#include "game/match/settings.h"

#include <cstring>

namespace {

constexpr uint32_t kWaitingStep = 123;
constexpr uint32_t kKickoffDecision = 1;
constexpr uint32_t kGoal = 31;
constexpr int32_t kPeriodStartScene = 12;
constexpr int32_t kGoalScene = 13;

struct ChoreState {
    uint32_t pending;
    int32_t nextRequest; // the scene request the next wait asks for, 0 none
    uint32_t sceneHeld;  // a wait is held until the scene has ended
    uint32_t holding;    // the players are held while a scene plays
};
ChoreState g_chore;

int32_t onWaitingStep(uint32_t id, void *payload)
{
    (void)id;
    (void)payload;
    int32_t request = g_chore.nextRequest;
    g_chore.nextRequest = 0;
    if (request && SETTINGS_getScenesOption(SETTINGS_get()) && CUTSCENE_request(request, 1, 0) >= 0) {
        g_chore.sceneHeld++;
        return 0;
    }
    g_chore.pending++;
    return 0;
}

int32_t onKickoff(uint32_t id, void *payload)
{
    (void)id;
    (void)payload;
    g_chore.nextRequest = kPeriodStartScene;
    return 0;
}

int32_t onGoal(uint32_t id, void *payload)
{
    (void)id;
    (void)payload;
    g_chore.nextRequest = kGoalScene;
    return 0;
}

int32_t onPauseRequest(uint32_t id, void *payload)
{
    (void)id;
    (void)payload;
    EVENT_raise(120, nullptr);
    return 0;
}

} // namespace

void CHORE_init(const void *data, int32_t flag)
{
    (void)data;
    (void)flag;
    g_chore = {};
}

void CHORE_registerEvents()
{
    EVENT_register(kWaitingStep, 0, onWaitingStep);
    EVENT_register(kKickoffDecision, 0, onKickoff);
    EVENT_register(kGoal, 0, onGoal);
    EVENT_register(35, 0, onPauseRequest);
}

void CHORE_update()
{
    if (g_chore.sceneHeld) {
        uint16_t state = CUTSCENE_getState();
        if (state == SCENESTATE_PREPARED) {
            AI_holdPlayers();
            g_chore.holding = 1;
            CUTSCENE_setState(SCENESTATE_PLAYING);
        } else if (state == SCENESTATE_IDLE) {
            // The scene has ended (or its preparation failed).
            AI_releasePlayers();
            g_chore.holding = 0;
            g_chore.sceneHeld--;
            g_chore.pending++;
        }
    }
    while (g_chore.pending) {
        g_chore.pending--;
        REF_queueRequest(0);
    }
}

int32_t CHORE_isHoldingPlayers()
{
    return g_chore.holding ? 1 : 0;
}

int32_t CHORE_getReplaySpeed()
{
    return 0x10000;
}

void CHORE_getSequenceState(uint32_t out[18])
{
    std::memset(out, 0, 18 * sizeof out[0]);
}

uint32_t CHORE_getTeamWord()
{
    return 2;
}

void CHORE_shutdown()
{
    g_chore = {};
}
