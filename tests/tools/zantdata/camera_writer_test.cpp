// The camera data writer: the default source makes a block the camera
// attaches with its tables where the walk finds them, and bad sources are
// refused with their line.
#include "tools/zantdata/camera_writer.h"

#include "game/present/camera/camerarec.h"

#include "engine/mem/byteorder.h"
#include "tests/support/source_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Reads the shipped camera source whole into a string. A file that cannot be opened gives an empty
// string, and then the first search in the refusal test finds nothing and stops that test.
std::string sourceText()
{
    std::ifstream in(sourcetree("assets/camera/camera.txt"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(CameraData, TheDefaultSourceAttachesWithItsTables)
{
    CameraSource source;
    std::string error;
    ASSERT_TRUE(CAMW_parse(sourceText(), "camera.txt", &source, &error)) << error;
    std::vector<uint8_t> bytes = CAMW_bytes(source);
    // Static storage starts zeroed and keeps the structure off the stack.
    static CameraData data;
    ASSERT_EQ(CAM_readData(bytes.data(), (uint32_t)bytes.size(), &data), 1);
    uint32_t shots = 0;
    // The header has four shot lists, each an 8-byte entry from byte 12 on, with the pointer word
    // first. Entry 3 starts at 12 + 8 * 3 = 36, so the entries end at 44, where the shots begin.
    for (int i = 0; i < 4; i++) {
        EXPECT_GE(data.shotCount[i], 1u);
        EXPECT_EQ(MEM_getle(bytes.data() + 12 + 8 * i, 4), 0u); // pointer words stay 0
        shots += data.shotCount[i];
    }
    // A shot is 25 values of 4 bytes, hence 100 bytes. With five shots in all, the setups would
    // start at 44 + 500 = 544.
    EXPECT_EQ(data.setupStart, 44 + 100 * shots);
    for (int n = 0; n < CAM_SETUPS; n++) {
        const CameraSourceSetup &s = source.setups[n];
        const CameraSetup &d = data.setups[n];
        EXPECT_EQ(d.baseFov, s.fov) << n;
        EXPECT_EQ(d.countA, s.tableA.size()) << n;
        if (!s.tableA.empty()) {
            // Table offsets count from the start of the block. The entries are signed, so the raw
            // little-endian word is cast before it is compared.
            EXPECT_EQ((int32_t)MEM_getle(bytes.data() + d.tableA, 4), s.tableA[0]) << n;
        }
        if (!s.cells.empty()) {
            EXPECT_EQ(MEM_getle(bytes.data() + d.grid, 2), (uint32_t)s.cells[0][0]) << n;
        }
        EXPECT_EQ(d.pathCount, s.path.size()) << n;
        if (!s.path.empty()) {
            // A path entry is three 4-byte values. For a path of two entries the offset is 12 * 1
            // + 8 = 20, the third value of the last entry, so a path cut short or shifted shows
            // here.
            EXPECT_EQ((int32_t)MEM_getle(bytes.data() + d.path + 12 * (uint32_t)(s.path.size() - 1) + 8, 4),
                      s.path.back()[2]) << n;
        }
    }
    // Every byte is accounted for.
    const CameraSetup &last = data.setups[16];
    // A grid cell is four 2-byte values, so 8 bytes. When flag bit 0 is set, 8 more bytes and 12
    // for each path entry follow the grid. The sum meets the block size only while the data of
    // setup 16 closes the block.
    EXPECT_EQ(last.grid + 8 * CAM_gridCells(last.countA, last.countB) + (last.flags & 1 ? 8 + 12 * last.pathCount : 0),
              bytes.size());
}

TEST(CameraData, ABadSourceIsRefusedWithItsLine)
{
    std::string text = sourceText();
    struct Bad {
        const char *what, *from, *to, *says;
    } cases[] = {
        {"a zero follow divisor", "follow 8 16", "follow 0 16", "follow divisor must not be 0"},
        {"a zero rate", "rates 6 6", "rates 0 6", "heading rate must not be 0"},
        {"a grid over one boundary", "tablea -3000 -1200 1200 3000", "tablea -3000", "at least 2 entries"},
        {"a cell short", "cell 20768 6768 65000 54000\n", "", "the tables ask for 3"},
        {"an empty list", "shot 600 200 -700", "# shot 600 200 -700", "shot list 2 is empty"},
        {"a setup missing", "setup 16", "setup 15", "given twice"},
        {"a path of one entry", "path 3000 900 -2600\npath 3000 1200 0\n", "", "a path of at least 2"},
        {"a short shot", "shot 600 200 -700 0 900 -1500", "shot 600 200", "shot takes 25"},
        {"a shot of no view", "4000 4500 3932160 0 2 0 0\n", "0 4500 3932160 0 2 0 0\n", "field of view must not be 0"},
        {"a move of no time", "-1500 3932160 0 2", "-1500 0 0 2", "must take some time"},
        {"a latch bit", "target 0x25", "target 0x425", "the camera's own"},
        {"an unknown field", "raise 24", "rise 24", "unknown setup field"},
    };
    // Each case spoils a fresh copy of the good source at the first place its text occurs, so one
    // fault is tried at a time.
    for (const Bad &c : cases) {
        std::string bad = text;
        size_t at = bad.find(c.from);
        // Editing the shipped source can remove the text a case looks for. The test then stops
        // here, as a case that changed nothing would prove nothing.
        ASSERT_NE(at, std::string::npos) << c.what;
        bad.replace(at, std::strlen(c.from), c.to);
        CameraSource source;
        std::string error;
        EXPECT_FALSE(CAMW_parse(bad, "bad.txt", &source, &error)) << c.what;
        // Searching backwards from position 0 can match only at the start, so the message has to
        // open with the file name.
        EXPECT_EQ(error.rfind("bad.txt:", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}
