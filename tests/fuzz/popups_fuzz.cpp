// Fuzz entry for the popup archive: any bytes taken as "popups.big" and every
// layout id loaded from it as the match loads them, then each layout walked
// as its drawing walks it (every object pointer, its kind's fields, its
// placement and its shape's visibility) and the table freed. A damaged
// archive must still leave every id a layout; nothing may be read or
// written outside the archive copy or the layouts' blocks.
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "game/present/popup.h"
#include "game/present/popup/popuplayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(PRINT_3D, 0);
    MEM_defaultflags = 0;
    return MEM_init(16 << 20) > 0;
}

void walk(const PopupLayout *layout)
{
    volatile int32_t sink = 0;
    for (int32_t k = 0; k < layout->objectCount; k++) {
        const PopupObject *o = layout->objects[k];
        if (o < layout->objectBlock || o >= layout->objectBlock + layout->objectCount)
            std::abort();
        if (o->transition && (o->transition < layout->transitions ||
                              o->transition >= layout->transitions + layout->transitionCount))
            std::abort();
        PopupPlacement at = POPUP_getPlacement(layout, o);
        sink = sink + at.x + at.y + o->z + POPUP_isShapeShown(o->fieldCode, layout->id);
        if (o->kind == 0 && o->shape.shapeName[sizeof o->shape.shapeName - 1] != 0)
            std::abort();
        if (o->name[sizeof o->name - 1] != 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        return 0;
    std::vector<uint8_t> archive(data, data + size);
    POPUP_createTable();
    for (int32_t id = 0; id < POPUP_LAYOUTS; id++)
        POPUP_loadLayout(id, POPUP_entryNames[id], archive.empty() ? nullptr : archive.data(),
                         (int32_t)archive.size());
    for (int32_t id = 0; id < POPUP_LAYOUTS; id++) {
        const PopupLayout *layout = POPUP_getLayout(id);
        if (!layout)
            std::abort();
        walk(layout);
    }
    POPUP_freeAll();
    return 0;
}
