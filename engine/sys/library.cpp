// Run-time libraries opened by path through the host's file name resolver.
#include "engine/sys/library.h"

#include "platform/fs/filedrive.h"
#include "platform/fs/fspath.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

// Opens a shared library in steps that each return null on failure: complete the name, resolve it,
// make it absolute, then load it. The handle returned serves symbol lookups until it is closed.
constexpr size_t NAME_SIZE = 1024 + 8;

bool hasextension(const char *name)
{
    const char *slash = std::strrchr(name, '/');
    const char *back = std::strrchr(name, '\\');
    // Only the part after the last separator of either kind counts, so "mods.d/core" still gets
    // ".so".
    const char *base = slash && (!back || slash > back) ? slash + 1 : back ? back + 1 : name;
    return std::strchr(base, '.') != nullptr;
}

} // namespace

void *SYS_openlibrary(const char *name)
{
    char full[NAME_SIZE];
    int n = std::snprintf(full, sizeof full, "%s%s", name, hasextension(name) ? "" : ".so");
    // snprintf returns the length it needed, so a value at or above the size means a cut-off name.
    if (n < 0 || (size_t)n >= sizeof full)
        return nullptr;
    char resolved[NAME_SIZE * 2];
    if (!FSPATH_resolve(full, resolved, sizeof resolved, 0))
        return nullptr;
    char absolute[NAME_SIZE * 2];
    if (!fullpathname(resolved, absolute, sizeof absolute))
        return nullptr;
    return dlopen(absolute, RTLD_NOW | RTLD_LOCAL);
}

void *SYS_librarysymbol(void *library, const char *name)
{
    return library ? dlsym(library, name) : nullptr;
}

void SYS_closelibrary(void *library)
{
    if (library)
        dlclose(library);
}
