// Interim controller records: twenty records that AI_assignController binds
// and the team records hand between players; they are never polled into
// commands (so no stick or pad direction, no command bits), and any input
// shows in the port table the manager received. No gesture fires the power
// meter, which never runs; a latched charge serves the kick. There is no
// force feedback. The automatic switch at a kick-off gives every bound
// record its team's outfield player nearest the ball.
// The user control work (controller records) replaces this file.
#include "game/match/controllers.h"

#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ctrl.h"
#include "game/match/team.h"

#include <cstring>

namespace {

// The power meters' latch: the player whose charge fired, when, and the charge.
struct PowerLatch {
    MatchPlayer *player;
    uint32_t tick;
    int32_t charge;
};

struct ControllersState {
    ControllerRecord records[CTRL_RECORDS];
    CtrlPadReader reader;
    PowerLatch power[2];
};
ControllersState g_controllers;

} // namespace

ControllerRecord *CTRL_getRecord(int32_t index)
{
    return &g_controllers.records[index < 0 || index >= CTRL_RECORDS ? 0 : index];
}

void CTRL_initAll()
{
    std::memset(g_controllers.records, 0, sizeof g_controllers.records);
    for (int32_t i = 0; i < CTRL_RECORDS; i++)
        g_controllers.records[i].number = (uint32_t)i;
    std::memset(g_controllers.power, 0, sizeof g_controllers.power);
}

void CTRL_pollAll() {}

void CTRL_resetPowerBar(uint32_t team, int32_t flag)
{
    (void)team;
    (void)flag;
}

int32_t CTRL_recentPower(const MatchPlayer *player, int32_t *charge)
{
    const PowerLatch &latch = g_controllers.power[player->team->index & 1];
    if (latch.player != player || latch.tick + 120 < AI_getTickCount())
        return 0;
    *charge = latch.charge;
    return 1;
}

void CTRL_clearPowerPlayer(uint32_t team)
{
    g_controllers.power[team & 1].player = nullptr;
}

void CTRL_latchPower(MatchPlayer *player, int32_t charge)
{
    g_controllers.power[player->team->index & 1] = {player, AI_getTickCount(), charge};
}

void CTRL_setButtonMap(ControllerRecord *record, uint32_t scheme)
{
    record->scheme = scheme;
}

void CTRL_initButtonTriggers(ControllerRecord *record)
{
    (void)record;
}

void CTRL_setPadReader(CtrlPadReader reader)
{
    g_controllers.reader = reader;
}

int32_t CTRL_anyInput()
{
    uint8_t port[CTRL_PORTBYTES] = {};
    CTRL_command(4, port, 0);
    for (uint8_t byte : port)
        if (byte)
            return 1;
    return 0;
}

void CTRL_feedback(ControllerRecord *record, int32_t kind, int32_t heading, int32_t strength)
{
    (void)record;
    (void)kind;
    (void)heading;
    (void)strength;
}

void CTRL_autoSwitchAll()
{
    const GamePoint &ball = MATCH_getBall()->pos;
    for (ControllerRecord &r : g_controllers.records) {
        MatchPlayer *bound = r.player;
        if (!bound)
            continue;
        MatchPlayer *nearest = TEAM_nearestToPoint(&ball, bound->team, bound->id, 1);
        if (nearest && nearest != bound)
            TEAM_swapControl(bound, nearest);
    }
}

int32_t CTRL_getPowerBar(uint32_t team, int32_t *charge)
{
    (void)team;
    *charge = 0;
    return 0;
}

uint32_t CTRL_getCommands(const ControllerRecord *record)
{
    (void)record;
    return 0;
}
