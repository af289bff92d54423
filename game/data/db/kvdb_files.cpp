// Loading the database files and switching the language. The module owns
// the loaded images, the language image cache and the current text file.
#include "game/data/db/kvdb_files.h"

#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "game/app/install.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_langcheck.h"
#include "game/data/db/kvdb_table.h"
#include "game/fe/core/fe.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "game/fe/core/screen.h"
#include "game/match/settings.h"

#include <cstdio>

namespace {

constexpr const char *MAIN_FILE = "kvdb.dbi";
constexpr const char *LANGUAGE_FILE = "kvdb_%s.dbi";
constexpr const char *NAMES_FILE = "kvdbp%s.dbi";
constexpr int32_t NAMESIZE = 32;
// The loader's table capacities: every default but the player list.
constexpr int32_t PLAYER_LIST = 7000;
constexpr int32_t STATS_HEAPFLAGS = MEM_HIGH;
constexpr int32_t STATS_CAPACITY = 4500;

// Player-name image codes: the languages written in the Latin alphabet share one.
constexpr const char *NAME_CODES[KVDB_LANGUAGES] = {"eng", "eng", "eng", "eng", "eng", "eng", "eng",
                                                    "eng", "eng", "grk", "heb", "jap", "kor", "eng"};

struct FilesState {
    KvdbImage main = {};
    KvdbImage languages[KVDB_LANGUAGES] = {};
    KvdbImage names = {};
    int32_t imageLanguage = -1; // whose cached image is the current one
    void *textFile = nullptr;
    int32_t textSize = 0;
    int32_t current = -1;
};
FilesState g_files;

bool validLanguage(int32_t language)
{
    return language >= 0 && language < KVDB_LANGUAGES;
}

void languageFileName(int32_t language, char name[NAMESIZE])
{
    std::snprintf(name, NAMESIZE, LANGUAGE_FILE, LANG_codeName(language));
}

void release(KvdbImage *image)
{
    FERES_free(image->bytes);
    *image = KvdbImage{};
}

// Loads one image into its slot, from the front end's temporary pool unless
// flags name another; a refused image is freed at once.
void loadImage(KvdbImage *slot, int32_t kind, const char *name, int hook, int32_t flags = 0)
{
    uint8_t *block = static_cast<uint8_t *>(FERES_loadFile(FERES_COMMONPATH, name, flags, 0, hook));
    if (!block) {
        PRINT_printf(PRINT_ALERT, "KVDB_loadFiles - %s cannot be loaded\n", name);
        return;
    }
    *slot = KvdbImage{block, MEM_blocksize(block), 0};
    if (!KVDB_checkOnce(kind, slot))
        release(slot);
}

KvdbImage *currentImage()
{
    return validLanguage(g_files.imageLanguage) ? &g_files.languages[g_files.imageLanguage] : nullptr;
}

void attachWhenComplete()
{
    KvdbImage *language = currentImage();
    if (g_files.main.bytes && language && language->bytes && g_files.names.bytes)
        KVDB_attach(&g_files.main, language, &g_files.names);
    else
        KVDB_detach();
}

void loadTextFile(int32_t language)
{
    FERES_free(g_files.textFile);
    g_files.textFile = nullptr;
    g_files.textSize = 0;
    const char *name = INSTALL_langfile(language);
    if (!name)
        return;
    g_files.textFile = FERES_loadFile(FERES_COMMONPATH, name, 0, 0, FERES_PLAIN);
    g_files.textSize = g_files.textFile ? MEM_blocksize(g_files.textFile) : 0;
}

void loadLanguageImage(int32_t language)
{
    char name[NAMESIZE];
    languageFileName(language, name);
    // Language images take the permanent pool, leaving the stay's temporary
    // pool to layouts and packages.
    loadImage(&g_files.languages[language], KVDB_IMAGE_LANGUAGE, name, FERES_PLAIN, FERES_permanentFlags());
}

} // namespace

void KVDB_loadFiles(int32_t language)
{
    if (!validLanguage(language))
        return;
    if (!g_files.main.bytes)
        loadImage(&g_files.main, KVDB_IMAGE_MAIN, MAIN_FILE, FERES_UNPACK);
    if (!g_files.languages[language].bytes)
        loadLanguageImage(language);
    g_files.imageLanguage = language;
    if (!g_files.names.bytes) {
        char name[NAMESIZE];
        std::snprintf(name, sizeof name, NAMES_FILE, NAME_CODES[language]);
        loadImage(&g_files.names, KVDB_IMAGE_NAMES, name, FERES_PLAIN);
    }
    KVDB_init(0, 0, 0, 0, 0, 0, 0, PLAYER_LIST);
    KVDB_initStats(STATS_HEAPFLAGS, STATS_CAPACITY);
    KVDB_clearTables();
    KVDB_resetStats();
    attachWhenComplete();
}

void KVDB_loadLanguageImages()
{
    for (int32_t language = 0; language < KVDB_LANGUAGES; language++)
        if (!g_files.languages[language].bytes)
            loadLanguageImage(language);
}

void KVDB_setLanguage(int32_t language)
{
    if (!validLanguage(language) || language == g_files.current)
        return;
    loadTextFile(language);
    // A language not cached yet is loaded into the cache now, so a switch
    // never leaves the tables without texts.
    if (!g_files.languages[language].bytes)
        loadLanguageImage(language);
    g_files.imageLanguage = language;
    if (FEDRAW_fontsLoaded()) {
        FEDRAW_unloadFonts();
        FEDRAW_loadLanguageFonts(language);
    }
    g_files.current = language;
    attachWhenComplete();
    SCREEN_redrawAll();
    if (!FE_isInMatch())
        LANG_loadKeyTable(language);
}

void KVDB_reloadLanguageImage(int32_t language)
{
    if (!validLanguage(language))
        return;
    release(&g_files.languages[language]);
    loadLanguageImage(language);
    char name[NAMESIZE];
    languageFileName(language, name);
    KVDB_agreeWithHost(&g_files.languages[language], name, g_files.main.bytes ? &g_files.main : nullptr);
    // The tables may have pointed into the image just replaced.
    if (language == g_files.imageLanguage)
        attachWhenComplete();
}

void KVDB_syncLanguage()
{
    int32_t language = SETTINGS_getLanguage(SETTINGS_get());
    if (!validLanguage(language))
        return;
    KVDB_reloadLanguageImage(language);
    g_files.imageLanguage = language;
    attachWhenComplete();
}

void KVDB_freeFiles()
{
    release(&g_files.names);
    FERES_free(g_files.textFile);
    g_files.textFile = nullptr;
    g_files.textSize = 0;
    g_files.current = -1;
    // The player texts are gone: the tables must not reach them.
    KVDB_detach();
}

void KVDB_freeAllFiles()
{
    KVDB_freeFiles();
    release(&g_files.main);
    for (KvdbImage &image : g_files.languages)
        release(&image);
    g_files.imageLanguage = -1;
}

int32_t KVDB_currentLanguage()
{
    return g_files.current;
}

const void *KVDB_textFile(int32_t *size)
{
    if (size)
        *size = g_files.textSize;
    return g_files.textFile;
}

const KvdbImage *KVDB_mainImage()
{
    return &g_files.main;
}

const KvdbImage *KVDB_languageImage(int32_t language)
{
    return validLanguage(language) ? &g_files.languages[language] : nullptr;
}

const KvdbImage *KVDB_playerNameImage()
{
    return &g_files.names;
}

const char *KVDB_playerNameCode(int32_t language)
{
    return validLanguage(language) ? NAME_CODES[language] : "";
}
