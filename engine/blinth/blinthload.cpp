// The driver slots and the active entry table, loading and freeing driver
// libraries (by path: relative names are looked up below the install folder,
// never along the system's library path), and the entry wrappers.
#include "engine/blinth/blinth.h"

#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/sys/library.h"
#include "engine/sys/sys.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps one working table of driver entries that the wrappers call through, and eight slots
// holding saved copies of it. Opening a library fills the working table by symbol name, checks it,
// tells the driver it is loaded and then saves the table to the current slot. Closing frees the
// library and takes the replacement entries from slot 0. A change to the working table reaches a
// slot only through a save, and selecting a slot overwrites whatever was not saved.
constexpr const char *SITE = "pc\\set3d";
// The name as given, with ".so" or the retry's "z" added, must fit here.
constexpr size_t NAME_SIZE = 1024;
// The library load failure names this DirectX version (what the drivers here stand in for).
constexpr int32_t DIRECTX_VERSION = 7;
// Words copied between slots and the active table: all but 0 (the module) and 18.
constexpr int32_t WORD_NOCOPY = 18;
constexpr int32_t WORD_SETSTATE = 21, WORD_GETSTATE = 24, WORD_TFREE = 8;

// The module handle has its own field, so word[0] stays unused and the array index equals the
// entry's word number.
struct Slot {
    void *module = nullptr;
    BlinthProc word[BLINTH_WORDS] = {};
};

// The name and the 3dfx flag exist once for the host, not per slot, so switching tables leaves
// them describing the last successful open.
struct Host {
    Slot slots[BLINTH_TABLES];
    Slot active;
    int32_t current = 0;
    int32_t is3dfx = 0;
    int32_t exitregistered = 0;
    char lastname[NAME_SIZE] = "";
};
Host g_host;

// The stand-ins for the two optional entries the host calls.
intptr_t nogetstate(int32_t)
{
    return 0;
}

int32_t notfree(int32_t)
{
    return 0;
}

// Slot numbers out of range fall back to 0 instead of failing: -1 and 8 both give 0, 7 stays 7.
int32_t tablenumber(int32_t n)
{
    return n < 0 || n >= BLINTH_TABLES ? 0 : n;
}

// The cast is unchecked: Form must be the signature the driver exports for that word, and word
// must lie within the table. The result is null when the entry is missing.
template <typename Form>
Form entry(int32_t word)
{
    return reinterpret_cast<Form>(g_host.active.word[word]);
}

// out := name + suffix, or false when it does not fit.
bool compose(char *out, const char *name, const char *suffix)
{
    // snprintf returns the length the full text needs, so a result of 1024 or more means it was
    // cut. A name of 1023 characters fits with an empty suffix but not with "z" added.
    int n = std::snprintf(out, NAME_SIZE, "%s%s", name, suffix);
    return n >= 0 && (size_t)n < NAME_SIZE;
}

// Rebuilds the whole active table from one library, dropping the handle and any replaced entries
// it held, so the caller must deal with an earlier library first.
void resolve(void *module)
{
    Slot &a = g_host.active;
    a.module = module;
    // Clearing first keeps an entry of the previous driver from surviving in a word the entry list
    // does not fill.
    for (BlinthProc &w : a.word)
        w = nullptr;
#define BLINTH_RESOLVE(index, name, form, required) a.word[index] = reinterpret_cast<BlinthProc>(SYS_librarysymbol(module, #name));
    BLINTH_ENTRIES(BLINTH_RESOLVE)
#undef BLINTH_RESOLVE
    a.word[22] = a.word[23] = a.word[WORD_SETSTATE];
    // Words 22, 23, 25 and 26 are copies taken at this moment; replacing word 21 or 24 later does
    // not change them.
    a.word[25] = a.word[26] = a.word[WORD_GETSTATE];
}

// Optional entries may be null here; one missing required entry makes the result false.
bool complete()
{
    bool ok = true;
#define BLINTH_CHECK(index, name, form, required) ok = ok && (!(required) || g_host.active.word[index]);
    BLINTH_ENTRIES(BLINTH_CHECK)
#undef BLINTH_CHECK
    return ok;
}

