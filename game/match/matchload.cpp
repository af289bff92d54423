// The match's load and teardown: the fixed settings of a match, every match
// subsystem started in its order behind the progress bar, the data files by
// number, and the teardown in its own order.
#include "game/match/match.h"
#include "game/match/spine.h"

#include "engine/debug/abort.h"
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "game/app/resmanifest.h"
#include "game/audio/audio.h"
#include "game/audio/speech.h"
#include "game/comm/netgame.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/fe/core/fe.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/res/feres.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/text/lang.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/screens/teamsel.h"
#include "game/match/event.h"
#include "game/match/kit.h"
#include "game/match/matchtime.h"
#include "game/match/props.h"
#include "game/match/replay.h"
#include "game/match/scenes.h"
#include "game/match/shell.h"
#include "game/present/cam.h"
#include "game/present/chore.h"
#include "game/present/matchview.h"
#include "game/present/popup.h"
#include "game/present/scene/scenesource.h"
#include "game/present/world.h"

namespace {

// The manifest records of match data files 0..6.
constexpr int32_t kDataRecords[MATCH_DATA_FILES] = {5, 6, 0, 1, 2, 3, 4};
constexpr uint32_t kBarCorners[4] = {0xFFAA0000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFAA0000};
constexpr int32_t kBarX = 245;
constexpr int32_t kBarY = 417;
constexpr int32_t kBarHeight = 14;
// Every database table takes its default capacity but the player list.
constexpr int32_t kPlayerListCapacity = 7000;
constexpr int32_t kMenuSoundMessage = 1703;
constexpr int32_t kMenuSoundSlot = 2;
constexpr int32_t kMenuVolume = 100;
constexpr int32_t kTempPoolBytes = 0x180000;

struct LoadState {
    int32_t loaded;
    uint32_t played;
};
LoadState g_load;

// Each step of the bar is drawn on the display page and shown at once; a
// load that makes no pictures has nobody to show it to.
void bar(int32_t width)
{
    if (MATCH_getHooks()->noRender)
        return;
    WINDOW_display();
    WINDOW_setclip(kBarX, kBarY, kBarX + width, kBarY + kBarHeight);
    FEDRAW_gradientRect(kBarX, kBarY, width, kBarHeight, kBarCorners);
    WINDOW_setnone();
}

} // namespace

void MATCH_applyFixedSettings(SettingsRecord *settings)
{
    SETTINGS_setDefaults(settings, 0);
    SETTINGS_setDefaults(settings, 0);
    SETTINGS_setHalfLength(settings, 1);
    SETTINGS_setStadiumChoice(settings, 0);
    SETTINGS_setWeather(settings, 0);
    SETTINGS_setTimeOfDay(settings, 1);
    SETTINGS_setNoCommentary(settings, 1);
    SETTINGS_setHudFlagA(settings, 1);
    SETTINGS_setHudFlagB(settings, 1);
    SETTINGS_setInjuries(settings, 0);
    SETTINGS_setSubstitutions(settings, 0);
    SETTINGS_setBookings(settings, 0);
    SETTINGS_setOffside(settings, 0);
    MATCH_clearFirstResume();
}

void MATCH_prepare()
{
    SETTINGS_prepareMatchCopy();
    SETTINGS_selectMatchCopy(1);
    MATCH_load();
}

