// Byte routines over the engine's readers, and the video layer's glue.
#include "engine/gfx/windowglue.h"

#include "engine/debug/abort.h"
#include "engine/mem/byteorder.h"
#include "engine/shape/convert.h"

namespace {

constexpr const char *SITE = "pc\\gluevc";

} // namespace

// The bytes 0x12 0x34 with n = 2 give 0x1234 here and 0x3412 from WINDOW_getle.
uint32_t WINDOW_getbe(const void *bytes, int32_t n)
{
    return MEM_getbe(bytes, n);
}

uint32_t WINDOW_getle(const void *bytes, int32_t n)
{
    return MEM_getle(bytes, n);
}

// The pointer returned is the one MEM_putbe gives back.
uint8_t *WINDOW_putbe(void *bytes, uint32_t value, int32_t n)
{
    return MEM_putbe(bytes, value, n);
}

uint8_t *WINDOW_putle(void *bytes, uint32_t value, int32_t n)
{
    return MEM_putle(bytes, value, n);
}

void movevideowindow()
{
    // The report carries the fixed SITE name with this file's own line number.
    DBG_fail(SITE, __LINE__, "movevideowindow - STUBBED.  REQUIRES LIBRARY WORK.\n");
}

void PAL_setvgacopy(const uint8_t *block)
{
    CONV_setremap(block);
}
