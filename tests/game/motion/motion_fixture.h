// Test helper: heap 0, a motion pool of 69 states, and motions built in code,
// installed through a directory of their names and bound from one archive.
#pragma once

#include "game/motion/motion.h"
#include "tests/support/heap_zero.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/motion_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A clip of n keys over the given masks; word(n, k) gives word k of key n
// (k from 1; word 0 is the writer's).
inline MotionClipWords makeClip(int32_t keys, uint32_t posMask, uint32_t rotMask,
                                const std::function<int32_t(int32_t, int32_t)> &word)
{
    MotionClipWords clip;
    clip.posMask = posMask;
    clip.rotMask = rotMask;
    int32_t size = MOTW_keySize(posMask, rotMask);
    for (int32_t n = 0; n < keys; n++) {
        std::vector<int16_t> key((size_t)size + 1, 0);
        for (int32_t k = 1; k <= size; k++)
            key[(size_t)k] = (int16_t)word(n, k);
        clip.keys.push_back(key);
    }
    return clip;
}

inline std::vector<uint8_t> encodeClip(const MotionClipWords &clip)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(MOTW_encode(clip, &bytes, &error)) << error;
    return bytes;
}

class MotionTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        ASSERT_EQ(MOTION_createPool(69, 0), 0);
    }

    void TearDown() override
    {
        MOTION_freePool();
        HeapZeroTest::TearDown();
    }

    // Installs the named motions (data as given, bytes of motion data) and
    // binds them from one "BIGF" archive; returns the bind result.
    int32_t install(const std::vector<std::pair<std::string, std::vector<uint8_t>>> &motions)
    {
        std::vector<std::string> names;
        std::vector<BigMember> members;
        for (const auto &m : motions) {
            names.push_back(m.first);
            members.push_back(BigMember{m.first, m.second});
        }
        directory = MOTW_directory(names);
        EXPECT_EQ(MOTION_setDirectory(directory.data(), directory.size()), (int32_t)names.size());
        MOTION_markAllMissing();
        std::string error;
        EXPECT_TRUE(BIGW_write(2, members, &archive, &error)) << error;
        return MOTION_bindArchive(archive.data(), archive.size());
    }

    const MotionDirEntry *entry(const char *name) { return MOTION_findByName(name); }

    std::vector<uint8_t> directory;
    std::vector<uint8_t> archive;
};
