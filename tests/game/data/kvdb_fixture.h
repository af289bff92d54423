// Fixtures of the database tests: a fresh heap and fresh tables for each
// case, and small worlds written with the data builder's image writers and
// attached from memory.
#pragma once

#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_table.h"
#include "tests/support/heap_zero.h"
#include "tools/zantdata/kvdb_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Everything the database holds is given back, so the next case starts bare.
inline void kvdbReleaseAll()
{
    KVDB_freeAllFiles();
    KVDB_detach();
    KVDB_freePlayerIndex();
    KVDB_freeTables();
    KVDB_freeStats();
}

inline KvdbwPlayer kvdbPlayer(uint16_t id, const char16_t *first, const char16_t *surname, uint8_t position = 10)
{
    KvdbwPlayer p;
    p.id = id;
    p.country = 5;
    p.clubPosition = position;
    p.nationalPosition = position;
    p.clubRole = 1;
    p.value = (uint16_t)(100 + id);
    p.rating = (uint8_t)(id % 100);
    p.firstName = first;
    p.surname = surname;
    for (size_t a = 0; a < p.attributes.size(); a++)
        p.attributes[a] = (uint8_t)((id + a) % 7);
    return p;
}

inline KvdbwTeam kvdbTeam(uint16_t id, const char16_t *name, std::vector<uint16_t> squad, bool club = true)
{
    KvdbwTeam t;
    t.id = id;
    t.club = club;
    t.country = 5;
    t.money = 1000u * id;
    t.squad = std::move(squad);
    t.texts["eng"] = {name, std::u16string(name) + u" Town", u"Short", u"ABC"};
    t.kit1 = {3, 1, 2, 3, 4, 5, 6, 7, 2, 8, 9};
    t.kit2 = {5, 9, 8, 7, 1, 2, 3, 4, 1, 5, 6};
    return t;
}

inline KvdbwLeague kvdbLeague(uint16_t id, uint16_t parent, bool group, std::vector<uint16_t> ids,
                              const char16_t *name)
{
    KvdbwLeague l;
    l.id = id;
    l.parent = parent;
    l.group = group;
    l.ids = std::move(ids);
    l.names["eng"] = name;
    return l;
}

// A world of three teams under two leagues of a group: club 1 (players
// 101-118), club 2 (201-217) and national team 3 (a squad of club players).
inline KvdbwWorld kvdbSmallWorld()
{
    KvdbwWorld world;
    world.leagues = {kvdbLeague(10, 0, true, {11, 12}, u"Group"), kvdbLeague(11, 10, false, {1, 2}, u"First"),
                     kvdbLeague(12, 10, false, {3}, u"Nations")};
    std::vector<uint16_t> one, two;
    for (uint16_t id = 101; id <= 118; id++) {
        world.players.push_back(kvdbPlayer(id, u"Ann", u"Tovar", (uint8_t)(id == 101 || id == 102 ? 0 : id % 19)));
        one.push_back(id);
    }
    for (uint16_t id = 201; id <= 217; id++) {
        world.players.push_back(kvdbPlayer(id, u"Bo", u"Kelim", (uint8_t)(id % 19)));
        two.push_back(id);
    }
    world.teams = {kvdbTeam(1, u"Corbenne", one), kvdbTeam(2, u"Drask", two),
                   kvdbTeam(3, u"Arvenland", {101, 103, 201, 203}, false)};
    return world;
}

// Heap, tables and statistics for each case; images attached from memory.
class KvdbTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        kvdbReleaseAll();
        ASSERT_GT(KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000), 0);
        ASSERT_GT(KVDB_initStats(0, 0), 0);
    }

    void TearDown() override
    {
        kvdbReleaseAll();
        HeapZeroTest::TearDown();
    }

    // Writes the world's images (language "eng") and attaches them.
    void attach(const KvdbwWorld &world, const std::string &language = "eng")
    {
        std::string error;
        ASSERT_TRUE(KVDBW_mainImage(world, &main_, &error)) << error;
        ASSERT_TRUE(KVDBW_languageImage(world, language, &language_, &error)) << error;
        ASSERT_TRUE(KVDBW_nameImage(world, &names_, &error)) << error;
        attachBytes();
    }

    // Attaches the bytes held now (after a test has changed them).
    void attachBytes()
    {
        images_[0] = {main_.data(), (int32_t)main_.size(), 0};
        images_[1] = {language_.data(), (int32_t)language_.size(), 0};
        images_[2] = {names_.data(), (int32_t)names_.size(), 0};
        KVDB_attach(&images_[0], &images_[1], &images_[2]);
    }

    Bytes main_, language_, names_;
    KvdbImage images_[3] = {};
};
