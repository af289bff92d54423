// The line splitter. A character's width is measured as the pair "cW" less
// "W" alone, so kerning and the font's side bearings count as they would
// inside a word.
#include "game/fe/text/textsplit.h"

#include "game/fe/draw/fedraw.h"
#include "game/fe/res/feres.h"
#include "game/match/settings.h"

namespace {

constexpr int32_t HEBREW = 10;
constexpr char16_t IDEOGRAPHIC_FULL_STOP = 0x3002;
constexpr char16_t IDEOGRAPHIC_COMMA = 0x3001;

struct SplitState {
    char16_t pair[3] = {0, u'W', 0};
    float wwidth = 0.0f;
};
SplitState g_split;

float measure(const char16_t *text)
{
    int32_t width = 0;
    FEDRAW_measureText(text, nullptr, nullptr, &width, nullptr);
    return (float)width;
}

float charwidth(char16_t c, float spacewidth)
{
    if (c == u'_')
        return spacewidth;
    g_split.pair[0] = c;
    return measure(g_split.pair) - g_split.wwidth;
}

int32_t length(const char16_t *text)
{
    int32_t n = 0;
    while (text[n])
        n++;
    return n;
}

// A copy of n characters, the hard spaces made plain unless asked for a
// plain copy; null when the pool has no room.
char16_t *makeline(const char16_t *from, int32_t n, bool plain = false)
{
    auto *line = static_cast<char16_t *>(FERES_alloc("splitt", (n + 1) * (int32_t)sizeof(char16_t), 0));
    if (!line)
        return nullptr;
    for (int32_t i = 0; i < n; i++)
        line[i] = from[i] == u'_' && !plain ? u' ' : from[i];
    line[n] = 0;
    return line;
}

struct Cut {
    int32_t end;  // characters on the line
    int32_t next; // where the next line starts
};

Cut cutline(const char16_t *rest, float width, bool questionbreaks)
{
    static const char16_t SPACE[] = {u' ', 0};
    float spacewidth = measure(SPACE);
    float running = 0.0f;
    Cut cut = {-1, -1};
    bool questionpunctuates = SETTINGS_getInstallLanguage() != HEBREW;
    int32_t i = 0;
    for (;; i++) {
        char16_t c = rest[i];
        if (c == 13)
            return {i, rest[i + 1] ? i + 2 : i + 1};
        if (c == 10)
            return {i, i + 1};
        if (c == u'\\' && rest[i + 1] == u'n')
            return {i, i + 2};
        if (c == 0)
            return {i, i};
        if (c == u'?' && questionbreaks)
            return {i + 1, i + 1};
        float w = charwidth(c, spacewidth);
        if (w <= 0.0f)
            continue;
        if (running + w < width) {
            running += w;
            if (c == u' ' || c == u'\t' || c == u'.' || c == u',' || (c == u'?' && questionpunctuates))
                cut = {i, i + 1};
            continue;
        }
        if (c == u'.' || c == u',' || c == u'?' || c == IDEOGRAPHIC_FULL_STOP || c == IDEOGRAPHIC_COMMA) {
            // Punctuation never starts a line: it and the character after it
            // stay on this one.
            running += w;
            cut = {i + 2, i + 2};
            if (!rest[i + 1])
                cut = {i + 1, i + 1};
            continue;
        }
        break;
    }
    if (cut.end <= 0)
        cut = i > 0 ? Cut{i, i} : Cut{1, 1};
    return cut;
}

} // namespace

void TEXT_split(const char16_t *text, float width, int32_t *count, char16_t **lines, int32_t breakafterquestion,
                int32_t max)
{
    *count = 0;
    if (!text || max < 1)
        return;
    int32_t n = length(text);
    static const char16_t W[] = {u'W', 0};
    g_split.wwidth = measure(W);
    if (n <= 2) {
        if ((lines[0] = makeline(text, n, true)) != nullptr)
            *count = 1;
        return;
    }
    bool questionbreaks = breakafterquestion == 1 && SETTINGS_getInstallLanguage() != HEBREW;
    const char16_t *rest = text;
    while (*rest && *count < max) {
        Cut cut = cutline(rest, width, questionbreaks);
        char16_t *line = makeline(rest, cut.end);
        if (!line)
            return;
        lines[(*count)++] = line;
        rest += cut.next;
    }
}

void TEXT_freeSplit(int32_t count, char16_t **lines)
{
    for (int32_t i = 0; i < count; i++) {
        FERES_free(lines[i]);
        lines[i] = nullptr;
    }
}
