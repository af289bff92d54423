// The strength table: 406 rows by strength, 20 down to 4.
#include "tools/zantdata/strength_command.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/kvdb_sources.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

// Teams per strength, 20 down to 4.
constexpr int32_t COUNTS[17] = {7, 10, 16, 22, 29, 35, 39, 46, 45, 39, 33, 38, 23, 13, 6, 3, 2};

// The teams whose strengths are fixed, whatever their rating.
constexpr StrengthRow FIXED[22] = {
    {11, 20},   {21, 20},   {46, 20},   {1330, 20}, {1335, 20}, {1362, 20}, {1370, 20}, {1337, 19},
    {1, 19},    {45, 19},   {241, 19},  {242, 19},  {243, 19},  {1041, 19}, {1352, 19}, {1369, 19},
    {1386, 19}, {85, 5},    {621, 5},   {1524, 5},  {260, 4},   {620, 4},
};

// The team's overall rating as the game's team expansion computes it: the
// rounded mean of its four line ratings, each a rounded mean over the squad.
int32_t overallRating(const KvdbwTeam &team, const std::map<uint16_t, const KvdbwPlayer *> &players)
{
    uint32_t sums[4] = {};
    uint32_t n = (uint32_t)team.squad.size();
    for (uint16_t id : team.squad) {
        auto found = players.find(id);
        if (found == players.end())
            continue;
        const auto &a = found->second->attributes;
        sums[0] += 2u * a[0] + a[2] + a[7];
        sums[1] += 4u * a[1];
        sums[2] += 2u * a[6] + 2u * a[2];
        sums[3] += 2u * a[4] + a[5] + a[8];
    }
    uint32_t total = 0;
    for (uint32_t s : sums)
        total += (uint8_t)(n ? (s + n / 2) / n : 0);
    return (int32_t)((total + 2) / 4);
}

} // namespace

bool STRENGTH_rows(const KvdbwWorld &world, std::vector<StrengthRow> *rows, std::string *error)
{
    std::map<uint16_t, const KvdbwPlayer *> players;
    for (const KvdbwPlayer &p : world.players)
        players[p.id] = &p;
    std::set<uint16_t> fixed, known;
    for (const KvdbwTeam &t : world.teams)
        known.insert(t.id);
    for (const StrengthRow &row : FIXED) {
        if (!known.count(row.team)) {
            *error = "the world has no team " + std::to_string(row.team) + " of the strength table";
            return false;
        }
        fixed.insert(row.team);
    }
    struct Rated {
        uint16_t id;
        int32_t rating;
    };
    std::vector<Rated> others;
    for (const KvdbwTeam &t : world.teams)
        if (!fixed.count(t.id))
            others.push_back({t.id, overallRating(t, players)});
    std::stable_sort(others.begin(), others.end(), [](const Rated &a, const Rated &b) {
        return a.rating != b.rating ? a.rating > b.rating : a.id < b.id;
    });
    rows->clear();
    size_t next = 0;
    for (int32_t k = 0; k < 17; ++k) {
        uint16_t strength = (uint16_t)(20 - k);
        int32_t need = COUNTS[k];
        for (const StrengthRow &row : FIXED)
            if (row.strength == strength) {
                rows->push_back(row);
                --need;
            }
        for (; need > 0; --need) {
            if (next >= others.size()) {
                *error = "the world has too few teams for the strength table";
                return false;
            }
            rows->push_back({others[next++].id, strength});
        }
    }
    return true;
}

std::string STRENGTH_tableSource(const std::vector<StrengthRow> &rows)
{
    std::string out = "// Written by the build from assets/db (zantdata strength-table): do not edit.\n"
                      "#include \"game/data/tourn/tourn_strength.h\"\n\n"
                      "const TournStrengthRow TOURN_strengthTable[] = {\n";
    char line[32];
    for (const StrengthRow &row : rows) {
        std::snprintf(line, sizeof line, "    {%u, %u},\n", row.team, row.strength);
        out += line;
    }
    out += "    {0, 0},\n};\nconst int32_t TOURN_strengthRows = " + std::to_string(rows.size()) + ";\n";
    return out;
}

int STRENGTH_command(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: zantdata strength-table SOURCES OUT\n", stderr);
        return ZDCLI_USAGE;
    }
    KvdbSources text;
    static KvdbwWorld world;
    KvdbWorldTables tables;
    std::vector<StrengthRow> rows;
    std::string error;
    if (!KVDBS_read(argv[0], &text, &error) || !KVDBW_buildWorld(text, KVDBW_SEED, &world, &tables, &error) ||
        !STRENGTH_rows(world, &rows, &error))
        return ZDCLI_failed(error);
    std::string source = STRENGTH_tableSource(rows);
    if (!ZDCLI_writefile(argv[1], std::vector<uint8_t>(source.begin(), source.end())))
        return ZDCLI_failed(std::string("cannot write ") + argv[1]);
    return ZDCLI_DONE;
}
