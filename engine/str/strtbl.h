// Multi-language string tables: one loaded image holds a section of strings
// per language and the number of the current one. These are the table's
// queries; the front end's text lookup (STRTBL_get) stands on them.
//
// Image (little-endian, offsets from its start): +4 u32 id-list offset, +8
// u32 flags (bit 0: text ids go through the id list), +12 u16 language count,
// +14 u16 current language, +16 u32 per language: its section's offset.
// Section: +12 u32 string count, +16 u32 per string its offset from the
// section. Id list: +8 u32 entry count, from +16 entries {u16 id, u16 string
// index} sorted by id.
//
// Every reader is told how many bytes the image holds and reads nothing
// past them.
#pragma once

#include <cstddef>
#include <cstdint>

// STRTBL_info questions.
constexpr int32_t STRTBL_CURRENT = 0;   // the current language
constexpr int32_t STRTBL_LANGUAGES = 1; // the number of languages
constexpr int32_t STRTBL_STRINGS = 2;   // the current language's string count
constexpr int32_t STRTBL_REMAPPED = 3;  // 1 when ids go through the id list

// The answer to a question; 0 for any other question, and for the strings of
// a current language the image does not hold (at or past the language count,
// or a section outside the image).
uint32_t STRTBL_info(const void *table, size_t size, int32_t what);

// With mode 0 the table's current language becomes language; any other mode
// changes nothing. The language is not checked against the table's count:
// the caller passes one the table holds.
void STRTBL_setlanguage(void *table, size_t size, int32_t mode, int32_t language);

// The string index of the entry whose id is the low 16 bits of id, by binary
// search of the id list (held bytes from its start); -1 when no entry has it
// or the list's entries do not lie within the bytes held.
int32_t STRTBL_findid(uint32_t id, const void *list, size_t held);

// The two entries' ids, first minus second: the order of the id list.
int32_t STRTBL_compareid(const void *a, const void *b);
