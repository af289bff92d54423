// A fixture for the database loader: an install folder of its own, the
// front end's file hooks and folders over it, and the database and the
// scripted network session cleared around each case.
#pragma once

#include "game/app/appfile.h"
#include "tests/support/netpeer.h"
#include "game/fe/res/feres.h"
#include "tests/game/app/install_fixture.h"
#include "tests/game/data/kvdb_fixture.h"

#include <string>

class KvdbInstallTest : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        installed();
        APP_installfilehooks();
        FERES_init(0, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
        kvdbReleaseAll();
        NETPEER_stop();
    }

    void TearDown() override
    {
        kvdbReleaseAll();
        NETPEER_stop();
        FERES_shutdown(); // its folder strings live in this case's heap
        InstallTest::TearDown();
    }

    std::string common(const std::string &name) const { return "install/data/cmn/fe/" + name; }

    // The world's main, player-name and language files (the given codes).
    void writeWorld(const KvdbwWorld &world, std::initializer_list<const char *> languages = {"eng"})
    {
        std::string error;
        Bytes bytes;
        ASSERT_TRUE(KVDBW_mainFile(world, &bytes, &error)) << error;
        folder.write(common("kvdb.dbi"), bytes);
        ASSERT_TRUE(KVDBW_nameFile(world, &bytes, &error)) << error;
        folder.write(common("kvdbpeng.dbi"), bytes);
        for (const char *language : languages) {
            ASSERT_TRUE(KVDBW_languageFile(world, language, &bytes, &error)) << error;
            folder.write(common(std::string("kvdb_") + language + ".dbi"), bytes);
        }
    }
};
