// Small tables: binary search over a stored table of 16-bit key/value pairs.
#pragma once

#include <cstdint>

// The table: a 16-byte header whose third 32-bit word (little-endian, offset
// 8) is the entry count, then count entries {u16 key, u16 value} in ascending
// key order. Returns the value (0..65535) of the entry whose key is the low
// 16 bits of key, or -1 when there is none.
int32_t TABLE_find16(uint32_t key, const void *table);
