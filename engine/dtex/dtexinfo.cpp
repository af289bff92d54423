// What the dynamic texture manager tells of itself: the walk over every
// texture and the report of its groups on the graphics print channel.
#include "engine/dtex/dtexstate.h"

#include "engine/debug/print.h"
#include "engine/shape/convert.h"

namespace {

constexpr const char *RULE = "-------------------------------------------------------\n";

} // namespace

// Visits each group in two passes, textures without a driver handle first, then the resident list
// from least to most recently used. The result is the group count, not the number of textures
// visited, and a null callback still gets it.
int32_t DTEX_foreach(DtexForeachCallback callback, void *argument)
{
    DtexState &s = DTEX_state();
    for (int32_t g = 0; g < s.groupcount && callback; g++) {
        DtexGroup &group = s.groups[g];
        for (DtexTexture *t = group.textures; t; t = t->next) {
            // The group's main list also holds resident textures; without this test they would be
            // reported here and again below.
            if (!t->handle) {
                // The record lives on the stack, so the callback must copy what it wants to keep.
                DtexInfo info = {group.width, group.height, t->requestedtype, t->name, t};
                callback(&info, argument);
            }
        }
        // The link is read after the callback returns, so the callback must not reorder this list:
        // DTEX_makenewest on an older texture clears its newer link and would end the group's walk
        // early.
        for (DtexTexture *t = group.oldest; t; t = t->newer) {
            DtexInfo info = {group.width, group.height, t->requestedtype, t->name, t};
            callback(&info, argument);
        }
    }
    return s.groupcount;
}

void DTEX_dumpinfo()
{
    const DtexState &s = DTEX_state();
    PRINT_printf(PRINT_GRAPHICS, "Dynamic Texture manager current info\n");
    PRINT_printf(PRINT_GRAPHICS, "------------------------------------\n\n");
    int64_t all = 0, allresident = 0;
    for (int32_t g = 0; g < s.groupcount; g++) {
        const DtexGroup &group = s.groups[g];
        PRINT_printf(PRINT_GRAPHICS, "Texture Slot Type %d Info \n", (int)g);
        PRINT_printf(PRINT_GRAPHICS, "Number textures in this list %d \n", (int)group.count);
        // One word packs two values: mips of 0x20004 prints Mips 4 and Stage 2.
        PRINT_printf(PRINT_GRAPHICS, "Width %d Height %d Format %s ClutType %d Bytes %d Mips %d Stage %d\n",
                     (int)group.width, (int)group.height, TEXTURE_typename(group.type), (int)group.cluttype,
                     (int)group.bytes, (int)(group.mips & 255), (int)(group.mips >> 16 & 255));
        PRINT_printf(PRINT_GRAPHICS, "%s", RULE);
        int32_t slots = 0;
        for (const DtexTexture *t = group.textures; t; t = t->next) {
            PRINT_printf(PRINT_GRAPHICS, "Texture number %4d name %s currently", (int)t->serial, t->name);
            PRINT_printf(PRINT_GRAPHICS, "%s", t->handle ? "In VRAM\n" : "Not In VRAM\n");
            slots += t->handle ? 1 : 0;
        }
        // Widened before multiplying, so large groups don't overflow 32 bits. With 65536 bytes
        // each, 10 textures and 4 handles give 655360 and 262144.
        int64_t bytes = (int64_t)group.bytes * group.count, resident = (int64_t)group.bytes * slots;
        PRINT_printf(PRINT_GRAPHICS, "Total VRAM Slots of this type %d\n", (int)slots);
        PRINT_printf(PRINT_GRAPHICS, "Total RAM for this type %lld currently loaded in video mem %lld\n",
                     (long long)bytes, (long long)resident);
        PRINT_printf(PRINT_GRAPHICS, "%s\n", RULE);
        all += bytes;
        allresident += resident;
    }
    PRINT_printf(PRINT_GRAPHICS, "Total RAM overall %lld currently loaded in video mem %lld\n", (long long)all,
                 (long long)allresident);
}

int32_t DTEX_resetcount()
{
    return DTEX_state().resets;
}
