// A fixture for the install layer: the file system over a temporary folder
// with its own per-user folder (and so its own registry file), an install
// folder inside it, and the current folder given back when the case ends.
#pragma once

#include "game/app/install.h"
#include "platform/registry/registry.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/env_value.h"

#include <filesystem>
#include <string>

class InstallTest : public FileSysTest {
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        cwd_ = std::filesystem::current_path();
        install_ = folder.file("install");
        std::filesystem::create_directories(install_ + "/data/cmn/fe");
    }
    void TearDown() override
    {
        INSTALL_shutdown();
        std::filesystem::current_path(cwd_);
        FileSysTest::TearDown();
    }

    // Writes the registry values the install step writes.
    void registry(const char *language, const std::string &folder)
    {
        if (language) {
            ASSERT_TRUE(REGFILE_set("Language", language));
        }
        if (!folder.empty()) {
            ASSERT_TRUE(REGFILE_set("Install Dir", folder.c_str()));
        }
    }

    void installed(const char *language = "english")
    {
        registry(language, install_);
        INSTALL_locate();
    }

    std::string install_;
    std::filesystem::path cwd_;
    EnvValue all_{"LC_ALL", nullptr}, messages_{"LC_MESSAGES", nullptr}, lang_{"LANG", "en_GB.UTF-8"};
};