void loadfailed(const char *name)
{
    // errno is taken first because the calls below may change it before it is reported.
    int code = errno;
    if (const char *why = dlerror())
        PRINT_printf(PRINT_GRAPHICS, "BLINTH_opendll - %s\n", why);
    DBG_fail(SITE, __LINE__,
             "BLINTH_opendll - LOADLIBRARY FAILED ON \"%s\".\nGETLASTERROR CODE IS %d.  CHECK THIS DLL IS "
             "INSTALLED.\nDIRECT X VERSION IS %d\n",
             name, code, DIRECTX_VERSION);
}

void closeatexit()
{
    BLINTH_closedll();
}

} // namespace

// The old driver is closed before the new name is looked at, so a null or empty name, or a failed
// load, still ends with the old one gone. With BLINTH_DRIVERNAME set to "b", the name "a" opens
// "b" while "!a" opens "a". A variable that is set but empty counts as given and leads to 0.
int32_t BLINTH_setdriver(const char *name)
{
    BLINTH_closedll();
    if (!name)
        return 1;
    if (name[0] == '!')
        name++;
    else if (const char *given = std::getenv("BLINTH_DRIVERNAME"))
        name = given;
    if (!name[0])
        return 0;
    // Closing has just selected table 0, so the load goes to slot 1 each time, which keeps slot 0
    // empty as the source for the next close.
    if (g_host.current == 0) {
        g_host.current = 1;
        // The exit handler is registered once however often drivers change; it closes whichever
        // library is active at that time.
        if (!g_host.exitregistered) {
            g_host.exitregistered = 1;
            SYS_atexit(closeatexit);
        }
    }
    return BLINTH_opendll(name);
}

// Does not close a library that is already active, since resolving overwrites its handle;
// BLINTH_setdriver closes it beforehand. The active table is filled before the checks, so a
// rejected library has to be cleared out of it again.
int32_t BLINTH_opendll(const char *name)
{
    if (!name) {
        DBG_fail(SITE, __LINE__, "BLINTH_opendll - NO LIBRARY SPECIFIED.\n");
        return 0;
    }
    char copy[NAME_SIZE], retry[NAME_SIZE];
    if (!compose(copy, name, "")) {
        DBG_fail(SITE, __LINE__, "BLINTH_opendll - LIBRARY NAME TOO LONG.\n");
        return 0;
    }
    // Drops any older loader message and error code, so that a failure report speaks of this
    // attempt.
    dlerror();
    errno = 0;
    void *module = SYS_openlibrary(copy);
    // A second try with "z" appended: "abc" is followed by "abcz". It is skipped when the longer
    // name would not fit.
    if (!module && compose(retry, copy, "z"))
        module = SYS_openlibrary(retry);
    if (!module) {
        loadfailed(copy);
        return 0;
    }
    resolve(module);
    // The driver is asked about itself only after all required entries were found; an incomplete
    // library is rejected without being called.
    const BlinthDriverInfo *info = complete() ? entry<BlinthAboutFn>(1)() : nullptr;
    // A library built against another form of the interface would read our
    // records wrongly: it is no driver of ours.
    if (!info || info->apiversion != BLINTH_APIVERSION) {
        SYS_closelibrary(module);
        resolve(nullptr);
        DBG_fail(SITE, __LINE__, "BLINTH_opendll - not a BLINTH DLL");
        return 0;
    }
    Slot &a = g_host.active;
    if (!a.word[WORD_GETSTATE])
        a.word[WORD_GETSTATE] = reinterpret_cast<BlinthProc>(nogetstate);
    if (!a.word[WORD_TFREE])
        a.word[WORD_TFREE] = reinterpret_cast<BlinthProc>(notfree);
    g_host.is3dfx = 0;
    // Stores the name without the retry's "z", and only on success, so a failed open leaves the
    // earlier name in place.
    std::snprintf(g_host.lastname, sizeof g_host.lastname, "%s", copy);
    BLINTH_setstate(BLINTH_STATE_LOADED, 107);
    BLINTH_savetable(g_host.current);
    // The record is fetched again after the driver has been told it is loaded, and only this
    // answer decides the 3dfx flag. Exactly four bytes are compared, so the code needs no
    // terminating zero.
    info = BLINTH_about();
    if (info && (std::memcmp(info->code, "3DFX", 4) == 0 || std::memcmp(info->code, "3DF2", 4) == 0))
        g_host.is3dfx = 1;
    return 1;
}

