// The flag and badge shapes, drawn from the database's world: a badge is a
// shield in colours of the league's number; a flag takes the colours of its
// team's first kit (bytes 1 to 3) through the kit palette and one of four
// patterns by the team number.
#include "tools/zantdata/fe/fe_flags.h"

#include "engine/shape/shapetype.h"
#include "game/fe/kinds/flagleagues.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/kvdb_sources.h"
#include "tools/zantdata/kvdb_world.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr int32_t FLAG_W = 32, FLAG_H = 20;
constexpr int32_t BADGE_W = 32, BADGE_H = 32;
constexpr int32_t REST_OF_WORLD = 77;


// The kit colours 0..22 as flags show them.
constexpr uint32_t KIT_PALETTE[] = {
    0xFFFFFFFF, 0xFF101010, 0xFFD01010, 0xFF1030C0, 0xFFF0D010, 0xFF10A030, 0xFFF07010, 0xFF702090,
    0xFF80C0F0, 0xFF801020, 0xFF104020, 0xFF101850, 0xFF909090, 0xFFF090B0, 0xFF50E0D0, 0xFFC0A060,
    0xFF603010, 0xFFB0F040, 0xFF4060F0, 0xFFE03070, 0xFF20C0A0, 0xFFA0A020, 0xFF303030,
};

uint32_t kitColour(uint8_t index)
{
    return KIT_PALETTE[index < sizeof KIT_PALETTE / sizeof KIT_PALETTE[0] ? index : 0];
}

std::string numberName(int32_t n)
{
    char name[8];
    std::snprintf(name, sizeof name, "%04d", n % 10000);
    return name;
}

FshShape shape(const std::string &name, int32_t w, int32_t h, const std::vector<uint32_t> &argb)
{
    FshShape s;
    s.name = name;
    s.type = SHAPE_TYPE_565;
    s.width = w;
    s.height = h;
    s.pixels = FSHW_pixels(SHAPE_TYPE_565, w, h, argb);
    return s;
}

// Four patterns: vertical thirds, horizontal thirds, a diagonal, a cross.
FshShape flag(int32_t number, const std::array<uint8_t, 11> &kit)
{
    const uint32_t c[3] = {kitColour(kit[1]), kitColour(kit[2]), kitColour(kit[3])};
    std::vector<uint32_t> argb((size_t)(FLAG_W * FLAG_H));
    for (int32_t y = 0; y < FLAG_H; y++) {
        for (int32_t x = 0; x < FLAG_W; x++) {
            int32_t band = 0;
            switch (number % 4) {
            case 0: band = x * 3 / FLAG_W; break;
            case 1: band = y * 3 / FLAG_H; break;
            case 2: band = x * FLAG_H > y * FLAG_W ? 0 : 1; break;
            default: band = (std::abs(x - FLAG_W / 2) < 3 || std::abs(y - FLAG_H / 2) < 3) ? 1 : 0; break;
            }
            argb[(size_t)(y * FLAG_W + x)] = c[band];
        }
    }
    return shape(numberName(number), FLAG_W, FLAG_H, argb);
}

// A shield: the league's two colours split down the middle, a pointed foot.
FshShape badge(int32_t league)
{
    const uint32_t left = KIT_PALETTE[(league * 7) % 23], right = KIT_PALETTE[(league * 3 + 5) % 23];
    std::vector<uint32_t> argb((size_t)(BADGE_W * BADGE_H), 0);
    for (int32_t y = 0; y < BADGE_H; y++) {
        int32_t inset = y < BADGE_H / 2 ? 2 : 2 + (y - BADGE_H / 2);
        for (int32_t x = inset; x < BADGE_W - inset; x++)
            argb[(size_t)(y * BADGE_W + x)] = x < BADGE_W / 2 ? left : right;
    }
    return shape(numberName(league), BADGE_W, BADGE_H, argb);
}

// The teams of a league, and of its sub-leagues when it is a group.
void teamsOf(const KvdbwWorld &world, uint16_t league, std::vector<uint16_t> *out)
{
    for (const KvdbwLeague &l : world.leagues) {
        if (l.id != league)
            continue;
        for (uint16_t id : l.ids) {
            if (l.group)
                teamsOf(world, id, out);
            else
                out->push_back(id);
        }
    }
}

bool writeShapes(const std::string &path, const std::vector<FshShape> &shapes, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!FSHW_write("SHPI", "G264", shapes, &bytes, error))
        return false;
    if (!ZDCLI_writefile(path, bytes)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace

bool FEFLAGS_writeinstall(const std::string &root, const std::string &dbSources, std::string *error)
{
    KvdbSources text;
    KvdbwWorld world;
    KvdbWorldTables tables;
    if (!KVDBS_read(dbSources, &text, error) || !KVDBW_buildWorld(text, KVDBW_SEED, &world, &tables, error))
        return false;
    std::string folder = root + "/data/feart/flags";
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    std::vector<FshShape> badges;
    for (const KvdbwLeague &l : world.leagues)
        badges.push_back(badge(l.id));
    if (!writeShapes(folder + "/leagues.fsh", badges, error))
        return false;
    std::map<uint16_t, const KvdbwTeam *> teams;
    for (const KvdbwTeam &t : world.teams)
        teams[t.id] = &t;
    for (const FlagLeague &file : FLAG_LEAGUES) {
        std::vector<uint16_t> ids;
        teamsOf(world, (uint16_t)file.league, &ids);
        std::vector<FshShape> flags;
        for (uint16_t id : ids) {
            auto team = teams.find(id);
            if (team != teams.end())
                flags.push_back(flag(id, team->second->kit1));
        }
        // The rest of the world shows one flag for every team.
        if (file.league == REST_OF_WORLD)
            flags.push_back(flag(325, std::array<uint8_t, 11>{0, 3, 0, 2}));
        if (flags.empty())
            continue;
        if (!writeShapes(folder + "/" + file.file + ".fsh", flags, error))
            return false;
    }
    return true;
}
