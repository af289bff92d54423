// Interim front-end network entry: without sessions there are no queues to
// set up and no messages to pump.
#include "game/comm/fenet.h"

int32_t FENET_control(int32_t command, void *pointer, int32_t value)
{
    (void)command;
    (void)pointer;
    (void)value;
    return 0;
}
