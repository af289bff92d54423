// Team records: expanding a team (squad after transfers, shirt numbers,
// ratings, money, names) and storing its edits.
#include "game/data/db/kvdb_team.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_text.h"
#include "game/data/db/kvdb_transfer.h"

#include <cstring>

namespace {

// Counted in UTF-16 units, not bytes; it matches the 32-unit name and altName arrays of
// KvdbTeamRecord.
constexpr int32_t NAMEUNITS = 32;
constexpr int32_t EDITED_ABBREVIATION = 6; // the edited name's first 5 characters
constexpr int32_t SHIRTS = 100;
constexpr uint8_t NO_PREFERENCE = 255;

// Shirt numbers tried in order by position class.
constexpr uint8_t KEEPER_NUMBERS[] = {1, 12, 13, 16, 18, 20, 21, 22, 30, 33, 28, 29, 31, 32};
constexpr uint8_t DEFENCE_NUMBERS[] = {2, 3, 4, 5, 6, 13, 14, 15, 16, 25, 26, 28, 29, 31, 32};
constexpr uint8_t MIDFIELD_NUMBERS[] = {6, 7, 8, 10, 4, 5, 14, 15, 16, 18, 28, 29, 31, 32};
constexpr uint8_t ATTACK_NUMBERS[] = {9, 11, 7, 8, 10, 12, 13, 14, 15, 16, 17, 18, 19, 23, 24, 27, 23, 29, 31, 32};
// Where the fallback scan starts once a position's own list is used up; it runs from here to 99.
constexpr uint8_t FIRST_SPARE_NUMBER = 22;

// Points into one of the constant arrays above, so nothing is copied or freed.
struct NumberList {
    const uint8_t *numbers;
    int32_t count;
};

// Position 0 takes the keeper list, 1 to 7 defence, 8 to 14 midfield and 15 upwards attack. The
// entries are single bytes, so sizeof gives the number of entries.
NumberList numbersFor(uint8_t position)
{
    if (position == 0)
        return {KEEPER_NUMBERS, (int32_t)sizeof KEEPER_NUMBERS};
    if (position <= 7)
        return {DEFENCE_NUMBERS, (int32_t)sizeof DEFENCE_NUMBERS};
    if (position <= 14)
        return {MIDFIELD_NUMBERS, (int32_t)sizeof MIDFIELD_NUMBERS};
    return {ATTACK_NUMBERS, (int32_t)sizeof ATTACK_NUMBERS};
}

// The position is not checked here: it must come from KVDB_teamPosition with a result of 0 or
// more, or from a loop below the table's count.
const uint8_t *imageRecord(int32_t position)
{
    return KVDB_record(KVDB_table(KVDB_TEAMS), position);
}

// Null when the team has no edited record. The pointer leads into table 3, whose records are
// packed in key order, so don't keep it across an insertion or deletion there.
const uint8_t *editedRecord(uint32_t teamId)
{
    const KvdbTable *edited = KVDB_table(KVDB_EDITEDTEAMS);
    int32_t at = KVDB_find(edited, teamId, nullptr);
    return at >= 0 ? KVDB_record(edited, at) : nullptr;
}

uint8_t field8(const uint8_t *record, KvdbField field)
{
    return (uint8_t)KVDB_getField(record, field);
}

// The image squad after transfers; the value of the image squad's players.
int32_t squadOf(int32_t position, uint16_t ids[KVDB_SQUADMAX], uint32_t *imageValue)
{
    const uint8_t *r = imageRecord(position);
    uint32_t n = KVDB_getField(r, KvdbTeamField::SQUADCOUNT);
    int32_t count = 0;
    *imageValue = 0;
    for (uint32_t i = 0; i < n; i++) {
        uint16_t id = (uint16_t)MEM_getle(r + KvdbTeamField::SQUAD + 2 * i, 2);
        // An id without a player record adds no value but can still stay in the squad.
        int32_t player = KVDB_playerPosition(id);
        if (player >= 0)
            *imageValue += KVDB_getField(KVDB_record(KVDB_table(KVDB_PLAYERS), player), KvdbPlayerField::VALUE);
        // The value was added before this test, so imageValue also counts players who have since
        // left. KVDB_getTeam needs that full sum to work out wealth.
        if (KVDB_findTransfer(id, 1, (uint32_t)position) < 0)
            ids[count++] = id;
    }
    const KvdbTable *transfers = KVDB_table(KVDB_TRANSFERS);
    // Arrivals follow the remaining image players, in transfer table order; once 32 ids are held,
    // further arrivals are left out.
    for (int32_t t = 0; t < (int32_t)transfers->count && count < KVDB_SQUADMAX; t++) {
        // Transfers name a team by its image position, not by its id.
        if (KVDB_transferTo(t) == (uint32_t)position)
            ids[count++] = (uint16_t)KVDB_transferPlayerId(t);
    }
    return count;
}

// These fields come from the image alone: applyEdited replaces names, money, crest and kits but
// leaves these as read.
void readImageFields(const uint8_t *r, KvdbTeamRecord *out)
{
    out->countryId = (uint16_t)KVDB_getField(r, KvdbTeamField::COUNTRY);
    out->isClub = field8(r, KvdbTeamField::ISCLUB);
    out->info1 = field8(r, KvdbTeamField::INFO1);
    out->info2 = field8(r, KvdbTeamField::INFO2);
    out->info3 = field8(r, KvdbTeamField::INFO3);
    out->info4 = field8(r, KvdbTeamField::INFO4);
    out->info6 = field8(r, KvdbTeamField::INFO6);
    out->info15 = field8(r, KvdbTeamField::INFO15);
    out->formationFamily = field8(r, KvdbTeamField::FORMATIONFAMILY);
    out->defaultStyle = field8(r, KvdbTeamField::DEFAULTSTYLE);
    out->defaultSetting1 = field8(r, KvdbTeamField::DEFAULTSETTING1);
    out->defaultSetting2 = field8(r, KvdbTeamField::DEFAULTSETTING2);
    out->defaultSetting3 = field8(r, KvdbTeamField::DEFAULTSETTING3);
    out->defaultSetting4 = field8(r, KvdbTeamField::DEFAULTSETTING4);
    out->defaultDefenceShape = field8(r, KvdbTeamField::DEFENCESHAPE);
    out->defaultMidfieldShape = field8(r, KvdbTeamField::MIDFIELDSHAPE);
    out->defaultAttackShape = field8(r, KvdbTeamField::ATTACKSHAPE);
}

// The image and edited layouts place the kit bytes differently, so the caller passes the field
// tables; each must have KVDB_KITBYTES entries.
void readKits(const uint8_t *r, const KvdbField *kit1, const KvdbField *kit2, KvdbTeamRecord *out)
{
    for (int32_t i = 0; i < KVDB_KITBYTES; i++) {
        out->kit1[i] = field8(r, kit1[i]);
        out->kit2[i] = field8(r, kit2[i]);
    }
}

// Step 4: each listed player's value, goals, discipline, shirt number and
// share of the four line sums.
void expandSquad(KvdbTeamRecord *out, uint32_t lineSums[4])
{
    uint8_t preferred[KVDB_SQUADMAX], positions[KVDB_SQUADMAX];
    for (int32_t i = 0; i < out->playerCount; i++) {
        KvdbPlayerRecord p;
        KvdbStatsRecord stats;
        // Defaults for an id whose player cannot be read: no preferred number and position 0, so
        // it is numbered from the keeper list. It adds nothing to the sums yet still counts in
        // playerCount, which lowers the ratings.
        preferred[i] = 0;
        positions[i] = 0;
        if (!KVDB_getPlayer(&p, out->playerIds[i]))
            continue;
        KVDB_getStats(&stats, out->playerIds[i], 0);
        out->squadValue += p.value;
        out->squadGoals = (uint16_t)(out->squadGoals + stats.goals);
        out->squadDisciplinePoints = (uint16_t)(out->squadDisciplinePoints + stats.disciplinePoints);
        // A player has separate numbers and positions for club and country; the team's kind picks
        // the pair.
        preferred[i] = out->isClub ? p.clubNumber : p.nationalNumber;
        positions[i] = out->isClub ? p.clubPosition : p.nationalPosition;
        const uint8_t *a = p.attributes; // a1 is a[0]
        // The weights in each line add up to 4, so a player with 10 in every attribute adds 40 to
        // each sum.
        lineSums[0] += 2u * a[0] + a[2] + a[7];
        lineSums[1] += 4u * a[1];
        lineSums[2] += 2u * a[6] + 2u * a[2];
        lineSums[3] += 2u * a[4] + a[5] + a[8];
    }
    // Runs after the loop because numbering needs the whole squad in order: earlier players get
    // first choice.
    KVDB_shirtNumbers(preferred, positions, out->playerCount, out->shirtNumbers);
}

// Each line rating is the sum divided by the squad size, rounded to nearest: 20 players adding 40
// each give (800 + 10) / 20 = 40. The result is thus four times the weighted mean attribute and
// fits its byte while that mean stays below 64.
void rate(KvdbTeamRecord *out, const uint32_t lineSums[4])
{
    uint32_t n = out->playerCount, total = 0;
    for (int32_t line = 0; line < 4; line++) {
        // An empty squad rates 0 rather than dividing by its count.
        out->lineRatings[line] = (uint8_t)(n ? (lineSums[line] + n / 2) / n : 0);
        total += out->lineRatings[line];
    }
    // Mean of the four lines, rounded to nearest: 40, 41, 43 and 42 total 166, and (166 + 2) / 4 =
    // 42.
    out->overallRating = (uint8_t)((total + 2) / 4);
}

void readNames(int32_t position, KvdbTeamRecord *out)
{
    const uint8_t *text = KVDB_teamText(position);
    const uint8_t *area = text + KvdbTeamText::NAMEAREA;
    KVDB_readText(out->name, area, NAMEUNITS);
    // The text block's first two bytes hold the alternative name's offset in units from the name
    // area, hence the doubling: a stored 12 means 24 bytes in.
    KVDB_readText(out->altName, area + 2 * MEM_getle(text, 2), NAMEUNITS);
    KVDB_readText(out->abbreviation, text + KvdbTeamText::ABBREVIATION, KvdbTeamText::ABBREVIATIONUNITS);
    KVDB_readText(out->shortName, text + KvdbTeamText::SHORTNAME, KvdbTeamText::SHORTNAMEUNITS);
}

// Must run after readNames, since it compares the edited name with the image name already in out.
// An equal name keeps the image's other three texts; a different one replaces them all and sets
// imageId to 0.
void applyEdited(const uint8_t *e, KvdbTeamRecord *out)
{
    char16_t name[NAMEUNITS];
    KVDB_readText(name, e + KvdbEditedTeamField::NAME, NAMEUNITS);
    if (KVDB_compareNames(name, out->name) != 0) {
        KVDB_copyText(out->name, name, NAMEUNITS);
        KVDB_copyText(out->altName, name, NAMEUNITS);
        KVDB_copyText(out->abbreviation, name, EDITED_ABBREVIATION);
        KVDB_copyText(out->shortName, name, KvdbTeamText::SHORTNAMEUNITS);
        out->imageId = 0;
    }
    out->money = KVDB_getField(e, KvdbEditedTeamField::MONEY);
    out->crest = field8(e, KvdbEditedTeamField::CREST);
    readKits(e, KvdbEditedTeamField::KIT1, KvdbEditedTeamField::KIT2, out);
}

// A template because money is 32 bits wide and the crest and kit values are bytes. The cast loses
// nothing, as most is below a value that fitted T.
template <typename T> void clampTo(T *value, uint32_t most)
{
    if (*value > most)
        *value = (T)most;
}

// Bytes 0, 4 and 8 have their own limits and the rest are colours: a 15 in byte 4 becomes 11, a 30
// in byte 5 becomes 22.
void clampKit(uint8_t *kit)
{
    for (int32_t i = 0; i < KVDB_KITBYTES; i++) {
        uint8_t most = i == KVDB_KIT_DESIGN   ? KVDB_MAXKITDESIGN
                       : i == KVDB_KIT_SECOND ? KVDB_MAXKITSECOND
                       : i == KVDB_KIT_STYLE  ? KVDB_MAXKITSTYLE
                                              : KVDB_MAXKITCOLOUR;
        clampTo(&kit[i], most);
    }
}

uint16_t imageTeamId(int32_t position)
{
    return (uint16_t)KVDB_key(KVDB_table(KVDB_TEAMS), position);
}

// A squad whose team is not in the image counts as neither kind. The records test covers a table
// that has no storage.
int32_t squadsOfKind(uint32_t isClub)
{
    const KvdbTable *squads = KVDB_table(KVDB_SQUADS);
    int32_t n = 0;
    for (int32_t i = 0; squads->records && i < (int32_t)squads->count; i++) {
        int32_t position = KVDB_teamPosition(KVDB_key(squads, i));
        if (position >= 0 && KVDB_getField(imageRecord(position), KvdbTeamField::ISCLUB) == isClub)
            n++;
    }
    return n;
}

// Gives the image's own name, even when the team has an edited one.
void imageTeamName(int32_t position, char16_t name[NAMEUNITS])
{
    KVDB_readText(name, KVDB_teamText(position) + KvdbTeamText::NAMEAREA, NAMEUNITS);
}

} // namespace

