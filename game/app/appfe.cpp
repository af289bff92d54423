// The front end around each main-loop turn: entering it (display, settings,
// resources, database, screens, timing), its frame loop, leaving it, and its
// end at program end.
#include "game/app/appfe.h"

#include "engine/drv/drv.h"
#include "engine/gfx/display.h"
#include "game/fe/movie/movie.h"
#include "engine/sys/poll.h"
#include "engine/timer/timer.h"
#include "game/app/app.h"
#include "game/app/appmessage.h"
#include "game/app/apptext.h"
#include "game/app/apptrace.h"
#include "game/app/config.h"
#include "game/app/install.h"
#include "game/audio/audio.h"
#include "game/audio/music.h"
#include "game/audio/srm.h"
#include "game/comm/netgame.h"
#include "game/data/fetm/fetm.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/save/save.h"
#include "game/fe/core/fe.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/res/feres.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/text/lang.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/screens/fevideo.h"
#include "game/fe/screens/teamsel.h"
#include "game/app/ctrl.h"
#include "game/match/matchtime.h"
#include "game/match/settings.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr int32_t DISPLAY_SLOT_FRONTEND = 0;
constexpr uint32_t DEFAULTS_NETWORKGAME = 1u << 28;
constexpr int32_t TEMP_POOL_BYTES = 6 * 1024 * 1024;
constexpr uint32_t DRIVER_REDUCEDDETAIL = 1u << 4;
constexpr int32_t SOUNDOBJECT_HOOKS = 1703;

struct FeGlue {
    bool firstentry = true;
    bool imesaved = false;
    bool framedrawn = false;
    int32_t budget = 0;
};
FeGlue g_fe;

void firstEntry()
{
    uint8_t language = (uint8_t)INSTALL_language();
    SETTINGS_setInstallLanguage(language);
    SETTINGS_setDefaultsLanguage(language);
    SETTINGS_setDefaults(SETTINGS_get(), NETGAME_control(13, nullptr, 0) ? DEFAULTS_NETWORKGAME : 0);
    TEAMSEL_resetSelection();
    APP_startaudio();
    // The host has no input-method context to take from the window (text
    // input is never started), so only the mark is kept for the restore.
    g_fe.imesaved = true;
}

void loadDatabase()
{
    // Every table takes its default capacity but the player list.
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_clearTables();
    KVDB_resetStats();
    LANG_loadDatabaseFiles(INSTALL_language());
    // Every road from here leads to a match set-up, which reads the tables:
    // an install without its database images goes no further.
    if (!KVDB_isAttached()) {
        std::fprintf(stderr, "APP_feenter - the database images cannot be loaded: not installed correctly\n");
        std::fflush(stderr);
        APP_messagebox(nullptr, APP_messagetext(APP_MSG_NOTINSTALLED, -1), APP_OK, APP_ENDALWAYS);
    }
    SAVE_loadSettings();
    FE_registerScreens();
    FETM_initCup(0, 0);
}

void giveSoundHooks()
{
    FrontEndObject *sound = WIDGET_soundObject();
    FEOBJ_send(sound, SOUNDOBJECT_HOOKS, (intptr_t)AUD_loadfesfx, 0);
    FEOBJ_send(sound, SOUNDOBJECT_HOOKS, (intptr_t)AUD_freefesfx, 1);
    FEOBJ_send(sound, SOUNDOBJECT_HOOKS, (intptr_t)AUD_playfesfx, 2);
}

// Front-end updates, one per fresh port table while the tick budget lasts;
// the budget carries over between turns. Returns how many ran.
int runUpdates()
{
    int updates = 0;
    while (FE_exitCode() == 0 && CTRL_command(3, nullptr, 0)) {
        FE_update();
        POLL_system(0);
        updates++;
        if (g_fe.budget > 0)
            g_fe.budget--;
        if (g_fe.budget == 0)
            break;
    }
    return updates;
}

void drawFrame()
{
    FEDRAW_beginFrame();
    POLL_system(0);
    FE_sendTopScreen(0);
    POLL_system(0);
    FE_sendTopScreen(2);
    POLL_system(0);
    FEDRAW_endFrame();
    if (!g_fe.framedrawn) {
        g_fe.framedrawn = true;
        APP_trace("first front-end frame");
    }
}

// One pass of the front-end loop; whether it updated or drew anything.
bool feTurn()
{
    APP_tracequiet("feloop turn");
    POLL_system(0);
    DISPLAY_checkactive();
    int32_t mode = APP_getmode();
    if (mode == APP_MODE_LOBBY || mode == APP_MODE_QUIT)
        FE_setExitCode(2);
    if (DISPLAY_isinactive())
        return false;
    SRM_update();
    POLL_system(0);
    MUSIC_update();
    MATCH_sampleTicks();
    g_fe.budget += (int32_t)MATCH_getTicksDue();
    int updates = runUpdates();
    if (DISPLAY_isinactive())
        return updates > 0;
    if (updates == 0 && NETGAME_control(21, nullptr, 0) == 0)
        return false;
    drawFrame();
    return true;
}

} // namespace

void APP_feenter()
{
    APP_trace("APP_feenter");
    SETTINGS_selectMatchCopy(0);
    DISPLAY_setmode(DISPLAY_SLOT_FRONTEND);
    if (g_fe.firstentry)
        firstEntry();
    FM_init(5, 25, 0);
    FEDRAW_setMatchMode(0);
    FEDRAW_initTextState();
    // The rounded shapes of the front end need the tables before any match fills them.
    FEDRAW_initBoxTables();
    FEDRAW_createSurface();
    FEDRAW_loadLanguageFonts(INSTALL_language());
    FERES_createTempPool(TEMP_POOL_BYTES);
    FEDRAW_setDrawOffset(0, 0);
    SETTINGS_setOptionsLock((DRV_infoflags() & DRIVER_REDUCEDDETAIL) ? 0 : 1);
    FE_init(0);
    loadDatabase();
    if (g_fe.firstentry) {
        FEVIDEO_play(0);
        g_fe.firstentry = false;
    } else {
        FE_gotoScreen("sell", 0);
    }
    CTRL_command(7, nullptr, 0);
    giveSoundHooks();
    FEVIDEO_setMovieHook(0, MOVIE_play);
    FEVIDEO_setMovieHook(1, MOVIE_stop);
    FEVIDEO_setMovieHook(2, MOVIE_step);
    MATCH_initTiming();
}

int32_t APP_feloop()
{
    while (FE_exitCode() == 0) {
        // A pass with nothing to do waits for the next tick instead of
        // spinning: nothing can change before it.
        int32_t seen = TIMER_freeticks();
        if (!feTurn() && FE_exitCode() == 0)
            TIMER_nexttick(seen);
    }
    return FE_exitCode() == 1 ? 1 : 0;
}

void APP_feexit()
{
    APP_trace("APP_feexit");
    MATCH_stopTiming();
    MOVIE_free();
    while (SCREEN_top()) {
        SCREEN_pop();
        FERES_closePackages();
    }
    if (FETM_hasCup())
        FETM_purgeCup();
    FE_shutdown();
    LANG_freeDatabaseFiles();
    FEDRAW_destroySurface();
    FEDRAW_freeFonts();
    FERES_freeTempPool();
}

void APP_feshutdown()
{
    APP_trace("APP_feshutdown");
    CONFIG_reset();
    CTRL_command(1, nullptr, 0);
    FERES_shutdown();
    NETGAME_control(1, nullptr, 0);
    SAVE_shutdown();
    FEDRAW_destroySurface();
    APP_restoreime();
}

void APP_restoreime()
{
    g_fe.imesaved = false;
}
