// Interim text entry of the chat box, replaced by the edit line of the text
// edit box once it exists: the typed text in the shared buffer, the
// printable keys appended and backspace, a blinking cursor at the text's end.
#pragma once

#include <cstdint>

struct TextureEntry;

struct ChatEdit {
    char16_t *buffer;
    int16_t longest;
    uint16_t cursor;
    int8_t font;
    uint8_t colour;
    float boxWidth, lineHeight;
    int32_t phase;
    int32_t counter;
    TextureEntry *cursorPicture;
};

// 0 when the key was taken, the key itself when refused.
int32_t CHATEDIT_key(ChatEdit *edit, int32_t key);
// 1 when the cursor's phase changed.
int32_t CHATEDIT_blink(ChatEdit *edit, int32_t ticks);
void CHATEDIT_draw(const ChatEdit *edit, float x, float y, int32_t active);
void CHATEDIT_clear(ChatEdit *edit);
