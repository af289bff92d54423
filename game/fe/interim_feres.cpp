// Interim front-end resources: the hook table and the paths the shell hands
// over, kept for the framework; no packages are loaded yet.
#include "game/fe/feres.h"

#include <cstdio>

namespace {

constexpr int PATH_SIZE = 256;

struct FeresState {
    int up = 0;
    int temppool = 0;
    int pausearchive = 0;
    FeHook hooks[FERES_HOOKS] = {};
    FeFileHooks filehooks = {};
    char paths[FERES_PATHS][PATH_SIZE] = {};
};
FeresState g_feres;

void setpath(int n, const char *path)
{
    std::snprintf(g_feres.paths[n], PATH_SIZE, "%s", path ? path : "");
}

} // namespace

void FERES_init(int32_t permanentsize, const char *fepath, const char *artpath, const char *userpath)
{
    (void)permanentsize;
    g_feres.up = 1;
    setpath(0, fepath);
    setpath(1, artpath);
    setpath(2, userpath);
}

void FERES_shutdown()
{
    g_feres.up = 0;
    g_feres.temppool = 0;
}

void FERES_createTempPool(int32_t bytes)
{
    (void)bytes;
    g_feres.temppool = 1;
}

void FERES_freeTempPool()
{
    g_feres.temppool = 0;
}

void FERES_closePackages(void *screen)
{
    (void)screen;
}

void FERES_setHook(int slot, FeHook hook)
{
    if (slot >= 0 && slot < FERES_HOOKS)
        g_feres.hooks[slot] = hook;
}

FeHook FERES_getHook(int slot)
{
    return slot >= 0 && slot < FERES_HOOKS ? g_feres.hooks[slot] : nullptr;
}

void FERES_setFileHooks(const FeFileHooks *hooks)
{
    g_feres.filehooks = hooks ? *hooks : FeFileHooks{};
}

const FeFileHooks *FERES_getFileHooks()
{
    return &g_feres.filehooks;
}

void FERES_setPath(int n, const char *path)
{
    if (n >= 0 && n < FERES_PATHS)
        setpath(n, path);
}

void FERES_openPauseArchive()
{
    g_feres.pausearchive = 1;
}

void FERES_closePauseArchive()
{
    g_feres.pausearchive = 0;
}

const char *FERES_getPath(int n)
{
    return n >= 0 && n < FERES_PATHS ? g_feres.paths[n] : "";
}
