// Change blocks: the four editable tables (transfers, edited squads, edited
// teams, edited players) written out and read back, one table a block, and
// gathered behind a header for the saves (`KvdbChangeBlock`) or for the
// exchange between peers. Blocks come from files and peers: a block that
// does not fit the table is refused whole and changes nothing.
//
// A table block: a u32 header (bits 0-23 the record count n, 24-29 the
// table number, 30 the bit-plane form, 31 always 0), then n records in table
// order, plain or transposed bit by bit (each bit of a record, byte 0 first
// and most significant bit first, taken from every record in turn and packed
// most significant bit first); 4 + n x the record size bytes either way.
#pragma once

#include <cstdint>

// Mask bits of the gathered blocks, one per table.
enum : int32_t {
    KVDB_MASK_TRANSFERS = 1,
    KVDB_MASK_SQUADS = 2,
    KVDB_MASK_TEAMS = 4,
    KVDB_MASK_PLAYERS = 8,
    KVDB_MASK_ALL = 15,
};

// The two gathered headers: the saves' 36 bytes (checksum word first, the
// tag "KVDB" as a little-endian word with "K" its top byte) and the
// exchange's 32 (the tag's characters in reading order).
enum : int32_t {
    KVDB_GATHER_SAVE = 0,
    KVDB_GATHER_EXCHANGE = 1,
};
constexpr uint32_t KVDB_CHANGEVERSION = 0x10000;

// Results of KVDB_applyChanges.
enum : int32_t {
    KVDB_CHANGES_APPLIED = 1,
    KVDB_CHANGES_NOTAG = 0,     // the tag or the version is not the kind's
    KVDB_CHANGES_DAMAGED = -1,  // its lengths, offsets or a table block do not hold
};

// 4 + count x record size for tables 3-6; 0 for any other table.
int32_t KVDB_tableChangesSize(int32_t table);
// Commits the table and writes its block in plain form: the bytes written
// (KVDB_tableChangesSize), 0 for a table without change blocks.
int32_t KVDB_writeTableChanges(int32_t table, uint8_t *buffer);
// The bytes the block at buffer (length bytes held) takes when it can be
// read into the table, else 0: a header naming another table or with bit 31
// set, more records than the table holds or than the bytes held, keys out of
// table order, a transfer whose team position is neither an image team nor
// 511.
int32_t KVDB_checkTableChanges(int32_t table, const uint8_t *buffer, int32_t length);
// Reads the block into the table, which is then committed: the bytes read,
// or 0 with the table as it was when the block is refused (as above).
int32_t KVDB_readTableChanges(int32_t table, const uint8_t *buffer, int32_t length);

// A gathered block of the tables the mask selects, in a new "DBTEMP" block
// the caller frees; its length in *length. Null when it cannot be had.
uint8_t *KVDB_buildChanges(int32_t kind, int32_t mask, int32_t *length);
// Reads the tables the mask selects that the block holds (length bytes held)
// and leaves the others. The whole block is checked first (tag, version, the
// first offset, each table's length against its block and their sum against
// the total and the bytes held, every table block read): a refused block
// changes nothing.
int32_t KVDB_applyChanges(int32_t kind, const uint8_t *block, int32_t length, int32_t mask);
// The longest gathered block of the kind the tables' capacities allow.
int32_t KVDB_largestChanges(int32_t kind);
