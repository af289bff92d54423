// The edit line: keys through the key table into the text, the fitting to
// the box, the pad's character selector, the blink and the drawing.
#include "game/fe/kinds/editline.h"

#include "game/fe/core/input.h"
#include "game/fe/core/widget.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/text/lang.h"
#include "game/fe/text/textsplit.h"
#include "game/match/settings.h"

#include <cstring>

namespace {

// Edits a text buffer that the line's owner allocates, at a cursor shared by the key, selector and
// fitting code. Typed keys and selector steps write at the cursor and then call EDIT_fit, which
// holds the text to the box. EDIT_setup has to run while the text pointer is null, as it does
// nothing afterwards. The blink flips a phase that EDIT_draw reads to show or hide the cursor
// picture. With Hebrew as the install language, typing inserts at a cursor that stays put, where
// other languages overwrite and move on.
constexpr int32_t KEY_BACKSPACE = 8;
constexpr int32_t KEY_ENTER = 13;
constexpr int32_t SOUND_MOVE = 4;
constexpr int32_t SOUND_END = 6;
constexpr int32_t LANG_GREEK = 9;
constexpr int32_t LANG_JAPANESE = 11;
constexpr int32_t LANG_KOREAN = 12;
constexpr uint32_t KATAKANA_FIRST = 12449;
// The katakana part of the ring runs on to this code and then jumps to 12540, leaving out the
// codes between.
constexpr uint32_t KATAKANA_LASTLETTER = 12532;
constexpr uint32_t KATAKANA_LAST = 12540;
constexpr float BLANK_WIDTH = 10.0f;
// More steps than any ring has: a font without a single glyph still ends.
constexpr int32_t SELECTOR_TRIES = 1024;

// Silent unless a key is repeating, so a single press at the end makes no sound.
void endOfText()
{
    if (FE_isRepeating()) {
        FE_stopRepeat();
        WIDGET_playSound(SOUND_END, 2);
    }
}

// The width of a text with its trailing blanks: measured with an "N"
// after it, whose own width is taken off.
float measureLine(const char16_t *text, int32_t n)
{
    if (n <= 0)
        return 0.0f;
    char16_t buffer[LANG_TEMPCHARS + 2];
    // A longer text is measured by its first LANG_TEMPCHARS characters; the buffer's two extra
    // places take the N and the closing zero.
    if (n > LANG_TEMPCHARS)
        n = LANG_TEMPCHARS;
    std::memcpy(buffer, text, (size_t)n * sizeof(char16_t));
    buffer[n] = u'N';
    buffer[n + 1] = 0;
    int32_t with = 0, alone = 0;
    // Measures in the font set last, so callers set the line's font first.
    FEDRAW_measureText(buffer, nullptr, nullptr, &with, nullptr);
    FEDRAW_measureText(u"N", nullptr, nullptr, &alone, nullptr);
    return (float)(with - alone);
}

bool nonLatinText(int32_t language)
{
    return language == LANG_GREEK || language == EDIT_HEBREW || language == LANG_JAPANESE ||
           language == LANG_KOREAN;
}

// Walks a ring of blank, digits, capitals, small letters and then the codes 192 to 255 without
// 247. Languages in nonLatinText go from z straight to the blank. With katakana on, z leads to the
// katakana codes, and those lead back to the blank.
uint32_t forward(uint32_t c, int32_t text, bool katakana)
{
    if (katakana) {
        if (c == u'z' || c == 255)
            return KATAKANA_FIRST;
        if (c == KATAKANA_LASTLETTER)
            return KATAKANA_LAST;
        if (c == KATAKANA_LAST)
            return u' ';
    }
    switch (c) {
    case u' ':
        return u'0';
    case u'9':
        return u'A';
    case u'Z':
        return u'a';
    case u'z':
        return nonLatinText(text) ? u' ' : 192;
    case 246:
        return 248;
    case 255:
        return u' ';
    default:
        break;
    }
    // A code outside the ring's ranges goes back to the blank instead of counting on through
    // unrelated characters.
    if (katakana && !(c < 256 || (c >= KATAKANA_FIRST && c <= KATAKANA_LAST)))
        return u' ';
    return c + 1;
}

uint32_t back(uint32_t c, int32_t text, bool katakana)
{
    if (katakana) {
        if (c == u' ')
            return KATAKANA_LAST;
        if (c == KATAKANA_FIRST)
            return u'z';
        if (c == KATAKANA_LAST)
            return KATAKANA_LASTLETTER;
    }
    // Codes below the blank count as the blank too, which covers the selector 0 that a Hebrew box
    // has after being emptied.
    if (c <= 32 && !katakana)
        return nonLatinText(text) ? u'z' : 255;
    switch (c) {
    case u'0':
        return u' ';
    case u'A':
        return u'9';
    case u'a':
        return u'Z';
    case 192:
        return u'z';
    case 248:
        return 246;
    default:
        break;
    }
    if (katakana && !(c < 256 || (c >= KATAKANA_FIRST && c <= KATAKANA_LAST)))
        return KATAKANA_LAST;
    // The code is unsigned, so 0 is kept from wrapping round to a huge value.
    return c > 0 ? c - 1 : 0;
}

bool hasGlyph(uint32_t c)
{
    // The blank is answered from a constant, so it stays selectable whatever the font measures for
    // it.
    if (c == u' ')
        return BLANK_WIDTH > 0.0f;
    char16_t one[2] = {(char16_t)c, 0};
    int32_t width = 0;
    FEDRAW_measureText(one, nullptr, nullptr, &width, nullptr);
    return width > 0;
}

} // namespace

