// The message box: one popup screen, "message" (and "compete" for the list
// question), built from one shared state: up to six text lines, a box kind
// that decides which of the three buttons show and with which captions, a
// reply tag, and an owner screen or a callback that receives the answer.
#pragma once

#include <cstdint>

struct Screen;

using MsgBoxCallback = void (*)(int32_t answer);

constexpr int32_t MSGBOX_LINES = 6;
constexpr int32_t MSGBOX_LINECHARS = 100;

// Answers.
constexpr int32_t MSGBOX_NO = 0;
constexpr int32_t MSGBOX_YES = 1;
constexpr int32_t MSGBOX_TIMEOUT = 2;

struct MessageBoxState {
    Screen *owner;
    uint32_t replyTag;
    int32_t kind;
    MsgBoxCallback callback;
    int32_t timed;
    uint32_t deadline;
    uint32_t timeout;
    int32_t suspend;
    int32_t secondFocus;
    int32_t sounds[3]; // BTN1, BTN3, BTN2
    char16_t lines[MSGBOX_LINES][MSGBOX_LINECHARS + 1];
};

void MSGBOX_register();
void MSGBOX_show(Screen *owner, const char16_t *text, int32_t kind, uint32_t timeout, uint32_t replyTag,
                 const char *screen, int32_t suspend);
void MSGBOX_showIds(Screen *owner, const char16_t *line0, const char16_t *line1, const char16_t *line2,
                    int32_t unused0, int32_t unused1, uint32_t replyTag, const char *screen);
void MSGBOX_showList(Screen *owner, const char16_t *line0, const char16_t *line1, const char16_t *line2,
                     const char16_t *line3, uint32_t replyTag, const char *screen);
void MSGBOX_exitPrompt(Screen *owner, uint32_t replyTag, const char *screen);
void MSGBOX_quitPrompt(Screen *owner, uint32_t replyTag);
void MSGBOX_setCallback(MsgBoxCallback callback);
void MSGBOX_replyToOwner();
void MSGBOX_applyDefaultFocus(Screen *screen);
void MSGBOX_build(Screen *screen);
int32_t MSGBOX_handler(Screen *screen, int32_t message, intptr_t object, intptr_t value);
// The shared state, for what reads it back (the box's own screen, tests).
const MessageBoxState *MSGBOX_state();
