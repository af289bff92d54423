// Group packages: BIG archives of shape files (and other files) whose shapes
// the texture table knows by entry name and shape name. Slot 0 holds the
// shared package of the stay ("GLOBAL", or "PAUSE" in a match), slot 1 the
// package of the group the last layout asked for.
//
// An archive is checked whole before anything of it is registered, and each
// shape-file entry against its own size, so a damaged package registers no
// shape that points outside it.
#include "game/fe/res/feres.h"

#include "engine/file/big.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shpdir.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/resinternal.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/textid.h"
#include "game/match/settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t PATH_ROOM = 512;
constexpr int32_t SHAPE_NAMESIZE = 5;
constexpr int32_t LANGUAGE_EXTENSIONS = 14;
constexpr const char *EXTENSIONS[LANGUAGE_EXTENSIONS] = {".uka", ".ama", ".fra", ".gea", ".ita", ".spa", ".swa",
                                                        ".dua", ".poa", ".gra", ".hea", ".jap", ".jap", ".uka"};
constexpr const char *NEUTRAL = ".abg";

} // namespace

struct PackageFile {
    PackageFile *link;
    char name[FERES_NAMESIZE];
    uint32_t count;
    char shapes[1][SHAPE_NAMESIZE]; // count rows
};

namespace {

struct GroupPackage {
    char name[FERES_GROUPSIZE];
    void *archive;
    int32_t archivesize;
    PackageFile *files;
};

struct PackageState {
    GroupPackage *slots[2] = {};
    char held[FERES_GROUPSIZE] = {};
    int32_t language = 0;
};
PackageState g_packages;

bool sharedGroup(const char *group)
{
    return BIG_samename(group, "GLOBAL") || BIG_samename(group, "PAUSE");
}

bool shapeSignature(const uint8_t *data, uint32_t size)
{
    return size >= 4 && (std::memcmp(data, "SHPI", 4) == 0 || std::memcmp(data, "SHPP", 4) == 0 ||
                         std::memcmp(data, "SHPS", 4) == 0);
}

const char *extension(int32_t language)
{
    return language >= 0 && language < LANGUAGE_EXTENSIONS ? EXTENSIONS[language] : NEUTRAL;
}

void packageName(const char *group, const char *ext, char *out)
{
    if (FE_isInMatch())
        std::snprintf(out, PATH_ROOM, "%s%s", group, ext);
    else
        std::snprintf(out, PATH_ROOM, "%s\\%s%s", group, group, ext);
}

// One entry's record and its shapes in the texture table; an entry that is
// no sound shape file, or whose name does not fit or holds a folder (no
// lookup by base name could reach it), is left out whole.
void registerEntry(GroupPackage *package, int slot, const char *name, const uint8_t *data, uint32_t size)
{
    if (!shapeSignature(data, size) || std::strlen(name) >= FERES_NAMESIZE || std::strpbrk(name, "\\/"))
        return;
    if (size > INT32_MAX || !SHAPE_checkfile(data, (int32_t)size))
        return;
    int32_t count = SHPDIR_count(data);
    if (count < 0)
        return;
    int32_t bytes = (int32_t)offsetof(PackageFile, shapes) + SHAPE_NAMESIZE * (count > 0 ? count : 1);
    auto *file = static_cast<PackageFile *>(FERES_alloc("FERESFILE", bytes, 0));
    if (!file)
        return;
    std::memset(file, 0, (size_t)bytes);
    std::snprintf(file->name, sizeof file->name, "%s", name);
    file->count = (uint32_t)count;
    for (int32_t n = 0; n < count; n++) {
        char shape[SHAPE_NAMESIZE];
        FERES_shapeName(data, n, shape);
        if (!shape[0])
            continue;
        std::memcpy(file->shapes[n], shape, SHAPE_NAMESIZE);
        TEX_add(name, TEXT_toId(shape), (uint32_t)slot);
    }
    file->link = package->files;
    package->files = file;
}

void registerArchive(GroupPackage *package, int slot)
{
    const uint8_t *archive = static_cast<const uint8_t *>(package->archive);
    size_t size = (size_t)package->archivesize;
    if (BIG_check(archive, size, size) != 0) {
        // A damaged archive is no package: nothing of it is used.
        FERES_free(package->archive);
        package->archive = nullptr;
        package->archivesize = 0;
        return;
    }
    size_t at = 0;
    uint32_t offset = 0, length = 0;
    const char *name = nullptr;
    while (BIG_nextentry(archive, size, size, &at, &offset, &length, &name) == 1)
        registerEntry(package, slot, name, archive + offset, length);
}

} // namespace

