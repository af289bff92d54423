// Writing the database files: the world built from its sources and seed,
// laid out by the image writers, and the kit-type table of its teams.
#include "tools/zantdata/db_command.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/kittype_writer.h"
#include "tools/zantdata/kvdb_world.h"

#include <cstdio>
#include <vector>

namespace {

#ifdef ZANT_ASSETS
// Builds the game's world in memory once and derives the database files from it. DB_writefiles
// does the work in order: read the sources, build the world, make the folder, then write the main
// image, one image per language, the name images and the kit-type table. DB_command and
// DB_writeinstall both call it and differ in the folder, the printed report and the stale-file
// step.
constexpr const char *kSources = ZANT_ASSETS "/db";
#else
constexpr const char *kSources = "assets/db";
#endif

// Writes one file and, with report, prints its name and size once the write has succeeded. A false
// return has already set the error, so callers just pass it on.
bool put(const std::string &folder, const std::string &name, const std::vector<uint8_t> &bytes, bool report,
         std::string *error)
{
    if (!ZDCLI_writefile(folder + "/" + name, bytes)) {
        *error = "cannot write " + folder + "/" + name;
        return false;
    }
    if (report)
        std::printf("%-14s %8zu bytes\n", name.c_str(), bytes.size());
    return true;
}

} // namespace

bool DB_writefiles(const std::string &sources, const std::string &folder, bool report, std::string *error)
{
    KvdbSources text;
    KvdbwWorld world;
    KvdbWorldTables tables;
    // The world is built only if the sources were read, and nothing touches the disk until both
    // have succeeded.
    if (!KVDBS_read(sources, &text, error) || !KVDBW_buildWorld(text, KVDBW_SEED, &world, &tables, error))
        return false;
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!KVDBW_mainFile(world, &bytes, error) || !put(folder, "kvdb.dbi", bytes, report, error))
        return false;
    for (const char *language : KVDBW_LANGUAGES) {
        if (!KVDBW_languageFile(world, language, &bytes, error) ||
            !put(folder, std::string("kvdb_") + language + ".dbi", bytes, report, error))
            return false;
    }
    // The player names are written in the Latin alphabet for every script.
    if (!KVDBW_nameFile(world, &bytes, error))
        return false;
    // The name image is built once above and the same bytes go out under each code.
    for (const char *code : KVDBW_NAMECODES) {
        if (!put(folder, std::string("kvdbp") + code + ".dbi", bytes, report, error))
            return false;
    }
    // The kit types belong with the database's team ids.
    std::vector<uint16_t> ids;
    // Ids are handed over in the order of the world's teams.
    for (const KvdbwTeam &team : world.teams)
        ids.push_back(team.id);
    return put(folder, "kittypes.dat", KITW_typeFile(KITW_typeRows(ids)), report, error);
}

bool DB_writeinstall(const std::string &root, std::string *error)
{
    return DB_writefiles(kSources, root + "/data/cmn/fe", false, error);
}

int DB_command(int argc, char **argv)
{
    if (argc != 1) {
        std::fputs("usage: zantdata db OUT\n", stderr);
        return ZDCLI_USAGE;
    }
    std::string error;
    // Only the stand-alone command does this; DB_writeinstall shares its root with other writers
    // and must not.
    ZDCLI_removestale(argv[0]);
    if (!DB_writefiles(kSources, argv[0], true, &error))
        return ZDCLI_failed(error);
    return ZDCLI_DONE;
}
