// The chat box (kind 21): the shared chat document of every chat box above
// an edit line; a line typed and ended with Enter goes to every machine of
// the network session, and each machine's lines come back as "name: text".
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;

constexpr int32_t CHAT_RECORDS = 100;
constexpr int32_t CHAT_LINECHARS = 150;
constexpr int32_t CHAT_TEXTCHARS = 450;
constexpr int32_t CHAT_CLEAR = 2200;

// Chat keys (a character, or a scan code x 256).
constexpr int32_t CHAT_ENTER = 13;
constexpr int32_t CHAT_HOME = 0x4700;
constexpr int32_t CHAT_UP = 0x4800;
constexpr int32_t CHAT_PAGEUP = 0x4900;
constexpr int32_t CHAT_END = 0x4F00;
constexpr int32_t CHAT_DOWN = 0x5000;
constexpr int32_t CHAT_PAGEDOWN = 0x5100;
constexpr int32_t CHAT_SLEEP = 0x4400;

int32_t WIDGET_chatHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_chatLayout();

// The boxes a screen gives a chat box it made (the overlay's at start-up).
struct ChatLayout {
    float lineHeight;
    int16_t displayLines, editLines, maxDocLines, columns;
    int8_t font;
    float display[4]; // x, y, width, height relative to the object
    float edit[4];
};
void WIDGET_chatSetLayout(FrontEndObject *chat, const ChatLayout &layout);
// The document back to 100 free records, and the shared typed text empty.
void WIDGET_resetChat();
int32_t WIDGET_chatDocumentLines();
// Document line i, oldest first (null past the end).
const char16_t *WIDGET_chatDocumentLine(int32_t i);
// The shared typed text (CHAT_TEXTCHARS characters and a terminator).
char16_t *WIDGET_chatText();

// A received chat message (a u16 sender index, then UTF-16 text, of length
// bytes) added to the chat box's document; the number of lines added, 0 for
// a message that was dropped.
int32_t WIDGET_chatReceive(FrontEndObject *chat, const uint8_t *message, int32_t length);
// One chat key as the tick hands it on.
void WIDGET_chatKey(FrontEndObject *chat, int32_t key);
// Bits: 1 scrolled back, 2 asleep, 3 never asleep.
uint8_t WIDGET_chatBits(FrontEndObject *chat);