int32_t KVDB_teamPosition(uint32_t teamId)
{
    return KVDB_find(KVDB_table(KVDB_TEAMS), teamId, nullptr);
}

// A result of 0 means either an unknown team, with ids left untouched, or an empty squad.
int32_t KVDB_teamSquad(uint32_t teamId, uint16_t ids[KVDB_SQUADMAX])
{
    int32_t position = KVDB_teamPosition(teamId);
    uint32_t imageValue = 0;
    return position >= 0 ? squadOf(position, ids, &imageValue) : 0;
}

// Each player gets the preferred number if it is free, else the first free one in the position's
// list, else the first free one from 22 up. Two attackers who both prefer 9 get 9 and 11.
void KVDB_shirtNumbers(const uint8_t *preferred, const uint8_t *positions, int32_t n, uint8_t *numbers)
{
    uint8_t used[SHIRTS] = {};
    for (int32_t i = 0; i < n; i++) {
        uint8_t p = preferred[i] == NO_PREFERENCE ? 0 : preferred[i];
        // A preferred number beyond the shirts counts as none.
        if (p >= SHIRTS)
            p = 0;
        uint8_t number = 0;
        if (p != 0 && !used[p]) {
            number = p;
        } else {
            NumberList list = numbersFor(positions[i]);
            for (int32_t k = 0; k < list.count && !number; k++) {
                if (!used[list.numbers[k]])
                    number = list.numbers[k];
            }
            // Numbers 22 to 99 alone are 78 shirts, so a squad of up to 32 cannot run out; with
            // far larger n a player could be left with 0.
            for (uint8_t k = FIRST_SPARE_NUMBER; k < SHIRTS && !number; k++) {
                if (!used[k])
                    number = k;
            }
        }
        // Slot 0 stays unmarked, because 0 means no number rather than a shirt.
        used[number] = number != 0;
        numbers[i] = number;
    }
}

