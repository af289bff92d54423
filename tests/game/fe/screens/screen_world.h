// A small database attached from memory for the screens' tests: its three
// images are kept here for as long as the database reads them.
#pragma once

#include "tests/game/data/kvdb_fixture.h"

#include <string>

struct ScreenWorld {
    Bytes main, language, names;
    KvdbImage images[3] = {};

    // Tables made and the world's images attached; false with the reason.
    bool attach(const KvdbwWorld &world, std::string *error)
    {
        kvdbReleaseAll();
        if (KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000) <= 0) {
            *error = "no tables";
            return false;
        }
        if (!KVDBW_mainImage(world, &main, error) || !KVDBW_languageImage(world, "eng", &language, error) ||
            !KVDBW_nameImage(world, &names, error))
            return false;
        images[0] = {main.data(), (int32_t)main.size(), 0};
        images[1] = {language.data(), (int32_t)language.size(), 0};
        images[2] = {names.data(), (int32_t)names.size(), 0};
        KVDB_attach(&images[0], &images[1], &images[2]);
        return true;
    }
};
