// The archives of data\player: models ("player.big", "head.big"), layouts,
// skins and shared parts ("texture.big"), faces, hair, shirt numbers, and
// the kits of every team of the database ("kits.big").
#include "tools/zantdata/players/playerdata.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/kvdb_sources.h"
#include "tools/zantdata/kvdb_world.h"
#include "tools/zantdata/players/enviro.h"
#include "tools/zantdata/players/kittextures.h"
#include "tools/zantdata/players/looktextures.h"
#include "tools/zantdata/players/playermodels.h"

namespace {

#ifdef ZANT_ASSETS
// Produces the whole player data folder in one pass. PLAYERS_writeInstall loads the skeleton and
// database, builds the world, and turns its teams into the list the kits are made from. It then
// fills the member lists in memory and packs each into an archive through writeBig. The pitch and
// ball data are written last.
constexpr const char *kDatabase = ZANT_ASSETS "/db";
#else
// Relative, so it is looked up from the working directory.
constexpr const char *kDatabase = "assets/db";
#endif

// Packs in memory first, so a failed packing leaves no file written.
bool writeBig(const std::string &path, const std::vector<BigMember> &members, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!BIGW_write(2, members, &bytes, error))
        return false;
    if (ZDCLI_writefile(path, bytes))
        return true;
    *error = "cannot write " + path;
    return false;
}

} // namespace

bool PLAYERS_writeInstall(const std::string &root, std::string *error)
{
    PlayerSkeleton skeleton;
    KvdbSources db;
    KvdbwWorld world;
    KvdbWorldTables tables;
    // The order matters: the world is built from the database read just before it.
    if (!PSKEL_loadDefault(&skeleton, error) || !KVDBS_read(kDatabase, &db, error) ||
        !KVDBW_buildWorld(db, KVDBW_SEED, &world, &tables, error))
        return false;
    std::vector<KitsTeam> teams;
    for (const KvdbwTeam &t : world.teams)
        teams.push_back(KitsTeam{t.id, t.info2 != 0, t.kit1, t.kit2});
    std::vector<BigMember> player, head, textures, faces, hair, numbers, kits;
    // All the player archives' members exist before a folder is made, so a failure up to here
    // writes nothing to disk.
    if (!PLAYERS_archives(skeleton, &player, &head, error) ||
        !LOOKS_archives(&textures, &faces, &hair, &numbers, error) || !KITS_files(teams, &kits, error))
        return false;
    std::string folder = root + "/data/player";
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    // Stops at the first failure; archives written before it stay on disk.
    return writeBig(folder + "/player.big", player, error) && writeBig(folder + "/head.big", head, error) &&
           writeBig(folder + "/texture.big", textures, error) && writeBig(folder + "/face.big", faces, error) &&
           writeBig(folder + "/hair.big", hair, error) && writeBig(folder + "/jnum.big", numbers, error) &&
           writeBig(folder + "/kits.big", kits, error) && ENVIRO_write(root + "/data/enviro", error);
}
