// The engine platform's start-up and end: the driver and the resolution
// first, then print, abort slot, threads, heaps sized for the match's two
// screen pages, the timer, the file system and the asynchronous loader.
#include "engine/drv/drv.h"

#include "engine/blinth/blinth.h"
#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/drv/drvchoose.h"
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
    int32_t timerrate = 0; // 0: the timer's default
    std::atomic<uint32_t> infoflags{0};
    bool started = false;
};
DrvState g_drv;

} // namespace

void DRV_startup()
{
    if (g_drv.started)
        return;
    g_drv.started = true;
    DRV_choosedriver();
    DRV_readresolution();
    DISPLAY_setfullscreen(1);
    PRINT_init();
    DBG_init();
    THREAD_init(0);
    const DisplayMode *match = DISPLAY_slot(1);
    MEM_init(BASE_HEAP_BYTES + match->width * match->height * match->bits * SCREEN_PAGES / 8);
    TIMER_init(g_drv.timerrate);
    FILESYS_init(0, 0, 0);
    ASYNCFILE_init(ASYNC_REQUESTS, 0);
    DBG_setreleasehook(DISPLAY_abortclose);
    DRV_startmachinecheck();
}

void DRV_shutdown(int code)
{
    DISPLAY_endactive();
    DRV_machinecheck(); // its thread is joined before the end
    ASYNCFILE_shutdown();
    // The driver lets go of the window before the window goes.
    DISPLAY_close();
    GRAPH_close();
    SYS_exit(code);
}

uint32_t DRV_infoflags()
{
    if (const BlinthDriverInfo *info = BLINTH_about())
        return info->flags;
    return g_drv.infoflags.load();
}

void DRV_setinfoflags(uint32_t flags)
{
    g_drv.infoflags.store(flags);
}
