// Fixtures of the database tests: a fresh heap and fresh tables for each
// case, and small worlds attached from memory.
#pragma once

#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_table.h"
#include "tests/game/data/kvdb_sample.h"
#include "tests/support/heap_zero.h"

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
