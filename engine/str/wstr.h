// Wide strings: the engine's UTF-16 text routines. A wide string is an array
// of 16-bit code units ended by a 0 unit; lengths and indexes count units.
#pragma once

#include <cstdint>

// Units before the terminator.
int32_t STR_wcslen(const char16_t *s);

// Index of the first occurrence of unit among the units before the
// terminator; -1 when there is none (always for an empty string or unit 0).
int32_t STR_wcschr(const char16_t *s, char16_t unit);

// First index at which all of sub's units match; -1 when none or when s is
// empty. An empty sub matches at 0 of a non-empty s.
int32_t STR_wcsstr(const char16_t *s, const char16_t *sub);

// Compares up to n units, stopping after the unit where a ends. Returns
// a[i] - b[i] of the first difference, 0 when equal (always for n < 1).
int32_t STR_wcsncmp(const char16_t *a, const char16_t *b, int32_t n);
int32_t STR_wcscmp(const char16_t *a, const char16_t *b);

// Copies up to n units, stopping at the source's terminator, and then always
// writes a terminator: the destination must hold n + 1 units. A buffer of
// N units is therefore filled with STR_wcsncpy(buffer, source, N - 1).
// n < 1 gives an empty destination. Returns the source position where the
// copy stopped (the source's terminator when it was copied whole).
const char16_t *STR_wcsncpy(char16_t *destination, const char16_t *source, int32_t n);

// Copies the whole source with its terminator; returns the source's terminator.
const char16_t *STR_wcscpy(char16_t *destination, const char16_t *source);

// Widens an 8-bit string, each byte zero-extended to one unit, terminator included.
void STR_atow(char16_t *destination, const char *source);