int32_t EDIT_length(const char16_t *text)
{
    int32_t n = 0;
    while (text && text[n])
        n++;
    return n;
}

int32_t EDIT_textLanguage()
{
    return SETTINGS_getInstallLanguage();
}

void EDIT_setup(EditLine *line, uint8_t rule)
{
    // An existing text keeps its cursor, selector and blink.
    if (line->text)
        return;
    line->rule = rule;
    line->phase = 0;
    line->cursor = 0;
    line->blink = 0;
    line->selector = u' ';
    line->period = EDIT_BLINKPERIOD;
}

void EDIT_clear(EditLine *line)
{
    line->cursor = 0;
    line->selector = u' ';
    if (line->text)
        line->text[0] = 0;
}

// Returns 1 when characters were cut. With two or more lines it returns 0 and may move the cursor
// back, but leaves the text as it is.
int32_t EDIT_fit(EditLine *line)
{
    if (!line->text || line->boxWidth <= 0.0f)
        return 0;
    FEDRAW_setFont(line->font);
    if (line->lines >= 2) {
        char16_t *parts[EDIT_MAXSPLIT] = {};
        int32_t count = 0;
        // The pieces serve just to count the lines and are freed at once.
        TEXT_split(line->text, line->boxWidth, &count, parts, 0, EDIT_MAXSPLIT);
        TEXT_freeSplit(count, parts);
        if (count > line->lines && line->cursor > 0)
            line->cursor--;
        return 0;
    }
    int32_t cut = 0;
    int32_t length = EDIT_length(line->text);
    // A text exactly as wide as the box is cut too: in a box of 100, widths of 108, 100 and 93
    // lose two characters.
    while (length > 0 && measureLine(line->text, length) >= line->boxWidth) {
        // A cursor at or past the end follows the cut, so it never points beyond the closing zero.
        if (line->cursor >= length)
            line->cursor--;
        line->text[--length] = 0;
        cut = 1;
    }
    return cut;
}

// Returns 0 for a key that was used up or has no character, and the key itself when it was refused
// or is left to the caller.
int32_t EDIT_key(EditLine *line, int32_t key, EditFilter filter)
{
    if (!line->text)
        return key;
    bool hebrew = EDIT_textLanguage() == EDIT_HEBREW;
    int32_t length = EDIT_length(line->text);
    if (key == KEY_BACKSPACE) {
        if (hebrew && line->cursor < length) {
            // Hebrew removes the character at the cursor, which stays: ABCD with cursor 1 becomes
            // ACD. The count takes in the closing zero.
            std::memmove(line->text + line->cursor, line->text + line->cursor + 1,
                         (size_t)(length - line->cursor) * sizeof(char16_t));
        } else if (!hebrew && line->cursor > 0) {
            // Removes the character before the cursor: ABCD with cursor 2 becomes ACD with cursor
            // 1. The extra 1 in the count moves the closing zero along.
            std::memmove(line->text + line->cursor - 1, line->text + line->cursor,
                         (size_t)(length - line->cursor + 1) * sizeof(char16_t));
            line->cursor--;
        } else {
            endOfText();
        }
        return 0;
    }
    // Enter is the owner's: it never becomes a character.
    if (key == KEY_ENTER)
        return key;
    char16_t c = LANG_keyChar(key);
    if (c == 0)
        return 0;
    // A filter replaces this test entirely; without one, rules 0 and 1 accept characters from 32
    // up.
    if (!filter && !((line->rule == 0 || line->rule == 1) && c >= 32))
        return key;
    // Tested before either kind of write, so a full text refuses a character even where it would
    // overwrite one.
    if (length >= line->longest) {
        endOfText();
        return key;
    }
    if (filter && !filter(c))
        return key;
    if (hebrew) {
        // Moves the rest and its closing zero up by one. The cursor stays, so typing A and then B
        // at 0 gives BA.
        std::memmove(line->text + line->cursor + 1, line->text + line->cursor,
                     (size_t)(length - line->cursor + 1) * sizeof(char16_t));
        line->text[line->cursor] = c;
    } else {
        // Must be read before the write, which replaces the closing zero. Typing C at cursor 2 of
        // AB then puts a new zero at 3.
        bool atEnd = line->text[line->cursor] == 0;
        line->text[line->cursor] = c;
        if (atEnd)
            line->text[line->cursor + 1] = 0;
        line->cursor++;
    }
    // May cut the text again at once if it became too wide, taking the cursor back with it.
    EDIT_fit(line);
    return 0;
}

