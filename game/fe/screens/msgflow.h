// The save and load prompt flow beside the screens.
#pragma once

#include <cstdint>

struct Screen;
using MsgflowDone = void (*)(int32_t result);

void MSGFLOW_init();
// Once per front-end frame.
void MSGFLOW_update();
// Starts loading by request kind (9: the stored settings).
void MSGFLOW_startLoad(int32_t request);
// Starts saving by request kind (3: the settings) for the screen; the
// callback, when given, hears the result.
void MSGFLOW_startSave(Screen *screen, int32_t kind, MsgflowDone done);
