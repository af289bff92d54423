#include "platform/registry/registry.h"

#include "platform/fs/filehandle.h"

#include "tests/support/env_value.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::vector<uint8_t> bytes(const std::string &text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::string text(const std::vector<uint8_t> &data) { return std::string(data.begin(), data.end()); }

TEST(RegistryFile, MissingFileOrValueIsMissing)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    char out[32] = "x";
    EXPECT_EQ(-1, REGFILE_get("Language", out, sizeof out));
    EXPECT_STREQ("", out);
    temp.write("registry.ini", bytes("[Software\\TRIVANE\\ZANT 2001 Demo]\nInstall Dir=/opt/zant\n"));
    EXPECT_EQ(-1, REGFILE_get("Language", out, sizeof out));
}

TEST(RegistryFile, ReadsTheKeysValuesIgnoringCaseOfNames)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    temp.write("registry.ini", bytes("[Software\\TRIVANE\\ZANT 2001 Demo]\r\n"
                                     "Language=english\r\n"
                                     "Install Dir=/opt/zant 2001\r\n"
                                     "Empty=\n"
                                     "[Other Key]\n"
                                     "Blinth Driver=other\n"));
    char out[64];
    EXPECT_EQ(7, REGFILE_get("language", out, sizeof out));
    EXPECT_STREQ("english", out);
    EXPECT_EQ(14, REGFILE_get("Install Dir", out, sizeof out));
    EXPECT_STREQ("/opt/zant 2001", out);
    EXPECT_EQ(0, REGFILE_get("Empty", out, sizeof out));
    EXPECT_EQ(-1, REGFILE_get("Blinth Driver", out, sizeof out)) << "a value of another key";
}

TEST(RegistryFile, AValueThatDoesNotFitIsRefused)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    temp.write("registry.ini", bytes("Language=english\n"));
    char out[8];
    EXPECT_EQ(-1, REGFILE_get("Language", out, 7));
    EXPECT_STREQ("", out);
    EXPECT_EQ(7, REGFILE_get("Language", out, 8));
}

TEST(RegistryFile, SetWritesTheKeyAndKeepsOtherLines)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    ASSERT_TRUE(REGFILE_set("Install Dir", "/opt/zant"));
    ASSERT_TRUE(REGFILE_set("Language", "french"));
    ASSERT_TRUE(REGFILE_set("install dir", "/srv/zant"));
    EXPECT_EQ("[Software\\TRIVANE\\ZANT 2001 Demo]\ninstall dir=/srv/zant\nLanguage=french\n",
              text(temp.read("registry.ini")));

    temp.write("registry.ini", bytes("; notes\n[Other]\nLanguage=x\n"));
    ASSERT_TRUE(REGFILE_set("Language", "german"));
    char out[32];
    EXPECT_EQ(6, REGFILE_get("Language", out, sizeof out));
    EXPECT_STREQ("german", out);
    EXPECT_NE(std::string::npos, text(temp.read("registry.ini")).find("[Other]\nLanguage=x\n"));
}

TEST(RegistryFile, SetRefusesNamesAndValuesThatWouldBreakTheFile)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    EXPECT_FALSE(REGFILE_set("", "x"));
    EXPECT_FALSE(REGFILE_set("A=B", "x"));
    EXPECT_FALSE(REGFILE_set("[A]", "x"));
    EXPECT_FALSE(REGFILE_set("Name", "two\nlines"));
    EXPECT_TRUE(temp.read("registry.ini").empty());
}

int refusewrites(int32_t, int write, uint32_t, uint32_t) { return !write; }

TEST(RegistryFile, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    TempFolder temp;
    EnvValue user("ZANT_USER_DIR", temp.path().c_str());
    const std::string before = "[Software\\TRIVANE\\ZANT 2001 Demo]\nLanguage=english\n";
    temp.write("registry.ini", bytes(before));
    filesettransferhook(refusewrites);
    bool written = REGFILE_set("Language", "french");
    filesettransferhook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(before, text(temp.read("registry.ini")));
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(temp.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(1u, files);
}

} // namespace
