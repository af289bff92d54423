// The driver services' registry read. The game's key lives in the registry
// file of the per-user folder, written by the install step and only read
// here: a value is copied out whole or not at all.
#include "engine/drv/regquery.h"

#include "platform/registry/registry.h"

int32_t DRV_regquery(const char *name, void *buffer, int32_t size)
{
    if (!name || !buffer || size <= 0)
        return 0;
    return REGFILE_get(name, static_cast<char *>(buffer), (size_t)size) >= 0 ? 1 : 0;
}
