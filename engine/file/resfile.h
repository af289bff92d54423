// The indexed resource file: a file whose header indexes its entries by
// number, read through the buffered stream into up to eight slots, each
// holding one loaded entry and the file's optional table.
//
// Layout (little-endian 32-bit words): +4 offset of the optional table, +8 1
// when the table exists, +16 the offset of entry i at 16 + 4 i. Each entry
// and the table begin with two words, the second of which is its whole size
// in bytes, those words included.
#pragma once

#include <cstdint>

constexpr int32_t RES_SLOTS = 8;

// Allocates and clears the record; 1, or 0 when it cannot be allocated.
int32_t RES_fileinit();
int32_t RES_isinit();
// Frees every slot's entry and table, and the record.
void RES_fileshutdown();

void RES_select(int32_t slot);
int32_t RES_current();

// Loads the optional table and entry n into the current slot, in place of
// what it held. 1; 0 (the slot as it was) when the file cannot be opened, its
// index holds no entry n, an offset or size lies outside the file, or a
// block cannot be allocated.
int32_t RES_fileload(const char *name, int32_t n);

// The current slot's entry and table (null when none), with their sizes.
const uint8_t *RES_entry();
int32_t RES_entrysize();
const uint8_t *RES_table();
int32_t RES_tablesize();

// The third and fourth words of the current slot's entry; 0 when none is
// loaded or the entry is too short to hold them.
uint32_t RES_entryword2();
uint32_t RES_entryword3();

// Frees the current slot's entry and table.
void RES_free();
