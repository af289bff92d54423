// The match's data in an install folder of the test program's own (written
// once, by the data builder's writers: motions, animate table, tuning file,
// database, formation data), and a fixture that locates the install there with its own heap,
// file system and per-user registry, the current folder given back after.
#pragma once

#include "game/app/appfile.h"
#include "game/app/install.h"
#include "engine/gfx/window.h"
#include "game/fe/zone/zone.h"
#include "game/fe/res/feres.h"
#include "platform/registry/registry.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/zantdata/aimain_command.h"
#include "tools/zantdata/anims_command.h"
#include "tools/zantdata/formation_command.h"
#include "tools/zantdata/motions_command.h"
#include "tools/zantdata/db_command.h"
#include "tools/zantdata/setplay_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline const std::string &matchInstallFolder()
{
    static TempFolder folder;
    static std::string error = [] {
        std::string why;
        const std::string &root = folder.path();
        if (MOTIONS_writedata(root, &why) && ANIMS_writeInstall(root, &why) && AIMAINW_writeinstall(root, &why) &&
            DB_writeinstall(root, &why) && FORMW_writeInstall(root, &why) &&
            SETPLAYW_writeInstall(root, &why))
            return std::string();
        return why.empty() ? std::string("cannot write the match data") : why;
    }();
    EXPECT_EQ(error, "");
    return folder.path();
}

class MatchInstallTest : public FileSysTest {
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        cwd_ = std::filesystem::current_path();
        const std::string &install = matchInstallFolder();
        ASSERT_TRUE(REGFILE_set("Install Dir", install.c_str()));
        ASSERT_TRUE(REGFILE_set("Language", "english"));
        INSTALL_locate();
        // The database's files are read through the front end's file hooks
        // and folders, as the game's start-up sets them.
        APP_installfilehooks();
        FERES_init(0, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
    }
    void TearDown() override
    {
        // Without a driver the match drew its loading bar into the fallback
        // window, made in this case's heap.
        WINDOW_freefallback();
        // The match's end gives the front end its dirty-rectangle pool
        // back, also made in this case's heap.
        ZONE_free();
        FERES_shutdown();
        INSTALL_shutdown();
        std::filesystem::current_path(cwd_);
        FileSysTest::TearDown();
    }
    std::filesystem::path cwd_;
};
