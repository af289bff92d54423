// The database exchange: at the start of a network game the host's edited
// tables travel to every other machine as one packed exchange block, so all
// machines play on the same database. A block that does not hold empties the
// receiver's editable tables: every machine then falls back to the unedited
// database rather than to edits of its own.
#pragma once

#include <cstdint>

// The packed exchange block of the tables the mask selects, in a new
// "DBTEMP" block the caller frees; its packed length in *length. Null when
// it cannot be had.
uint8_t *XCHG_buildExchangeBlock(int32_t *length, int32_t mask);
// Unpacks and applies a packed block of length bytes: 1, or 0 when it is
// refused (not packed, an unpacked size beyond the largest block the tables
// allow or other than its header's total, a wrong tag or version, a damaged
// table block), and the editable tables are then emptied.
int32_t XCHG_applyExchangeBlock(const uint8_t *packed, int32_t length, int32_t mask);
// The longest packed block the receiving tables could take.
int32_t XCHG_largestPacked();
// The exchange over the network entry: 0 outside a network session,
// otherwise the result of the final synchronisation barrier.
int32_t XCHG_exchangeDatabase(int32_t mask);
