// Language ids of the user's locale, from the locale name in the environment.
#include "platform/locale/locale.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Language {
    const char *code; // ISO 639-1
    uint32_t primary;
};

const Language g_languages[] = {
    {"en", 0x09}, {"fr", 0x0C}, {"de", 0x07}, {"it", 0x10}, {"es", 0x0A}, {"sv", 0x1D}, {"nl", 0x13},
    {"pt", 0x16}, {"el", 0x08}, {"he", 0x0D}, {"ja", 0x11}, {"ko", 0x12},
};

struct Country {
    const char *locale; // language_TERRITORY
    uint32_t sublanguage;
};

// The North American countries the game tells apart; any other country, or
// none, gives the neutral sublanguage 0.
const Country g_countries[] = {
    {"en_US", 1},
    {"en_CA", 4},
    {"fr_CA", 3},
    {"es_MX", 2},
};

const char *localename()
{
    static const char *const variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char *variable : variables) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return nullptr;
}

} // namespace

uint32_t LOCALE_langid()
{
    const char *name = localename();
    if (!name)
        return 0;
    // "en_CA.UTF-8@euro": the language is what comes before '_', '.' or '@'.
    size_t language = std::strcspn(name, "_.@");
    uint32_t primary = 0;
    for (const Language &each : g_languages) {
        if (language == 2 && std::strncmp(name, each.code, 2) == 0)
            primary = each.primary;
    }
    if (!primary)
        return 0;
    uint32_t sublanguage = 0;
    size_t territory = std::strcspn(name, ".@");
    for (const Country &each : g_countries) {
        if (territory == 5 && std::strncmp(name, each.locale, 5) == 0)
            sublanguage = each.sublanguage;
    }
    return primary | sublanguage << 10;
}

void LOCALE_text(char *out)
{
    uint32_t id = LOCALE_langid();
    if (!id) {
        out[0] = 0;
        return;
    }
    std::snprintf(out, 9, "%08x", (unsigned)id);
}
