// The system's name of a joystick, for the screens that recognise pads.
#include "engine/drv/drv.h"

#include "engine/input/joy.h"

int32_t DRV_getjoystickname(int32_t index, char *name, size_t size)
{
    if (!name || size == 0)
        return 0;
    name[0] = 0;
    return JOY_oemname(index, name, size, nullptr, nullptr) ? 1 : 0;
}
