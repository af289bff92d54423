// Start-up message texts: the language's text file, or the built-in text of
// the language. Texts are filled in by substituting the numbers for their
// "%d" marks only, so a text file can never act as a format.
#include "game/app/apptext.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/app/install.h"
#include "game/app/installfile.h"
#include "game/fe/text/strtbl.h"

#include <cstdio>

namespace {

constexpr int32_t kTextUnits = 1024;
constexpr int32_t kYear = 2001;
constexpr int32_t kMegabytes = 60;

// Built-in texts by language index; languages without one take the first.
const char16_t *const g_builtin[] = {
    u"ZANT %d is not installed correctly. Please reinstall.",
    nullptr,
    u"ZANT %d est mal install\u00e9. Merci de renouveler l'op\u00e9ration.",
    u"ZANT %d ist nicht korrekt installiert. Bitte neu installieren.",
    u"ZANT %d non \u00e8 installato correttamente. Si prega di reinstallarlo.",
    u"ZANT %d no se encuentra instalado correctamente. Inst\u00e1lalo otra vez.",
    u"ZANT %d \u00e4r inte r\u00e4tt installerat. Ominstallera.",
    u"ZANT %d is niet goed geinstalleerd. Installeer het spel nogmaals.",
    u"ZANT %d n\u00e3o foi instalado corretamente. Por favor, reinstale.",
};

struct TextState {
    char16_t text[kTextUnits];
};
TextState g_text;

// Copies the template (read through next) into the text, each "%d" taking
// the next of the numbers while there are any.
template <typename Next>
void substitute(Next next, const int32_t *numbers, int32_t count)
{
    int32_t used = 0, number = 0;
    for (char16_t unit = next(); unit && used < kTextUnits - 1; unit = next()) {
        if (unit != u'%') {
            g_text.text[used++] = unit;
            continue;
        }
        char16_t after = next();
        if (after == u'd' && number < count) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", numbers[number++]);
            for (const char *d = digits; *d && used < kTextUnits - 1; d++)
                g_text.text[used++] = (char16_t)*d;
            continue;
        }
        g_text.text[used++] = u'%';
        if (!after)
            break;
        if (used < kTextUnits - 1)
            g_text.text[used++] = after;
    }
    g_text.text[used] = 0;
}

bool fromfile(int32_t kind, int32_t language)
{
    int32_t size = 0;
    void *file = INSTALL_loadlangtext(language, &size);
    const uint8_t *text = static_cast<const uint8_t *>(STRTBL_get(file, size, APP_MSG_FIRSTID + kind));
    if (text) {
        const int32_t numbers[] = {kYear, kMegabytes};
        substitute(
            [&text] {
                char16_t unit = (char16_t)MEM_getle(text, 2);
                if (unit)
                    text += 2;
                return unit;
            },
            numbers, 2);
    }
    MEM_free(file);
    return text != nullptr;
}

void builtin(int32_t language)
{
    const char16_t *text = g_builtin[0];
    if (language >= 0 && language < (int32_t)(sizeof g_builtin / sizeof g_builtin[0]) && g_builtin[language])
        text = g_builtin[language];
    const int32_t numbers[] = {kYear};
    substitute(
        [&text] {
            char16_t unit = *text;
            if (unit)
                text++;
            return unit;
        },
        numbers, 1);
}

} // namespace

const char16_t *APP_messagetext(int32_t kind, int32_t language)
{
    if (language == -1)
        language = INSTALL_language();
    if (language < 0)
        language = INSTALL_systemlanguage();
    if (language < 0)
        language = 0;
    if (kind < 0 || kind > 3)
        kind = APP_MSG_NOTINSTALLED;
    if (!fromfile(kind, language))
        builtin(language);
    return g_text.text;
}
