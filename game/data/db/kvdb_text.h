// Database text: names are UTF-16; sorting and lookups by name compare them
// unit by unit after folding only each string's first unit (upper case,
// accents dropped). Texts inside an image are little-endian units at any
// byte offset and are read through the copy here.
#pragma once

#include <cstdint>

// The first unit's fold: codes 0-256 through the folding table, others as they are.
uint16_t KVDB_foldUnit(uint16_t unit);

// The difference of the first differing units; a string that ends first
// orders first; 0 when equal. Folds nothing: callers fold first units.
int32_t KVDB_compareNames(const char16_t *a, const char16_t *b);
// KVDB_compareNames of the two strings with their first units folded.
int32_t KVDB_compareFolded(const char16_t *a, const char16_t *b);

// Copies n units and forces the n-th to 0 (at most n - 1 characters); the
// units after the source's terminator are written as 0. Nothing happens when
// a pointer is null or n < 1.
void KVDB_copyText(char16_t *dest, const char16_t *src, int32_t n);
// The same from a text stored in an image or a record (little-endian units).
void KVDB_readText(char16_t *dest, const uint8_t *src, int32_t n);
// Writes n units of text into a record (little-endian), the n-th forced to 0.
void KVDB_writeText(uint8_t *dest, const char16_t *src, int32_t n);

// Unit i of a stored text.
uint16_t KVDB_textUnit(const uint8_t *text, int32_t i);
// 1 when a stored text at offset `at` of `size` bytes ends within `limit`
// units (terminator included) inside the bytes.
int32_t KVDB_textEnds(const uint8_t *bytes, int64_t size, int64_t at, int32_t limit);
