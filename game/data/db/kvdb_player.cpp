// Player records: expanding the image and edited records, storing edits,
// and the player index. The module owns the index block.
#include "game/data/db/kvdb_player.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_text.h"

#include <cstring>

namespace {

// Expands player records from the image, lays edited records over them, stores edits and supplies
// the keys and names for sorting players. Lookups start at KVDB_playerPosition, which turns an id
// into an image position through the optional index or a table search. KVDB_getPlayer expands the
// image record and then applies the edited one, while KVDB_storePlayer clamps a record and writes
// it to the edited table. An edit needs an image player behind it, because the edited record holds
// only part of the fields. The index is the state kept here between calls; lookups also work
// without it.
constexpr uint8_t SELECTION_WEIGHT[4] = {4, 4, 3, 2};
// The name code of an edited player whose name is no longer the image's.
constexpr uint16_t RENAMED_NAMECODE = 32;

struct PlayerState {
    // Image position by player id, -1 for an id the image lacks. Null until KVDB_buildPlayerIndex
    // allocates it.
    int16_t *index = nullptr;
};
PlayerState g_player;

const uint8_t *imageRecord(int32_t position)
{
    return KVDB_record(KVDB_table(KVDB_PLAYERS), position);
}

// Null when the player has no edited record; callers then stay with the image.
const uint8_t *editedRecord(uint32_t playerId)
{
    const KvdbTable *edited = KVDB_table(KVDB_EDITEDPLAYERS);
    int32_t at = KVDB_find(edited, playerId, nullptr);
    return at >= 0 ? KVDB_record(edited, at) : nullptr;
}

// The image name as a player's name reads: the separator a space, or the
// surname alone when there is no first name.
void expandImageName(int32_t position, char16_t name[KVDB_PLAYERNAME], uint16_t *firstNameLength)
{
    const uint8_t *text = KVDB_playerText(position) + KvdbPlayerText::NAME;
    *firstNameLength = 0;
    // A leading separator means there is no first name. It is skipped, so one unit fewer is read,
    // and the clearing keeps the last unit zero.
    if (KVDB_textUnit(text, 0) == KvdbPlayerText::SEPARATOR) {
        std::memset(name, 0, KVDB_PLAYERNAME * sizeof(char16_t));
        KVDB_readText(name, text + 2, KVDB_PLAYERNAME - 1);
        return;
    }
    KVDB_readText(name, text, KVDB_PLAYERNAME);
    // Only the first separator becomes a space, and its place is the length of the first name:
    // "Ab", separator, "Cd" gives "Ab Cd" and 2. Without a separator the length stays 0.
    for (int32_t i = 0; i < KVDB_PLAYERNAME && name[i]; i++) {
        if (name[i] == KvdbPlayerText::SEPARATOR) {
            name[i] = u' ';
            *firstNameLength = (uint16_t)i;
            break;
        }
    }
}

// Compares against the expanded form, so the given name must already have a space between first
// name and surname.
bool sameAsImageName(int32_t position, const char16_t *name)
{
    char16_t image[KVDB_PLAYERNAME];
    uint16_t firstNameLength = 0;
    expandImageName(position, image, &firstNameLength);
    char16_t given[KVDB_PLAYERNAME];
    KVDB_copyText(given, name, KVDB_PLAYERNAME);
    return KVDB_compareNames(image, given) == 0;
}

// Also used on edited records. It keeps 8 bits, so wider fields such as the id, country and
// PINFO10 are read with KVDB_getField directly.
uint8_t imageField(const uint8_t *record, KvdbField field)
{
    return (uint8_t)KVDB_getField(record, field);
}

// Everything the image record gives, the name from the text record.
void expandImage(int32_t position, KvdbPlayerRecord *out)
{
    const uint8_t *r = imageRecord(position);
    // Members not filled below stay 0, and attributeTotal needs this zero as the start of its sum.
    std::memset(out, 0, sizeof *out);
    out->id = (uint16_t)KVDB_getField(r, KvdbPlayerField::ID);
    out->imageId = out->id;
    out->countryId = (uint16_t)KVDB_getField(r, KvdbPlayerField::COUNTRY);
    out->value = KVDB_getField(r, KvdbPlayerField::VALUE);
    out->nationalRole = imageField(r, KvdbPlayerField::NATIONALROLE);
    out->clubRole = imageField(r, KvdbPlayerField::CLUBROLE);
    out->pinfo3 = imageField(r, KvdbPlayerField::PINFO3);
    out->pinfo4 = imageField(r, KvdbPlayerField::PINFO4);
    out->pinfo5 = imageField(r, KvdbPlayerField::PINFO5);
    out->pinfo6 = imageField(r, KvdbPlayerField::PINFO6);
    out->pinfo7 = imageField(r, KvdbPlayerField::PINFO7);
    out->pinfo8 = imageField(r, KvdbPlayerField::PINFO8);
    out->pinfo9 = imageField(r, KvdbPlayerField::PINFO9);
    out->pinfo10 = (uint16_t)KVDB_getField(r, KvdbPlayerField::PINFO10);
    // The image positions are kept apart because applyEdited replaces clubPosition and
    // nationalPosition but leaves these two.
    out->imageClubPosition = imageField(r, KvdbPlayerField::CLUBPOSITION);
    out->imageNationalPosition = imageField(r, KvdbPlayerField::NATIONALPOSITION);
    out->clubPosition = out->imageClubPosition;
    out->nationalPosition = out->imageNationalPosition;
    out->clubNumber = imageField(r, KvdbPlayerField::CLUBNUMBER);
    out->nationalNumber = imageField(r, KvdbPlayerField::NATIONALNUMBER);
    // The mask keeps the index inside the four weights: a role of 6 becomes 2 and gives weight 3.
    out->selectionWeight = SELECTION_WEIGHT[out->clubRole & 3];
    out->nameCode = imageField(r, KvdbPlayerField::NAMECODE);
    for (int32_t a = 0; a < KVDB_ATTRIBUTES; a++) {
        out->attributes[a] = imageField(r, KvdbPlayerField::ATTRIBUTES[a]);
        // Sums the image attributes only; applyEdited replaces the attributes later but does not
        // touch this total.
        out->attributeTotal = (uint16_t)(out->attributeTotal + out->attributes[a]);
    }
    out->pinfo12 = (uint8_t)(KVDB_textUnit(KVDB_playerText(position), 0) & KvdbPlayerText::LEAD_PINFO12);
    expandImageName(position, out->name, &out->firstNameLength);
}

// Must follow expandImage on the same record: it overrides only what an edit stores, and id,
// value, country and roles remain from the image.
void applyEdited(const uint8_t *e, int32_t position, KvdbPlayerRecord *out)
{
    std::memset(out->name, 0, sizeof out->name);
    KVDB_readText(out->name, e + KvdbEditedPlayerField::NAME, KVDB_PLAYERNAME);
    out->firstNameLength = (uint16_t)MEM_getle(e + KvdbEditedPlayerField::FIRSTNAMELENGTH, 2);
    // Puts the space back at the stored length, so a length of 3 writes name[3]. Length 0 means no
    // first name, and a length above 32 is ignored, which keeps the write inside the name.
    if (out->firstNameLength != 0 && out->firstNameLength < KVDB_PLAYERNAME - 1)
        out->name[out->firstNameLength] = u' ';
    // Runs after the space is in place, since the image name is compared with one. A different
    // name clears the imageId that expandImage set to the player's id.
    if (!sameAsImageName(position, out->name))
        out->imageId = 0;
    // Two bytes are stored but only the low one is used: 0x0120 reads as 0x20.
    out->nameCode = (uint16_t)(MEM_getle(e + KvdbEditedPlayerField::NAMECODE, 2) & 0xFF);
    out->clubPosition = imageField(e, KvdbEditedPlayerField::CLUBPOSITION);
    out->nationalPosition = imageField(e, KvdbEditedPlayerField::NATIONALPOSITION);
    out->clubNumber = imageField(e, KvdbEditedPlayerField::CLUBNUMBER);
    out->nationalNumber = imageField(e, KvdbEditedPlayerField::NATIONALNUMBER);
    out->pinfo5 = imageField(e, KvdbEditedPlayerField::PINFO5);
    out->pinfo6 = imageField(e, KvdbEditedPlayerField::PINFO6);
    out->pinfo7 = imageField(e, KvdbEditedPlayerField::PINFO7);
    out->pinfo8 = imageField(e, KvdbEditedPlayerField::PINFO8);
    out->pinfo9 = imageField(e, KvdbEditedPlayerField::PINFO9);
    out->pinfo10 = (uint16_t)KVDB_getField(e, KvdbEditedPlayerField::PINFO10);
    out->pinfo12 = imageField(e, KvdbEditedPlayerField::PINFO12);
    for (int32_t a = 0; a < KVDB_ATTRIBUTES; a++)
        out->attributes[a] = imageField(e, KvdbEditedPlayerField::ATTRIBUTES[a]);
}

// Only an upper limit is needed, as the fields are unsigned: a shirt number of 120 becomes 99.
template <typename T> void clampTo(T *value, uint32_t most)
{
    if (*value > most)
        *value = (T)most;
}

void clampPlayer(KvdbPlayerRecord *r)
{
    clampTo(&r->clubPosition, KVDB_MAXPOSITION);
    clampTo(&r->nationalPosition, KVDB_MAXPOSITION);
    clampTo(&r->clubNumber, KVDB_MAXNUMBER);
    clampTo(&r->nationalNumber, KVDB_MAXNUMBER);
    clampTo(&r->pinfo5, 3);
    clampTo(&r->pinfo7, 4);
    clampTo(&r->pinfo9, 147);
    clampTo(&r->pinfo8, 8);
    clampTo(&r->pinfo6, 15);
    for (uint8_t &attribute : r->attributes)
        clampTo(&attribute, KVDB_MAXATTRIBUTE);
}

// Value, country, roles, total and selection weight are not written, so changes to them in the
// caller's record are not kept. The name code is a parameter because KVDB_storePlayer may replace
// the record's own.
void writeEdited(uint8_t *e, const KvdbPlayerRecord *r, uint32_t playerId, uint16_t nameCode)
{
    KVDB_putField(e, KvdbEditedPlayerField::ID, playerId);
    KVDB_putField(e, KvdbEditedPlayerField::CLUBPOSITION, r->clubPosition);
    KVDB_putField(e, KvdbEditedPlayerField::NATIONALPOSITION, r->nationalPosition);
    KVDB_putField(e, KvdbEditedPlayerField::PINFO9, r->pinfo9);
    KVDB_putField(e, KvdbEditedPlayerField::PINFO10, r->pinfo10);
    KVDB_putField(e, KvdbEditedPlayerField::PINFO8, r->pinfo8);
    KVDB_putField(e, KvdbEditedPlayerField::PINFO6, r->pinfo6);
    KVDB_putField(e, KvdbEditedPlayerField::PINFO7, r->pinfo7);
    KVDB_putField(e, KvdbEditedPlayerField::PINFO5, r->pinfo5);
    KVDB_putField(e, KvdbEditedPlayerField::PINFO13, r->pinfo13);
    for (int32_t a = 0; a < KVDB_ATTRIBUTES; a++)
        KVDB_putField(e, KvdbEditedPlayerField::ATTRIBUTES[a], r->attributes[a]);
    KVDB_putField(e, KvdbEditedPlayerField::CLUBNUMBER, r->clubNumber);
    KVDB_putField(e, KvdbEditedPlayerField::NATIONALNUMBER, r->nationalNumber);
    KVDB_putField(e, KvdbEditedPlayerField::PINFO12, r->pinfo12);
    MEM_putle(e + KvdbEditedPlayerField::NAMECODE, nameCode, 2);
    MEM_putle(e + KvdbEditedPlayerField::FIRSTNAMELENGTH, r->firstNameLength, 2);
    KVDB_writeText(e + KvdbEditedPlayerField::NAME, r->name, KVDB_PLAYERNAME);
}

} // namespace

