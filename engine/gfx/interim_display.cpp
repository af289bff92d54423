// Interim display: no window yet, so the display is always active.
#include "engine/gfx/display.h"

int32_t DISPLAY_setmode(int32_t slot)
{
    (void)slot;
    return 0;
}

void DISPLAY_checkactive() {}

int32_t DISPLAY_isinactive()
{
    return 0;
}

void DISPLAY_waitactive() {}

int32_t DISPLAY_restore(int32_t withwindow)
{
    (void)withwindow;
    return 0;
}

void DISPLAY_setmarker(int32_t value)
{
    (void)value;
}
