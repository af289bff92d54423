// The checks of savetool verify and the damage of savetool corrupt, piece by
// piece: the same tags, checksums and sizes the save system checks when it
// loads.
#include "tools/savetool/savecheck.h"

#include "engine/mem/byteorder.h"
#include "engine/util/crc.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/save/savelayout.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_savecup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

uint32_t crc(const uint8_t *bytes, int32_t length)
{
    return CRC_calc16(bytes, length) & 0xFFFF;
}

uint32_t word(const uint8_t *p)
{
    return MEM_getle(p, 4);
}

bool allZero(const uint8_t *p, int32_t length)
{
    return std::all_of(p, p + length, [](uint8_t b) { return b == 0; });
}

// The settings record's checksum word sits at its start and counts as 0.
bool settingsHold(const uint8_t *p)
{
    SaveBytes copy(p, p + SAVE_SETTINGS_SIZE);
    MEM_putle(copy.data(), 0, 4);
    return word(p + 4) == SAVE_TAG_ZANT && word(p) == crc(copy.data(), SAVE_SETTINGS_SIZE);
}

bool entryHolds(const uint8_t *e)
{
    return word(e + SAVE_ENTRY_TAG) == SAVE_TAG_ZANT && word(e + SAVE_ENTRY_HEADERCRC) == crc(e + SAVE_HEADER_AT, SAVE_HEADER_SIZE);
}

constexpr int32_t kGatherTables[4] = {KVDB_TRANSFERS, KVDB_SQUADS, KVDB_EDITEDTEAMS, KVDB_EDITEDPLAYERS};

} // namespace

// A change block's shape: tag, version, the first table straight behind the
// header, each table's length that of its records, the sum the total, all
// within length.
bool SAVETOOL_changeBlockHolds(const uint8_t *block, int32_t length)
{
    if (length < SAVE_DB_HEADER || word(block + SAVE_DB_TAG) != SAVE_TAG_KVDB || word(block + SAVE_DB_VERSION) != SAVE_DBVERSION ||
        word(block + SAVE_DB_FIRST) != (uint32_t)SAVE_DB_HEADER)
        return false;
    int64_t at = SAVE_DB_HEADER, total = word(block + SAVE_DB_TOTAL);
    if (total > length)
        return false;
    for (int32_t k = 0; k < 4; k++) {
        uint32_t bytes = word(block + SAVE_DB_LENGTHS + 4 * k);
        if (bytes == 0)
            continue;
        const KvdbTable *table = KVDB_table(kGatherTables[k]);
        if (bytes < 4 || at + bytes > total || !table)
            return false;
        uint32_t header = word(block + at);
        if (((header >> 24) & 0x3F) != (uint32_t)kGatherTables[k] || 4 + (int64_t)(header & 0xFFFFFF) * table->recordSize != bytes)
            return false;
        at += bytes;
    }
    return at == total;
}

SaveFileKind SAVETOOL_kindOf(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return base.rfind("game", 0) == 0 ? SaveFileKind::GAME : SaveFileKind::USER;
}

std::vector<SavePiece> SAVETOOL_pieces(SaveFileKind kind)
{
    std::vector<SavePiece> pieces;
    if (kind == SaveFileKind::GAME) {
        pieces.push_back({"tournament", 0, SAVE_TOURN_SIZE});
        pieces.push_back({"database", SAVE_TOURN_SIZE, SAVE_DBPART_MAX});
        pieces.push_back({"copy", SAVE_COPY_AT, SAVE_GAMEFILE_SIZE - SAVE_COPY_AT});
        return pieces;
    }
    for (int32_t slot = 0; slot < SAVE_SLOTS; slot++) {
        char name[16];
        std::snprintf(name, sizeof name, "slot%02d", (int)slot);
        pieces.push_back({name, slot * SAVE_ENTRY_SIZE, SAVE_ENTRY_SIZE});
    }
    pieces.push_back({"teams", SAVE_AREA_AT + SAVE_TEAMHEADER_AT, SAVE_TEAMHEADER_SIZE});
    pieces.push_back({"settings", SAVE_AREA_AT + SAVE_SETTINGS_AT, SAVE_SETTINGS_SIZE});
    for (const SaveChangeArea &a : SAVE_CHANGEAREAS)
        pieces.push_back({"changes" + std::to_string(a.maskBit), SAVE_AREA_AT + a.at, a.size});
    return pieces;
}

