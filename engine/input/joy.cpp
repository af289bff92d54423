// Joysticks over the host's joystick layer.
#include "engine/input/joy.h"

#include "platform/sdl/sdljoy.h"

namespace {

void put(uint32_t *out, uint32_t value)
{
    if (out)
        *out = value;
}

} // namespace

int JOY_count()
{
    return SDLJOY_count();
}

// The host checks the index against the joysticks JOY_count found: counting
// again here would enumerate devices on the input tick's thread.
int JOY_oemname(int index, char *name, size_t size, int *buttons, uint32_t *caps)
{
    SdlJoyReading reading;
    if (!SDLJOY_info(index, name, size, buttons, caps) || !SDLJOY_read(index, &reading))
        return 0;
    return 1;
}

int JOY_read(int index, uint32_t *buttons, uint32_t *x, uint32_t *y, uint32_t *z, uint32_t *r, uint32_t *u,
             uint32_t *v, uint32_t *pov)
{
    SdlJoyReading reading;
    if (!SDLJOY_read(index, &reading))
        return 0;
    put(buttons, reading.buttons);
    uint32_t *axes[6] = {x, y, z, r, u, v};
    for (int axis = 0; axis < 6; axis++)
        put(axes[axis], reading.axes[axis]);
    put(pov, reading.pov);
    return 1;
}
