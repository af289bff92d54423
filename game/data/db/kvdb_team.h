// Teams: the 100-byte image records with their texts from the language
// image, the edited records of table 3 (name, money, crest, kits), and the
// expanded team record every other part of the game reads, with its squad
// after transfers, shirt numbers, line ratings and money.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t KVDB_SQUADMAX = 32;
constexpr int32_t KVDB_KITBYTES = 11;
constexpr uint32_t KVDB_MAXMONEY = 131000;
constexpr uint8_t KVDB_MAXCREST = 18;
constexpr uint8_t KVDB_MAXKITDESIGN = 42;
constexpr uint8_t KVDB_MAXKITSECOND = 11;
constexpr uint8_t KVDB_MAXKITSTYLE = 3;
constexpr uint8_t KVDB_MAXKITCOLOUR = 22;

// Kit bytes in order: design, colours 1-3, second design, colours 4-6,
// style, colours 7-8.
enum : int32_t {
    KVDB_KIT_DESIGN = 0,
    KVDB_KIT_SECOND = 4,
    KVDB_KIT_STYLE = 8,
};

// The expanded team. It travels whole between machines and the match reads
// it by offset, so its layout is fixed (offsets asserted below).
struct KvdbTeamRecord {
    char16_t name[32];
    char16_t altName[32];
    char16_t abbreviation[8];
    char16_t shortName[15];
    uint16_t id;
    uint16_t imageId; // the id, or 0 when the name was changed
    uint16_t countryId;
    uint32_t budget;
    uint32_t squadValue;
    uint32_t money;
    uint32_t wealth;
    uint8_t info1;
    uint8_t lineRatings[4];
    uint8_t overallRating;
    uint8_t spare1;
    uint8_t info2;
    uint8_t info3;
    uint8_t info4;
    uint8_t isClub;
    uint8_t formationFamily; // 0-3
    uint8_t info6;
    uint8_t defaultSetting4;
    uint8_t defaultSetting2;
    uint8_t defaultSetting1;
    uint8_t defaultSetting3;
    uint8_t defaultAttackShape;
    uint8_t defaultMidfieldShape;
    uint8_t defaultDefenceShape;
    uint8_t defaultStyle;
    uint8_t info15;
    uint8_t crest;
    uint8_t spare2;
    uint8_t kit1[KVDB_KITBYTES];
    uint8_t spare3;
    uint8_t kit2[KVDB_KITBYTES];
    uint8_t spare4;
    uint8_t playerCount; // 0-32
    uint8_t shirtNumbers[KVDB_SQUADMAX];
    uint8_t spare5;
    uint16_t playerIds[KVDB_SQUADMAX];
    uint16_t squadGoals;
    uint16_t squadDisciplinePoints;
    uint8_t spare6[2];
};
static_assert(sizeof(KvdbTeamRecord) == 348, "a team record is 348 bytes");
static_assert(offsetof(KvdbTeamRecord, id) == 174, "the team id follows the names");
static_assert(offsetof(KvdbTeamRecord, info3) == 204, "the team select reads the flag at 204");
static_assert(offsetof(KvdbTeamRecord, formationFamily) == 207, "the match reads the formation code at 207");
static_assert(offsetof(KvdbTeamRecord, kit1) == 220, "the first kit's design is at 220");
static_assert(offsetof(KvdbTeamRecord, kit2) == 232, "the second kit's design is at 232");
static_assert(offsetof(KvdbTeamRecord, playerIds) == 278, "the squad ids are at 278");

// The image position of a team id, -1 when the image has none.
int32_t KVDB_teamPosition(uint32_t teamId);
// The squad of an image team after transfers (at most 32 ids): the count.
int32_t KVDB_teamSquad(uint32_t teamId, uint16_t ids[KVDB_SQUADMAX]);

// 1 with the team expanded (when a record is given), 0 when the image has none.
int32_t KVDB_getTeam(KvdbTeamRecord *record, int32_t teamId);
// Stores the caller's record (clamped there first) as the team's edited
// record: 1, or 0 when the image has no such team or table 3 is full.
int32_t KVDB_storeTeam(KvdbTeamRecord *record, int32_t teamId);
// The team list (table 12) of every edited team, in table 3 order.
int32_t KVDB_listEditedTeams();
// Edited squads (table 6) of clubs / of national teams.
int32_t KVDB_countClubSquads();
int32_t KVDB_countNationalSquads();
// 1 when the record's imageId was 0 and an image team has its name (first
// units folded); that team's id goes into imageId.
int32_t KVDB_matchImageTeam(KvdbTeamRecord *record);
// The image team position whose team name equals name, or -1.
int32_t KVDB_findTeamByName(const char16_t *name);

// The shirt numbers of a squad: preferred numbers p (0 none) and position
// numbers q, for n players in squad order.
void KVDB_shirtNumbers(const uint8_t *preferred, const uint8_t *positions, int32_t n, uint8_t *numbers);

// The team sorts' key of an id for a kind, and its sort name (34 units).
int32_t KVDB_teamSortKey(uint32_t teamId, int32_t kind);
void KVDB_teamSortName(uint32_t teamId, char16_t name[34]);
