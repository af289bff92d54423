// The front end's synchronous file hooks over the install layer: no message
// on failure, the result says it (null, 0). The "into" hooks carry the size
// of the caller's buffer, so a file larger than the buffer is refused
// instead of written past its end.
#include "game/app/appfile.h"

#include "game/app/installfile.h"

namespace {

constexpr int32_t QUIET = 0;

} // namespace

void *APP_loadfile(const char *name, int32_t flags)
{
    return INSTALL_loadfile(name, nullptr, 0, flags, QUIET, 0);
}

void *APP_loadpackfile(const char *name, int32_t flags)
{
    return INSTALL_loadfile(name, nullptr, 0, flags, QUIET, 1);
}

int32_t APP_loadinto(const char *name, void *buffer, int32_t size)
{
    if (!buffer || size < 0)
        return 0;
    return INSTALL_loadfile(name, buffer, size, 0, QUIET, 0) ? 1 : 0;
}

int32_t APP_loadpackinto(const char *name, void *buffer, int32_t size)
{
    if (!buffer || size < 0)
        return 0;
    return INSTALL_loadfile(name, buffer, size, 0, QUIET, 1) ? 1 : 0;
}

int32_t APP_fileexists(const char *name)
{
    return INSTALL_fileexists(name);
}

int32_t APP_filesize(const char *name)
{
    return (int32_t)INSTALL_filesize(name);
}

void APP_installfilehooks()
{
    FERES_setLoadHook(0, APP_loadfile);
    FERES_setLoadHook(1, APP_loadpackfile);
    FERES_setLoadIntoHook(0, APP_loadinto);
    FERES_setLoadIntoHook(1, APP_loadpackinto);
    FERES_setExistsHook(APP_fileexists);
    FERES_setSizeHook(APP_filesize);
    FERES_setAsyncReadHook(APP_asyncread);
    FERES_setAsyncCancelHook(APP_asynccancel);
    APP_freeasyncslots();
}
