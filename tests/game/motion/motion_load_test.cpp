// "moai.viv" read through the file layer: mapped read-only and bound in
// place, and loaded whole into a block; both bind every motion.
#include "engine/file/filesys.h"
#include "engine/file/fileload.h"
#include "engine/mem/heap.h"
#include "game/motion/motion_data.h"
#include "platform/fs/filehandle.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/motion/motion_fixture.h"
#include "tests/support/source_tree.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/motions_command.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Compiles the motion scripts into one archive file on disk, then binds it from a mapped view in
// one test and from a heap block in the other. SetUp creates the pool and installs four names
// first, because binding matches archive members against installed names. Both tests end the
// binding before they give up the memory it refers to.
const std::string kScripts = sourcetree("assets/motions").string();

class MotionLoadTest : public FileSysTest {
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        ASSERT_EQ(MOTION_createPool(69, 0), 0);
        std::vector<unsigned char> bytes;
        std::string error;
        ASSERT_TRUE(MOTIONS_compile(kScripts, &bytes, &error)) << error;
        path = folder.write("moai.viv", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        names = {"AAAAAA", "RUN", "KICK", "DIVEHIR"};
        directory = MOTW_directory(names);
        ASSERT_EQ(MOTION_setDirectory(directory.data(), directory.size()), 4);
        MOTION_markAllMissing();
    }

    void TearDown() override
    {
        MOTION_freePool();
        FileSysTest::TearDown();
    }

    std::string path;
    std::vector<std::string> names;
    std::vector<uint8_t> directory;
};

TEST_F(MotionLoadTest, AMappedArchiveIsBoundInPlace)
{
    int32_t handle = 0;
    ASSERT_EQ(fileopen(path.c_str(), FILEMODE_READ | FILEMODE_SHAREREAD | FILEMODE_MAP, 0, &handle), 1);
    const void *view = fileview(handle);
    uint32_t size = 0;
    fileinfo(handle, nullptr, nullptr, &size);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(MOTION_bindArchive(view, size), 4);
    EXPECT_EQ(MOTION_bindDefaultPose(nullptr), 1);
    EXPECT_GT(MOTION_getLength(MOTION_findByName("KICK")), 0);
    // Unbinding goes by address range, so the end is one past the last mapped byte. It runs before
    // fileclose, while the view still exists.
    MOTION_unbindArchive(view, static_cast<const uint8_t *>(view) + size);
    EXPECT_EQ(MOTION_isAvailable(MOTION_findByName("RUN")), 0);
    fileclose(handle);
}

TEST_F(MotionLoadTest, ALoadedArchiveIsBoundFromItsBlock)
{
    void *block = FILE_tryload(path.c_str(), 0);
    ASSERT_NE(block, nullptr);
    // FILE_tryload returns only a pointer, so the length has to come from the heap block.
    EXPECT_EQ(MOTION_bindArchive(block, (size_t)MEM_blocksize(block)), 4);
    EXPECT_EQ(MOTION_isAvailable(MOTION_findByName("DIVEHIR")), 1);
    // Marked missing before the block is freed, so that no entry still counts as available with
    // its data gone.
    MOTION_markAllMissing();
    MEM_free(block);
}

} // namespace