// The index is only a shortcut. A missing, outdated or too small index leads to the table search,
// so it affects speed and not which player is found.
int32_t KVDB_playerPosition(uint32_t playerId)
{
    const KvdbTable *players = KVDB_table(KVDB_PLAYERS);
    if (g_player.index && playerId < (uint32_t)KVDB_INDEXIDS) {
        int32_t position = g_player.index[playerId];
        // The index may be older than the attached image: a hit is taken
        // only when the record there still holds the id.
        if (position >= 0 && position < (int32_t)players->count && KVDB_key(players, position) == playerId)
            return position;
    }
    // Reached for ids beyond the index, for entries of -1 and for entries that no longer match the
    // table.
    return KVDB_find(players, playerId, nullptr);
}

int32_t KVDB_getPlayer(KvdbPlayerRecord *record, int32_t playerId)
{
    // Negative ids are turned away before the cast, which would make -1 into 4294967295.
    int32_t position = playerId >= 0 ? KVDB_playerPosition((uint32_t)playerId) : -1;
    if (position < 0)
        return 0;
    if (!record)
        return 1;
    expandImage(position, record);
    // The edited record goes on last so that its fields win over those of the image.
    if (const uint8_t *edited = editedRecord((uint32_t)playerId))
        applyEdited(edited, position, record);
    return 1;
}

