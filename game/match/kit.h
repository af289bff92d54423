// Kit choice before a match: home or away for both teams so that their
// colours do not clash, the goalkeepers' kits moved on from one pairing to
// the next, and a referee kit that clashes with neither team.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t KIT_WORDS = 22;
constexpr int32_t KIT_DEFBYTES = 12;
constexpr int32_t KIT_TYPEROWS = 208;

// What the kit choice reads of a team's database record.
struct KitTeam {
    uint16_t teamId;
    uint8_t kitTable; // kit types from the team kit-type table, not the style
    // Home then away: style, three shirt colours, shorts byte, three shorts
    // colours, socks byte, two socks colours, spare.
    uint8_t kits[2][KIT_DEFBYTES];
};

struct KitRecord {
    int32_t words[KIT_WORDS];
};

// One row of the team kit-type table.
struct KitTypeRow {
    uint16_t teamId;
    uint8_t homeType;
    uint8_t awayType;
};

struct KvdbTeamRecord;
// What the kit choice reads of a team record of the database: its id and its
// two kits (design, shirt colours, second design, shorts colours, style, sock
// colours, in the choice's order); the record has no kit-table flag.
void KIT_teamFromRecord(const KvdbTeamRecord *record, KitTeam *out);

// Returns the team choice's result (1 when a choice was made).
int32_t KIT_chooseMatchKits(int32_t kitCheck, const KitTeam *team0, const KitTeam *team1, KitRecord *kit0,
                            KitRecord *kit1, KitRecord *keeper0, KitRecord *keeper1, KitRecord *referee);
int32_t KIT_chooseTeamKits(int32_t kitCheck, const KitTeam *team0, const KitTeam *team1, KitRecord *kit0,
                           KitRecord *kit1);
void KIT_chooseKeeperKits(const KitTeam *team0, const KitTeam *team1, KitRecord *keeper0, KitRecord *keeper1);
void KIT_chooseRefereeKit(const KitRecord *kit0, const KitRecord *kit1, KitRecord *referee);
void KIT_resetCycle();

void KIT_fillTeamKit(const uint8_t definition[KIT_DEFBYTES], int32_t away, KitRecord *out);
void KIT_fillKeeperKit(int32_t team, int32_t kit, KitRecord *out);

int32_t KIT_coloursClash(int32_t a, int32_t b);
int32_t KIT_refereeClashes(int32_t refereeKit, const KitRecord *team);
void KIT_colourPair(int32_t colour, int32_t out[2]);
void KIT_styleInfo(int32_t style, int32_t out[3]);
int32_t KIT_styleType(int32_t style);
int32_t KIT_specialType(int32_t teamId, int32_t away);

// Installs the team kit-type table (copied; at most KIT_TYPEROWS rows, the
// rest ignored); none is installed at first, so every id is missing.
void KIT_setTypeTable(const KitTypeRow *rows, int32_t count);
// The table file "kittypes.dat" the data builder writes beside the database:
// an i32 row count, then {u16 team id, u8 home type, u8 away type} rows.
// The rows read (at most max), or -1 when the count is negative or above
// KIT_TYPEROWS or the rows do not lie inside size bytes.
int32_t KIT_readTypeTable(const uint8_t *data, size_t size, KitTypeRow *out, int32_t max);
// Loads the database folder's table file and installs it; a missing or
// damaged file (reported on "alert") leaves no table installed.
void KIT_loadTypeTable();
