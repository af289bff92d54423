// A world's three images written and attached from memory, for the fuzz
// targets and their seed checks (no test framework).
#pragma once

#include "game/data/db/kvdb_image.h"
#include "tests/game/data/kvdb_sample.h"

#include <string>
#include <vector>

struct KvdbMemoryWorld {
    std::vector<uint8_t> images[KVDB_IMAGEKINDS];
    KvdbImage attached[KVDB_IMAGEKINDS] = {};

    // Writes the images (language "eng") and attaches them: false when a
    // writer refused the world.
    bool attach(const KvdbwWorld &world)
    {
        std::string error;
        if (!KVDBW_mainImage(world, &images[0], &error) || !KVDBW_languageImage(world, "eng", &images[1], &error) ||
            !KVDBW_nameImage(world, &images[2], &error))
            return false;
        for (int32_t k = 0; k < KVDB_IMAGEKINDS; k++)
            attached[k] = {images[k].data(), (int32_t)images[k].size(), 0};
        KVDB_attach(&attached[0], &attached[1], &attached[2]);
        return true;
    }
};
