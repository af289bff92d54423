// The install step and the install tree's data folder.
#include "tools/zantdata/commands.h"
#include "tools/zantdata/loc_writer.h"

#include "engine/mem/byteorder.h"
#include "platform/registry/registry.h"
#include "tests/support/env_value.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

int run(std::vector<std::string> words)
{
    words.insert(words.begin(), "zantdata");
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return ZANTDATA_run((int)words.size(), argv.data());
}

std::string value(const char *name)
{
    char out[512];
    return REGFILE_get(name, out, sizeof out) >= 0 ? out : "(missing)";
}

// The text of an id, read from the image as its layout says.
std::u16string textof(const Bytes &image, uint16_t id)
{
    uint32_t list = MEM_getle(image.data() + 4, 4);
    uint32_t count = MEM_getle(image.data() + list + 8, 4);
    uint32_t section = MEM_getle(image.data() + 16, 4);
    for (uint32_t i = 0; i < count; i++) {
        if (MEM_getle(image.data() + list + 16 + 4 * i, 2) != id)
            continue;
        uint32_t index = MEM_getle(image.data() + list + 18 + 4 * i, 2);
        size_t at = section + MEM_getle(image.data() + section + 16 + 4 * index, 4);
        std::u16string text;
        for (; MEM_getle(image.data() + at, 2); at += 2)
            text += (char16_t)MEM_getle(image.data() + at, 2);
        return text;
    }
    return u"(none)";
}

TEST(LocWriter, TextsByIdInOneSection)
{
    Bytes image;
    std::string error;
    ASSERT_TRUE(LOCW_build({{4058, u"b%d"}, {1064, u"a\u00e9"}}, &image, &error));
    EXPECT_EQ(1u, MEM_getle(image.data() + 8, 4)) << "ids are remapped";
    EXPECT_EQ(1u, MEM_getle(image.data() + 12, 2));
    EXPECT_EQ(u"a\u00e9", textof(image, 1064));
    EXPECT_EQ(u"b%d", textof(image, 4058));
    uint32_t list = MEM_getle(image.data() + 4, 4);
    EXPECT_EQ(1064u, MEM_getle(image.data() + list + 16, 2)) << "the id list is sorted";
    EXPECT_FALSE(LOCW_build({{7, u"x"}, {7, u"y"}}, &image, &error));
    EXPECT_EQ("text id 7 given twice", error);
}

class InstallStep : public HeapZeroTest {
protected:
    TempFolder temp_;
    EnvValue user_{"ZANT_USER_DIR", nullptr};
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        setenv("ZANT_USER_DIR", temp_.file("home").c_str(), 1);
    }
};

TEST_F(InstallStep, DataWritesTheStartUpTexts)
{
    std::string root = temp_.file("install");
    ASSERT_EQ(0, run({"data", root}));
    Bytes english = temp_.read("install/data/cmn/fe/english.loc");
    ASSERT_FALSE(english.empty());
    for (uint16_t id : {4055, 4057, 4058, 1064})
        EXPECT_NE(u"(none)", textof(english, id)) << id;
    EXPECT_EQ(u"ZANT %d is not installed correctly. Please reinstall.", textof(english, 4055));
    EXPECT_EQ(english, temp_.read("install/data/cmn/fe/american.loc"));
    EXPECT_FALSE(temp_.read("install/data/system/config.dat").empty());
    EXPECT_EQ(2, run({"data"}));
}

TEST_F(InstallStep, InstallPointsTheRegistryAtTheFolderAndKeepsTheUsersChoices)
{
    std::string root = temp_.file("install");
    std::filesystem::create_directories(root);
    ASSERT_EQ(0, run({"install", root}));
    EXPECT_EQ(root, value("Install Dir"));
    EXPECT_EQ("english", value("Language"));
    EXPECT_EQ("ref", value("Blinth Driver"));
    ASSERT_TRUE(REGFILE_set("Language", "french"));
    std::string other = temp_.file("other");
    std::filesystem::create_directories(other);
    ASSERT_EQ(0, run({"install", other}));
    EXPECT_EQ(other, value("Install Dir"));
    EXPECT_EQ("french", value("Language")) << "kept";
    ASSERT_EQ(0, run({"install", other, "german"}));
    EXPECT_EQ("german", value("Language"));
    EXPECT_EQ(1, run({"install", temp_.file("missing")}));
    EXPECT_EQ(2, run({"install"}));
}

// The shipped driver replaces an earlier install's "softdraw", whose library
// is not shipped; any other choice of the user stays.
TEST_F(InstallStep, InstallChoosesTheShippedDriverOverSoftdrawOnly)
{
    std::string root = temp_.file("install");
    std::filesystem::create_directories(root);
    for (auto [before, after] : {std::pair{"softdraw", "ref"}, std::pair{"dx7", "dx7"}, std::pair{"ref", "ref"}}) {
        ASSERT_TRUE(REGFILE_set("Blinth Driver", before));
        ASSERT_EQ(0, run({"install", root}));
        EXPECT_EQ(after, value("Blinth Driver")) << before;
    }
}

} // namespace
