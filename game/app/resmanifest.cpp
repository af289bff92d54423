// The resource manifest: the current manifest, loading and unloading its
// records by kind, groups, renaming, and the checked relocation list.
#include "game/app/resmanifest.h"

#include "engine/debug/abort.h"
#include "engine/file/big.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/app/appmessage.h"
#include "game/app/apptext.h"
#include "game/app/install.h"
#include "game/app/installfile.h"
#include "game/app/resmanifest_table.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps one current manifest and turns record numbers into data in memory. A load looks up the
// record, builds its file name from its kind, reads, maps or opens the file (or finds an entry
// inside an archive already in memory) and stores the result in the record, where RES_data and
// RES_unload later find it. The numbered calls all work on g_res.current, so RES_init or
// RES_setmanifest must come first. The records and directories here are writable copies of the
// built-in tables, because names and paths are changed in place.
struct ManifestState {
    ResManifest *current;
    ResManifest builtin;
    ResRecord records[RES_BUILTINRECORDS];
    ResDirectory directories[RES_BUILTINDIRECTORIES];
};
ManifestState g_res;

// The common bounds check for record numbers. A bad number, or no current manifest, is reported
// under the caller's name and gives null. The pointer leads into the current manifest's own array,
// so changes made through it are seen by later loads.
ResRecord *record(int32_t n, const char *caller)
{
    ResManifest *m = g_res.current;
    if (!m || n < 0 || n >= m->count) {
        DBG_fail(__FILE__, __LINE__, "%s - invalid resource record %d\n", caller, n);
        return nullptr;
    }
    return &m->records[n];
}

// Only for kinds 0 and 1. In a kind 3 record the same field is a record number: record 37 holds
// 36, which means the archive "sideline.big" and not a directory.
const ResDirectory *directoryof(const ResRecord &r)
{
    ResManifest *m = g_res.current;
    return r.directory >= 0 && r.directory < m->directorycount ? &m->directories[r.directory] : nullptr;
}

// Three tests, since each way of holding a record sets different fields: a file read whole sets
// data and owned, a mapped view or an archive entry sets data only, and a kept-open file sets
// filehandle only. A filehandle of 0 means none is open.
bool isloaded(const ResRecord &r) { return r.data || r.owned || r.filehandle; }

// The name a record's file goes by: "directory\name" for kinds 0 and 1, the
// name as given ("!name") for kind 2, and for kind 3 that of its archive.
bool filename(int32_t n, char *out, int32_t depth = 0)
{
    // Nothing is checked here: callers pass n through record() first, and the recursive case below
    // tests the archive's number before it goes on.
    ResManifest *m = g_res.current;
    const ResRecord &r = m->records[n];
    if (!r.name[0])
        return false;
    switch (r.kind) {
    case RES_FILE:
    case RES_HANDLE: {
        const ResDirectory *d = directoryof(r);
        // snprintf returns the length the full text needs, so a result of INSTALL_PATHSIZE or more
        // means it was cut and the name is refused. Record 7 with directory 3 gives
        // "data\enviro\ball.rav".
        return d && std::snprintf(out, INSTALL_PATHSIZE, "%s\\%s", d->path, r.name) < INSTALL_PATHSIZE;
    }
    case RES_ASGIVEN:
        // The directory field plays no part here; records 101 to 110 carry a 5 in it that is not
        // read.
        return std::snprintf(out, INSTALL_PATHSIZE, "!%s", r.name) < INSTALL_PATHSIZE;
    case RES_ENTRY:
        // Follows the archive link, so record 37 gives the file name of record 36. The depth limit
        // ends a chain of kind 3 records that leads back into itself, which the test against n
        // alone catches only when a record names itself.
        return depth < 4 && r.directory >= 0 && r.directory < m->count && r.directory != n &&
               filename(r.directory, out, depth + 1);
    default:
        return false;
    }
}

// Sets data and owned to the same block. They part when relocation moves data on by 4 bytes; owned
// keeps the address that must be freed. Only the low 16 flag bits go to the file loader, such as
// the 0x10 of the texture records.
void *loadwhole(ResRecord *r, const char *name)
{
    int32_t size = 0;
    void *data = INSTALL_loadfile(name, nullptr, 0, (int32_t)(r->flags & RES_ALLOCMASK), 0, 1, &size);
    r->data = r->owned = data;
    r->size = data ? (uint32_t)size : 0;
    return data;
}

// Finds the entry inside its archive's block and copies nothing. The archive record must already
// be loaded, as it is not loaded from here, and the entry's pointer is good only as long as the
// archive stays loaded. owned stays null, so unloading an entry leaves the archive's block alone.
void *loadentry(ResRecord *r, int32_t n)
{
    ResManifest *m = g_res.current;
    if (r->directory < 0 || r->directory >= m->count || r->directory == n)
        return nullptr;
    const ResRecord &parent = m->records[r->directory];
    if (!parent.data)
        return nullptr;
    uint32_t offset = 0, size = 0;
    if (!BIG_findentry(parent.data, parent.size, parent.size, r->name, 0, &offset, &size))
        return nullptr;
    r->data = static_cast<uint8_t *>(parent.data) + offset;
    r->size = size;
    return r->data;
}

} // namespace