namespace {

// A user data file's piece: never written, or whole.
bool userPieceHolds(const SavePiece &piece, const uint8_t *p)
{
    if (allZero(p, piece.length))
        return true;
    if (piece.name.rfind("slot", 0) == 0)
        return entryHolds(p);
    if (piece.name == "teams")
        return word(p + 4) == SAVE_TAG_ZANT && word(p) == crc(p + 4, 12);
    if (piece.name == "settings")
        return settingsHold(p);
    return SAVETOOL_changeBlockHolds(p, piece.length) && word(p) == crc(p + 4, piece.length - 4);
}

std::vector<std::string> verifyGame(const SaveBytes &file)
{
    std::vector<std::string> bad;
    if (file.size() != (size_t)SAVE_GAMEFILE_SIZE) {
        bad.push_back("size");
        return bad;
    }
    const uint8_t *copy = file.data() + SAVE_COPY_ENTRY;
    bool copyWhole = entryHolds(copy);
    uint32_t dbSize = word(copy + SAVE_ENTRY_DBSIZE);
    if (!copyWhole || word(copy + SAVE_ENTRY_TOURNSIZE) != (uint32_t)SAVE_TOURN_SIZE || dbSize == 0 ||
        dbSize > (uint32_t)SAVE_DBPART_MAX) {
        bad.push_back("copy");
        return bad;
    }
    bool tournamentHolds = TOURN_checkSaveBlock(file.data(), SAVE_TOURN_SIZE) == 1;
    bool databaseHolds = SAVETOOL_changeBlockHolds(file.data() + SAVE_TOURN_SIZE, (int32_t)dbSize) &&
                         word(file.data() + SAVE_TOURN_SIZE + SAVE_DB_TOTAL) == dbSize;
    bool dataMatches = word(copy + SAVE_ENTRY_DATACRC) == crc(file.data(), SAVE_TOURN_SIZE + (int32_t)dbSize);
    if (!tournamentHolds)
        bad.push_back("tournament");
    if (!databaseHolds)
        bad.push_back("database");
    // The data checksum covers both parts: a change their own checks miss
    // is one of the two, told apart by the database part's own shape.
    if (!dataMatches && tournamentHolds && databaseHolds)
        bad.push_back("data");
    return bad;
}

} // namespace

std::vector<std::string> SAVETOOL_verify(SaveFileKind kind, const SaveBytes &file)
{
    if (kind == SaveFileKind::GAME)
        return verifyGame(file);
    std::vector<std::string> bad;
    if (file.size() != (size_t)SAVE_USERFILE_SIZE)
        bad.push_back("size");
    for (const SavePiece &piece : SAVETOOL_pieces(kind)) {
        if ((size_t)piece.at + piece.length > file.size()) {
            bad.push_back(piece.name);
            continue;
        }
        if (!userPieceHolds(piece, file.data() + piece.at))
            bad.push_back(piece.name);
    }
    return bad;
}

bool SAVETOOL_flipAt(SaveBytes &file, int64_t offset)
{
    if (offset < 0 || offset >= (int64_t)file.size())
        return false;
    file[(size_t)offset] ^= 0xFF;
    return true;
}

bool SAVETOOL_flipPiece(SaveFileKind kind, SaveBytes &file, const std::string &name)
{
    std::vector<SavePiece> pieces = SAVETOOL_pieces(kind);
    if (kind == SaveFileKind::GAME) {
        // The data piece is the bytes the data checksum covers; a byte of
        // the cup block's saved scores changes nothing its own check sees.
        pieces.push_back({"data", 2000, 1});
    }
    for (const SavePiece &piece : pieces) {
        if (piece.name != name)
            continue;
        // Past the entry's or area's leading checksum words, where the
        // piece's own checksum covers the byte.
        int32_t inside = piece.length > 32 ? piece.length / 2 : piece.length - 2;
        if (name == "database")
            inside = SAVE_DB_HEADER + 3; // the first table block's table number
        if (name == "copy")
            inside = 4 + SAVE_HEADER_AT + 10;
        return SAVETOOL_flipAt(file, (int64_t)piece.at + inside);
    }
    return false;
}

bool SAVETOOL_cut(SaveBytes &file, int64_t length)
{
    if (length < 0 || length >= (int64_t)file.size())
        return false;
    file.resize((size_t)length);
    return true;
}
