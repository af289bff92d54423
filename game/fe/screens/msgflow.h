// The save and load prompt flow beside the screens.
#pragma once

#include <cstdint>

void MSGFLOW_init();
// Once per front-end frame.
void MSGFLOW_update();
// Starts loading by request kind (9: the stored settings).
void MSGFLOW_startLoad(int32_t request);
