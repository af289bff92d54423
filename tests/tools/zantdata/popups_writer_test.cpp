// The popup archive writer: the shipped layouts pack, each built by the
// match's own loader without a report, and a layout that loader would cut
// or ignore is refused with its file and line.
#include "tools/zantdata/popups/popups_writer.h"

#include "engine/file/big.h"
#include "game/present/popup/popuplayout.h"
#include "tools/zantdata/scenery/overlay_shapes.h"
#include "tools/zantdata/scenery/props.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// ZANT_ASSETS_DIR has to expand to a string literal, because the compiler joins it to "/popups" as
// adjacent literals.
const std::string kShipped = ZANT_ASSETS_DIR "/popups";

TEST(PopupsWriter, TheShippedLayoutsPackWithBothEntriesOfEveryLayout)
{
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(POPW_build(kShipped, &archive, &error)) << error;
    ASSERT_EQ(BIG_check(archive.data(), archive.size(), archive.size()), 0);
    // The count is exact, so packing one more layout with its .lay and .vis moves it from 56 to
    // 58.
    EXPECT_EQ(BIG_entrycount(archive.data(), archive.size()), 56u);
    for (const char *name : {"pugoal.lay", "pugoal.vis", "pupnlty.lay", "pulinupa.vis"}) {
        uint32_t offset = 0, size = 0;
        // The lookup must stop the test when it fails: the next step cuts the entry out of the
        // archive by this offset and size.
        ASSERT_TRUE(BIG_findentry(archive.data(), archive.size(), archive.size(), name, 0, &offset, &size)) << name;
        // Lines reach the archive ended by CR LF.
        std::string text(archive.begin() + offset, archive.begin() + offset + size);
        EXPECT_NE(text.find("\r\n"), std::string::npos) << name;
    }
}

// A shape object draws its texture-page slot, or a white square when the
// name is nobody's: every name a shipped layout gives is a misc shape.
TEST(PopupsWriter, EveryShapeTheLayoutsNameIsAMiscShape)
{
    // Both sources of misc shapes go into one set, so a layout may name a prop or an overlay and a
    // name found in both counts once.
    std::set<std::string> misc;
    for (const std::vector<FshShape> &set : {PROPS_miscShapes(), OVERLAYS_miscShapes()})
        for (const FshShape &shape : set)
            misc.insert(shape.name);
    int32_t named = 0;
    for (const auto &entry : std::filesystem::directory_iterator(kShipped)) {
        if (entry.path().extension() != ".lay")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        // The count starts at 1 and rises in the loop header, so lines skipped by the continue
        // still count and a failure gives the true line of the file.
        for (int32_t number = 1; std::getline(in, line); number++) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test; the 6 below is the length of "sname=".
            if (line.rfind("sname=", 0) != 0)
                continue;
            std::string name = line.substr(6);
            // getline drops the LF but leaves a CR, and blanks may follow the name: "sname=ball
            // \r" has to come out as "ball" to match the set.
            while (!name.empty() && (name.back() == '\r' || name.back() == ' '))
                name.pop_back();
            named++;
            EXPECT_TRUE(misc.count(name)) << entry.path().filename().string() << ":" << number << " names \"" << name
                                          << "\"";
        }
    }
    // Without this the test would pass on a folder where no layout names a shape, since the loop
    // would have checked nothing.
    EXPECT_GT(named, 0);
}

TEST(PopupsWriter, EntryBytesEndEveryLineWithCarriageReturnLineFeed)
{
    // One line ends in a bare LF and the other already in CR LF: the first gains a CR and the
    // second must not get a second one.
    std::vector<uint8_t> bytes = POPW_entryBytes("a=1\nb=2\r\n");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a=1\r\nb=2\r\n");
}

TEST(PopupsWriter, ALayoutTheLoaderReportsIsRefused)
{
    struct Case {
        const char *lay;
        const char *error;
    } cases[] = {
        {"numobjects=1\n[object 0]\nobjecttype=1\nobjectname=TOOLONGNAME\n", "pugoal.lay:4: object name cut"},
        {"[object 0]\nnumobjects=1\n", "pugoal.lay:1: \"[object \" before"},
        {"; nothing\n", "pugoal.lay: no objects"},
    };
    for (const Case &c : cases) {
        std::filesystem::path folder = std::filesystem::temp_directory_path() / "popups_writer_test";
        // The folder's name is fixed, so a run that broke off may have left it behind; copying
        // over existing files would throw.
        std::filesystem::remove_all(folder);
        std::filesystem::copy(kShipped, folder);
        // The stream is a temporary that closes at the end of this statement, so the replaced
        // layout is on disk before the build reads it. The other shipped files stay as they are,
        // which leaves this one as the cause of the refusal.
        std::ofstream(folder / "pugoal.lay") << c.lay;
        std::vector<uint8_t> archive;
        std::string error;
        EXPECT_FALSE(POPW_build(folder.string(), &archive, &error)) << c.lay;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        std::filesystem::remove_all(folder);
    }
    // The same set-up with a file taken away instead of spoilt: the build must refuse the folder
    // and name the missing .vis rather than pack without it.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "popups_writer_missing";
    std::filesystem::remove_all(folder);
    std::filesystem::copy(kShipped, folder);
    std::filesystem::remove(folder / "pusubs.vis");
    std::vector<uint8_t> archive;
    std::string error;
    EXPECT_FALSE(POPW_build(folder.string(), &archive, &error));
    EXPECT_NE(error.find("pusubs.vis"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}

} // namespace