void MATCH_load()
{
    g_load.loaded = 0;
    MATCH_resetShell();
    SettingsRecord *settings = SETTINGS_get();
    MATCH_applyFixedSettings(settings);
    MATCH_runAfterFixedSettings(settings);
    FEDRAW_initBoxTables();
    DISPLAY_selectslot(1);
    RES_init();
    bar(7);
    RES_loadgroup(0);
    FM_init(5, 25, 1);
    FEDRAW_setMatchMode(1);
    FERES_createTempPool(kTempPoolBytes);
    FERES_setPath(0, "data\\beart\\");
    FEDRAW_initTextState();
    FE_init(1);
    MATCH_takeQuit();
    bar(15);
    FEOBJ_send(WIDGET_soundObject(), kMenuSoundMessage, (intptr_t)MATCH_playFeSound, kMenuSoundSlot);
    KVDB_freeStats();
    int32_t language = SETTINGS_getLanguage(settings);
    KVDB_init(0, 0, 0, 0, 0, 0, 0, kPlayerListCapacity);
    KVDB_clearTables();
    KVDB_resetStats();
    LANG_loadDatabaseFiles(language);
    // The match's font manager starts empty: the panels and labels over the
    // picture write in the language's own fonts.
    FEDRAW_loadLanguageFonts(language);
    KIT_loadTypeTable();
    // Until the front end's team selection builds the sides, it builds them
    // here from the database just loaded.
    if (!MSETUP_getSide(0)->sheet && !MSETUP_getSide(1)->sheet)
        TEAMSEL_buildMatchSides();
    bar(22);
    EVENT_registerMatchListeners();
    MATCH_clearNetPauseBlock();
    bar(27);
    if (!MATCH_initAI()) {
        // Without the motions and their table, or the formation blocks, no
        // match can be played (AI_init has said which).
        DBG_fail(__FILE__, __LINE__, "MATCH_load - the match's motion or formation data did not load\n");
        return;
    }
    bar(33);
    MATCH_initReplay();
    // The cameras start from the view: the last match's ball and players
    // would set them moving before this match has been seen once.
    MATCHVIEW_clear();
    MATCH_initCamera();
    bar(37);
    MATCH_loadScenes();
    MATCH_registerPauseMenus();
    bar(52);
    POPUP_init();
    bar(75);
    PROPS_init();
    bar(90);
    MATCH_setupRestart(0);
    MATCH_initNetPause();
    bar(105);
    SPEECH_load();
    bar(120);
    SCENE_captureSource();
    WORLD_buildScene();
    WORLD_initNames();
    bar(128);
    RES_loadgroup(1);
    RES_loadgroup(2);
    bar(135);
    WORLD_load();
    bar(143);
    bar(151);
    FEDRAW_destroySurface();
    WORLD_create();
    RES_unloadgroup(2);
    FEDRAW_createSurface();
    FEDRAW_initZones();
    NETGAME_control(23, nullptr, 0);
    DISPLAY_setmode(1);
    WORLD_openView();
    MATCH_initTiming();
    FERES_openPauseArchive();
    g_load.loaded = 1;
}

int32_t MATCH_isLoaded()
{
    return g_load.loaded;
}

void MATCH_unload()
{
    FERES_closePauseArchive();
    MATCH_shutdownAI();
    MATCH_shutdownReplay();
    CAM_shutdown();
    MATCH_unloadScenes();
    MATCH_stopTiming();
    POPUP_freeAll();
    CHORE_shutdown();
    WORLD_destroy();
    MATCH_giveBackQuit();
    FE_shutdown();
    FEDRAW_freeFonts();
    FEDRAW_destroySurface();
    FEDRAW_freeZones();
    LANG_freeDatabaseFiles();
    KVDB_freeFiles();
    FERES_freeTempPool();
    FERES_setPath(0, "data\\feart\\");
    RES_unloadall();
    g_load.loaded = 0;
}

uint32_t MATCH_playCount()
{
    return g_load.played;
}

void MATCH_countPlay()
{
    g_load.played++;
}

void *MATCH_getDataFile(uint32_t n)
{
    return n < MATCH_DATA_FILES ? RES_data(kDataRecords[n]) : nullptr;
}

uint32_t MATCH_getDataSize(uint32_t n)
{
    if (n >= MATCH_DATA_FILES || !RES_data(kDataRecords[n]))
        return 0;
    return RES_record(kDataRecords[n])->size;
}

int32_t MATCH_playFeSound(int32_t n)
{
    AUD_playeffect(n, kMenuVolume);
    return 0;
}
