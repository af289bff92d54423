// Fuzz entry for the formation diagram: the input is a team sheet (424
// bytes, cut or padded with zeros; a save or a peer may send any) and one
// byte more, the strategy setting shown. It is handed to a diagram with
// message 1509 and the diagram draws; whatever its styles, counts and
// values, the diagram's items stay within its own tables.
#include "engine/mem/heap.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/formation.h"
#include "game/match/team.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t KIND_FORMATION = 15;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

FrontEndObject *g_diagram = nullptr;

bool setUp()
{
    MEM_defaultflags = 0;
    if (MEM_init(8 << 20) <= 0)
        return false;
    FE_init(0);
    g_diagram = FEOBJ_create(KIND_FORMATION, SCREEN_overlay());
    if (!g_diagram)
        return false;
    g_diagram->width = 200.0f;
    g_diagram->height = 150.0f;
    FEOBJ_send(g_diagram, OMSG_LOAD, 0, 0);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        return 0;
    std::vector<uint8_t> sheet(TEAM_SHEET_BYTES, 0);
    std::memcpy(sheet.data(), data, size < sheet.size() ? size : sheet.size());
    uint8_t setting = size > sheet.size() ? data[sheet.size()] : 0;
    FEOBJ_send(g_diagram, FORMATION_SETSHEET, (intptr_t)sheet.data(), 0);
    FEOBJ_send(g_diagram, FORMATION_SHOWSETTING, 0, setting);
    FormationItem items[32];
    int32_t count = WIDGET_formationItems(g_diagram, items, 32);
    // The pitch, a strategy, four arrows and fifteen markers at the most.
    require(count >= 1 && count <= 1 + 1 + 4 + 15);
    for (int32_t i = 0; i < count; i++) {
        require(items[i].x >= -1.0f && items[i].x <= 200.0f);
        require(items[i].y >= -32.0f && items[i].y <= 150.0f * 1.2f);
    }
    FEOBJ_send(g_diagram, OMSG_DRAW, 0, 1);
    return 0;
}
