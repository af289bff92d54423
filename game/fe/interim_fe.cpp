// Interim front end: no screens yet. An update counts itself and reads the
// menu owner's port, so Escape (special key 1) quits the program, as closing
// the window does; the frame is a cleared display, so a person sees a window
// that answers. Texts come from the text file the database made current; the
// database files load through the database's own loader.
#include "game/fe/fe.h"
#include "game/fe/fontman.h"
#include "game/fe/lang.h"
#include "game/fe/screen.h"

#include "engine/str/wstr.h"
#include "engine/win/graph.h"
#include "game/data/db/kvdb_files.h"
#include "game/fe/strtbl.h"
#include "game/app/ctrl.h"
#include "game/sim/rng.h"

#include <cstdio>

namespace {

constexpr int32_t SPECIAL_ESCAPE = 1;

constexpr int32_t LANGUAGES = 14;
constexpr const char *CODE_NAMES[LANGUAGES] = {"eng", "amr", "fre", "ger", "ita", "spa", "swe",
                                                "dut", "brp", "grk", "heb", "jap", "kor", "eng"};

struct FeState {
    int initialised = 0;
    int inmatch = 0;
    int32_t exitcode = 0;
    uint32_t updates = 0;
    FeAudioLevelHook audiolevel = nullptr;
    char16_t text[512] = {};
    int32_t pending = 0;
    uint32_t topsends = 0;
    uint32_t textcolour = 0xFFFFFFFFu;
    int32_t backdrop = 1;
};
FeState g_fe;

// The window was closed: the user quits the program.
void onwindowquit()
{
    FE_setExitCode(1);
}

} // namespace

void FE_init(int inmatch)
{
    g_fe.inmatch = inmatch;
    g_fe.initialised = 1;
    g_fe.exitcode = 0;
    GRAPH_setquitcallback(onwindowquit);
}

void FE_registerScreens() {}

void FE_shutdown()
{
    g_fe.initialised = 0;
}

void FE_update()
{
    g_fe.updates++;
    g_fe.pending = 0;
    uint8_t port[CTRL_PORTBYTES] = {};
    CTRL_command(4, port, 0);
    if (CTRL_command(13, nullptr, 0) == SPECIAL_ESCAPE)
        FE_setExitCode(1);
}

uint32_t FE_updateCount()
{
    return g_fe.updates;
}

int32_t FE_exitCode()
{
    return g_fe.exitcode;
}

void FE_setExitCode(int32_t code)
{
    g_fe.exitcode = code;
}

// No screens yet: a request is queued until the next update serves it.
void FE_gotoScreen(const char *name, int remember)
{
    (void)name;
    (void)remember;
    g_fe.pending = 1;
}

int32_t FE_requestsPending()
{
    return g_fe.pending;
}

void FE_sendTopScreen(intptr_t argument)
{
    FEOBJ_send(SCREEN_top(), 8, argument, 0);
    g_fe.topsends++;
}

uint32_t FE_topScreenSends()
{
    return g_fe.topsends;
}

void FE_clearPreviousScreen() {}

void FE_setAudioLevelHook(FeAudioLevelHook hook)
{
    g_fe.audiolevel = hook;
}

void FE_readPreferences() {}

int32_t FE_isInMatch()
{
    return g_fe.initialised && g_fe.inmatch;
}

void FE_seedRandom()
{
    RNG_seed(1000);
}

void FM_init(int fonts, int cache, int flag)
{
    (void)fonts;
    (void)cache;
    (void)flag;
}

void FM_setColour(uint32_t argb)
{
    g_fe.textcolour = argb;
}

uint32_t FM_colour()
{
    return g_fe.textcolour;
}

const char16_t *LANG_text(int32_t id)
{
    int32_t size = 0;
    const void *table = KVDB_textFile(&size);
    if (const void *text = table ? STRTBL_get(table, size, id) : nullptr) {
        // Stored texts may sit at any byte: copied out unit by unit.
        const uint8_t *units = static_cast<const uint8_t *>(text);
        int32_t n = 0;
        for (; n < (int32_t)(sizeof g_fe.text / sizeof g_fe.text[0]) - 1 && (units[2 * n] | units[2 * n + 1]); n++)
            g_fe.text[n] = (char16_t)(units[2 * n] | (units[2 * n + 1] << 8));
        g_fe.text[n] = 0;
        return g_fe.text;
    }
    char narrow[sizeof g_fe.text / sizeof g_fe.text[0]];
    std::snprintf(narrow, sizeof narrow, "id %d: NO TEXT", (int)id);
    STR_atow(g_fe.text, narrow);
    return g_fe.text;
}

void LANG_loadDatabaseFiles(int language)
{
    KVDB_loadFiles(language);
    KVDB_setLanguage(language);
}

void LANG_freeDatabaseFiles()
{
    KVDB_freeAllFiles();
}

const char *LANG_codeName(int language)
{
    return language >= 0 && language < LANGUAGES ? CODE_NAMES[language] : "";
}

void LANG_loadKeyTable(int language)
{
    (void)language;
}

FeObject *SCREEN_top()
{
    return nullptr;
}

void SCREEN_closeTop() {}

namespace {
uint32_t g_redraws = 0;
} // namespace

void SCREEN_redrawAll()
{
    g_redraws++;
}

uint32_t SCREEN_redrawCount()
{
    return g_redraws;
}

void SCREEN_setBackdropEnabled(int32_t on)
{
    g_fe.backdrop = on;
}

int32_t SCREEN_backdropEnabled()
{
    return g_fe.backdrop;
}

int32_t FEOBJ_send(FeObject *object, int32_t message, intptr_t a, intptr_t b)
{
    (void)object;
    (void)message;
    (void)a;
    (void)b;
    return 0;
}

FeObject *WIDGET_soundObject()
{
    return nullptr;
}

FeObject *FEOBJ_findChild(FeObject *parent, uint32_t id)
{
    (void)parent;
    (void)id;
    return nullptr;
}

void FE_applyAudioSettings() {}
