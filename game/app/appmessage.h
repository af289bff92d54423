// The program's start-up message box: wide texts on the host's message box,
// button kinds and answers numbered as the shell numbers them, and the
// severity that says whether the program ends after the box.
#pragma once

#include <cstdint>

// Button kinds. A kind outside these becomes abort-retry-ignore with
// severity 1.
constexpr int32_t APP_ABORTRETRYIGNORE = 0;
constexpr int32_t APP_OK = 1;
constexpr int32_t APP_OKCANCEL = 2;
constexpr int32_t APP_RETRYCANCEL = 3;
constexpr int32_t APP_YESNO = 4;
constexpr int32_t APP_YESNOCANCEL = 5;

// Answers.
constexpr int32_t APP_ANSWER_ABORT = 0;
constexpr int32_t APP_ANSWER_RETRY = 1;
constexpr int32_t APP_ANSWER_IGNORE = 2;
constexpr int32_t APP_ANSWER_OK = 3;
constexpr int32_t APP_ANSWER_CANCEL = 4;
constexpr int32_t APP_ANSWER_YES = 5;
constexpr int32_t APP_ANSWER_NO = 6;

// Severities: 1 the program ends after the box whatever the answer; 2 it
// ends on cancel; 3 on abort; 4 on no; any other never ends it.
constexpr int32_t APP_ENDALWAYS = 1;
constexpr int32_t APP_ENDONCANCEL = 2;
constexpr int32_t APP_ENDONABORT = 3;
constexpr int32_t APP_ENDONNO = 4;

// The title of a box given none.
constexpr const char16_t *APP_DEFAULTTITLE = u"ZANT 2001 Demo";

// Shows the box (title null: the default title) with the kind's buttons and
// the warning icon, and returns the answer; when the severity says so the
// program ends instead, with exitcode (non-zero for an error end, 0 for the
// version and help boxes).
int32_t APP_messagebox(const char16_t *title, const char16_t *text, int32_t buttons, int32_t severity,
                       int32_t exitcode = 1);

// Widens a narrow text byte by byte into a static buffer of 3000 units (a
// longer text is cut); the buffer is reused by the next call.
const char16_t *APP_widen(const char *text);
