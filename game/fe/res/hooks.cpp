// The hook table: every file the front end reads goes through it, so the
// shell can put the install layer (CRC trailers, the install folder) behind
// the same calls the engine's plain file functions answer by default.
#include "game/fe/res/feres.h"

#include "engine/file/file.h"
#include "engine/file/fileload.h"
#include "engine/file/loadpack.h"
#include "game/fe/res/resinternal.h"

#include <cstdio>

namespace {

// Keeps one table of function pointers for file access and sends the front end's loads, size
// queries and existence tests through it. The setters store the shell's functions,
// FERES_installDefaultHooks fills certain empty slots with engine functions, and the calls below
// join a folder and a name before they use a slot. An empty slot gives a failure value instead of
// a call.
constexpr int32_t PATH_ROOM = 512;

FrontEndHooks g_hooks;

int32_t loadat(const char *name, void *buffer, int32_t size)
{
    return FILE_tryloadat(name, buffer, size) ? 1 : 0;
}

// The unpacking loader reports success by a positive value, which becomes 1 here so that both
// "into" hooks answer alike.
int32_t loadpackat(const char *name, void *buffer, int32_t size)
{
    return FILE_tryloadpackat(name, buffer, size) > 0 ? 1 : 0;
}

int32_t filesize(const char *name)
{
    return (int32_t)FILE_trysize(name);
}

} // namespace

// Fills only empty slots, so hooks set earlier survive and a second call changes nothing. The
// general and asynchronous hooks get no default.
void FERES_installDefaultHooks()
{
    if (!g_hooks.load[0])
        g_hooks.load[0] = FILE_tryload;
    if (!g_hooks.load[1])
        g_hooks.load[1] = FILE_tryloadpack;
    if (!g_hooks.loadinto[0])
        g_hooks.loadinto[0] = loadat;
    if (!g_hooks.loadinto[1])
        g_hooks.loadinto[1] = loadpackat;
    if (!g_hooks.exists)
        g_hooks.exists = FILE_exists;
    if (!g_hooks.size)
        g_hooks.size = filesize;
}

void FERES_setLoadHook(int n, FeLoadHook hook)
{
    if (n == 0 || n == 1)
        g_hooks.load[n] = hook;
}

void FERES_setLoadIntoHook(int n, FeLoadIntoHook hook)
{
    if (n == 0 || n == 1)
        g_hooks.loadinto[n] = hook;
}

void FERES_setExistsHook(FeExistsHook hook)
{
    g_hooks.exists = hook;
}

void FERES_setSizeHook(FeSizeHook hook)
{
    g_hooks.size = hook;
}

void FERES_setAsyncReadHook(FeAsyncReadHook hook)
{
    g_hooks.asyncread = hook;
}

void FERES_setAsyncCancelHook(FeAsyncCancelHook hook)
{
    g_hooks.asynccancel = hook;
}

const FrontEndHooks *FERES_hooks()
{
    return &g_hooks;
}

int32_t FERES_cancelAsync(int32_t handle)
{
    return g_hooks.asynccancel ? g_hooks.asynccancel(handle) : -1;
}

void FERES_setHook(int n, FeHook hook)
{
    if (n >= 0 && n < FERES_GENERALHOOKS)
        g_hooks.general[n] = hook;
}

void FERES_callHook(int n)
{
    if (n >= 0 && n < FERES_GENERALHOOKS && g_hooks.general[n])
        g_hooks.general[n]();
}

// Adds no separator, so the folder string must end with its own. snprintf returns the full length
// it wanted: with a size of 512, 511 characters fit beside the closing NUL and 512 are refused.
int32_t FERES_joinPath(int folder, const char *name, char *out, int32_t size)
{
    if (folder < 0 || folder >= FERES_PATHS || !name)
        return 0;
    int written = std::snprintf(out, (size_t)size, "%s%s", FERES_getPath(folder), name);
    return written >= 0 && written < size ? 1 : 0;
}

void *FERES_loadFile(int folder, const char *name, int32_t flags, int32_t unused, int hook)
{
    (void)unused;
    char full[PATH_ROOM];
    // The hook number is checked before it indexes the table.
    if ((hook != FERES_PLAIN && hook != FERES_UNPACK) || !g_hooks.load[hook] ||
        !FERES_joinPath(folder, name, full, PATH_ROOM))
        return nullptr;
    return g_hooks.load[hook](full, FERES_heapFlags(flags));
}

int32_t FERES_fileSize(int folder, const char *name)
{
    char full[PATH_ROOM];
    if (!g_hooks.size || !FERES_joinPath(folder, name, full, PATH_ROOM))
        return 0;
    return g_hooks.size(full);
}

// Gives 0 for a missing hook or an overlong name as well as for an absent file;
// FERES_loadGroupPackage then falls back to the neutral package.
int32_t FERES_fileExists(int folder, const char *name)
{
    char full[PATH_ROOM];
    if (!g_hooks.exists || !FERES_joinPath(folder, name, full, PATH_ROOM))
        return 0;
    return g_hooks.exists(full);
}
