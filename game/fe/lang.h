// Front-end texts by id in the current language, and the language's
// database text files.
#pragma once

#include <cstdint>

// The wide text of a text id ("id %d: NO TEXT" when the id has none); a
// static buffer, valid until the next call.
const char16_t *LANG_text(int32_t id);
void LANG_loadDatabaseFiles(int language);
void LANG_freeDatabaseFiles();