void BLINTH_closedll()
{
    // The slot number must be remembered here, because selecting table 0 below resets the current
    // one.
    int32_t current = g_host.current;
    if (g_host.active.module)
        SYS_closelibrary(g_host.active.module);
    g_host.active.module = nullptr;
    // Slot 0 supplies the empty table that is then written over the closed driver's slot, so this
    // clears anything only while slot 0 itself is empty. Afterwards table 0 is the current one.
    BLINTH_selecttable(0);
    BLINTH_savetable(current);
}

void BLINTH_selecttable(int32_t n)
{
    n = tablenumber(n);
    g_host.current = n;
    const Slot &from = g_host.slots[n];
    g_host.active.module = from.module;
    // Word 18 keeps its active value whichever slot is chosen. Index 0 is skipped because the
    // module was copied through its own field.
    for (int32_t w = 1; w < BLINTH_WORDS; w++) {
        if (w != WORD_NOCOPY)
            g_host.active.word[w] = from.word[w];
    }
}

// Copies without changing the current table number, so a later close still empties the current
// slot and not the one saved to here.
void BLINTH_savetable(int32_t n)
{
    Slot &to = g_host.slots[tablenumber(n)];
    to.module = g_host.active.module;
    for (int32_t w = 1; w < BLINTH_WORDS; w++) {
        if (w != WORD_NOCOPY)
            to.word[w] = g_host.active.word[w];
    }
}

int32_t BLINTH_currenttable()
{
    return g_host.current;
}

int32_t BLINTH_tablecount()
{
    return BLINTH_TABLES;
}

int32_t BLINTH_fileversion(uint32_t out[2], const char *)
{
    out[0] = out[1] = 0;
    return 0;
}

// Looks at the module handle and not at the words, so entries put in by BLINTH_replaceentry do not
// count as a driver.
int32_t BLINTH_isloaded()
{
    return g_host.active.module ? 1 : 0;
}

const char *BLINTH_lastname()
{
    return g_host.lastname;
}

int32_t BLINTH_is3dfx()
{
    return g_host.is3dfx;
}

BlinthProc BLINTH_activeentry(int32_t word)
{
    return word > 0 && word < BLINTH_WORDS ? g_host.active.word[word] : nullptr;
}

// Changes the active table alone: the replacement lasts until a table is selected or a library
// opened, unless it is saved to a slot. A null replacement makes the matching wrapper answer 0. A
// null result can mean a bad word number or an entry that was empty.
BlinthProc BLINTH_replaceentry(int32_t word, BlinthProc with)
{
    if (word <= 0 || word >= BLINTH_WORDS)
        return nullptr;
    BlinthProc old = g_host.active.word[word];
    g_host.active.word[word] = with;
    return old;
}

// The wrappers: one per entry, 0 when the active table has none.
#define BLINTH_CALL(word, form, ...)                                                                          \
    do {                                                                                                      \
        form fn = entry<form>(word);                                                                          \
        return fn ? fn(__VA_ARGS__) : 0;                                                                      \
    } while (0)

