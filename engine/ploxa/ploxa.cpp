// The image library binding. Entries are looked up under their C names;
// the three-argument open cannot share its name with the four-argument one
// and is "PLOXA_open3".
#include "engine/ploxa/ploxa.h"

#include "engine/sys/library.h"

namespace {

// Resolves a dynamic library's functions by name into one table and forwards the engine's calls
// through it. Loading binds the module once, hands over the callbacks and then runs the library's
// init; unloading runs its restore, closes the module and empties the table. The wrappers check
// their table slot on each call, so a missing function yields 0 or does nothing. They all share
// the single g_ploxa record.
constexpr const char *g_names[PLOXA_ENTRIES + 1] = {
    "PLOXA_init",  "PLOXA_restore", "PLOXA_about",       "PLOXA_is",          "PLOXA_open",
    "PLOXA_info",  "PLOXA_read",    "PLOXA_close",       "PLOXA_wopen",       "PLOXA_write",
    "PLOXA_wclose", "PLOXA_gopenstream", "PLOXA_gopen",  "PLOXA_set",         "PLOXA_get",
    "PLOXA_find",  "PLOXA_count",   "PLOXA_freebitmap",  "PLOXA_loadframe",   "PLOXA_installcallbacks",
    "PLOXA_open3", "PLOXAabout",
};

// Each value is both a table index and the position of its name in g_names, so the two lists must
// change together. The last name, at index 21, has no value here and no wrapper calls it.
enum Word : int32_t {
    W_INIT, W_RESTORE, W_ABOUT, W_IS, W_OPEN, W_INFO, W_READ, W_CLOSE, W_WOPEN, W_WRITE, W_WCLOSE,
    W_GOPENSTREAM, W_GOPEN, W_SET, W_GET, W_FIND, W_COUNT, W_FREEBITMAP, W_LOADFRAME, W_INSTALLCALLBACKS,
    W_OPEN3,
};

struct Ploxa {
    PloxaEntryTable table = {};
    void *module = nullptr;
};
Ploxa g_ploxa;

// The library receives this record's address, so static storage keeps it valid after the
// installing call returns.
constexpr PloxaCallbacks g_callbacks = {BUF_open, BUF_create, BUF_close, BUF_read,  BUF_write,
                                        BUF_seek, BUF_size,   BUF_tell,  BUF_alloc, BUF_free};

using Fn0 = intptr_t (*)();
using Fn1 = intptr_t (*)(intptr_t);
using Fn2 = intptr_t (*)(intptr_t, intptr_t);
using Fn3 = intptr_t (*)(intptr_t, intptr_t, intptr_t);
using Fn4 = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t);
using FnV1 = void (*)(intptr_t);

template <typename Fn>
Fn entry(Word w)
{
    return reinterpret_cast<Fn>(g_ploxa.table.word[w]);
}

// The caller picks Fn to match the library's signature, since the table holds untyped pointers. A
// 0 can mean a missing function or the library's own answer.
template <typename Fn, typename... Args>
intptr_t call(Word w, Args... args)
{
    Fn fn = entry<Fn>(w);
    return fn ? fn(args...) : 0;
}

void callvoid(Word w, intptr_t a)
{
    if (FnV1 fn = entry<FnV1>(w))
        fn(a);
}

} // namespace

void *PLOXA_bind(PloxaEntryTable *table)
{
    void *module = SYS_openlibrary("ploxa");
    if (module) {
        // The bound is inclusive to reach the plain export after the 21 entries.
        for (int32_t i = 0; i <= PLOXA_ENTRIES; i++)
            table->word[i] = SYS_librarysymbol(module, g_names[i]);
    }
    return module;
}

intptr_t PLOXA_load()
{
    // A repeated load keeps the bound module but installs the callbacks and runs init again.
    if (!g_ploxa.module)
        g_ploxa.module = PLOXA_bind(&g_ploxa.table);
    if (!g_ploxa.module)
        return 0;
    PLOXA_installcallbacks(&g_callbacks);
    return call<Fn0>(W_INIT);
}

void PLOXA_unload()
{
    if (!g_ploxa.module)
        return;
    // Restore is code inside the module, so it must run before the close. Resetting the record
    // then drops the stale pointers and lets a later load bind afresh.
    call<Fn0>(W_RESTORE);
    SYS_closelibrary(g_ploxa.module);
    g_ploxa = Ploxa();
}

intptr_t PLOXA_about() { return call<Fn0>(W_ABOUT); }
intptr_t PLOXA_is(intptr_t a) { return call<Fn1>(W_IS, a); }

intptr_t PLOXA_open(intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    if (entry<Fn4>(W_OPEN))
        return call<Fn4>(W_OPEN, a, b, c, d);
    return call<Fn3>(W_OPEN3, a, b, c);
}

intptr_t PLOXA_info(intptr_t a, intptr_t b) { return call<Fn2>(W_INFO, a, b); }
intptr_t PLOXA_read(intptr_t a, intptr_t b, intptr_t c, intptr_t d) { return call<Fn4>(W_READ, a, b, c, d); }
intptr_t PLOXA_close(intptr_t a) { return call<Fn1>(W_CLOSE, a); }
intptr_t PLOXA_wopen(intptr_t a, intptr_t b, intptr_t c, intptr_t d) { return call<Fn4>(W_WOPEN, a, b, c, d); }
intptr_t PLOXA_write(intptr_t a, intptr_t b, intptr_t c, intptr_t d) { return call<Fn4>(W_WRITE, a, b, c, d); }
intptr_t PLOXA_wclose(intptr_t a) { return call<Fn1>(W_WCLOSE, a); }
intptr_t PLOXA_gopenstream(intptr_t a, intptr_t b) { return call<Fn2>(W_GOPENSTREAM, a, b); }
intptr_t PLOXA_gopen(intptr_t a, intptr_t b) { return call<Fn2>(W_GOPEN, a, b); }
void PLOXA_set(intptr_t a) { callvoid(W_SET, a); }
intptr_t PLOXA_get() { return call<Fn0>(W_GET); }
intptr_t PLOXA_find(intptr_t a, intptr_t b) { return call<Fn2>(W_FIND, a, b); }
intptr_t PLOXA_count() { return call<Fn0>(W_COUNT); }
void PLOXA_freebitmap(intptr_t a) { callvoid(W_FREEBITMAP, a); }
intptr_t PLOXA_loadframe(intptr_t a, intptr_t b) { return call<Fn2>(W_LOADFRAME, a, b); }

void PLOXA_installcallbacks(const PloxaCallbacks *record)
{
    callvoid(W_INSTALLCALLBACKS, reinterpret_cast<intptr_t>(record));
}
