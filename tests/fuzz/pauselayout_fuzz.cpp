// Fuzz entry for the pause menus' layouts: any bytes as the entry
// "pmenu.lbp" of "pause.big", opened by the in-match front end as a screen
// change opens it (the entry located, unpacked when it unpacks whole, then
// instantiated and sent its objects' messages). The sanitizers see any read
// outside the archive or the unpacked block.
#include "engine/mem/heap.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "tools/zantdata/big_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> g_archive;

void *loadArchive(const char *name, int32_t flags)
{
    if (!std::strstr(name, "pause.big") || g_archive.empty())
        return nullptr;
    void *block = MEM_alloc("FUZZBIG", (int32_t)g_archive.size(), flags);
    if (block)
        std::memcpy(block, g_archive.data(), g_archive.size());
    return block;
}

int32_t exists(const char *name)
{
    return std::strstr(name, "pause.big") ? 1 : 0;
}

bool setUp()
{
    MEM_defaultflags = 0;
    if (MEM_init(16 << 20) <= 0)
        return false;
    FERES_setLoadHook(0, loadArchive);
    FERES_setLoadHook(1, loadArchive);
    FERES_setExistsHook(exists);
    FERES_init(0, "", "", "");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        return 0;
    std::string error;
    g_archive.clear();
    if (!BIGW_write(2, {{"pmenu.lbp", std::vector<uint8_t>(data, data + size)}}, &g_archive, &error))
        return 0;
    FERES_createTempPool(0x200000);
    FE_init(1);
    FERES_openPauseArchive();
    SCREEN_register("pmenu", SCREEN_defaultHandler, 25);
    FE_gotoScreen("pmenu", 0);
    FE_update();
    FE_update();
    FE_sendTopScreen(0);
    FE_gotoScreen(nullptr, 0);
    FE_update();
    FERES_closePauseArchive();
    FE_shutdown();
    FERES_freeTempPool();
    return 0;
}