void FERES_freePackageSlot(int slot)
{
    GroupPackage *package = g_packages.slots[slot];
    if (!package)
        return;
    // Entries of this package may be the remembered file of the table's
    // pending loads, and its shapes' entries point into it.
    TEX_forgetPending();
    TEX_releaseClass((uint32_t)slot);
    for (PackageFile *file = package->files; file;) {
        PackageFile *next = file->link;
        FERES_free(file);
        file = next;
    }
    FERES_free(package->archive);
    FERES_free(package);
    g_packages.slots[slot] = nullptr;
    if (slot == FERES_GROUPSLOT)
        g_packages.held[0] = 0;
}

void FERES_loadGroupPackage(const char *group)
{
    if (!group || !group[0])
        return;
    int slot = sharedGroup(group) ? FERES_SHAREDSLOT : FERES_GROUPSLOT;
    FERES_freePackageSlot(slot);
    auto *package = static_cast<GroupPackage *>(FERES_alloc("FERESPATH", sizeof(GroupPackage), MEM_HIGH));
    if (!package)
        return;
    std::memset(package, 0, sizeof *package);
    std::snprintf(package->name, sizeof package->name, "%s", group);
    g_packages.slots[slot] = package;
    if (slot == FERES_GROUPSLOT) {
        std::snprintf(g_packages.held, sizeof g_packages.held, "%s", group);
        g_packages.language = SETTINGS_getLanguage(SETTINGS_get());
    }
    char name[PATH_ROOM];
    packageName(package->name, extension(SETTINGS_getLanguage(SETTINGS_get())), name);
    if (!FERES_fileExists(FERES_ARTPATH, name))
        packageName(package->name, NEUTRAL, name);
    package->archive = FERES_loadFile(FERES_ARTPATH, name, MEM_HIGH, 0, FERES_UNPACK);
    package->archivesize = package->archive ? MEM_blocksize(package->archive) : 0;
    if (package->archive)
        registerArchive(package, slot);
}

const void *FERES_packageArchive(int slot)
{
    if (slot != FERES_SHAREDSLOT && slot != FERES_GROUPSLOT)
        return nullptr;
    return g_packages.slots[slot] ? g_packages.slots[slot]->archive : nullptr;
}

const char *FERES_heldGroup()
{
    return g_packages.held;
}

const void *FERES_packageEntry(int slot, const char *base, int32_t *size)
{
    GroupPackage *package = g_packages.slots[slot];
    if (!package || !package->archive)
        return nullptr;
    const uint8_t *archive = static_cast<const uint8_t *>(package->archive);
    size_t archivesize = (size_t)package->archivesize;
    size_t at = 0;
    uint32_t offset = 0, length = 0;
    const char *name = nullptr;
    while (BIG_nextentry(archive, archivesize, archivesize, &at, &offset, &length, &name) == 1) {
        // BIG_samename folds A to Z only: the lower-cased names compare as the
        // game compares them.
        if (BIG_samename(name, base)) {
            if (size)
                *size = (int32_t)length;
            return archive + offset;
        }
    }
    return nullptr;
}

const PackageFile *FERES_findPackageFile(const char *name)
{
    if (!name || !name[0])
        return nullptr;
    const char *base = name;
    for (const char *c = name; *c; c++) {
        if (*c == '\\' || *c == '/')
            base = c + 1;
    }
    if (!base[0])
        return nullptr;
    for (GroupPackage *package : g_packages.slots) {
        for (const PackageFile *file = package ? package->files : nullptr; file; file = file->link) {
            if (BIG_samename(file->name, base))
                return file;
        }
    }
    return nullptr;
}

int32_t FERES_fileShapeCount(const PackageFile *file)
{
    return file ? (int32_t)file->count : 0;
}

void FERES_fileShapeName(const PackageFile *file, int32_t n, char *buffer)
{
    if (!file || n < 0 || (uint32_t)n >= file->count)
        return;
    std::memcpy(buffer, file->shapes[n], SHAPE_NAMESIZE);
}

int32_t FERES_fileShapeIndex(const PackageFile *file, uint32_t id)
{
    for (uint32_t n = 0; file && n < file->count; n++) {
        if (TEXT_toId(file->shapes[n]) == id)
            return (int32_t)n;
    }
    return 0;
}

int32_t FERES_shapeCount(const void *shapefile)
{
    return shapefile ? SHPDIR_count(shapefile) : 0;
}

void FERES_shapeName(const void *shapefile, int32_t n, char *buffer)
{
    uint32_t word = 0;
    SHPDIR_name(shapefile, n, &word);
    std::memcpy(buffer, &word, 4);
    buffer[4] = 0;
}
