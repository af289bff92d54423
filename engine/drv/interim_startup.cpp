// The engine platform's start-up and end. There is no 3D driver library yet:
// whatever driver the registry names, the software display stands in with
// 640x480 in 16 bits and no information flags, and the heaps are sized for
// that mode.
#include "engine/drv/drv.h"

#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/drv/regquery.h"
#include "engine/file/asyncfile.h"
#include "engine/file/filesys.h"
#include "engine/gfx/display.h"
#include "engine/mem/heap.h"
#include "engine/sys/sys.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "engine/win/graph.h"

#include <atomic>

namespace {

constexpr int32_t BASE_HEAP_BYTES = 12 * 1024 * 1024;
constexpr int32_t SCREEN_PAGES = 2;
constexpr int32_t ASYNC_REQUESTS = 8;

struct DrvState {
    int32_t width = 640;
    int32_t height = 480;
    int32_t bits = 16;
    int32_t timerrate = 0; // 0: the timer's default
    std::atomic<uint32_t> infoflags{0};
    bool started = false;
    char driver[256] = "";
};
DrvState g_drv;

// The abort box must not sit behind a full-screen display.
int releasedisplay()
{
    DISPLAY_restore(1);
    return 0;
}

} // namespace

void DRV_startup()
{
    if (g_drv.started)
        return;
    g_drv.started = true;
    if (!DRV_regquery("Blinth Driver", g_drv.driver, sizeof g_drv.driver))
        g_drv.driver[0] = 0;
    PRINT_init();
    DBG_init();
    PRINT_printf(PRINT_GRAPHICS, "DRV_startup - driver \"%s\": software display %dx%dx%d\n", g_drv.driver,
                 (int)g_drv.width, (int)g_drv.height, (int)g_drv.bits);
    THREAD_init(0);
    MEM_init(BASE_HEAP_BYTES + g_drv.width * g_drv.height * (g_drv.bits / 8) * SCREEN_PAGES);
    TIMER_init(g_drv.timerrate);
    FILESYS_init(0, 0, 0);
    ASYNCFILE_init(ASYNC_REQUESTS, 0);
    DBG_setreleasehook(releasedisplay);
    DRV_startmachinecheck();
}

void DRV_shutdown(int code)
{
    DISPLAY_endactive();
    DRV_machinecheck(); // its thread is joined before the end
    ASYNCFILE_shutdown();
    DISPLAY_restore(1);
    GRAPH_close();
    SYS_exit(code);
}

uint32_t DRV_infoflags()
{
    return g_drv.infoflags.load();
}

void DRV_setinfoflags(uint32_t flags)
{
    g_drv.infoflags.store(flags);
}
