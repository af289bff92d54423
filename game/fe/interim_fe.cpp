// Interim front-end texts and fonts: texts come from the text file the
// database made current; the database files load through the database's own
// loader; the font manager keeps only the text colour.
#include "game/fe/fontman.h"
#include "game/fe/text/lang.h"

#include "engine/str/wstr.h"
#include "game/data/db/kvdb_files.h"
#include "game/fe/text/strtbl.h"

#include <cstdio>

namespace {

constexpr int32_t LANGUAGES = 14;
constexpr const char *CODE_NAMES[LANGUAGES] = {"eng", "amr", "fre", "ger", "ita", "spa", "swe",
                                                "dut", "brp", "grk", "heb", "jap", "kor", "eng"};

struct FeState {
    char16_t text[512] = {};
    uint32_t textcolour = 0xFFFFFFFFu;
};
FeState g_fe;

} // namespace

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