int32_t KVDB_getPlayerForEdit(KvdbPlayerRecord *record, int32_t playerId)
{
    int32_t position = playerId >= 0 ? KVDB_playerPosition((uint32_t)playerId) : -1;
    if (position < 0)
        return 0;
    if (!record)
        return 1;
    expandImage(position, record);
    const uint8_t *r = imageRecord(position);
    // These three members now carry other data than after KVDB_getPlayer, so the two kinds of
    // record are not interchangeable. A value of 0x1234, for example, is cut to 0x34.
    record->value &= 0xFF;
    record->nameCode = (uint16_t)KVDB_getField(r, KvdbPlayerField::EDITNAMECODE);
    record->selectionWeight = imageField(r, KvdbPlayerField::RATING);
    return 1;
}

int32_t KVDB_getImageAttributes(uint8_t *attributes, uint8_t *position, int32_t playerId)
{
    int32_t at = playerId >= 0 ? KVDB_playerPosition((uint32_t)playerId) : -1;
    if (at < 0)
        return 0;
    const uint8_t *r = imageRecord(at);
    // Either output may be null: a null array skips this loop, and a null position skips the store
    // below.
    for (int32_t a = 0; attributes && a < KVDB_ATTRIBUTES; a++)
        attributes[a] = imageField(r, KvdbPlayerField::ATTRIBUTES[a]);
    if (position)
        *position = imageField(r, KvdbPlayerField::CLUBPOSITION);
    return 1;
}

