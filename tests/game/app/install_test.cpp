/*
 * Checks how the install layer turns registry values and the locale into a language number and an
 * install folder, and how it builds full names from that folder. The cases write registry values
 * through the fixture, except the system language one, which needs LANG alone. INSTALL_locate then
 * starts the layer and changes the current folder; the fixture's TearDown undoes both.
 */
#include "game/app/install.h"

#include "game/app/installfile.h"
#include "tests/game/app/install_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct LanguageCase {
    const char *value;
    const char *locale;
    int32_t language;
};

TEST_F(InstallTest, LanguageFromTheRegistryAndTheLocale)
{
    // The country of the locale counts for English only in these rows: "english" gives 1 with CA,
    // US or MX and 0 with DE, while French stays 2 under en_CA. Case of the registry value does
    // not matter, and an unknown name gives -1.
    const LanguageCase cases[] = {
        {"ENGLISH", "en_CA.UTF-8", 1}, {"ENGLISH", "de_DE.UTF-8", 0}, {"english", "en_US", 1},
        {"english", "fr_CA", 1},       {"english", "es_MX.UTF-8", 1}, {"French", "en_CA", 2},
        {"portbrzl", "C", 8},          {"debug", "C", 13},            {"klingon", "C", -1},
    };
    for (const LanguageCase &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.locale);
        EnvValue lang("LANG", c.locale);
        // An empty folder leaves "Install Dir" unwritten, so the language is found without the
        // layer being started.
        registry(c.value, "");
        EXPECT_EQ(c.language, INSTALL_language());
    }
    EXPECT_STREQ("brazport.loc", INSTALL_langfile(8));
    EXPECT_EQ(nullptr, INSTALL_langfile(14));
}

TEST_F(InstallTest, LocateReadsTheFolderAndEntersIt)
{
    EnvValue lang("LANG", "en_CA.UTF-8");
    installed("ENGLISH");
    EXPECT_EQ(1, INSTALL_isstarted());
    EXPECT_EQ(1, INSTALL_language());
    EXPECT_EQ(install_ + "\\", INSTALL_folder());
    EXPECT_EQ(std::filesystem::path(install_), std::filesystem::current_path());
    INSTALL_shutdown();
    EXPECT_EQ(0, INSTALL_isstarted());
}

TEST_F(InstallTest, SystemLanguageFromTheLocale)
{
    // Here the country makes no difference to English: en_US gives 0, though a registry value of
    // "english" with en_US gives 1 above.
    const std::pair<const char *, int32_t> cases[] = {
        {"en_US", 0}, {"fr_FR", 2}, {"de_DE", 3}, {"it_IT", 4}, {"es_ES", 5}, {"sv_SE", 6}, {"nl_NL", 7},
        {"pt_BR", 8}, {"el_GR", 9}, {"he_IL", 10}, {"ja_JP", 11}, {"ko_KR", 12}, {"fi_FI", -1}, {"C", -1},
    };
    for (const auto &[locale, language] : cases) {
        EnvValue lang("LANG", locale);
        EXPECT_EQ(language, INSTALL_systemlanguage()) << locale;
    }
}

using InstallDeathTest = InstallTest;

// Each EXPECT_EXIT runs in a child process, so the parent's layer stays stopped. The steps build
// on each other: registry() can write a value but not remove one, so the missing values have to be
// tested before the wrong ones.
TEST_F(InstallDeathTest, MissingOrWrongValuesEndTheProgramWithMessageKind0)
{
    const char *text = "ZANT 2001 is not installed correctly. Please reinstall.";
    EXPECT_EXIT(INSTALL_locate(), ::testing::ExitedWithCode(1), text) << "no Language value";
    registry("english", "");
    EXPECT_EXIT(INSTALL_locate(), ::testing::ExitedWithCode(1), text) << "no Install Dir value";
    registry("esperanto", install_);
    EXPECT_EXIT(INSTALL_locate(), ::testing::ExitedWithCode(1), text) << "an unknown language";
    registry("english", std::string(255, 'x'));
    EXPECT_EXIT(INSTALL_locate(), ::testing::ExitedWithCode(1), text) << "a folder that leaves no room for names";
    registry("english", install_ + "/missing");
    EXPECT_EXIT(INSTALL_locate(), ::testing::ExitedWithCode(1), text) << "a folder that is not there";
    std::ofstream(install_ + "/file") << "not a folder";
    registry("english", install_ + "/file");
    EXPECT_EXIT(INSTALL_locate(), ::testing::ExitedWithCode(1), text) << "a file, not a folder";
    EnvValue user("ZANT_USER_DIR", (install_ + "/file").c_str());
    EXPECT_EXIT(INSTALL_locate(), ::testing::ExitedWithCode(1),
                "ZANT_USER_DIR names .*/file, which is not a folder\n(.|\n)*not installed correctly")
        << "a per-user folder that is a file";
}

TEST_F(InstallTest, FullNamesAndTheMarkedForm)
{
    installed();
    char out[INSTALL_PATHSIZE];
    ASSERT_EQ(1, INSTALL_makepath(out, "data\\cmn\\fe\\english.loc"));
    EXPECT_EQ(install_ + "\\data\\cmn\\fe\\english.loc", out);
    ASSERT_EQ(1, INSTALL_makepath(out, "!/tmp/elsewhere.dat"));
    EXPECT_STREQ("/tmp/elsewhere.dat", out);
    // With P for INSTALL_PATHSIZE and s for the folder's length, the name has P - s - 1
    // characters; folder, separator, name and terminator then need s + 1 + (P - s - 1) + 1 = P + 1
    // bytes. One character less fits exactly.
    std::string longname(INSTALL_PATHSIZE - install_.size() - 1, 'n');
    EXPECT_EQ(0, INSTALL_makepath(out, longname.c_str())) << "one byte too many with the terminator";
    EXPECT_STREQ("", out);
    EXPECT_EQ(1, INSTALL_makepath(out, longname.substr(1).c_str()));
    std::string longmarked = "!" + std::string(INSTALL_PATHSIZE, 'm');
    EXPECT_EQ(0, INSTALL_makepath(out, longmarked.c_str()));
}

} // namespace
