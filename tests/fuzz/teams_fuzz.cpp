// Fuzz entry for the teams file reader: any bytes as they are, and the same
// bytes with a fresh CRC trailer (so the mutations reach the fields behind
// the check). A file the reader takes holds only fields in their ranges, and
// every team of it builds a set-up.
#include "engine/mem/byteorder.h"
#include "engine/util/crc.h"
#include "game/data/teamsetup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

TeamsFile g_file;

void parse(const uint8_t *data, size_t size)
{
    char error[200];
    if (!TEAMS_parse(data, size, &g_file, error, sizeof error)) {
        require(error[0] != 0);
        return;
    }
    require(g_file.count >= 1 && g_file.count <= TEAMS_MAX);
    for (int32_t t = 0; t < g_file.count; t++) {
        const TeamsFileTeam &team = g_file.teams[t];
        require(team.squadSize >= TEAMS_MIN_SQUAD && team.squadSize <= MATCH_SQUAD);
        require(team.formationCode <= 14);
        for (int32_t k = 0; k < team.squadSize; k++)
            for (uint8_t skill : team.players[k].skills)
                require(skill <= 6);
        TEAMSETUP_fromTeam(0, &team);
        require(TEAMSETUP_get(0)->squadCount == team.squadSize);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    parse(data, size);
    std::vector<uint8_t> sealed(data, data + size);
    uint32_t crc = CRC_calc16(sealed.data(), (int32_t)sealed.size());
    const uint8_t mark[4] = {0, 'c', 'R', 'C'};
    sealed.insert(sealed.end(), mark, mark + 4);
    uint8_t word[4];
    MEM_putle(word, crc, 4);
    sealed.insert(sealed.end(), word, word + 4);
    parse(sealed.data(), sealed.size());
    return 0;
}
