// Replaced by the front end's resource layer: the layout requests of the
// open screens and the layout files they load (from the art folder, or from
// "pause.big" in a match), with no group packages and no texture table yet.
#include "game/fe/res/feres.h"

#include "engine/file/big.h"
#include "engine/file/pack.h"
#include "engine/mem/heap.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Keeps a stack of layout requests together with the file bytes loaded for each. A screen name is
// pushed, the layout of the newest request is loaded, and lookups answer from that newest request
// alone until it is popped, which frees its bytes. The load must therefore come after the push and
// before the lookup. One global state is shared by these steps and also remembers the last group
// name, so a group is requested only when it changes.
constexpr int32_t REQUEST_NAMESIZE = 13;
constexpr int32_t GROUP_NAMESIZE = 16;

struct LayoutRequest {
    LayoutRequest *link;
    // Holds 12 characters and the closing zero; a longer name is cut when it is queued.
    char name[REQUEST_NAMESIZE];
    uint8_t load;
    void *data;
    int32_t size;
};

struct ResState {
    LayoutRequest *head = nullptr;
    int32_t count = 0;
    char group[GROUP_NAMESIZE + 1] = {};
};
ResState g_res;

// The archive is loaded as stored and the one entry is unpacked here. The size is written only on
// success, so the caller's zero stands after a failure.
void *loadPauseLayout(const char *screen, int32_t *size)
{
    void *archive = FERES_loadFile(FERES_ARTPATH, "pause.big", 0, 0, FERES_PLAIN);
    if (!archive)
        return nullptr;
    char entry[32];
    std::snprintf(entry, sizeof entry, "%s%s", screen, ".lbp");
    size_t held = (size_t)MEM_blocksize(archive);
    uint32_t offset = 0;
    uint32_t length = 0;
    const char *found = BIG_locateentry(archive, held, held, entry, 0, &offset, &length);
    void *data = nullptr;
    // Comparing the length with what is left after the offset avoids a sum that could wrap: with
    // 100 bytes held and an offset of 90, a length of 11 is refused.
    if (found && offset <= held && length <= held - offset) {
        const uint8_t *packed = static_cast<const uint8_t *>(archive) + offset;
        int32_t unpacked = PACK_unpackedsize(packed, (int32_t)length);
        if (unpacked > 0 && (data = FERES_alloc(screen, unpacked, 0)) != nullptr) {
            if (PACK_unpack(packed, (int32_t)length, data, unpacked) != unpacked) {
                FERES_free(data);
                data = nullptr;
            } else {
                *size = unpacked;
            }
        }
    }
    FERES_free(archive);
    return data;
}

void *loadFrontEndLayout(const char *screen, int32_t *size)
{
    const char *folder = SCREEN_groupFolder(screen);
    char name[64];
    if (folder && folder[0])
        std::snprintf(name, sizeof name, "%s\\%s%s", folder, screen, ".lbi");
    else
        std::snprintf(name, sizeof name, "%s%s", screen, ".lbi");
    void *data = FERES_loadFile(FERES_ARTPATH, name, 0, 0, FERES_UNPACK);
    if (data)
        *size = MEM_blocksize(data);
    return data;
}

} // namespace

void FERES_queueScreen(const char *name)
{
    auto *request = static_cast<LayoutRequest *>(FERES_alloc("FERESSCRN", sizeof(LayoutRequest), 0));
    if (!request)
        return;
    std::memset(request, 0, sizeof *request);
    std::snprintf(request->name, sizeof request->name, "%s", name ? name : "");
    request->load = 1;
    request->link = g_res.head;
    g_res.head = request;
    g_res.count++;
}

// Returns 1 only when the layout names a new group. A 0 does not mean failure: it also follows a
// good load in a match, for "COMMON" or for the remembered group.
int32_t FERES_loadScreenLayout()
{
    LayoutRequest *request = g_res.head;
    if (!request || !request->load)
        return 0;
    request->data = nullptr;
    request->size = 0;
    request->data = FE_isInMatch() ? loadPauseLayout(request->name, &request->size)
                                   : loadFrontEndLayout(request->name, &request->size);
    // The group name fills bytes 24 to 39, so a file under 40 bytes has no complete one.
    if (!request->data || FE_isInMatch() || request->size < 40)
        return 0;
    // The extra byte ends a name that fills all 16.
    char group[GROUP_NAMESIZE + 1] = {};
    std::memcpy(group, static_cast<const uint8_t *>(request->data) + 24, GROUP_NAMESIZE);
    if (strcasecmp(group, "COMMON") == 0 || strcasecmp(group, g_res.group) == 0)
        return 0;
    std::snprintf(g_res.group, sizeof g_res.group, "%s", group);
    FERES_loadGroupPackage(group);
    return 1;
}

void FERES_closePackages()
{
    LayoutRequest *request = g_res.head;
    if (!request)
        return;
    g_res.head = request->link;
    g_res.count--;
    FERES_free(request->data);
    FERES_free(request);
}

int32_t FERES_requestCount()
{
    return g_res.count;
}

// A match's ".lbp" layout also answers to the ".lbi" name, since the comparison is built from the
// request's name. The bytes stay owned by the request.
const void *FERES_findEntry(const char *name, int32_t *size)
{
    if (!name || !name[0] || !g_res.head)
        return nullptr;
    char own[32];
    std::snprintf(own, sizeof own, "%s.lbi", g_res.head->name);
    if (strcasecmp(own, name) != 0)
        return nullptr;
    if (size)
        *size = g_res.head->size;
    return g_res.head->data;
}

void FERES_loadGroupPackage(const char *group)
{
    (void)group;
}

void TEX_init(int32_t entries)
{
    (void)entries;
}

void TEX_shutdown() {}

void TEX_loadPending() {}
