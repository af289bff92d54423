// The pieces of the save system's files as savetool sees them: each piece's
// name, place and check, the dump of a file, and the damage savetool does to
// a copy. The database tables must be allocated (KVDB_init) for the checks
// of change blocks, which take the tables' record sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using SaveBytes = std::vector<uint8_t>;

enum class SaveFileKind { USER, GAME };

struct SavePiece {
    std::string name;
    int32_t at;
    int32_t length;
};

// "game0003.01"-like names are saved games; everything else a user data file.
SaveFileKind SAVETOOL_kindOf(const std::string &path);
// The pieces a file of the kind has, in file order.
std::vector<SavePiece> SAVETOOL_pieces(SaveFileKind kind);
// The names of the bad pieces (empty when the file is sound). A piece is
// sound when it was never written (all zero) or its tag and checksum hold;
// a file of the wrong size is named "size".
std::vector<std::string> SAVETOOL_verify(SaveFileKind kind, const SaveBytes &file);
// The text of savetool dump.
std::string SAVETOOL_dump(SaveFileKind kind, const SaveBytes &file);

// The text of savetool highlight (header, record count, the first and last
// tick a playback shows, the crc) and the verdict of the highlight checks: 1
// sound, -1 no tag, -2 short, bad crc or a block that does not fit. The
// replay buffer must exist (REPLAY_create): the block's checks and the
// playback that finds the first tick use it.
int32_t SAVETOOL_highlight(const SaveBytes &file, std::string *text);

// The damage of savetool corrupt. Flips every bit of the byte at the offset;
// false when the offset lies outside the file.
bool SAVETOOL_flipAt(SaveBytes &file, int64_t offset);
// Flips a byte inside the named piece (one its check covers); false for an
// unknown name or a piece the file does not hold.
bool SAVETOOL_flipPiece(SaveFileKind kind, SaveBytes &file, const std::string &piece);
// Cuts the file at the length; false when it is not shorter than that.
bool SAVETOOL_cut(SaveBytes &file, int64_t length);

// A change block's shape holds within length bytes (see savecheck.cpp).
bool SAVETOOL_changeBlockHolds(const uint8_t *block, int32_t length);
