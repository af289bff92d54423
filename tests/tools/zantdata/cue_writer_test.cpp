/*
 * Checks the builder that turns a text source of named cue fields into the packed parameter block
 * the game reads, followed by a checksum trailer. Good sources are built and unpacked again with
 * the game's own functions, or compared with its packed defaults. Bad ones have to fail with a
 * message that gives the file and line.
 */
#include "tools/zantdata/audio/cue_writer.h"

#include "game/audio/maud/maudparams.h"
#include "tests/support/temp_folder.h"
#include "tools/zantdata/crc_trailer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<uint8_t> bytesOf(const std::string &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(CueWriter, NamedFieldsOverTheDefaultsWithTheTrailer)
{
    TempFolder folder;
    // Covers the layout a source may have: comment lines, blank lines, a comment after a value,
    // and several values parted by commas.
    std::string path = folder.write("cues.txt", bytesOf("# a comment\n\nchant volume % = 61\n"
                                                         "distant pan range = -20  # signed\n"
                                                         "header height bands = 40, 8\n"));
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(CUEW_build(path, &file, &error)) << error;
    ASSERT_EQ(file.size(), (size_t)MAUD_PARAMBYTES + CRCW_TRAILER);
    EXPECT_TRUE(CRCW_check(file.data(), file.size()));
    CueParams p;
    const char *field = nullptr;
    // Only the parameter bytes are handed over, so the unpacker does not see the trailer.
    ASSERT_EQ(MAUD_unpackParams(file.data(), MAUD_PARAMBYTES, &p, &field), 1);
    EXPECT_EQ(p.chantVolume, 61);
    EXPECT_EQ(p.distantPan, -20);
    EXPECT_EQ(p.headerBands[0], 40);
    EXPECT_EQ(p.headerBands[1], 8);
    EXPECT_EQ(p.firstChantDelay[1], 1200) << "a field left out keeps its default";
}

TEST(CueWriter, TheShippedSourcesGiveTheBuiltInValues)
{
    CueParams defaults;
    MAUD_defaultParams(&defaults);
    std::vector<uint8_t> expected(MAUD_PARAMBYTES);
    MAUD_packParams(&defaults, expected.data());
    // Both shipped sources have to pack to the very bytes of the built-in defaults, so a default
    // changed in code needs the same change in both files.
    for (const char *name : {"audsfx", "audsfx2"}) {
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(CUEW_build(std::string(ZANT_ASSETS_DIR) + "/audio/cues/" + name + ".txt", &file, &error))
            << error;
        // Cuts off the trailer, which the expected bytes do not have.
        file.resize(MAUD_PARAMBYTES);
        EXPECT_EQ(file, expected) << name;
    }
}

TEST(CueWriter, RefusalsNameTheFileAndLine)
{
    struct { const char *text; const char *message; } cases[] = {
        {"chant volume % = 40\nchant loudness = 3\n", ":2: unknown field \"chant loudness\""},
        {"bounce height bands = 96, 48\n", ":1: \"bounce height bands\" takes 3 values, not 2"},
        {"chant volume % = 40, 50\n", ":1: \"chant volume %\" takes 1 values, not 2"},
        {"\nchant volume % = loud\n", ":2: value 1 of \"chant volume %\" is not a number that fits"},
        {"mood at the centre line, at the goal line (touchline) = 40, 300\n", ":1: value 2 of"},
        {"chant volume % = 40\nchant volume % = 41\n", ":2: \"chant volume %\" given twice"},
        {"just words\n", ":1: \"field = values\" expected"},
        {"first chant delay min, max = 900, 100\n", ":0: \"first chant delay min, max\" has values the game refuses"},
    };
    TempFolder folder;
    for (auto c : cases) {
        std::string path = folder.write("bad.txt", bytesOf(c.text));
        std::vector<uint8_t> file;
        std::string error;
        EXPECT_FALSE(CUEW_build(path, &file, &error)) << c.text;
        // The path is joined to the message, so the line number has to follow the file name
        // directly.
        EXPECT_NE(error.find(path + c.message), std::string::npos) << error;
    }
}

} // namespace
