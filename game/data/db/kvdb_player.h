// Players: the 24-byte image records with their names from the player-name
// image, the edited records of table 4 that override them, the expanded
// record every other part of the game reads, the player lists and the
// optional index from player id to image position.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t KVDB_ATTRIBUTES = 12;
constexpr int32_t KVDB_PLAYERNAME = 34;
// Position numbers: 0 goalkeeper, 1-7 defence, 8-14 midfield, 15-18 attack.
constexpr int32_t KVDB_MAXPOSITION = 18;
constexpr int32_t KVDB_MAXNUMBER = 99;
constexpr int32_t KVDB_MAXATTRIBUTE = 6;
// Player ids the index can hold: 0..16382.
constexpr int32_t KVDB_INDEXIDS = 16383;

// The expanded player. It travels whole between machines and the match
// reads it by offset, so its layout is fixed (offsets asserted below).
struct KvdbPlayerRecord {
    uint16_t id;
    uint16_t imageId; // the id, or 0 when the name was changed
    uint32_t value;
    uint16_t attributeTotal; // of the image attributes
    uint16_t countryId;
    uint8_t nationalRole;
    uint8_t clubRole;
    uint8_t pinfo3;
    uint8_t pinfo4;
    uint8_t pinfo5;
    uint8_t pinfo13;
    uint8_t pinfo6;
    uint8_t pinfo7;
    uint8_t pinfo8;
    uint8_t pinfo9;
    uint8_t spare1[2];
    uint16_t pinfo10;
    uint8_t clubPosition;
    uint8_t nationalPosition;
    uint8_t imageClubPosition;
    uint8_t imageNationalPosition;
    uint8_t clubNumber;
    uint8_t nationalNumber;
    uint8_t attributes[KVDB_ATTRIBUTES]; // a1-a12
    uint8_t selectionWeight;             // {4, 4, 3, 2} by clubRole
    uint8_t pinfo12;
    uint16_t firstNameLength;
    uint16_t nameCode;
    char16_t name[KVDB_PLAYERNAME];
    uint8_t spare2[2];
};
static_assert(sizeof(KvdbPlayerRecord) == 120, "a player record is 120 bytes");
static_assert(offsetof(KvdbPlayerRecord, pinfo4) == 15, "the match reads the profile byte at 15");
static_assert(offsetof(KvdbPlayerRecord, pinfo10) == 24, "the scenes read the u16 at 24");
static_assert(offsetof(KvdbPlayerRecord, clubPosition) == 26, "the match reads the position at 26");
static_assert(offsetof(KvdbPlayerRecord, attributes) == 32, "the match reads a1-a12 at 32-43");
static_assert(offsetof(KvdbPlayerRecord, selectionWeight) == 44, "the match reads the rating at 44");
static_assert(offsetof(KvdbPlayerRecord, pinfo12) == 45, "the team select keeps bytes 45-83");
static_assert(offsetof(KvdbPlayerRecord, name) == 50, "the team select keeps bytes 50-83");

// The image position of a player id, -1 when the image has none.
int32_t KVDB_playerPosition(uint32_t playerId);

// 1 with the player expanded (edited copy over the image), 0 when the image
// has no such player; a null record only asks for existence.
int32_t KVDB_getPlayer(KvdbPlayerRecord *record, int32_t playerId);
// The image record alone, for the player editor: value holds the value's low
// 8 bits, nameCode the 16 bits of word 5 from bit 10, selectionWeight the rating.
int32_t KVDB_getPlayerForEdit(KvdbPlayerRecord *record, int32_t playerId);
// The image attributes a1-a12 and the image club position.
int32_t KVDB_getImageAttributes(uint8_t *attributes, uint8_t *position, int32_t playerId);
// 1 when the player is in the team's squad, with his shirt number there in
// clubNumber (a club) or nationalNumber (a national team).
int32_t KVDB_getTeamPlayer(KvdbPlayerRecord *record, int32_t playerId, int32_t teamId);
int32_t KVDB_isTeamPlayer(int32_t playerId, int32_t teamId);
// Position of id among the first n entries, or -1.
int32_t KVDB_indexOfId(uint32_t id, int32_t n, const uint16_t *ids);

// Stores the caller's record (clamped there first) as the player's edited
// record: 1, or 0 when the image has no such player or table 4 is full.
int32_t KVDB_storePlayer(KvdbPlayerRecord *record, int32_t playerId);

// Player lists (table 13); each returns the count.
int32_t KVDB_listPlayers(int32_t teamId);
int32_t KVDB_listLeaguePlayers(int32_t leagueId);
int32_t KVDB_listEditedPlayers();
int32_t KVDB_listCallUpCandidates(int32_t teamId);
// Points the player list at the statistics table (kinds 3, 4, 6) or the
// player table and sorts it by the kind.
void KVDB_sortPlayers(int32_t kind);
// Writes image positions 0..n-1 into the player list's block (its count
// unchanged) and sorts them by name: n, or 0 when the list cannot hold them.
int32_t KVDB_buildNameIndex();
// 1 when the record's imageId was 0 and an image player has the same name
// (first units folded); his id goes into imageId.
int32_t KVDB_matchImagePlayer(KvdbPlayerRecord *record);

// The player index ("db", 16383 entries): 1 when it exists afterwards, 0
// when the image holds an id above 16382 or there is no memory.
int32_t KVDB_buildPlayerIndex(int32_t heapFlags);
void KVDB_freePlayerIndex();

// The player sorts' key of an id for a kind, and his sort name (34 units).
int32_t KVDB_playerSortKey(uint32_t playerId, int32_t kind);
void KVDB_playerSortName(uint32_t playerId, char16_t name[KVDB_PLAYERNAME]);
