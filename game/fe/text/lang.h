// Front-end texts by id in the current language, the language's database
// files, its key table for name entry, and the small conversions between
// 8-bit and UTF-16 texts, with their rotating temporary buffers.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t LANG_LANGUAGES = 14;
constexpr int32_t LANG_TEMPBUFFERS = 8;
constexpr int32_t LANG_TEMPCHARS = 256; // 512 bytes
// The longest text LANG_toWide converts.
constexpr int32_t LANG_WIDEMAX = 255;
constexpr int32_t LANG_KEYCODES = 256;

// The text of an id in the current language; "id %d: NO TEXT" when the id
// has none (in a buffer of its own, valid until the next call), "no data"
// when no language is current.
const char16_t *LANG_text(int32_t id);
// The database files loaded, every language's image with them, and the
// language made current (its text table with it).
void LANG_loadDatabaseFiles(int language);
void LANG_freeDatabaseFiles();
// The three-letter database code of a language index ("eng", "fre", ...;
// "" outside 0..13).
const char *LANG_codeName(int language);

// Loads the language's key table from the art folder ('?' for every code
// the file does not give).
void LANG_loadKeyTable(int language);
// The key table's character for codes 32 to 255, else 0.
char16_t LANG_keyChar(int32_t code);
// Reads a key file's UTF-16LE text (size bytes) into table: lines of a
// decimal code, two tabs and the character, ended by "END" or by the end of
// the data. Codes of 256 and above are skipped; a line cut short sets
// nothing.
void LANG_parseKeyTable(const void *data, size_t size, char16_t table[LANG_KEYCODES]);
// The key file of a language ("engkdb.txt", "grkkdb.txt", "hebkdb.txt").
const char *LANG_keyFile(int language);

// The next temporary buffer (eight in turn), emptied.
char16_t *LANG_tempBuffer();
// The 8-bit text widened (its first 255 characters) into the next temporary buffer.
const char16_t *LANG_toWide(const char *text);
// The low bytes of the text (its first 511 characters) in the first temporary buffer.
const char *LANG_toNarrow(const char16_t *text);
// At most n characters; a shorter source is zero-filled to n, a source of n
// or more leaves no terminator.
void LANG_copyWide(char16_t *destination, const char16_t *source, int32_t n);
char16_t *LANG_wideConcat(char16_t *destination, const char16_t *source);
// Escapes a text in place for 8-bit channels (a high byte 0 becomes 0x0F, up
// to the terminator, within n characters) and undoes it.
void LANG_toWideBuffer(char16_t *buffer, int32_t n);
void LANG_toNarrowBuffer(char16_t *buffer, int32_t n);
