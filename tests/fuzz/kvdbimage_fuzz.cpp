// Fuzz entry for the database images: any bytes as the image of the kind
// their tag names (the main image otherwise), attached with sound images of
// the other two kinds (parallel ones made to its counts when it is the main
// image), then every table walked: each league and its team list, each team
// with its squad, each player, the name sort and the name index. Whatever
// the bytes, nothing may be read outside them; an image the check refuses
// must leave the tables empty.
#include "game/data/db/kvdb_image.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "tests/game/data/kvdb_sample.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Sample {
    Bytes images[KVDB_IMAGEKINDS];
};

const Sample &sample()
{
    static Sample s = [] {
        Sample made;
        std::string error;
        KvdbwWorld world = kvdbSmallWorld();
        KVDBW_mainImage(world, &made.images[0], &error);
        KVDBW_languageImage(world, "eng", &made.images[1], &error);
        KVDBW_nameImage(world, &made.images[2], &error);
        return made;
    }();
    return s;
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    MEM_init(32 << 20);
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_initStats(0, 0);
}

int32_t kindOf(const uint8_t *data, size_t size)
{
    for (int32_t kind = 0; kind < KVDB_IMAGEKINDS; kind++) {
        if (size >= (size_t)KVDB_IMAGETAG && std::memcmp(data, KVDB_IMAGETAGS[kind], KVDB_IMAGETAG) == 0)
            return kind;
    }
    return KVDB_IMAGE_MAIN;
}

uint32_t countOf(const uint8_t *image, int32_t slot)
{
    return MEM_getle(image + MEM_getle(image + KVDB_SECTION[slot], 4), 4);
}

// Language and player-name images parallel to a sound main image.
void parallelTo(const uint8_t *main, Bytes *language, Bytes *names)
{
    KvdbwWorld world;
    for (uint32_t i = 0; i < countOf(main, 0); i++)
        world.leagues.push_back(kvdbLeague((uint16_t)i, 0, false, {}, u"L"));
    for (uint32_t i = 0; i < countOf(main, 1); i++)
        world.teams.push_back(kvdbTeam((uint16_t)i, u"T", {}));
    for (uint32_t i = 0; i < countOf(main, 2); i++)
        world.players.push_back(kvdbPlayer((uint16_t)i, u"A", u"B"));
    std::string error;
    KVDBW_languageImage(world, "eng", language, &error);
    KVDBW_nameImage(world, names, &error);
}

void walk()
{
    const KvdbTable *leagues = KVDB_table(KVDB_LEAGUES), *teams = KVDB_table(KVDB_TEAMS);
    const KvdbTable *players = KVDB_table(KVDB_PLAYERS);
    for (int32_t i = 0; i < (int32_t)leagues->count; i++) {
        KvdbLeague league;
        require(KVDB_getLeague(&league, (int32_t)KVDB_key(leagues, i)) == 1);
        KVDB_listLeagues(league.id);
        require(KVDB_listTeams(league.id) <= (int32_t)KVDB_table(KVDB_TEAMLIST)->capacity);
    }
    for (int32_t i = 0; i < (int32_t)teams->count; i++) {
        KvdbTeamRecord team;
        require(KVDB_getTeam(&team, (int32_t)KVDB_key(teams, i)) == 1);
        require(team.playerCount <= KVDB_SQUADMAX);
        KVDB_listCallUpCandidates(team.id);
    }
    for (int32_t i = 0; i < (int32_t)players->count && i < 4000; i++) {
        KvdbPlayerRecord player;
        require(KVDB_getPlayer(&player, (int32_t)KVDB_key(players, i)) == 1);
        require(player.name[KVDB_PLAYERNAME - 1] == 0);
    }
    KVDB_listLeagues(0);
    KVDB_sortList(KVDB_table(KVDB_LEAGUELIST), KVDB_SORT_NAME);
    KvdbTable *list = KVDB_table(KVDB_TEAMLIST);
    list->count = 0;
    for (int32_t i = 0; i < (int32_t)teams->count; i++)
        KVDB_appendId(list, KVDB_key(teams, i));
    KVDB_sortList(list, KVDB_SORT_NAME);
    KVDB_sortList(list, KVDB_SORT_SQUADGOALS);
    if (players->count <= KVDB_table(KVDB_PLAYERLIST)->capacity && players->count < 2000)
        KVDB_buildNameIndex();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    setUp();
    int32_t kind = kindOf(data, size);
    Bytes images[KVDB_IMAGEKINDS] = {sample().images[0], sample().images[1], sample().images[2]};
    images[kind].assign(data, data + size);
    int32_t sound = KVDB_checkImage(kind, data, (int32_t)size);
    if (sound && kind == KVDB_IMAGE_MAIN)
        parallelTo(data, &images[1], &images[2]);
    KvdbImage attached[KVDB_IMAGEKINDS];
    for (int32_t k = 0; k < KVDB_IMAGEKINDS; k++) {
        // An image of exactly its bytes, so any read past them is seen.
        uint8_t *copy = static_cast<uint8_t *>(std::malloc(images[k].empty() ? 1 : images[k].size()));
        if (!images[k].empty())
            std::memcpy(copy, images[k].data(), images[k].size());
        attached[k] = {copy, (int32_t)images[k].size(), 0};
    }
    KVDB_attach(&attached[0], &attached[1], &attached[2]);
    require(sound || !KVDB_isAttached());
    require(KVDB_isAttached() || KVDB_table(KVDB_TEAMS)->count == 0);
    walk();
    KVDB_detach();
    KVDB_freePlayerIndex();
    for (KvdbImage &image : attached)
        std::free(image.bytes);
    return 0;
}
