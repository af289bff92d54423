// A save slot's directory entry for the current cup: the teams of its next
// match, the competition's name by cup type, the cup's own name, and the
// device labels of the save screens.
#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/text/lang.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Builds the directory entry that describes a save slot, and answers a few fixed questions about
// save storage. SAVE_fillSlotEntry clears the entry, reads the current cup and has small helpers
// write team names, numbers and the competition's title at fixed offsets, little-endian. The title
// comes from one of two tables that pair a cup type with an id, from the cup's own name, or is a
// single space. Without a cup the entry holds only its tag.
struct TypeId {
    int32_t cupType;
    int32_t id;
};
// Cup types named after a database league, and the league.
constexpr TypeId kLeagueNames[] = {
    {5, 13}, {6, 19}, {7, 16}, {8, 31}, {9, 25}, {10, 50}, {11, 53}, {12, 39}, {13, 4}, {14, 22},
    {15, 56}, {16, 28}, {17, 80}, {18, 41}, {19, 10}, {20, 83}, {22, 1369}, {23, 44}, {24, 976}, {26, 7},
};
// Cup types named by a language text, and the text.
constexpr TypeId kTextNames[] = {
    {27, 5842}, {28, 5311}, {29, 5317}, {30, 5320}, {34, 6082}, {35, 3231}, {36, 3230}, {37, 6075}, {39, 178},
};

int32_t lookup(const TypeId *table, size_t n, int32_t cupType)
{
    for (size_t i = 0; i < n; i++) {
        if (table[i].cupType == cupType)
            return table[i].id;
    }
    // -1 can stand for a cup type that is not in the table because the ids listed there are
    // positive.
    return -1;
}

// UTF-16 characters into the entry, little-endian, at most n of them.
template <typename Unit>
void putWide(uint8_t *at, const Unit *text, int32_t n)
{
    // Stops at the zero character without writing it, so the text is ended only by zeros already
    // in the entry. A null text writes nothing.
    for (int32_t i = 0; i < n && text && text[i]; i++)
        MEM_putle(at + 2 * i, text[i], 2);
}

void putTeamName(uint8_t *at, int32_t teamId)
{
    KvdbTeamRecord team{};
    if (!KVDB_getTeam(&team, teamId))
        return;
    char16_t name[16] = {};
    LANG_copyWide(name, team.shortName, 15);
    putWide(at, name, 15);
}

void putCompetitionName(uint8_t *entry, TournamentRecord *cup, int32_t cupType)
{
    uint8_t *at = entry + SAVE_ENTRY_COMPNAME;
    int32_t league = lookup(kLeagueNames, std::size(kLeagueNames), cupType);
    int32_t text = lookup(kTextNames, std::size(kTextNames), cupType);
    if (league >= 0) {
        KvdbLeague l{};
        if (KVDB_getLeague(&l, league)) {
            char16_t name[SAVE_ENTRY_NAMECHARS] = {};
            // Two units are held back: one for the space added after the name, one for the zero
            // that ends it.
            LANG_copyWide(name, l.name, SAVE_ENTRY_NAMECHARS - 2);
            int32_t n = 0;
            while (name[n])
                n++;
            name[n] = u' ';
            putWide(at, name, SAVE_ENTRY_NAMECHARS - 1);
        }
    } else if (text >= 0) {
        putWide(at, LANG_text(text), SAVE_ENTRY_NAMECHARS - 1);
    } else if (cupType == 31 || cupType == 32) {
        putWide(at, cup->setup.name, 20);
    } else {
        putWide(at, u" ", 1);
    }
}

} // namespace

void SAVE_fillSlotEntry(uint8_t *entry)
{
    // Clearing first gives the names their end marks and leaves the fields skipped below at zero.
    std::memset(entry, 0, SAVE_ENTRY_SIZE);
    MEM_putle(entry + SAVE_ENTRY_TAG, SAVE_TAG_ZANT, 4);
    TournamentRecord *cup = FETM_getCup();
    if (!cup)
        return;
    if (const FixtureRecord *fixture = TOURN_getCurrentFixture(cup)) {
        putTeamName(entry + SAVE_ENTRY_HOME, fixture->homeTeam);
        putTeamName(entry + SAVE_ENTRY_AWAY, fixture->awayTeam);
    }
    int32_t cupType = TOURN_getType(cup) & 0xFF;
    uint32_t format = (uint32_t)TOURN_getStageKind(cup, 0) & 0xFF;
    MEM_putle(entry + SAVE_ENTRY_CUPTYPE, (uint32_t)cupType, 4);
    MEM_putle(entry + SAVE_ENTRY_FORMAT, format, 4);
    MEM_putle(entry + SAVE_ENTRY_FORMAT2, format, 4);
    putCompetitionName(entry, cup, cupType);
    putWide(entry + SAVE_ENTRY_CUPNAME, cup->setup.name, 20);
}

int32_t SAVE_getFreeSpace(int32_t)
{
    return 8388608;
}

const char16_t *SAVE_getDeviceName(int32_t device)
{
    static const char *const kLabels[4] = {"1", "2", "3", "4"};
    // An index outside 0 to 3 falls back to the first label, so device 4 shows "1".
    return LANG_toWide(kLabels[device >= 0 && device < 4 ? device : 0]);
}

void SAVE_gameFileName(char *out, int32_t slot)
{
    // Slot 7 gives user\game0007.01, which takes 17 bytes with its terminator; a slot above 9999
    // needs more.
    std::sprintf(out, "user\\game%04d.01", (int)slot);
}
