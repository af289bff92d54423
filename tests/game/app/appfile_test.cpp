/*
 * Checks the file hooks the application hands to the front end: which function sits in which
 * entry, how they treat plain and packed files, and what they do when a buffer is too small or a
 * file is missing. The fixture sets up an install folder and registers the hooks; the cases write
 * files there and read them back by bare name.
 */
#include "game/app/appfile.h"

#include "engine/file/pack.h"
#include "engine/mem/heap.h"
#include "game/fe/res/feres.h"
#include "tests/game/app/install_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class AppFileHooks : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        installed();
        APP_installfilehooks();
    }
    void put(const std::string &name, const Bytes &bytes) { folder.write("install/" + name, bytes); }
};

Bytes packed(const Bytes &data)
{
    // With no output buffer the first call yields just the packed length, which sizes the vector
    // the second call fills.
    int32_t length = PACK_compress(data.data(), (int32_t)data.size(), nullptr, 0);
    Bytes out((size_t)length);
    PACK_compress(data.data(), (int32_t)data.size(), out.data(), 1);
    return out;
}

TEST_F(AppFileHooks, TheFrontEndGetsEveryHook)
{
    // In both pairs index 0 is the plain reader and index 1 the unpacking one.
    const FrontEndHooks *hooks = FERES_hooks();
    EXPECT_EQ(hooks->load[0], APP_loadfile);
    EXPECT_EQ(hooks->load[1], APP_loadpackfile);
    EXPECT_EQ(hooks->loadinto[0], APP_loadinto);
    EXPECT_EQ(hooks->loadinto[1], APP_loadpackinto);
    EXPECT_EQ(hooks->exists, APP_fileexists);
    EXPECT_EQ(hooks->size, APP_filesize);
    EXPECT_EQ(hooks->asyncread, APP_asyncread);
    EXPECT_EQ(hooks->asynccancel, APP_asynccancel);
}

// The buffer's size bounds the copy: a file one byte too long is refused and
// the bytes after the buffer stay as they were.
TEST_F(AppFileHooks, IntoHooksRefuseWhatDoesNotFitTheBuffer)
{
    const Bytes data(64, 0x5A);
    put("plain.dat", data);
    put("packed.dat", packed(data));
    for (auto hook : {APP_loadinto, APP_loadpackinto}) {
        const char *name = hook == APP_loadinto ? "plain.dat" : "packed.dat";
        uint8_t buffer[80];
        std::memset(buffer, 0xEE, sizeof buffer);
        // The data is 64 bytes, so 63 is one short. For the packed file the limit applies to the
        // unpacked size.
        EXPECT_EQ(hook(name, buffer, 63), 0) << name;
        // Only bytes from index 63 on are checked; a refused call may have written inside the 63
        // it was given.
        for (size_t i = 63; i < sizeof buffer; i++)
            ASSERT_EQ(buffer[i], 0xEE) << name << " byte " << i;
        EXPECT_EQ(hook(name, buffer, 64), 1) << name;
        EXPECT_EQ(std::memcmp(buffer, data.data(), data.size()), 0) << name;
        EXPECT_EQ(buffer[64], 0xEE) << name;
    }
}

TEST_F(AppFileHooks, WholeFileHooksUnpackOnlyWhenAsked)
{
    const Bytes data(200, 0x33);
    put("packed.dat", packed(data));
    auto *raw = static_cast<uint8_t *>(APP_loadfile("packed.dat", 0));
    auto *unpacked = static_cast<uint8_t *>(APP_loadpackfile("packed.dat", 0));
    ASSERT_NE(raw, nullptr);
    ASSERT_NE(unpacked, nullptr);
    // The plain loader returns the bytes as stored, so they must not begin with the run of 0x33
    // that was packed.
    EXPECT_NE(std::memcmp(raw, data.data(), 16), 0);
    EXPECT_EQ(std::memcmp(unpacked, data.data(), data.size()), 0);
    // Both loaders return heap blocks that the caller must free.
    MEM_free(raw);
    MEM_free(unpacked);
    EXPECT_EQ(APP_fileexists("packed.dat"), 1);
    // The size reported is that of the packed file on disk, not the 200 bytes it unpacks to.
    EXPECT_EQ(APP_filesize("packed.dat"), (int32_t)packed(data).size());
    EXPECT_EQ(APP_loadfile("missing.dat", 0), nullptr);
    EXPECT_EQ(APP_fileexists("missing.dat"), 0);
}

} // namespace
