// Interim controller records: twenty records that AI_assignController binds
// and the team records hand between players; they are never polled into
// commands, and any input shows in the port table the manager received.
// The user control work (controller records) replaces this file.
#include "game/match/controllers.h"

#include "game/match/ctrl.h"

#include <cstring>

namespace {

struct ControllersState {
    ControllerRecord records[CTRL_RECORDS];
    CtrlPadReader reader;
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
}

void CTRL_pollAll() {}

void CTRL_resetPowerBar(uint32_t team, int32_t flag)
{
    (void)team;
    (void)flag;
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