const BlinthDriverInfo *BLINTH_about()
{
    BlinthAboutFn fn = entry<BlinthAboutFn>(1);
    return fn ? fn() : nullptr;
}
// The number in each wrapper must match the entry's index in the driver interface. Words 12 to 14,
// 18, 22, 23, 25, 26, 43 and 44 have no wrapper and are reached through BLINTH_activeentry.
int32_t BLINTH_is() { BLINTH_CALL(2, BlinthVoidFn); }
int32_t BLINTH_init() { BLINTH_CALL(3, BlinthVoidFn); }
int32_t BLINTH_restore() { BLINTH_CALL(4, BlinthVoidFn); }
int32_t BLINTH_selectdisplay(int32_t display) { BLINTH_CALL(5, BlinthIntFn, display); }
int32_t BLINTH_setvideomode(int32_t mode, int32_t pages, int32_t zbuffer)
{
    BLINTH_CALL(6, BlinthSetvideomodeFn, mode, pages, zbuffer);
}
int32_t BLINTH_talloc(int32_t width, int32_t height, int32_t type, int32_t cluttype, int32_t mips)
{
    BLINTH_CALL(7, BlinthTallocFn, width, height, type, cluttype, mips);
}
int32_t BLINTH_tfree(int32_t handle) { BLINTH_CALL(WORD_TFREE, BlinthIntFn, handle); }
int32_t BLINTH_tupdate(int32_t handle, const void *pixels, const void *clut)
{
    BLINTH_CALL(9, BlinthTupdateFn, handle, pixels, clut);
}
int32_t BLINTH_treset() { BLINTH_CALL(10, BlinthVoidFn); }
int32_t BLINTH_window(int32_t id) { BLINTH_CALL(11, BlinthIntFn, id); }
int32_t BLINTH_clearwindow() { BLINTH_CALL(15, BlinthVoidFn); }
int32_t BLINTH_flushwindow() { BLINTH_CALL(16, BlinthVoidFn); }
int32_t BLINTH_pageflip() { BLINTH_CALL(17, BlinthVoidFn); }
int32_t BLINTH_sync(int32_t value) { BLINTH_CALL(19, BlinthIntFn, value); }
int32_t BLINTH_clip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    BLINTH_CALL(20, BlinthClipFn, left, top, right, bottom);
}
int32_t BLINTH_setstate(int32_t code, intptr_t value) { BLINTH_CALL(WORD_SETSTATE, BlinthSetstateFn, code, value); }
intptr_t BLINTH_getstate(int32_t code) { BLINTH_CALL(WORD_GETSTATE, BlinthGetstateFn, code); }
int32_t BLINTH_settexture(int32_t handle) { BLINTH_CALL(27, BlinthIntFn, handle); }
// Null means either that the driver has no such entry or that the driver itself returned null, so
// callers must test it before use.
BlinthLockInfo *BLINTH_lockwindow()
{
    BlinthLockFn fn = entry<BlinthLockFn>(28);
    return fn ? fn() : nullptr;
}
int32_t BLINTH_unlockwindow(BlinthLockInfo *lock) { BLINTH_CALL(29, BlinthUnlockFn, lock); }
int32_t BLINTH_readrect(int32_t x, int32_t y, int32_t width, int32_t height, void *out)
{
    BLINTH_CALL(30, BlinthReadrectFn, x, y, width, height, out);
}
int32_t BLINTH_writerect(int32_t x, int32_t y, int32_t width, int32_t height, const void *in)
{
    BLINTH_CALL(31, BlinthWriterectFn, x, y, width, height, in);
}
int32_t BLINTH_drawquad(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c, const BlinthVertex *d)
{
    BLINTH_CALL(32, BlinthQuadFn, a, b, c, d);
}
// The mesh wrappers pass the index pointer on untyped; the width of its elements is agreed
// separately through the index width state, as the clip pipeline does around its batches.
int32_t BLINTH_drawquadmesh(int32_t n, const BlinthVertex *v, const void *i) { BLINTH_CALL(33, BlinthMeshFn, n, v, i); }
int32_t BLINTH_drawtri(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c)
{
    BLINTH_CALL(34, BlinthTriFn, a, b, c);
}
int32_t BLINTH_drawtrimesh(int32_t n, const BlinthVertex *v, const void *i) { BLINTH_CALL(35, BlinthMeshFn, n, v, i); }
int32_t BLINTH_drawtristrip(int32_t n, const BlinthVertex *v, const void *i) { BLINTH_CALL(36, BlinthMeshFn, n, v, i); }
int32_t BLINTH_drawtrifan(int32_t n, const BlinthVertex *v, const void *i) { BLINTH_CALL(37, BlinthMeshFn, n, v, i); }
int32_t BLINTH_drawline(const BlinthVertex *a, const BlinthVertex *b) { BLINTH_CALL(38, BlinthLineFn, a, b); }
int32_t BLINTH_drawlinemesh(int32_t n, const BlinthVertex *v, const void *i) { BLINTH_CALL(39, BlinthMeshFn, n, v, i); }
int32_t BLINTH_drawlinestrip(int32_t n, const BlinthVertex *v, const void *i)
{
    BLINTH_CALL(40, BlinthMeshFn, n, v, i);
}
int32_t BLINTH_drawpoint(const BlinthVertex *a) { BLINTH_CALL(41, BlinthPointFn, a); }
int32_t BLINTH_drawpointmesh(int32_t n, const BlinthVertex *v, const void *i)
{
    BLINTH_CALL(42, BlinthMeshFn, n, v, i);
}
