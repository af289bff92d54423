// The device information record, made from what the host says of its devices.
#include "engine/input/inputstate.h"

#include <cstdio>
#include <cstring>

void INPUT_about(InputAbout *about, uint32_t devicetype, const char *name, uint32_t axes, uint32_t buttons)
{
    std::memset(about, 0, sizeof *about);
    about->size = sizeof *about;
    about->devicetype = devicetype;
    std::snprintf(about->instancename, sizeof about->instancename, "%s", name);
    std::snprintf(about->productname, sizeof about->productname, "%s", name);
    about->axes = axes;
    about->buttons = buttons;
    about->present = 1;
}
