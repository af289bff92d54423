// The misc shapes: the logos and the small textures other scene objects
// bind by slot name (the nets' cloth and bars, the assistants' flags), in
// 8-bit or 16-bit kinds as the display takes them.
#include "game/present/scene/sceneobjects.h"

#include "engine/gfx/display.h"
#include "game/app/resmanifest.h"
#include "game/present/scene/scenesource.h"
#include "game/present/tpage/tpage.h"

namespace {

constexpr int32_t kShapes = 72, kLayout = 73, kIndicators = 21;
// The competition whose logo is "LOGS"; every other shows "LOGR".
constexpr int32_t kLogsCompetition = 13;

} // namespace

void WORLD_nameMiscShapes()
{
    bool eight = DISPLAY_bits() == 8;
    RES_setname(kShapes, eight ? "misc8.fsh" : "misc16.fsh");
    RES_setname(kLayout, eight ? "misc8.tpl" : "misc16.tpl");
    RES_setname(kIndicators, eight ? "indic8.fsh" : "indic16.fsh");
}

void WORLD_loadLogos()
{
    void *shapes = RES_data(kShapes);
    const ResRecord *r = RES_record(kLayout);
    const char *text = static_cast<const char *>(RES_data(kLayout));
    if (!shapes || !text || !r)
        return;
    TPAGE_load(text, r->size, 0);
    TPAGE_fillFromShapes(shapes);
    const SceneSource *source = SCENE_source();
    bool logs = source->teams[0].competitionWord == kLogsCompetition ||
                source->teams[1].competitionWord == kLogsCompetition;
    uint16_t slot = TPAGE_findSlot(logs ? "LOGR" : "LOGS");
    if (slot != 0xFFFF)
        TPAGE_setSlotShape(slot, 0, nullptr, nullptr, 0, 0, 0, 0);
}