// The order matters: the squad is listed before it is expanded, ratings need the line sums, and
// edits go on top of the image values before wealth is taken from money.
int32_t KVDB_getTeam(KvdbTeamRecord *record, int32_t teamId)
{
    int32_t position = teamId >= 0 ? KVDB_teamPosition((uint32_t)teamId) : -1;
    if (position < 0)
        return 0;
    // Passing null makes this a plain test of whether the team exists.
    if (!record)
        return 1;
    const uint8_t *r = imageRecord(position);
    // expandSquad adds onto squadValue, squadGoals and squadDisciplinePoints, so they must start
    // at 0; this also clears the spare bytes.
    std::memset(record, 0, sizeof *record);
    record->id = (uint16_t)teamId;
    record->imageId = (uint16_t)teamId;
    readImageFields(r, record);
    uint32_t imageValue = 0;
    record->playerCount = (uint8_t)squadOf(position, record->playerIds, &imageValue);
    uint32_t lineSums[4] = {};
    expandSquad(record, lineSums);
    rate(record, lineSums);
    record->money = KVDB_getField(r, KvdbTeamField::MONEY);
    record->crest = field8(r, KvdbTeamField::CREST);
    readKits(r, KvdbTeamField::KIT1, KvdbTeamField::KIT2, record);
    readNames(position, record);
    if (const uint8_t *edited = editedRecord((uint32_t)teamId))
        applyEdited(edited, record);
    // Wealth is money plus the image squad's value, and the budget is what the present squad
    // leaves of it. With money 1000 and an image squad worth 500, selling a 200 player and buying
    // a 300 one makes squadValue 600 and the budget 1500 - 600 = 900.
    record->wealth = record->money + imageValue;
    record->budget = record->wealth - record->squadValue;
    return 1;
}

