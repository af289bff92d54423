// Interim registry read of the driver services, over the registry file of the
// per-user folder, until the display and driver module is built.
#include "engine/drv/regquery.h"

#include "platform/registry/registry.h"

int32_t DRV_regquery(const char *name, void *buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    return REGFILE_get(name, static_cast<char *>(buffer), (size_t)size) >= 0 ? 1 : 0;
}
