// The start-up messages in the installed language: from the language's text
// file when it can be read, from built-in texts otherwise.
#pragma once

#include <cstdint>

// Message kinds and the text ids they read from the language's text file.
constexpr int32_t APP_MSG_NOTINSTALLED = 0; // a registry value, the 3D driver
constexpr int32_t APP_MSG_COLOURDEPTH = 2;  // desktop colour depth below 8 bits
constexpr int32_t APP_MSG_MEMORY = 3;       // not enough memory, a file that cannot be mapped
constexpr int32_t APP_MSG_FIRSTID = 4055;   // kind k reads text id 4055 + k
// The front-end text shown when a data file cannot be read.
constexpr int32_t APP_MSG_FILEFAILED = 1064;

// The wide text of a message kind in a language (-1: the installed
// language, else the system's, else 0), in a static buffer reused by the
// next call. A text file's "%d" marks take 2001 and then 60, in turn; any
// other '%' is shown as it is. A kind outside 0..3 is kind 0.
const char16_t *APP_messagetext(int32_t kind, int32_t language);