int32_t KVDB_storeTeam(KvdbTeamRecord *record, int32_t teamId)
{
    if (!record || teamId < 0 || KVDB_teamPosition((uint32_t)teamId) < 0)
        return 0;
    KvdbTable *edited = KVDB_table(KVDB_EDITEDTEAMS);
    // The slot is secured before clamping, so a full table leaves the caller's record unchanged.
    // The last argument matters for transfers alone.
    int32_t at = KVDB_findOrAdd(edited, (uint32_t)teamId, 0);
    if (at < 0)
        return 0;
    clampTo(&record->money, KVDB_MAXMONEY);
    clampTo(&record->crest, KVDB_MAXCREST);
    clampKit(record->kit1);
    clampKit(record->kit2);
    uint8_t *e = KVDB_record(edited, at);
    // A new slot arrives zeroed but already placed in key order, so the id must be written for
    // later searches to find it.
    KVDB_putField(e, KvdbEditedTeamField::ID, (uint32_t)teamId);
    KVDB_writeText(e + KvdbEditedTeamField::NAME, record->name, NAMEUNITS);
    // Stores money itself; wealth and budget are worked out again by KVDB_getTeam.
    KVDB_putField(e, KvdbEditedTeamField::MONEY, record->money);
    KVDB_putField(e, KvdbEditedTeamField::CREST, record->crest);
    for (int32_t i = 0; i < KVDB_KITBYTES; i++) {
        KVDB_putField(e, KvdbEditedTeamField::KIT1[i], record->kit1[i]);
        KVDB_putField(e, KvdbEditedTeamField::KIT2[i], record->kit2[i]);
    }
    return 1;
}

