// Fuzz entry for the popup archive: any bytes taken as "popups.big" and every
// layout id loaded from it as the match loads them, then each layout walked
// as its drawing walks it (every object pointer, its kind's fields, its
// placement and its shape's visibility), drawn shown and half way in with
// its field texts into the recording stub driver's memory page over a small
// display, and the table freed. A damaged archive must still leave every id
// a layout; nothing may be read or written outside the archive copy, the
// layouts' blocks or the page.
#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/debug/print.h"
#include "engine/dtex/dtex.h"
#include "engine/dtex/dtexstate.h"
#include "engine/gfx/display.h"
#include "engine/mem/heap.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/present/popup.h"
#include "game/present/popup/popuplayout.h"
#include "game/present/popup/popuppanel.h"
#include "game/present/tpage/tpage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(PRINT_3D, 0);
    MEM_defaultflags = 0;
    if (MEM_init(16 << 20) <= 0)
        return false;
    if (!BLINTH_setdriver(("!" + std::string(ZANT_STUB_DIR) + "/stub_full.so").c_str()) || !BLINTH_init() ||
        !BLINTH_setvideomode(1, 2, 1))
        return false;
    // A display smaller than the 640 x 480 design, so placement and clipping
    // meet objects beyond its edges.
    DISPLAY_setsize(160, 120, 16);
    DTEX_readdriver();
    CLIP_setview(0.0f, 0.0f, 160.0f, 120.0f, 1.0f, 0.0001f);
    TPAGE_init(8, 256);
    FM_init(5, 25, FM_PATHDRIVER);
    FEDRAW_initTextState();
    FEDRAW_initBoxTables();
    return true;
}

// The layout as the running panel: shown, then two frames into an eight-frame
// transition in.
void draw(PopupLayout *layout)
{
    PopupState &p = POPUP_state();
    p.info = ChorePopupInfo{};
    p.info.kind = (uint32_t)layout->id;
    p.layout = layout;
    POPUP_computeKindValues();
    POPUP_setState(2, 0);
    POPUP_draw(layout, POPUP_fieldText);
    POPUP_setState(1, 8);
    POPUP_update();
    POPUP_update();
    POPUP_draw(layout, POPUP_fieldText);
    POPUP_setState(0, 0);
    p.layout = nullptr;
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
        PopupLayout *layout = POPUP_getLayout(id);
        if (!layout)
            std::abort();
        walk(layout);
        draw(layout);
    }
    POPUP_freeAll();
    return 0;
}
