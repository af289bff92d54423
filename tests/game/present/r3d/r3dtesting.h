// Test helper: the state cache's idea of what the driver holds outlives a
// driver, so each test first sends a value no test uses for the codes it
// counts, and their first real value is then always sent. The texture
// manager's current texture outlives it too: it is left at a driver id no
// test uses, so the first texture a test selects reaches the driver.
#pragma once

#include "engine/dtex/dtex.h"
#include "game/present/r3d/r3d.h"

#include <initializer_list>

inline void r3dforget(std::initializer_list<uint32_t> codes)
{
    RenderStateBlock b;
    for (uint32_t code : codes)
        R3D_setState(&b, code, 77);
    R3D_applyStates(&b);
    R3D_commitStates();
    R3D_applyStates(&b);
    DTEX_settexture(DTEX_DRIVERIDS);
}
