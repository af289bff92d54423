// The front end's preview motions: their own archive holds the reference
// pose and the seven preview clips, and every one binds.
#include "game/motion/motion.h"

#include "engine/file/big.h"
#include "tests/support/heap_zero.h"
#include "tools/zantdata/motion_writer.h"
#include "tools/zantdata/motions_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the preview archive from two script folders and follows it through to a bound reference
// pose, with the member count, the directory and the bind result all expected to be eight. The
// fixture adds nothing to the heap, so the first test creates and frees its own motion pool. The
// refusal test ends at the compile step and needs no pool.
class MotionPreview : public HeapZeroTest {};

TEST_F(MotionPreview, ArchiveHoldsTheEightPreviewMotions)
{
    std::vector<unsigned char> archive;
    std::string error;
    std::string assets = std::string(ZANT_GOLDEN_DIR) + "/../../assets/";
    ASSERT_TRUE(MOTIONS_compilepreview(assets + "motions", assets + "previewmotions", &archive, &error)) << error;
    // Binding is by name, so a name here that the archive lacks would stay missing and show in the
    // count below.
    const std::vector<std::string> names = {"AAAAAA",  "QSEDIZ",  "QSEDZZ2", "QSEDIB1",
                                            "QSEDIA5", "QSEDIB2", "QSEDIA4", "QSEDIB5"};
    EXPECT_EQ(BIG_entrycount(archive.data(), archive.size()), names.size());
    ASSERT_EQ(MOTION_createPool(100, 0), 0);
    std::vector<uint8_t> directory = MOTW_directory(names);
    ASSERT_EQ(MOTION_setDirectory(directory.data(), directory.size()), 8);
    MOTION_markAllMissing();
    EXPECT_EQ(MOTION_bindArchive(archive.data(), archive.size()), 8);
    EXPECT_EQ(MOTION_getMissingCount(), 0);
    PoseBuffer pose;
    EXPECT_NE(MOTION_bindDefaultPose(&pose), 0);
    MOTION_freePool();
}

TEST_F(MotionPreview, ScriptsWithoutThePreviewClipsAreRefused)
{
    std::string assets = std::string(ZANT_GOLDEN_DIR) + "/../../assets/";
    // The main scripts folder is valid in both cases, so the refusal comes from the preview
    // folder: one has scripts but not the clips, the other has no scripts. Only a fragment of the
    // error text is matched.
    struct Case {
        std::string preview, says;
    } cases[] = {{assets + "motions", "the preview motions are not all in"}, {assets + "nothing", "no .mot scripts"}};
    for (const Case &c : cases) {
        std::vector<unsigned char> archive;
        std::string error;
        EXPECT_FALSE(MOTIONS_compilepreview(assets + "motions", c.preview, &archive, &error)) << c.preview;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
