// Interim text entry of the chat box: replaced by the text edit box's edit
// line, which brings the language's key tables and the width limit.
#include "game/fe/kinds/interim_chatedit.h"

#include "game/fe/draw/fedraw.h"

namespace {

// Edits the chat text in place, as terminated UTF-16 in a buffer this code neither allocates nor
// frees. The cursor is both text length and insert position, so keys act only at the end. Blinking
// is stepped separately and only changes what the draw call shows.
constexpr int32_t BACKSPACE = 8;
constexpr int32_t PERIOD = 30;

} // namespace

int32_t CHATEDIT_key(ChatEdit *edit, int32_t key)
{
    if (!edit || !edit->buffer)
        return key;
    if (key == BACKSPACE) {
        if (edit->cursor > 0)
            edit->buffer[--edit->cursor] = 0;
        return 0;
    }
    if (key < 32 || key > 0xFFFF)
        return key;
    // The limit leaves out the terminator: with longest 10 the last character goes to index 9 and
    // the zero to index 10.
    if (edit->cursor >= edit->longest)
        return key;
    edit->buffer[edit->cursor++] = (char16_t)key;
    edit->buffer[edit->cursor] = 0;
    return 0;
}

int32_t CHATEDIT_blink(ChatEdit *edit, int32_t ticks)
{
    if (!edit)
        return 0;
    edit->counter += ticks;
    if (edit->counter < PERIOD)
        return 0;
    // The surplus is dropped, so one step of 70 ticks still flips the phase once.
    edit->counter = 0;
    edit->phase = !edit->phase;
    return 1;
}

void CHATEDIT_draw(const ChatEdit *edit, float x, float y, int32_t active)
{
    if (!edit || !edit->buffer)
        return;
    FEDRAW_setFont(edit->font);
    FEDRAW_setTextColour(edit->colour);
    FEDRAW_drawText(edit->buffer, x, y);
    if (active && edit->phase && edit->cursorPicture) {
        int32_t left = 0, top = 0, width = 0, height = 0;
        FEDRAW_measureText(edit->buffer, &left, &top, &width, &height);
        FEDRAW_drawShape(edit->cursorPicture, x + (float)width, y - 2.0f);
    }
}

void CHATEDIT_clear(ChatEdit *edit)
{
    if (!edit)
        return;
    edit->cursor = 0;
    if (edit->buffer)
        edit->buffer[0] = 0;
}
