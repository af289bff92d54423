// The editable club and player database tables.
#pragma once

#include <cstdint>

constexpr int KVDB_TABLES = 11;

// Sets the capacities of the editable tables (0 takes a table's default) and
// allocates their records; does nothing when already done.
void KVDB_init(int32_t flags, const int32_t sizes[KVDB_TABLES]);
void KVDB_clearTables();
void KVDB_resetStats();
void KVDB_freeStats();
void KVDB_freeFiles();
