// Interim front-end resources: the hook table and the paths the shell hands
// over, kept for the framework; no packages are loaded yet and there are no
// pools of its own: blocks come from the engine's default heap.
#include "game/fe/res/feres.h"

#include "engine/mem/heap.h"

#include <cstdio>

namespace {

constexpr int PATH_SIZE = 256;
// Flag bits that name no heap.
constexpr int32_t NONHEAP_FLAGS = 0x0F00;

// Shared by the whole resource layer: the paths and file hooks stored here are what a file load
// later combines. Shutdown clears only the two flags it names, so hooks and paths outlive it until
// they are set again.
struct FeresState {
    int up = 0;
    int temppool = 0;
    int pausearchive = 0;
    FeHook hooks[FERES_HOOKS] = {};
    FeFileHooks filehooks = {};
    char paths[FERES_PATHS][PATH_SIZE] = {};
};
FeresState g_feres;

// Masks out bits 8 to 11 and falls back to the engine's default when nothing remains. 0x0F10
// becomes 0x0010, while 0x0100 becomes 0 and so yields MEM_defaultflags.
int32_t heapFlags(int32_t flags)
{
    flags &= ~NONHEAP_FLAGS;
    return flags ? flags : MEM_defaultflags;
}

void setpath(int n, const char *path)
{
    // Cuts a path at 255 characters and always terminates it; null is stored as an empty path. The
    // index is not checked here, so callers must pass one in range, and the source must not be the
    // slot's own buffer, since the copy may not overlap.
    std::snprintf(g_feres.paths[n], PATH_SIZE, "%s", path ? path : "");
}

} // namespace

void FERES_init(int32_t permanentsize, const char *fepath, const char *artpath, const char *userpath)
{
    (void)permanentsize;
    g_feres.up = 1;
    setpath(FERES_COMMONPATH, fepath);
    setpath(FERES_ARTPATH, artpath);
    setpath(FERES_USERPATH, userpath);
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
    // The table is copied, so the caller's structure need not outlive the call. Null empties every
    // hook.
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
    // The pointer leads into the live buffer, so a later change of the same path shows through it.
    return n >= 0 && n < FERES_PATHS ? g_feres.paths[n] : "";
}

void *FERES_alloc(const char *tag, int32_t size, int32_t flags)
{
    return MEM_alloc(tag, size, heapFlags(flags));
}

void FERES_free(void *block)
{
    if (block)
        MEM_free(block);
}

void *FERES_loadFile(int folder, const char *name, int32_t flags, int32_t unused, int hook)
{
    (void)unused;
    // The hook index picks one of two loaders, so only 0 and 1 pass. A bad index or a null name is
    // answered like a failed load.
    if (folder < 0 || folder >= FERES_PATHS || hook < 0 || hook > 1 || !name)
        return nullptr;
    char fullname[2 * PATH_SIZE];
    // Folder and name are joined without a separator, so the stored path must bring its own. The
    // 512 bytes hold a full 255-character path and 256 characters of name; a longer name is cut.
    std::snprintf(fullname, sizeof fullname, "%s%s", g_feres.paths[folder], name);
    auto load = g_feres.filehooks.loadfile[hook];
    // Without a registered loader the load fails with null.
    return load ? load(fullname, heapFlags(flags)) : nullptr;
}
