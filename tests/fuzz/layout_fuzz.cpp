// Fuzz entry for ".lbi" layouts: any bytes instantiated into a screen. A
// layout that is taken has every object sent the messages of a screen's
// life (load, focus, press and release, ticks with its animators, draw,
// unload, destroy) and is freed; one that is refused must leave the screen
// without objects. The sanitizers see any read outside the block.
#include "engine/mem/heap.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/layout.h"
#include "game/fe/core/screen.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool setUp()
{
    MEM_defaultflags = 0;
    if (MEM_init(8 << 20) <= 0)
        return false;
    FE_init(0);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        return 0;
    std::vector<uint8_t> block(data, data + size);
    Screen screen{};
    if (!LAYOUT_instantiate(&screen, block.data(), (uint32_t)block.size())) {
        if (screen.first || screen.count)
            std::abort();
        return 0;
    }
    SCREEN_sortIds(&screen);
    uint32_t pointer = 0;
    uint32_t word = 0x40000;
    for (FrontEndObject *o = screen.first; o; o = o->next) {
        FEOBJ_send(o, OMSG_LOAD, 0, 0);
        FEOBJ_send(o, OMSG_STARTANIM, 0, 1);
        FEOBJ_send(o, OMSG_FOCUS, 0, 0);
        FEOBJ_send(o, OMSG_PRESS, 0, 0x20000);
        FEOBJ_send(o, OMSG_RELEASE, (intptr_t)&word, word);
        FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
        FEOBJ_send(o, OMSG_TICK, (intptr_t)&pointer, 3);
        FEOBJ_send(o, OMSG_DRAW, 0, 0);
        FEOBJ_notifyOverlaps(o);
    }
    for (FrontEndObject *o = screen.first, *next = nullptr; o; o = next) {
        next = o->next;
        FEOBJ_send(o, OMSG_UNLOAD, 0, 0);
        FEOBJ_send(o, OMSG_DESTROY, 0, 0);
    }
    SCREEN_clearFocus();
    SCREEN_freeIds(&screen);
    LAYOUT_free(&screen);
    return 0;
}
