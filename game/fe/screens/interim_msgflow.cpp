// Replaced by the save and load prompt flow and the league, team and player
// pickers: nothing to start, step or free yet.
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/picker.h"

void MSGFLOW_init() {}
void MSGFLOW_update() {}
void MSGFLOW_startLoad(int32_t request)
{
    (void)request;
}
void MSGFLOW_startSave(Screen *screen, int32_t kind, MsgflowDone done)
{
    (void)screen;
    (void)kind;
    (void)done;
}
void PICKER_freeAll() {}
void PICKER_initAll() {}
