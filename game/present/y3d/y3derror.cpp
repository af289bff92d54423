// The library's fatal error path: banner, message, and the replaceable end.
#include "game/present/y3d/y3derror.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr const char *g_banners[] = {
    "Y3D - HouseKeeping module\n",    "Y3D - Memory/File module\n",    "Y3D - Object creation module\n",
    "Y3D - Object handling module\n", "Y3D - Object motion module\n", "Y3D - Script compiler module\n",
};

void endprocess(int32_t code)
{
    std::fflush(stdout);
    // The housekeeping error comes before anything worth tidying is open.
    if (code == 1)
        _exit(code);
    std::exit(code);
}

Y3dEnd g_end = endprocess;

} // namespace

void Y3D_error(Y3dModule module, const char *message)
{
    std::fputs(g_banners[module], stdout);
    std::printf("ERROR - %s\n", message);
    std::fflush(stdout);
    g_end(module == Y3D_MODULE_HOUSEKEEPING ? 1 : 0);
}

Y3dEnd Y3D_setEnd(Y3dEnd end)
{
    Y3dEnd before = g_end;
    g_end = end ? end : endprocess;
    return before;
}
