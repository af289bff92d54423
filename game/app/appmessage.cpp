// The start-up message box on the host's message box: button kinds and
// answers translated both ways, and the end of the program that the severity
// asks for.
#include "game/app/appmessage.h"

#include "engine/gfx/display.h"
#include "engine/sys/sys.h"
#include "platform/msgbox/msgbox.h"

#include <string>

namespace {

// Converts a UTF-16 title and text to UTF-8, shows them through SYS_msgbox and maps the host's
// answer back to the shell's numbering. The severity is then tested against that answer, and a
// match leaves through SYS_exit instead of returning. APP_widen separately turns narrow text into
// UTF-16, in one static buffer shared by its callers.
constexpr int32_t kWidenUnits = 3000;

// Host button sets by button kind.
const int g_styles[] = {
    SYS_MSG_ABORTRETRYIGNORE, SYS_MSG_OK, SYS_MSG_OKCANCEL, SYS_MSG_RETRYCANCEL, SYS_MSG_YESNO, SYS_MSG_YESNOCANCEL,
};

struct MessageState {
    char16_t widened[kWidenUnits];
};
MessageState g_message;

int32_t answerof(int hostanswer)
{
    switch (hostanswer) {
    case SYS_ANSWER_ABORT:
        return APP_ANSWER_ABORT;
    case SYS_ANSWER_RETRY:
        return APP_ANSWER_RETRY;
    case SYS_ANSWER_IGNORE:
        return APP_ANSWER_IGNORE;
    case SYS_ANSWER_OK:
        return APP_ANSWER_OK;
    case SYS_ANSWER_YES:
        return APP_ANSWER_YES;
    case SYS_ANSWER_NO:
        return APP_ANSWER_NO;
    // Any host answer not listed counts as cancel, so it also ends the program under
    // APP_ENDONCANCEL.
    default:
        return APP_ANSWER_CANCEL;
    }
}

bool ends(int32_t severity, int32_t answer)
{
    switch (severity) {
    case APP_ENDALWAYS:
        return true;
    case APP_ENDONCANCEL:
        return answer == APP_ANSWER_CANCEL;
    case APP_ENDONABORT:
        return answer == APP_ANSWER_ABORT;
    case APP_ENDONNO:
        return answer == APP_ANSWER_NO;
    default:
        return false;
    }
}

// UTF-16 to the host's UTF-8; a lone surrogate becomes U+FFFD.
std::string narrow(const char16_t *text)
{
    std::string out;
    // A null text gives an empty string.
    for (const char16_t *p = text; p && *p; p++) {
        uint32_t code = *p;
        // Reading p[1] stays inside the text: at worst it is the terminating zero, which fails the
        // low-surrogate test.
        if (code >= 0xD800 && code < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (uint32_t)(p[1] - 0xDC00);
            p++;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += (char)code;
        } else if (code < 0x800) {
            // U+00E9 becomes the bytes C3 A9.
            out += (char)(0xC0 | code >> 6);
            out += (char)(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += (char)(0xE0 | code >> 12);
            out += (char)(0x80 | (code >> 6 & 0x3F));
            out += (char)(0x80 | (code & 0x3F));
        } else {
            out += (char)(0xF0 | code >> 18);
            out += (char)(0x80 | (code >> 12 & 0x3F));
            out += (char)(0x80 | (code >> 6 & 0x3F));
            out += (char)(0x80 | (code & 0x3F));
        }
    }
    return out;
}

} // namespace

int32_t APP_messagebox(const char16_t *title, const char16_t *text, int32_t buttons, int32_t severity,
                       int32_t exitcode)
{
    // The kind indexes g_styles below, so it must be brought into range first.
    if (buttons < APP_ABORTRETRYIGNORE || buttons > APP_YESNOCANCEL) {
        buttons = APP_ABORTRETRYIGNORE;
        severity = APP_ENDALWAYS;
    }
    if (!title)
        title = APP_DEFAULTTITLE;
    // A box that ends the program must not sit behind a full-screen display.
    if (severity == APP_ENDALWAYS)
        DISPLAY_restore(1);
    DISPLAY_setmarker(1);
    // Both narrowed strings are temporaries that live until the whole statement ends, so their
    // pointers hold while the box is open.
    int32_t answer = answerof(SYS_msgbox(narrow(title).c_str(), narrow(text).c_str(), g_styles[buttons] | SYS_MSG_WARNING));
    DISPLAY_setmarker(0);
    if (ends(severity, answer))
        SYS_exit(exitcode);
    return answer;
}

const char16_t *APP_widen(const char *text)
{
    int32_t i = 0;
    // Stops at 2999 units to leave room for the zero; null gives an empty text. The unsigned cast
    // keeps byte E9 as U+00E9 where char is signed.
    for (; text && text[i] && i < kWidenUnits - 1; i++)
        g_message.widened[i] = (char16_t)(unsigned char)text[i];
    g_message.widened[i] = 0;
    return g_message.widened;
}
