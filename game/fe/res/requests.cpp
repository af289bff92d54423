// Layout requests: each open screen holds one, newest at the head. A screen
// change loads the head request's layout (from the screen's group folder, or
// inside a match from the pause archive) and the group package the layout
// names.
#include "game/fe/res/feres.h"

#include "engine/file/big.h"
#include "engine/file/pack.h"
#include "engine/mem/heap.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/resinternal.h"
#include "game/fe/res/tex.h"
#include "game/fe/core/screen.h"
#include "game/fe/text/textid.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Room for a folder, a backslash, a screen name and its extension. FERES_findEntry also takes it
// as its limit, so a name of 512 or more characters is never found.
constexpr int32_t PATH_ROOM = 512;
// The layout header's group name: 16 bytes at 24.
constexpr int32_t GROUP_AT = 24;
// Queued with load 0, so FERES_loadScreenLayout gives it no layout and FERES_closePackages leaves
// it at the head.
constexpr const char *PLACEHOLDER = "dummy";

// One block per request, from the temporary pool when there is one. The link points to the next
// older request, and layout is a separate block that stays null until a load succeeds.
struct ScreenLayoutRequest {
    ScreenLayoutRequest *link;
    char name[FERES_NAMESIZE];
    uint8_t load; // 1: a layout request
    void *layout;
    int32_t layoutsize;
};

struct RequestState {
    ScreenLayoutRequest *head = nullptr;
};
RequestState g_requests;

// Puts a new request in front of the older ones. When the allocation fails the list stays as it
// was. A null screen becomes an empty name, and a long one is cut to fit with its terminator.
void push(const char *screen, uint8_t load)
{
    auto *request = static_cast<ScreenLayoutRequest *>(FERES_alloc("FERESSCRN", sizeof(ScreenLayoutRequest), 0));
    if (!request)
        return;
    std::memset(request, 0, sizeof *request);
    std::snprintf(request->name, sizeof request->name, "%s", screen ? screen : "");
    request->load = load;
    request->link = g_requests.head;
    g_requests.head = request;
}

// Finds "<screen>.lbp" in the open pause archive and unpacks it into a block of its own, so the
// layout can be freed without touching the archive. On each failure it returns null and leaves
// *size alone, which the caller has set to 0.
void *loadFromPauseArchive(const char *screen, int32_t *size)
{
    const void *archive = FERES_pauseArchive();
    if (!archive)
        return nullptr;
    // The 8 extra bytes hold the 4 characters of the extension and the terminator even for the
    // longest request name.
    char entry[FERES_NAMESIZE + 8];
    std::snprintf(entry, sizeof entry, "%s%s", screen, ".lbp");
    size_t archivesize = (size_t)MEM_blocksize(archive);
    uint32_t offset = 0, length = 0;
    if (!BIG_findentry(archive, archivesize, archivesize, entry, 0, &offset, &length))
        return nullptr;
    // Only a packed entry that unpacks whole is a layout; a size of 0 read as
    // one would hand the screen an empty block.
    const uint8_t *data = static_cast<const uint8_t *>(archive) + offset;
    int32_t unpacked = PACK_unpackedsize(data, length);
    if (unpacked <= 0)
        return nullptr;
    void *block = FERES_alloc(screen, unpacked, 0);
    if (!block)
        return nullptr;
    // A short or failed unpack would leave part of the block unwritten, so the block is given back
    // rather than returned.
    if (PACK_unpackto(data, length, block, unpacked) != unpacked) {
        FERES_free(block);
        return nullptr;
    }
    *size = unpacked;
    return block;
}

void *loadFromArtFolder(const char *screen, int32_t *size)
{
    char name[PATH_ROOM];
    // A screen in group folder "cups" named "main" is read from "cups\main.lbi". Without a folder
    // the name is "main.lbi" in the art folder itself.
    const char *folder = SCREEN_groupFolder(screen);
    if (folder && folder[0])
        std::snprintf(name, sizeof name, "%s\\%s%s", folder, screen, ".lbi");
    else
        std::snprintf(name, sizeof name, "%s%s", screen, ".lbi");
    void *block = FERES_loadFile(FERES_ARTPATH, name, 0, 0, FERES_UNPACK);
    *size = block ? MEM_blocksize(block) : 0;
    return block;
}

