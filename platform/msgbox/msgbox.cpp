// Host message boxes: standard error, an installed answerer, or an SDL box
// on the display's own thread.
#include "platform/msgbox/msgbox.h"

#include "platform/thread/systhread.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Only the first count entries of answers and labels are meaningful, and answers[i] belongs to
// labels[i]; the unused tail is zero and null.
struct ButtonSet {
    int count;
    int answers[3];
    const char *labels[3];
};

// Indexed by the button set number.
const ButtonSet g_buttons[] = {
    {1, {SYS_ANSWER_OK}, {"OK"}},
    {2, {SYS_ANSWER_OK, SYS_ANSWER_CANCEL}, {"OK", "Cancel"}},
    {3, {SYS_ANSWER_ABORT, SYS_ANSWER_RETRY, SYS_ANSWER_IGNORE}, {"Abort", "Retry", "Ignore"}},
    {3, {SYS_ANSWER_YES, SYS_ANSWER_NO, SYS_ANSWER_CANCEL}, {"Yes", "No", "Cancel"}},
    {2, {SYS_ANSWER_YES, SYS_ANSWER_NO}, {"Yes", "No"}},
    {2, {SYS_ANSWER_RETRY, SYS_ANSWER_CANCEL}, {"Retry", "Cancel"}},
};

// Atomic because boxes can be asked for on a thread other than the one that sets these. A null
// pointer or a zero thread number means unset.
struct MsgState {
    std::atomic<SysMsgAnswerer> answerer{nullptr};
    std::atomic<SDL_Window *> window{nullptr};
    std::atomic<pid_t> displaythread{0};
    std::atomic<pid_t> windowlessthread{0};
};
MsgState g_msg;

const ButtonSet &buttonset(int style)
{
    // The mask can leave 0 to 15 but the table has six sets, so 6 to 15 become plain OK. Style
    // 0x34 gives set 4, Yes and No; its 0x30 is the icon.
    int set = style & SYS_MSG_BUTTONMASK;
    if (set >= (int)(sizeof g_buttons / sizeof g_buttons[0]))
        set = SYS_MSG_OK;
    return g_buttons[set];
}

void printbox(const char *title, const char *text)
{
    size_t length = std::strlen(text);
    // Text that ends its own line gets no second newline; empty text still gets one, which leaves
    // a blank line under the title.
    bool newline = length > 0 && text[length - 1] == '\n';
    std::fprintf(stderr, "%s\n%s%s", title, text, newline ? "" : "\n");
    std::fflush(stderr);
}

bool displayisup()
{
    // A window alone is not enough: SDL's video must still be running, and the caller must be the
    // thread that named the window.
    return g_msg.window.load() && SDL_WasInit(SDL_INIT_VIDEO) &&
           g_msg.displaythread.load() == SYS_threadself();
}

// A desktop to show a box on: a display named and SDL not told to go without.
bool realdisplay()
{
    const char *driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && SDL_strcasecmp(driver, "dummy") == 0)
        return false;
    return SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
}

bool windowlessbox()
{
    // Once a window is named this path is closed, so displayisup alone decides.
    return !g_msg.window.load() && g_msg.windowlessthread.load() == SYS_threadself() && realdisplay();
}

int sdlbox(const char *title, const char *text, int style)
{
    const ButtonSet &set = buttonset(style);
    int fallback = SYS_msgdefault(style);
    SDL_MessageBoxButtonData buttons[3];
    for (int i = 0; i < set.count; i++) {
        Uint32 flags = 0;
        // Return and Escape both press the default button, so Escape in a Yes/No box answers Yes.
        if (set.answers[i] == fallback)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons[i] = {flags, set.answers[i], set.labels[i]};
    }
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    int icon = style & SYS_MSG_ICONMASK;
    if (icon == SYS_MSG_ERROR)
        kind = SDL_MESSAGEBOX_ERROR;
    else if (icon == SYS_MSG_WARNING)
        kind = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData data = {kind, g_msg.window.load(), title, text, set.count, buttons, nullptr};
    SDL_ShowCursor(SDL_ENABLE);
    int answer = 0;
    // Real answers start at 1, while SDL reports -1 when the box is closed without a button; that
    // and a failed box both take the default.
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer <= 0)
        return fallback;
    return answer;
}

} // namespace

int SYS_msgdefault(int style)
{
    switch (style & SYS_MSG_BUTTONMASK) {
    case SYS_MSG_ABORTRETRYIGNORE:
        return SYS_ANSWER_IGNORE;
    case SYS_MSG_RETRYCANCEL:
        return SYS_ANSWER_CANCEL;
    case SYS_MSG_YESNO:
    case SYS_MSG_YESNOCANCEL:
        return SYS_ANSWER_YES;
    default:
        return SYS_ANSWER_OK;
    }
}

int SYS_msgbox(const char *title, const char *text, int style)
{
    if (!title)
        title = "";
    if (!text)
        text = "";
    // Printed before any choice is made, so the text reaches standard error whichever way the
    // answer is found.
    printbox(title, text);
    // Loaded once, so a change on another thread cannot turn the pointer null between the test and
    // the call.
    if (SysMsgAnswerer answerer = g_msg.answerer.load())
        return answerer(title, text, style);
    if (displayisup() || windowlessbox())
        return sdlbox(title, text, style);
    return SYS_msgdefault(style);
}

SysMsgAnswerer SYS_setmsganswerer(SysMsgAnswerer answerer)
{
    return g_msg.answerer.exchange(answerer);
}

void SYS_setmsgwithoutwindow(int on)
{
    g_msg.windowlessthread.store(on ? SYS_threadself() : 0);
}

void SYS_setmsgdisplay(SDL_Window *window)
{
    // The thread goes in before the window, so whoever sees a new window also sees its owner; on
    // closing, the cleared thread already stops displayisup.
    g_msg.displaythread.store(window ? SYS_threadself() : 0);
    g_msg.window.store(window);
}
