// The text entry state of one line (or a few wrapped lines): what the edit
// box types into and what the list box edits a cell with. Keys pass the
// language's key table, then a character rule or a filter, the length
// limit and the box's width.
#pragma once

#include <cstdint>

struct TextureEntry;

using EditFilter = int32_t (*)(int32_t code);

constexpr int32_t EDIT_MAXSPLIT = 16;
constexpr int32_t EDIT_BLINKPERIOD = 30;
constexpr int32_t EDIT_HEBREW = 10;

struct EditLine {
    uint8_t rule;
    uint32_t phase;
    int16_t period;
    int8_t font;
    uint8_t colour;
    char16_t *text;
    int16_t longest;
    uint8_t align;
    float boxWidth;
    float lineHeight;
    int16_t lines;
    uint16_t cursor;
    uint16_t blink;
    uint32_t selector;
    TextureEntry *cursorPicture;
};

// Only while the line has no buffer.
void EDIT_setup(EditLine *line, uint8_t rule);
// 0 when the key was taken, the key back when it was refused.
int32_t EDIT_key(EditLine *line, int32_t key, EditFilter filter);
// 1 when the blink phase turned.
int32_t EDIT_blink(EditLine *line, uint32_t frameTime);
void EDIT_draw(EditLine *line, float x, float y, int32_t active);
void EDIT_clear(EditLine *line);
// The text fitted to the box (wrapped or cut from its end); 1 when a
// single line lost characters.
int32_t EDIT_fit(EditLine *line);
// The pad's character selector one step back (-1) or on (1), then fitted.
void EDIT_stepSelector(EditLine *line, int32_t direction);
// The next selector code without the glyph test, for the language rings.
uint32_t EDIT_selectorNext(uint32_t code, int32_t direction, int32_t textLanguage, int32_t defaultsLanguage);
int32_t EDIT_length(const char16_t *text);
// The text language the line follows (the install language).
int32_t EDIT_textLanguage();