// Gives the first match when an id occurs twice, and -1 for a null array or an n of 0 or less.
int32_t KVDB_indexOfId(uint32_t id, int32_t n, const uint16_t *ids)
{
    for (int32_t i = 0; ids && i < n; i++) {
        if (ids[i] == id)
            return i;
    }
    return -1;
}

int32_t KVDB_storePlayer(KvdbPlayerRecord *record, int32_t playerId)
{
    int32_t position = playerId >= 0 ? KVDB_playerPosition((uint32_t)playerId) : -1;
    if (!record || position < 0)
        return 0;
    KvdbTable *edited = KVDB_table(KVDB_EDITEDPLAYERS);
    // Comes after the image check, so an unknown player adds no edited record. An existing record
    // of the player is reused and overwritten.
    int32_t at = KVDB_findOrAdd(edited, (uint32_t)playerId, 0);
    if (at < 0)
        return 0;
    // Changes the caller's record, which afterwards shows the limited values that were stored.
    clampPlayer(record);
    // The record's own code is kept only while the name still equals the image name.
    uint16_t nameCode = sameAsImageName(position, record->name) ? record->nameCode : RENAMED_NAMECODE;
    writeEdited(KVDB_record(edited, at), record, (uint32_t)playerId, nameCode);
    return 1;
}

