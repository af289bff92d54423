// kvdbdump [--data DIR] [--lang N] leagues | league ID | team ID | player ID
//          | squad ID | side ID:
// loads the database of the install folder DIR (default: the build's
// install tree) in language N (default 0) through the game's own loader
// and prints what the game reads: every league, one league's list, a team
// with its squad, a player, a team's sheet, or the match's side record of
// a team.
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "game/app/appfile.h"
#include "game/app/install.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "platform/registry/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

#ifndef ZANT_INSTALL_TREE
// Fallback for a build that does not pass the path in. It is relative, so the default then depends
// on the directory the tool is started from.
#define ZANT_INSTALL_TREE "build/install"
#endif

// Gives 2 for a command line that cannot be used, where fail gives 1 for a run that started and
// went wrong, so a script can tell the two apart.
int usage()
{
    std::fputs("usage: kvdbdump [--data DIR] [--lang N] leagues | league ID | team ID | player ID | squad ID | side ID\n",
               stderr);
    return 2;
}

int fail(const std::string &message)
{
    std::fprintf(stderr, "kvdbdump: %s\n", message.c_str());
    return 1;
}

// UTF-16 as UTF-8.
std::string text(const char16_t *wide)
{
    std::string out;
    // The text must end in a zero unit, and the pointer is read at once, so it may not be null. An
    // empty text gives an empty string.
    for (; *wide; wide++) {
        uint32_t c = *wide;
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            // Two bytes carry 5 and 6 bits: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits: 0x20AC gives 0xE2, 0x82, 0xAC.
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Reads exactly KVDB_KITBYTES bytes from kit. std::to_string widens each byte to an int, so the
// bytes come out as decimal numbers and not as characters.
std::string kitText(const uint8_t *kit)
{
    std::string out;
    for (int32_t i = 0; i < KVDB_KITBYTES; i++)
        out += (i ? " " : "") + std::to_string(kit[i]);
    return out;
}

// The game's file layer over the install folder, from a registry file of a
// per-user folder of our own.
bool startFiles(const std::string &folder, std::string *home)
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kvdbdump-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    *home = pattern;
    // Has to come before the first REGFILE_set, so that the values go to the new folder and not to
    // the user's own. setenv copies the text, so the local array may go out of scope afterwards.
    setenv("ZANT_USER_DIR", pattern, 1);
    // The registry value must not depend on the current directory. The call only completes the
    // path and does not check that the folder exists.
    std::string absolute = std::filesystem::absolute(folder).string();
    // The order counts, and || stops at the first failure: the heap (64 MiB), then the file layer,
    // then the two registry values. Each has its own sign of success: a positive number, exactly
    // 1, and true.
    if (MEM_init(64 << 20) <= 0 || FILESYS_init(0, 0, 0) != 1 || !REGFILE_set("Language", "english") ||
        !REGFILE_set("Install Dir", absolute.c_str()))
        return false;
    INSTALL_locate();
    APP_installfilehooks();
    FERES_init(0, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
    return true;
}

void printLeagues()
{
    // The listing call comes first because its result n is the number of entries read from the
    // KVDB_LEAGUELIST table below. The entries are league ids, which KVDB_getLeague turns into
    // records.
    int32_t n = KVDB_listLeagues(0);
    const KvdbTable *list = KVDB_table(KVDB_LEAGUELIST);
    std::printf("%d leagues\n", n);
    for (int32_t i = 0; i < n; i++) {
        KvdbLeague league;
        KVDB_getLeague(&league, KVDB_listEntry(list, i));
        std::printf("%5d  parent %4d  %-6s %-6s %2d %s  %s\n", league.id, league.parentId, league.isGroup ? "group" : "",
                    league.listed ? "listed" : "", league.count, league.isGroup ? "leagues" : "teams  ",
                    text(league.name).c_str());
    }
}

// Shows one level only: a group lists its sub-leagues and any other league its teams. Only an
// unknown league id makes the result 1; a listed id that cannot be found is printed and the
// listing goes on.
int printLeague(int32_t id)
{
    KvdbLeague league;
    if (!KVDB_getLeague(&league, id))
        return fail("no league " + std::to_string(id));
    std::printf("league %d \"%s\", parent %d, %s%s\n", league.id, text(league.name).c_str(), league.parentId,
                league.isGroup ? "a group" : "teams", league.listed ? ", listed" : "");
    for (int32_t i = 0; i < league.count; i++) {
        // What an id in league.ids means depends on isGroup, so each branch tests the flag before
        // its lookup. When the lookup fails neither record can be used, so the last branch prints
        // the raw id from the list.
        KvdbLeague sub;
        KvdbTeamRecord team;
        if (league.isGroup && KVDB_getLeague(&sub, league.ids[i]))
            std::printf("  %5d  %s\n", sub.id, text(sub.name).c_str());
        else if (!league.isGroup && KVDB_getTeam(&team, league.ids[i]))
            std::printf("  %5d  %-31s rating %d\n", team.id, text(team.name).c_str(), team.overallRating);
        else
            std::printf("  %5d  (missing)\n", league.ids[i]);
    }
    // For a group the loop above names leagues and no teams, so this is the only line that tells
    // how many teams it leads to.
    int32_t teams = KVDB_listTeams(id);
    std::printf("%d teams below it\n", teams);
    return 0;
}

// Prints the team's own record, then looks up each squad member by id. The strings made by text
// and kitText are temporaries that live until the end of their printf call, which is why c_str()
// can be passed straight on.
int printTeam(int32_t id)
{
    KvdbTeamRecord t;
    if (!KVDB_getTeam(&t, id))
        return fail("no team " + std::to_string(id));
    std::printf("team %d \"%s\" (%s, short \"%s\", \"%s\"), %s of country %d\n", t.id, text(t.name).c_str(),
                text(t.altName).c_str(), text(t.shortName).c_str(), text(t.abbreviation).c_str(),
                t.isClub ? "a club" : "the national team", t.countryId);
    std::printf("money %u, wealth %u, squad value %u, budget %d\n", t.money, t.wealth, t.squadValue, (int32_t)t.budget);
    std::printf("ratings %d %d %d %d, overall %d; formation family %d, shapes %d %d %d, style %d, settings %d %d %d %d\n",
                t.lineRatings[0], t.lineRatings[1], t.lineRatings[2], t.lineRatings[3], t.overallRating,
                t.formationFamily, t.defaultDefenceShape, t.defaultMidfieldShape, t.defaultAttackShape, t.defaultStyle,
                t.defaultSetting1, t.defaultSetting2, t.defaultSetting3, t.defaultSetting4);
    std::printf("crest %d, kits [%s] [%s]; info %d %d %d %d %d %d\n", t.crest, kitText(t.kit1).c_str(),
                kitText(t.kit2).c_str(), t.info1, t.info2, t.info3, t.info4, t.info6, t.info15);
    std::printf("%d players:\n", t.playerCount);
    // playerIds and shirtNumbers run in parallel: entry i of both belongs to the same player, and
    // only the first playerCount entries are read.
    for (int32_t i = 0; i < t.playerCount; i++) {
        KvdbPlayerRecord p;
        // A player without a record still gets a row with number and id, so the rows printed
        // always match the count above them. p is not read in that case.
        if (!KVDB_getPlayer(&p, t.playerIds[i])) {
            std::printf("  %2d  %5d (missing)\n", t.shirtNumbers[i], t.playerIds[i]);
            continue;
        }
        // A player has one position for the club and one for the national team; the kind of team
        // being printed decides which is shown. The player command prints both.
        std::printf("  %2d  %5d  %-33s position %2d  rating %2d  country %d\n", t.shirtNumbers[i], p.id,
                    text(p.name).c_str(), t.isClub ? p.clubPosition : p.nationalPosition, p.selectionWeight,
                    p.countryId);
    }
    return 0;
}

// Club and national values are printed side by side here, since no team is given that could choose
// between them.
int printPlayer(int32_t id)
{
    KvdbPlayerRecord p;
    if (!KVDB_getPlayer(&p, id))
        return fail("no player " + std::to_string(id));
    std::printf("player %d \"%s\" (first name %d units), country %d, image id %d\n", p.id, text(p.name).c_str(),
                p.firstNameLength, p.countryId, p.imageId);
    std::printf("positions club %d national %d, numbers club %d national %d, roles club %d national %d, weight %d\n",
                p.clubPosition, p.nationalPosition, p.clubNumber, p.nationalNumber, p.clubRole, p.nationalRole,
                p.selectionWeight);
    std::printf("value %u, attributes", p.value);
    // Each attribute is a byte that is promoted to int when passed to printf, so %d is the right
    // format.
    for (uint8_t a : p.attributes)
        std::printf(" %d", a);
    std::printf(" (total %d)\n", p.attributeTotal);
    std::printf("pinfo3-13: %d %d %d %d %d %d %d %d %d %d; name code %d\n", p.pinfo3, p.pinfo4, p.pinfo5, p.pinfo6,
                p.pinfo7, p.pinfo8, p.pinfo9, p.pinfo10, p.pinfo12, p.pinfo13, p.nameCode);
    return 0;
}

// Id 0 stands for no player and gives "-" without a lookup. An id that has no record gives the
// number in brackets, such as "(1234)", so the two cases stay apart in the listing. The lookup is
// the condition of the inner choice, so p.name is read only after p has been filled.
std::string playerName(uint16_t id)
{
    KvdbPlayerRecord p;
    return id == 0 ? "-" : KVDB_getPlayer(&p, id) ? text(p.name) : "(" + std::to_string(id) + ")";
}

// Prints the n ids as they are stored, zeros included, so the place of an id in the output is its
// index in the array.
std::string idList(const uint16_t *ids, int32_t n)
{
    std::string out;
    for (int32_t i = 0; i < n; i++)
        out += (i ? " " : "") + std::to_string(ids[i]);
    return out;
}

int printSquad(int32_t id)
{
    // Starts out zeroed, so that a field KVDB_getSquad might leave alone prints as 0 and not as a
    // stray value.
    TeamSheet sheet = {};
    if (!KVDB_getSquad(&sheet, id, 0))
        return fail("no team " + std::to_string(id));
    std::printf("sheet of team %d: line-up %d, active set %d, flag %d, options %d %d %d %d\n", sheet.teamId,
                sheet.lineupSize, sheet.activeSet, sheet.sheetFlag, sheet.option1, sheet.option2, sheet.option3,
                sheet.option4);
    // Prints every set and not just the one in use; the active set number in the line above tells
    // which s that is.
    for (int32_t s = 0; s < SHEET_SETCOUNT; s++) {
        const TacticSet &set = sheet.tacticSets[s];
        std::printf("set %d: %d-%d-%d-%d, shapes %d %d %d, units %d %d %d %d %d %d, style %d, settings %d %d %d %d, "
                    "mentality %u\n",
                    s, set.lineCounts[0], set.lineCounts[1], set.lineCounts[2], set.lineCounts[3], set.lineShapes[0],
                    set.lineShapes[1], set.lineShapes[2], set.units[0], set.units[1], set.units[2], set.units[3],
                    set.units[4], set.units[5], set.style, set.setting1, set.setting2, set.setting3, set.setting4,
                    set.mentality);
        // Unused slots are left out, but k is the real slot index, so a gap in the printed numbers
        // marks an empty slot.
        for (int32_t k = 0; k < SHEET_SLOTS; k++) {
            const LaneEntry &slot = set.slots[k];
            if (slot.used)
                std::printf("  slot %2d  spot %2d  position %2d  %5d  %s\n", k, slot.spot, slot.position,
                            slot.playerId, playerName(slot.playerId).c_str());
        }
    }
    // These two lists stay plain ids, unlike the slots, which get names through playerName.
    std::printf("takers %s\nleft out %s\n", idList(sheet.takers, SHEET_TAKERCOUNT).c_str(),
                idList(sheet.leftOut, SHEET_LEFTOUT).c_str());
    return 0;
}

// Goes through the match set-up code instead of the plain records, so it shows the values a match
// would start from.
int printSide(int32_t id)
{
    // Only asks whether the team exists, so no record is passed to be filled. It has to come
    // first, because the build below reports nothing that is checked here.
    if (!KVDB_getTeam(nullptr, id))
        return fail("no team " + std::to_string(id));
    // Fills side 0, which MSETUP_getSide(0) then gives access to. The pointer is to the set-up's
    // own record, so nothing here frees it.
    MSETUP_buildMatchSide(0, id);
    const MatchTeamSetup *side = MSETUP_getSide(0);
    std::printf("side of team %d \"%s\": formation code %d, %u players, %u on the pitch, thresholds %d %d %d\n", id,
                text(side->teamRecord->name).c_str(), side->teamRecord->formationFamily, side->squadCount,
                side->onPitch, side->trailerThreshold, side->levelThreshold, side->leaderThreshold);
    // squadPlayers and squadStatus share the index k: the injury printed at the end of the fixed
    // columns belongs to the player of the same entry.
    for (uint32_t k = 0; k < side->squadCount; k++) {
        const KvdbPlayerRecord *p = side->squadPlayers[k];
        std::printf("  %2u  %5d  %-33s class %2d  rating %d  profile %d  injury %d  skills", k, p->id,
                    text(p->name).c_str(), p->clubPosition, p->selectionWeight, p->pinfo4, side->squadStatus[k]->injury);
        for (uint8_t a : p->attributes)
            std::printf(" %d", a);
        std::printf("\n");
    }
    return 0;
}

} // namespace

// Checks the whole command line before anything is started, so a usage error leaves no temporary
// folder behind. After that it starts the file layer, loads the database and runs one command.
int main(int argc, char **argv)
{
    std::string folder = ZANT_INSTALL_TREE;
    int32_t language = 0;
    int i = 1;
    // Options come in pairs and must stand before the command. A last "--lang" without a value
    // ends the loop, is then taken for the command word and is refused below.
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (std::strcmp(argv[i], "--data") == 0)
            folder = argv[i + 1];
        else if (std::strcmp(argv[i], "--lang") == 0)
            language = std::atoi(argv[i + 1]);
        else
            return usage();
    }
    if (i >= argc || language < 0 || language >= KVDB_LANGUAGES)
        return usage();
    std::string what = argv[i];
    bool withId = what == "league" || what == "team" || what == "player" || what == "squad" || what == "side";
    // The word count must fit exactly. For "--lang 1 team 12" argc is 5 and i is 3, so i + 2 ==
    // argc holds; "leagues" takes no id and must be the last word.
    if ((withId && i + 2 != argc) || (!withId && (what != "leagues" || i + 1 != argc)))
        return usage();
    std::string home;
    if (!startFiles(folder, &home))
        return fail("cannot start the file layer");
    // Has to run before the language's files are loaded into the database.
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    LANG_loadDatabaseFiles(language);
    int result = 0;
    // The load's success is read from the database's state, as the loading call's result is not
    // used. The last branch can only be "player", since other words were refused above.
    if (!KVDB_isAttached())
        result = fail("the database of " + folder + " cannot be loaded");
    else if (what == "leagues")
        printLeagues();
    else if (what == "league")
        result = printLeague(std::atoi(argv[i + 1]));
    else if (what == "team")
        result = printTeam(std::atoi(argv[i + 1]));
    else if (what == "squad")
        result = printSquad(std::atoi(argv[i + 1]));
    else if (what == "side")
        result = printSide(std::atoi(argv[i + 1]));
    else
        result = printPlayer(std::atoi(argv[i + 1]));
    // The branches above set result instead of returning, so that each of them comes through here
    // and the temporary folder is removed after a failed lookup too.
    std::filesystem::remove_all(home);
    return result;
}
