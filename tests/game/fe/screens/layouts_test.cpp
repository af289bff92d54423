// Every screen the front end registers has a layout in its group's folder
// among the shipped layout sources (a file of its own or a layout that it
// shares by an "also" line): a screen without one opens empty, with nothing
// to click and nothing to leave by.
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "tests/game/fe/kinds/kinds_fixture.h"
#include "tests/support/source_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

using fetest::FrontEnd;

std::filesystem::path layoutSources()
{
    return sourcetree("assets/fe/layouts");
}

// "FOLDER/NAME" of every layout the sources give.
std::set<std::string> shippedLayouts()
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(layoutSources())) {
        if (entry.path().extension() != ".txt")
            continue;
        names.insert(entry.path().parent_path().filename().string() + "/" + entry.path().stem().string());
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string first, second;
            if (words >> first >> second && first == "also")
                names.insert(second);
        }
    }
    return names;
}

class ScreenLayouts : public FrontEnd {};

TEST_F(ScreenLayouts, EveryRegisteredScreenHasALayoutInItsGroupsFolder)
{
    start();
    FE_registerScreens();
    // The connection screens behind "multmain" answer every message and
    // build nothing: the multiplayer path ends on "multmain".
    const std::set<std::string> bare = {"multdtip", "multntwk", "multmodm", "multserl"};
    const std::set<std::string> shipped = shippedLayouts();
    ASSERT_GT(shipped.size(), 50u) << layoutSources();
    int32_t checked = 0;
    for (int32_t i = 0; i < SCREEN_registrationCount(); i++) {
        std::string name = SCREEN_registeredName(i);
        if (bare.count(name))
            continue;
        std::string folder = SCREEN_groupFolder(name.c_str());
        EXPECT_TRUE(shipped.count(folder + "/" + name)) << name << " has no layout " << folder << "/" << name;
        checked++;
    }
    EXPECT_GT(checked, 90);
    EXPECT_EQ(SCREEN_registeredName(SCREEN_registrationCount()), nullptr);
}

} // namespace
