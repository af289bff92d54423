// The user's locale, from the environment (LC_ALL, then LC_MESSAGES, then
// LANG: the first that is set and not empty), as the numeric language id the
// game's locale tests expect.
#pragma once

#include <cstdint>

// The language id of the user's locale: the primary language in the low 10
// bits, the country's sublanguage above them (en_US 0x0409, en_CA 0x1009,
// fr_CA 0x0C0C, es_MX 0x080A); any other country of a known language, or
// none, gives the neutral sublanguage 0 (en_GB 0x0009). 0 when no locale is named or its language is not known
// ("C" and "POSIX" included).
uint32_t LOCALE_langid();

// The same id as the system's locale text: eight lower-case hex digits
// ("00001009"), in out (at least 9 bytes); empty when the id is 0.
void LOCALE_text(char *out);
