// The save and load prompt flow beside the screens.
#pragma once

void MSGFLOW_init();
// Once per front-end frame.
void MSGFLOW_update();
