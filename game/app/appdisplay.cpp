// The display's hooks into the game, set once the 3D object library is open.
#include "game/app/appdisplay.h"

#include "engine/gfx/display.h"
#include "game/audio/audio.h"
#include "game/comm/netgame.h"
#include "game/fe/core/screen.h"
#include "game/present/world.h"
#include "game/present/y3d/y3d.h"

namespace {

constexpr int32_t NETGAME_PAUSE = 20;

void pausegame(int32_t pause)
{
    NETGAME_control(NETGAME_PAUSE, nullptr, pause);
}

const DisplayHooks g_hooks = {
    Y3D_openDisplay, Y3D_closeDisplay, WORLD_resetViewport, pausegame, AUD_mute, AUD_unmute, SCREEN_redrawAll,
};

} // namespace

void APP_setdisplayhooks()
{
    DISPLAY_sethooks(&g_hooks);
}