// Running it again brings back the built-in names and paths. The copies wipe every pointer without
// freeing, so loaded records should go through RES_unloadall first.
void RES_init()
{
    std::memcpy(g_res.records, RES_builtinrecords, sizeof g_res.records);
    std::memcpy(g_res.directories, RES_builtindirectories, sizeof g_res.directories);
    g_res.builtin = {RES_BUILTINRECORDS, g_res.records, 0, g_res.directories, RES_BUILTINDIRECTORIES};
    RES_setmanifest(&g_res.builtin);
}

// Frees nothing, neither from the old manifest nor from the new one: the run-time fields are
// simply overwritten. Names, kinds, flags, groups and directories are kept. Null is accepted and
// leaves no current manifest.
void RES_setmanifest(ResManifest *manifest)
{
    g_res.current = manifest;
    for (int32_t i = 0; manifest && i < manifest->count; i++) {
        ResRecord &r = manifest->records[i];
        r.data = r.owned = nullptr;
        r.filehandle = 0;
        r.mapping = {nullptr, -1, 0};
        r.size = 0;
    }
}

// Goes in rising order, so archive 36 is released before its entries 37 to 49. That order works
// because unloading an entry looks only at its own record and never reads the archive's data.
void RES_unloadall()
{
    ResManifest *m = g_res.current;
    // Kept-open handles have no data but still are loaded.
    for (int32_t i = 0; m && i < m->count; i++) {
        if (isloaded(m->records[i]))
            RES_unload(i);
    }
    g_res.current = nullptr;
}

// Takes effect at the next load of the records that use directory n; data already in memory stays
// as it is. The length test leaves room for the terminator, so the copy below fits.
int32_t RES_setdirectory(int32_t n, const char *path)
{
    ResManifest *m = g_res.current;
    if (!m || n < 0 || n >= m->directorycount || !path || std::strlen(path) >= (size_t)RES_PATHSIZE)
        return 0;
    std::strcpy(m->directories[n].path, path);
    return 1;
}

int32_t RES_setname(int32_t n, const char *name)
{
    ResRecord *r = record(n, "RES_setname");
    if (!r || (name && std::strlen(name) >= (size_t)RES_NAMESIZE))
        return 0;
    // An empty name makes the record a blank slot: RES_loadex returns null for it and RES_exists
    // returns 0.
    std::strcpy(r->name, name ? name : "");
    return 1;
}

void *RES_load(int32_t n) { return RES_loadex(n, 1); }

void *RES_loadnomap(int32_t n) { return RES_loadex(n, 0); }

void *RES_loadex(int32_t n, int32_t)
{
    ResRecord *r = record(n, "RES_loadex");
    // A blank name returns before the unload below, so a record renamed to "" while loaded keeps
    // its old data until RES_unload is called.
    if (!r || !r->name[0])
        return nullptr;
    // A record loaded again gives back its old block, mapping or handle first.
    if (isloaded(*r))
        RES_unload(n);
    // Cleared before the load, so that whatever fails below leaves the record reading as not
    // loaded.
    r->data = r->owned = nullptr;
    r->filehandle = 0;
    r->size = 0;
    char name[INSTALL_PATHSIZE];
    void *data = nullptr;
    switch (r->kind) {
    case RES_FILE:
        if (!filename(n, name))
            return nullptr;
        if (r->flags & RES_MAP) {
            // owned stays null for a mapped file; the mapping handles are what release it.
            data = r->data = RES_mapfile(name, r->flags, &r->mapping);
            r->size = data ? (uint32_t)r->mapping.length : 0;
        } else {
            data = loadwhole(r, name);
        }
        break;
    case RES_HANDLE:
        // For this kind the low flag bits are the mode to open with, such as FILEOPEN_READ in
        // record 100, and not allocation flags.
        if (filename(n, name))
            r->filehandle = INSTALL_openfile(name, r->flags & RES_ALLOCMASK);
        // Null even when the open succeeds, as there is no data to return. Callers tell success by
        // a nonzero filehandle in the record.
        return nullptr;
    case RES_ASGIVEN:
        if (filename(n, name))
            data = loadwhole(r, name);
        break;
    case RES_ENTRY:
        data = loadentry(r, n);
        break;
    default:
        return nullptr;
    }
    // Relocation steps data over the block's first word and takes 4 from size, so data + size
    // still marks the block's end: a 100-byte file ends with data at byte 4 and size 96. A block
    // that fails the check is released at once and the caller gets null.
    if (data && (r->flags & RES_RELOCATE)) {
        data = RES_relocate(data, r->size);
        if (data) {
            r->data = data;
            r->size -= 4;
        } else {
            RES_unload(n);
        }
    }
    return data;
}

