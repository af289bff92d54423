// Start-up and shutdown in their fixed order: later modules rely on it (the
// engine platform is up before any file is read, the install folder is known
// before the set-up loads anything, the window appears at the first front-end
// entry).
#include "game/app/appstart.h"

#include "engine/drv/drv.h"
#include "engine/gfx/desktop.h"
#include "game/app/app.h"
#include "game/app/appdisplay.h"
#include "game/app/appfe.h"
#include "game/app/appinit.h"
#include "game/app/applobby.h"
#include "game/app/appmessage.h"
#include "game/app/apptext.h"
#include "game/app/apptrace.h"
#include "game/app/cmdline.h"
#include "game/app/install.h"
#include "game/app/version.h"
#include "game/audio/audio.h"
#include "game/audio/srm.h"
#include "game/present/y3d/y3d.h"
#include "platform/msgbox/msgbox.h"
#include "engine/win/graph.h"

namespace {

constexpr int32_t MINIMUM_DESKTOP_BITS = 8;
constexpr int32_t MEMORY_CHECK_MEGABYTES = 60;

// The engine's start-up checks ask the user through the shell's localized boxes.
int32_t startupmessage(int32_t kind, int32_t number, int32_t buttons, int32_t severity)
{
    (void)number;
    return APP_messagebox(nullptr, APP_messagetext(kind, -1), buttons, severity);
}

void clearAudio()
{
    AudioDefaults *words = AUD_getdefaults();
    for (int32_t &word : words->enable)
        word = 0;
    for (int32_t &word : words->option)
        word = 0;
}

} // namespace

void APP_checkstart(int argc, char **argv)
{
    // The start-up boxes (version, usage, a missing installation) come before
    // the window: with a display they are shown on the desktop.
    SYS_setmsgwithoutwindow(1);
    DRV_setmessagehook(startupmessage);
    APP_trace("GRAPH_appname");
    GRAPH_appname(APP_NAME);
    APP_trace("DISPLAY_checkdesktopdepth");
    DISPLAY_checkdesktopdepth(MINIMUM_DESKTOP_BITS);
    APP_trace("DRV_checkmemory");
    DRV_checkmemory(MEMORY_CHECK_MEGABYTES);
    APP_trace("CMDLINE_parse");
    CMDLINE_register(CMDLINE_programtable(), CMDLINE_PROGRAMCOUNT);
    CMDLINE_parse(argc, argv);
    APP_trace("AUD_defaults");
    AUD_defaults();
    if (CMDLINE_present(CMDLINE_AUDIO))
        clearAudio();
    if (CMDLINE_present(CMDLINE_MVER))
        APP_showversion();
}

void APP_startengine()
{
    APP_trace("DRV_startup");
    DRV_startup();
    APP_trace("INSTALL_locate");
    INSTALL_locate();
    APP_trace("Y3D_open");
    Y3D_open();
    APP_setdisplayhooks();
    APP_trace("APP_init");
    APP_init();
    APP_trace("APP_lobbyregister");
    APP_lobbyregister();
}

void APP_shutdown()
{
    APP_trace("APP_lobbyleave");
    APP_lobbyleave();
    APP_feshutdown();
    APP_trace("CMDLINE_reset");
    CMDLINE_reset();
    APP_trace("Y3D_close");
    Y3D_closeDisplay();
    Y3D_close();
    APP_trace("AUD_stopsystem");
    AUD_stopsystem();
    SRM_shutdown();
    APP_trace("INSTALL_shutdown");
    INSTALL_shutdown();
    APP_trace("DRV_shutdown");
    DRV_shutdown(0);
}

int APP_main(int argc, char **argv)
{
    APP_checkstart(argc, argv);
    APP_startengine();
    APP_mainloop();
    APP_shutdown();
}
