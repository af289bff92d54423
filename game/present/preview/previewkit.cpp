/*
 * Builds the kit, shorts and socks file names from a player description and stores them in the
 * resource records; nothing is loaded here, so the caller must reload the records afterwards.
 */
#include "game/present/preview/preview.h"

#include "game/app/resmanifest.h"

#include <cstdio>

void MODEL_setKitNames(const PreviewPlayer *p, int32_t patternKit)
{
    char name[RES_NAMESIZE];
    // Both are reset first, because only the pattern branch names them again.
    RES_setname(MODEL_SHORTSRECORD, "");
    RES_setname(MODEL_SOCKSRECORD, "");
    if (p->keeper) {
        // Numbers outside 1 to 10 are folded into that range: 0 becomes 1 and 23 becomes 4.
        int32_t kit = p->kit >= 1 && p->kit <= 10 ? p->kit : p->kit % 10 + 1;
        std::snprintf(name, sizeof name, "gk%05d.fsh", kit);
    } else if (patternKit) {
        std::snprintf(name, sizeof name, "sh%03d.fsh", p->shorts);
        RES_setname(MODEL_SHORTSRECORD, name);
        std::snprintf(name, sizeof name, "sk%03d.fsh", p->socks);
        RES_setname(MODEL_SOCKSRECORD, name);
        std::snprintf(name, sizeof name, "pk%03d.fsh", p->kit);
    } else {
        std::snprintf(name, sizeof name, "j%c%05d.fsh", p->away ? 'a' : 'h', (int)(p->team % 100000));
    }
    RES_setname(MODEL_KITRECORD, name);
}