// The two languages act separately: the defaults language turns katakana on, and the text language
// decides whether the codes from 192 up take part.
uint32_t EDIT_selectorNext(uint32_t code, int32_t direction, int32_t textLanguage, int32_t defaultsLanguage)
{
    bool katakana = defaultsLanguage == LANG_JAPANESE;
    return direction > 0 ? forward(code, textLanguage, katakana) : back(code, textLanguage, katakana);
}

void EDIT_stepSelector(EditLine *line, int32_t direction)
{
    if (!line->text)
        return;
    int32_t text = EDIT_textLanguage();
    int32_t defaults = (int32_t)SETTINGS_getDefaultsLanguage();
    FEDRAW_setFont(line->font);
    uint32_t first = EDIT_selectorNext(line->selector, direction, text, defaults);
    uint32_t code = first;
    for (int32_t i = 0; i < SELECTOR_TRIES; i++) {
        if (code == u';')
            code = u':';
        if (hasGlyph(code))
            break;
        code = EDIT_selectorNext(code, direction, text, defaults);
        if (i == SELECTOR_TRIES - 1)
            code = first == u';' ? u':' : first;
    }
    line->selector = code;
    // The cursor doesn't move, so repeated steps change the same character. At the longest length
    // the selector changes but the text doesn't.
    if (line->cursor < line->longest) {
        bool atEnd = line->text[line->cursor] == 0;
        line->text[line->cursor] = (char16_t)code;
        if (atEnd)
            line->text[line->cursor + 1] = 0;
    }
    WIDGET_playSound(SOUND_MOVE, 2);
    EDIT_fit(line);
}

int32_t EDIT_blink(EditLine *line, uint32_t frameTime)
{
    line->blink = (uint16_t)(line->blink + frameTime);
    if (line->blink < (uint32_t)line->period)
        return 0;
    // Time beyond the period is dropped: with a period of 500, 490 and a frame of 16 make 506,
    // which flips the phase and restarts from 0.
    line->blink = 0;
    line->phase ^= 1;
    return 1;
}

void EDIT_draw(EditLine *line, float x, float y, int32_t active)
{
    if (!line->text)
        return;
    // Set before splitting and measuring, which depend on the font.
    FEDRAW_setFont(line->font);
    FEDRAW_setTextColour(line->colour);
    char16_t *parts[EDIT_MAXSPLIT] = {};
    int32_t count = 0;
    bool split = line->lines >= 2;
    if (split)
        TEXT_split(line->text, line->boxWidth, &count, parts, 0, EDIT_MAXSPLIT);
    const char16_t *single[1] = {line->text};
    // A single line goes through the same loop as a split text, as an array of one.
    const char16_t *const *texts = split ? parts : single;
    int32_t n = split ? count : 1;
    bool hebrew = EDIT_textLanguage() == EDIT_HEBREW;
    for (int32_t i = 0; i < n; i++) {
        const char16_t *text = texts[i] ? texts[i] : u"";
        float width = measureLine(text, EDIT_length(text));
        // A text 60 wide in a box of 100 moves by 20 when align is 1 and by 40 when it is 2.
        float offset = line->align == 1 ? (line->boxWidth - width) * 0.5f
                       : line->align == 2 ? line->boxWidth - width
                                          : 0.0f;
        float top = y + (float)i * line->lineHeight;
        // The picture goes at the end of the last line, whatever the cursor's index; in Hebrew it
        // goes at the line's left edge.
        if (i == n - 1 && active && line->phase == 1 && line->cursorPicture)
            FEDRAW_drawShape(line->cursorPicture, hebrew ? x + offset : x + offset + width, top - 2.0f);
        if (text[0])
            FEDRAW_drawText(text, x + offset, top);
    }
    // The loop reads the pieces directly, so they are freed after it.
    if (split)
        TEXT_freeSplit(count, parts);
}