// Replaces whatever the shared team list held before.
int32_t KVDB_listEditedTeams()
{
    KvdbTable *list = KVDB_emptyList(KVDB_table(KVDB_TEAMLIST));
    const KvdbTable *edited = KVDB_table(KVDB_EDITEDTEAMS);
    for (int32_t i = 0; edited->records && i < (int32_t)edited->count; i++)
        KVDB_appendId(list, KVDB_key(edited, i));
    return (int32_t)list->count;
}

int32_t KVDB_countClubSquads()
{
    return squadsOfKind(1);
}

int32_t KVDB_countNationalSquads()
{
    return squadsOfKind(0);
}

// Changes imageId alone and leaves id as it was. When several image teams match, the first in
// table order wins.
int32_t KVDB_matchImageTeam(KvdbTeamRecord *record)
{
    if (!record || record->imageId != 0)
        return 0;
    const KvdbTable *teams = KVDB_table(KVDB_TEAMS);
    for (int32_t i = 0; i < (int32_t)teams->count; i++) {
        char16_t name[NAMEUNITS];
        imageTeamName(i, name);
        if (KVDB_compareFolded(name, record->name) == 0) {
            record->imageId = imageTeamId(i);
            return 1;
        }
    }
    return 0;
}

// Returns a position, not an id, and does not look at edited names. The given name is first copied
// into a buffer of the same 32 units as the image names.
int32_t KVDB_findTeamByName(const char16_t *name)
{
    if (!name)
        return -1;
    char16_t given[NAMEUNITS];
    KVDB_copyText(given, name, NAMEUNITS);
    const KvdbTable *teams = KVDB_table(KVDB_TEAMS);
    for (int32_t i = 0; i < (int32_t)teams->count; i++) {
        char16_t team[NAMEUNITS];
        imageTeamName(i, team);
        if (KVDB_compareNames(team, given) == 0)
            return i;
    }
    return -1;
}

int32_t KVDB_teamSortKey(uint32_t teamId, int32_t kind)
{
    int32_t position = KVDB_teamPosition(teamId);
    switch (kind) {
    case KVDB_SORT_VALUE: {
        if (position < 0)
            return 0;
        // Edited money takes precedence, as it does in KVDB_getTeam.
        const uint8_t *edited = editedRecord(teamId);
        return (int32_t)KVDB_getField(edited ? edited : imageRecord(position),
                                      edited ? KvdbEditedTeamField::MONEY : KvdbTeamField::MONEY);
    }
    case KVDB_SORT_TEAMID:
        return (int32_t)teamId;
    case KVDB_SORT_SQUADGOALS:
    case KVDB_SORT_SQUADCARDS: {
        // Built in the player list, as the lists of squads are.
        int32_t n = KVDB_listPlayers((int32_t)teamId);
        // KVDB_listPlayers refills this shared table, so a caller must not be walking the player
        // list while asking for these two keys.
        const KvdbTable *list = KVDB_table(KVDB_PLAYERLIST);
        int32_t sum = 0;
        for (int32_t i = 0; i < n; i++) {
            KvdbStatsRecord stats;
            KVDB_getStats(&stats, KVDB_listEntry(list, i), 0);
            sum += kind == KVDB_SORT_SQUADGOALS ? stats.goals : stats.disciplinePoints;
        }
        return sum;
    }
    default:
        return 0;
    }
}

// The edited name wins over the image name, and a team with neither gets an empty string.
void KVDB_teamSortName(uint32_t teamId, char16_t name[34])
{
    name[0] = 0;
    if (const uint8_t *edited = editedRecord(teamId)) {
        KVDB_readText(name, edited + KvdbEditedTeamField::NAME, NAMEUNITS);
        return;
    }
    int32_t position = KVDB_teamPosition(teamId);
    if (position >= 0)
        imageTeamName(position, name);
}
