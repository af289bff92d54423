// Texts by id: the current language's table is the one the database's
// language module made current; the lookup goes through STRTBL_get.
#include "game/fe/text/lang.h"

#include "engine/file/resfile.h"
#include "engine/str/wstr.h"
#include "game/comm/netgame.h"
#include "game/data/db/kvdb_files.h"
#include "game/fe/text/strtbl.h"
#include "game/match/settings.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t NOTEXT_CHARS = 32;
constexpr const char *CODE_NAMES[LANG_LANGUAGES] = {"eng", "amr", "fre", "ger", "ita", "spa", "swe",
                                                    "dut", "brp", "grk", "heb", "jap", "kor", "eng"};

struct LangTextState {
    char16_t notext[NOTEXT_CHARS] = {};
};
LangTextState g_langtext;

// A text stored at an odd address is read into a temporary buffer: texts
// are UTF-16 units and the table's offsets come from a file.
const char16_t *aligned(const void *text)
{
    if (((uintptr_t)text & 1) == 0)
        return static_cast<const char16_t *>(text);
    char16_t *copy = LANG_tempBuffer();
    const uint8_t *bytes = static_cast<const uint8_t *>(text);
    for (int32_t i = 0; i < LANG_TEMPCHARS - 1 && (bytes[2 * i] | bytes[2 * i + 1]); i++)
        copy[i] = (char16_t)(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return copy;
}

} // namespace

const char16_t *LANG_text(int32_t id)
{
    int32_t size = 0;
    const void *table = KVDB_textFile(&size);
    if (!table)
        return u"no data";
    if (const void *text = STRTBL_get(table, size, id))
        return aligned(text);
    char narrow[NOTEXT_CHARS];
    std::snprintf(narrow, sizeof narrow, "id %d: NO TEXT", (int)id);
    STR_atow(g_langtext.notext, narrow);
    return g_langtext.notext;
}

void LANG_loadDatabaseFiles(int language)
{
    // Every language's image first, into the permanent pool in index order;
    // the loader then finds the language's own in the cache and adds the
    // main and player-name images to the temporary pool.
    KVDB_loadLanguageImages();
    KVDB_loadFiles(language);
    // In a session every machine must read the host's language image.
    if (NETGAME_control(13, nullptr, 0))
        KVDB_reloadLanguageImage(language);
    KVDB_setLanguage(language);
    RES_fileinit();
    SETTINGS_setInstallLanguage((uint8_t)language);
    SETTINGS_setDefaultsLanguage((uint32_t)language);
}

void LANG_freeDatabaseFiles()
{
    KVDB_freeAllFiles();
    RES_fileshutdown();
}

const char *LANG_codeName(int language)
{
    return language >= 0 && language < LANG_LANGUAGES ? CODE_NAMES[language] : "";
}
