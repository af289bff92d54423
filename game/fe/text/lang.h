// Front-end texts by id in the current language, and the language's
// database text files.
#pragma once

#include <cstdint>

// The wide text of a text id ("id %d: NO TEXT" when the id has none); a
// static buffer, valid until the next call.
const char16_t *LANG_text(int32_t id);
// The database files of the language (images, text file) made current.
void LANG_loadDatabaseFiles(int language);
// Frees every database file.
void LANG_freeDatabaseFiles();
// The three-letter code of a language index ("eng", "fre", ...; "" outside 0..13).
const char *LANG_codeName(int language);
// Loads the language's key table for name entry.
void LANG_loadKeyTable(int language);
