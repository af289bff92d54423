// Host message boxes: the text always goes to standard error; an SDL box is
// shown only when a display is up and the caller is its thread, otherwise
// the box takes its default answer at once (a headless run never waits).
#pragma once

struct SDL_Window;

// Button sets, numbered as the callers number them; OR one icon in.
enum : int {
    SYS_MSG_OK = 0,
    SYS_MSG_OKCANCEL = 1,
    SYS_MSG_ABORTRETRYIGNORE = 2,
    SYS_MSG_YESNOCANCEL = 3,
    SYS_MSG_YESNO = 4,
    SYS_MSG_RETRYCANCEL = 5,
    SYS_MSG_BUTTONMASK = 0x0F,
    SYS_MSG_ERROR = 0x10,
    SYS_MSG_QUESTION = 0x20,
    SYS_MSG_WARNING = 0x30,
    SYS_MSG_INFO = 0x40,
    SYS_MSG_ICONMASK = 0xF0,
};

// Answers.
enum : int {
    SYS_ANSWER_OK = 1,
    SYS_ANSWER_CANCEL = 2,
    SYS_ANSWER_ABORT = 3,
    SYS_ANSWER_RETRY = 4,
    SYS_ANSWER_IGNORE = 5,
    SYS_ANSWER_YES = 6,
    SYS_ANSWER_NO = 7,
};

// Shows a box with the title, text and style (button set | icon); returns
// the answer.
int SYS_msgbox(const char *title, const char *text, int style);

// The answer a box takes when no one can be asked: abort-retry-ignore:
// ignore; OK and OK-cancel: OK; retry-cancel: cancel; yes-no(-cancel): yes.
int SYS_msgdefault(int style);

// Tests install their own answerer, called instead of any box (null: none);
// returns the one replaced.
using SysMsgAnswerer = int (*)(const char *title, const char *text, int style);
SysMsgAnswerer SYS_setmsganswerer(SysMsgAnswerer answerer);

// Boxes before any window exists: from the calling thread (the program's
// main thread, at start-up) a box is shown on the desktop when a real display
// is there (not SDL's dummy driver); tests and tools never ask for it.
void SYS_setmsgwithoutwindow(int on);

// The window module names its window when it is created (null when it is
// closed), from the thread that owns SDL's video: boxes from that thread
// are then shown on the display.
void SYS_setmsgdisplay(SDL_Window *window);
