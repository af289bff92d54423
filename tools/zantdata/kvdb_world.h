// The database's world: the leagues, teams and countries of the text
// sources with players drawn from a seed, ready for the image writers. The
// same sources and seed give the same world, byte for byte.
#pragma once

#include "tools/zantdata/kvdb_sources.h"
#include "tools/zantdata/kvdb_writer.h"

#include <cstdint>
#include <map>
#include <string>

constexpr uint32_t KVDBW_SEED = 2001;
// The language image codes, one file each, and the player-name image codes.
constexpr const char *KVDBW_LANGUAGES[13] = {"eng", "amr", "fre", "ger", "ita", "spa", "swe",
                                              "dut", "brp", "grk", "heb", "jap", "kor"};
constexpr const char *KVDBW_NAMECODES[5] = {"eng", "grk", "heb", "jap", "kor"};

// The tables other parts of the game key by team id, fed by the same sources.
struct KvdbWorldTables {
    std::map<uint16_t, int32_t> strength; // 1-20
    std::map<uint16_t, int32_t> kitClass; // 1-5, the youth teams that have one
};

// Squads of the drawn players: clubs of 17 to 21 with two goalkeepers, each
// national team of 22 players of its country (3 goalkeepers, 7 defenders,
// 7 midfielders, 5 attackers). False with the reason when the sources do
// not hold together (an unknown country or team, a country without enough
// players, ...).
bool KVDBW_buildWorld(const KvdbSources &sources, uint32_t seed, KvdbwWorld *world, KvdbWorldTables *tables,
                      std::string *error);