// Makes no test for a loaded record, and RES_unloadgroup passes unloaded ones too, so the release
// calls below also meet handle 0 and a null block. An archive entry always arrives at MEM_free
// with a null owned.
void RES_unload(int32_t n)
{
    ResRecord *r = record(n, "RES_unload");
    if (!r)
        return;
    // The way to release is chosen from kind and flags, not from how the data was obtained, so
    // neither may be changed while a record is loaded.
    if (r->kind == RES_HANDLE) {
        INSTALL_closefile(r->filehandle);
        r->filehandle = 0;
    } else if (r->flags & RES_MAP) {
        RES_unmapfile(r->data, &r->mapping);
    } else {
        MEM_free(r->owned);
    }
    r->data = r->owned = nullptr;
    r->size = 0;
}

// Rising order matters: an archive must have a lower number than its entries in the same group, as
// 36 has before 37 to 49. Across groups the caller sets the order. Entries 88 to 96 are in group 2
// but their archive 87 is in group 1, so group 1 has to be loaded first. Failures are not reported
// here; such a record is left with null data.
void RES_loadgroup(int32_t group)
{
    ResManifest *m = g_res.current;
    for (int32_t i = 0; m && i < m->count; i++) {
        if (m->records[i].group == group)
            RES_loadex(i, 1);
    }
}

// Unloading group 1 also takes away the archives that group 2 entries point into (87 and 111), so
// those entries must not be used afterwards.
void RES_unloadgroup(int32_t group)
{
    ResManifest *m = g_res.current;
    for (int32_t i = 0; m && i < m->count; i++) {
        if (m->records[i].group == group)
            RES_unload(i);
    }
}

// Null for a record that is not loaded, and also for a kept-open one, which has a filehandle
// instead of data.
void *RES_data(int32_t n)
{
    ResRecord *r = record(n, "RES_data");
    return r ? r->data : nullptr;
}

ResRecord *RES_record(int32_t n) { return record(n, "RES_record"); }

ResDirectory *RES_directory(int32_t n)
{
    ResManifest *m = g_res.current;
    if (!m || n < 0 || n >= m->directorycount) {
        DBG_fail(__FILE__, __LINE__, "RES_directory - invalid directory %d\n", n);
        return nullptr;
    }
    return &m->directories[n];
}

int32_t RES_exists(int32_t n)
{
    char name[INSTALL_PATHSIZE];
    // The order of the tests matters, as filename indexes the records without a check of its own.
    // For an archive entry this asks only about the archive's file, not whether the entry is in
    // it.
    return record(n, "RES_exists") && filename(n, name) && INSTALL_fileexists(name) ? 1 : 0;
}

void *RES_relocate(void *block, uint32_t size)
{
    auto *bytes = static_cast<uint8_t *>(block);
    // Eight bytes is the smallest valid block: a first word of 4, then at offset 4 the zero that
    // ends an empty list.
    if (!bytes || size < 8)
        return nullptr;
    uint32_t list = MEM_getle(bytes, 4);
    for (uint32_t at = list;; at += 4) {
        // Tested before each read, so a list without its closing zero stops at the block's end.
        // Subtracting from size, instead of adding to the offset, keeps a huge offset from
        // wrapping round; size - 4 cannot wrap since size is at least 8.
        if (at < 4 || at > size - 4)
            return nullptr;
        uint32_t word = MEM_getle(bytes + at, 4);
        if (!word)
            break;
        // The listed word must lie wholly inside the block and after the first word. The offset it
        // holds may equal size, which names the end of the block.
        if (word < 4 || word > size - 4 || MEM_getle(bytes + word, 4) > size)
            return nullptr;
    }
    return bytes + 4;
}

// data is the block's start plus 4, so 4 is taken off again: offset 16 gives block + 16, which is
// data + 12. The offset is not checked here; RES_relocate has checked only the words on its list.
void *RES_resolve(void *data, uint32_t offset) { return static_cast<uint8_t *>(data) - 4 + offset; }

void *RES_mapfile(const char *name, uint32_t flags, MapFileHandles *handles)
{
    char fullname[INSTALL_PATHSIZE];
    void *view = nullptr;
    *handles = {nullptr, -1, 0};
    // The handles were reset above, so a path that cannot be built leaves no stale view or file in
    // them.
    if (!INSTALL_makepath(fullname, name))
        return nullptr;
    int result = MAPFILE_open(fullname, !(flags & RES_READONLY), &view, handles);
    if (result == MAPFILE_NOVIEW)
        APP_messagebox(nullptr, APP_messagetext(APP_MSG_MEMORY, -1), APP_OK, APP_ENDALWAYS);
    // Only a result of 1 counts as a view; all other results give null.
    return result == 1 ? view : nullptr;
}

// The view is not needed: for a relocated record it would be 4 bytes past the real start, while
// the handles still describe the mapping itself.
void RES_unmapfile(void *, MapFileHandles *handles) { MAPFILE_close(handles); }