int32_t KVDB_buildPlayerIndex(int32_t heapFlags)
{
    // An existing index is kept even if the table has changed since; free it first to get a fresh
    // one.
    if (g_player.index)
        return 1;
    const KvdbTable *players = KVDB_table(KVDB_PLAYERS);
    // Every id is checked before anything is allocated. Failure then leaves no block behind, and
    // the filling loop below cannot write past the end.
    for (int32_t i = 0; i < (int32_t)players->count; i++) {
        if (KVDB_key(players, i) >= (uint32_t)KVDB_INDEXIDS)
            return 0;
    }
    g_player.index = static_cast<int16_t *>(MEM_alloc("db", KVDB_INDEXIDS * (int32_t)sizeof(int16_t), heapFlags));
    if (!g_player.index)
        return 0;
    // Marks every id as absent first, since the fill below touches only ids found in the table.
    for (int32_t id = 0; id < KVDB_INDEXIDS; id++)
        g_player.index[id] = -1;
    // If an id occurs twice, the later position stays in the index.
    for (int32_t i = 0; i < (int32_t)players->count; i++)
        g_player.index[KVDB_key(players, i)] = (int16_t)i;
    return 1;
}

void KVDB_freePlayerIndex()
{
    if (g_player.index)
        MEM_free(g_player.index);
    // Null sends lookups back to the table search, makes a second call harmless and lets the index
    // be built again.
    g_player.index = nullptr;
}

int32_t KVDB_playerSortKey(uint32_t playerId, int32_t kind)
{
    int32_t position = KVDB_playerPosition(playerId);
    // An id missing from the image still sorts by itself for KVDB_SORT_ID; for other kinds it gets
    // 0.
    if (position < 0)
        return kind == KVDB_SORT_ID ? (int32_t)playerId : 0;
    const uint8_t *r = imageRecord(position);
    switch (kind) {
    case KVDB_SORT_POSITION: {
        // The edited position counts here, whereas rating and value below come from the image even
        // for an edited player.
        const uint8_t *edited = editedRecord(playerId);
        return (int32_t)(edited ? KVDB_getField(edited, KvdbEditedPlayerField::CLUBPOSITION)
                                : KVDB_getField(r, KvdbPlayerField::CLUBPOSITION));
    }
    case KVDB_SORT_RATING:
        // Negated because the sort is ascending: ratings 80 and 75 become -80 and -75, so 80 comes
        // first. A missing player's 0 falls behind them.
        return -(int32_t)KVDB_getField(r, KvdbPlayerField::RATING);
    case KVDB_SORT_VALUE:
        return -(int32_t)KVDB_getField(r, KvdbPlayerField::VALUEKEY);
    case KVDB_SORT_ID:
        return (int32_t)playerId;
    default:
        return 0;
    }
}

void KVDB_playerSortName(uint32_t playerId, char16_t name[KVDB_PLAYERNAME])
{
    // Leaves an empty name when the player has neither an edited nor an image record.
    name[0] = 0;
    // The edited name takes precedence. Both texts are read as stored, without the separator
    // handling of expandImageName.
    if (const uint8_t *edited = editedRecord(playerId)) {
        KVDB_readText(name, edited + KvdbEditedPlayerField::NAME, KVDB_PLAYERNAME);
        return;
    }
    int32_t position = KVDB_playerPosition(playerId);
    if (position >= 0)
        KVDB_readText(name, KVDB_playerText(position) + KvdbPlayerText::NAME, KVDB_PLAYERNAME);
}
