// The cue parameter record in force and the load of a bank's file over it:
// a file the checks refuse, a short one or an unreadable one leaves the
// record as it was.
#include "game/audio/maud/maudparams.h"

#include "engine/mem/heap.h"
#include "game/app/installfile.h"

#include <cstdio>

namespace {

CueParams g_params = [] {
    CueParams p{};
    MAUD_defaultParams(&p);
    return p;
}();

} // namespace

const CueParams *MAUD_params()
{
    return &g_params;
}

void MAUD_setParams(const CueParams *params)
{
    g_params = *params;
}

const char *MAUD_paramFileName(int32_t bank)
{
    static char name[2][16];
    std::snprintf(name[bank == 1], sizeof name[0], bank == 1 ? "audsfx2.%c" : "audsfx.%c", 'w');
    return name[bank == 1];
}

int32_t MAUD_loadParams(int32_t bank)
{
    char path[64];
    std::snprintf(path, sizeof path, "data\\audio\\%s", MAUD_paramFileName(bank));
    int32_t size = 0;
    void *block = INSTALL_loadfile(path, nullptr, 0, 0, 0, 0, &size);
    if (!block)
        return 0;
    const char *field = nullptr;
    int32_t ok = MAUD_unpackParams(static_cast<const uint8_t *>(block), size, &g_params, &field);
    if (!ok)
        std::fprintf(stderr, "%s: refused (%s)\n", path, field);
    MEM_free(block);
    return ok;
}