// The group name a layout asks for; "" when the layout is too short to hold
// one. Copied so an unterminated name stops at its field.
void layoutGroup(const void *layout, int32_t size, char *group)
{
    group[0] = 0;
    if (size >= GROUP_AT + FERES_GROUPSIZE)
        std::snprintf(group, FERES_GROUPSIZE, "%.*s", FERES_GROUPSIZE - 1,
                      static_cast<const char *>(layout) + GROUP_AT);
}

// While one of these groups is held, a screen change leaves the group slot and the class 1
// textures alone.
bool sharedGroup(const char *group)
{
    return BIG_samename(group, "GLOBAL") || BIG_samename(group, "PAUSE");
}

void lowercase(char *text)
{
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // be.
    for (; *text; text++)
        *text = (char)std::tolower((unsigned char)*text);
}

} // namespace

void FERES_forgetRequests()
{
    // Nothing is freed or read here, because FERES_createTempPool calls this after the old region
    // has been unmapped.
    g_requests.head = nullptr;
}

void FERES_queueScreen(const char *screen)
{
    push(screen, 1);
}

void FERES_queuePlaceholder()
{
    push(PLACEHOLDER, 0);
}

int32_t FERES_requestCount()
{
    int32_t n = 0;
    for (const ScreenLayoutRequest *r = g_requests.head; r; r = r->link)
        n++;
    return n;
}

const void *FERES_headLayout()
{
    // Null for an empty list, for a placeholder at the head, and for a request whose layout did
    // not load.
    return g_requests.head ? g_requests.head->layout : nullptr;
}

int32_t FERES_loadScreenLayout()
{
    // Runs before the head is looked at, so the hook is called even when there is nothing to load.
    FERES_callHook(4);
    ScreenLayoutRequest *request = g_requests.head;
    if (!request || request->load != 1)
        return 0;
    request->layout = nullptr;
    request->layoutsize = 0;
    int32_t size = 0;
    request->layout = FE_isInMatch() ? loadFromPauseArchive(request->name, &size)
                                     : loadFromArtFolder(request->name, &size);
    request->layoutsize = size;
    if (!request->layout)
        return 0;
    char group[FERES_GROUPSIZE];
    layoutGroup(request->layout, size, group);
    // The layout is already stored at this point; 0 only means that the group package was left as
    // it is.
    if (BIG_samename(group, "COMMON") || FE_isInMatch())
        return 0;
    // Moving between two screens of one group keeps the package and its resolved textures.
    if (BIG_samename(group, FERES_heldGroup()))
        return 0;
    if (!sharedGroup(FERES_heldGroup())) {
        // The class 1 entries point into the package being freed, so they must be cleared along
        // with it, before anything draws or looks them up again.
        FERES_freePackageSlot(FERES_GROUPSLOT);
        TEX_releaseClass(1);
    }
    if (group[0])
        FERES_loadGroupPackage(group);
    // Also returned for a layout with no group name, where the old group is dropped and none is
    // loaded. It does not report whether the package load succeeded.
    return 1;
}

void FERES_closePackages()
{
    ScreenLayoutRequest *request = g_requests.head;
    // Only a layout request is popped. Its layout is freed first, since the pointer to it is in
    // the request block.
    if (request && request->load == 1) {
        g_requests.head = request->link;
        FERES_free(request->layout);
        FERES_free(request);
    }
    FERES_callHook(5);
}

const void *FERES_findEntry(const char *name, int32_t *size)
{
    if (size)
        *size = 0;
    if (!name || !name[0])
        return nullptr;
    ScreenLayoutRequest *request = g_requests.head;
    if (request && request->layout) {
        char layoutname[FERES_NAMESIZE + 8];
        // The head layout answers to its ".lbi" name even inside a match, where it was read from
        // an ".lbp" entry.
        std::snprintf(layoutname, sizeof layoutname, "%s%s", request->name, ".lbi");
        if (BIG_samename(layoutname, name)) {
            if (size)
                *size = request->layoutsize;
            return request->layout;
        }
    }
    char base[PATH_ROOM];
    // TEXT_baseName is not told the size of base, so the length is checked before the call.
    if (std::strlen(name) >= sizeof base)
        return nullptr;
    TEXT_baseName(name, base);
    lowercase(base);
    // The shared package is searched first, so its entry wins when both packages hold the same
    // name.
    for (int slot = FERES_SHAREDSLOT; slot <= FERES_GROUPSLOT; slot++) {
        if (const void *data = FERES_packageEntry(slot, base, size))
            return data;
    }
    return nullptr;
}
