// A club database for the front-end benchmarks: the world's main, English and
// name images written in memory and attached, as the game attaches its files.
#pragma once

#include "bench/benchheap.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_table.h"
#include "tools/zantdata/kvdb_writer.h"

#include <cstdio>
#include <string>
#include <vector>

// A base listed before BenchDatabase, so the heap exists before the images.
struct BenchHeapFirst {
    BenchHeapFirst() { BENCH_heap(); }
};

struct BenchDatabase {
    std::vector<uint8_t> images[3];
    KvdbImage attached[3] = {};

    BenchDatabase(const KvdbwWorld &w, const char *who)
    {
        std::string error;
        if (!KVDBW_mainImage(w, &images[0], &error) || !KVDBW_languageImage(w, "eng", &images[1], &error) ||
            !KVDBW_nameImage(w, &images[2], &error))
            std::fprintf(stderr, "%s: %s\n", who, error.c_str());
        KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
        KVDB_initStats(0, 0);
        for (int i = 0; i < 3; i++)
            attached[i] = {images[i].data(), (int32_t)images[i].size(), 0};
        KVDB_attach(&attached[0], &attached[1], &attached[2]);
    }
};
