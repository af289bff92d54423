// Accessors of a shape file's directory, read in place from the loaded file:
// the entry count is the 32-bit word at byte 8, and 8-byte entries (a
// four-character name, a 32-bit offset from the file's start) follow from byte 16.
#pragma once

#include <cstdint>

int32_t SHPDIR_count(const void *file);

// The address of entry n's shape (file + its offset); null when n is negative or
// not below the count.
void *SHPDIR_data(void *file, int32_t n);
const void *SHPDIR_data(const void *file, int32_t n);

// Stores entry n's four name bytes, in file order, as one 32-bit word through
// out (no terminator); stores 0 when n is negative or not below the count.
void SHPDIR_name(const void *file, int32_t n, uint32_t *out);
