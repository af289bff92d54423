// Highlight files: a saved file's layout and round trip, and the checks that
// keep a damaged file or a peer's hostile size from reaching the playback, on
// the host and on the scripted other machine.
#include "game/present/hilite.h"
#include "game/present/replay.h"
#include "game/present/replay/replayint.h"

#include "engine/mem/heap.h"
#include "engine/util/crc.h"
#include "tests/support/netpeer.h"
#include "game/fe/res/feres.h"
#include "game/match/event.h"
#include "game/match/replay.h"
#include "game/present/scene/scene.h"
#include "tests/game/app/install_fixture.h"
#include "tests/game/present/replay/moving_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Runs over an installed game folder, with a replay buffer fed by synthetic frames. The tests
// share one highlight buffer pointer held by the match code, and a non-null pointer is how they
// tell an accepted load from a refused one, so it has to be null before a load is judged.
class Hilite : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        installed();
        FERES_setPath(FERES_USERPATH, "user\\");
        EVENT_reset();
        // The counter is a static that outlives a test. Setting it back to zero makes the first
        // captured tick 1 again, which the tick check after playback relies on.
        replaytest::capturedFrames() = 0;
        REPLAY_setCaptureSource(replaytest::movingFrames);
        REPLAY_create(REPLAY_MATCHBYTES);
        MATCH_setHighlightBuffer(nullptr);
    }
    void TearDown() override
    {
        MATCH_setHighlightBuffer(nullptr);
        // Stopped here as well as in the tests, because a failed ASSERT returns early and would
        // leave the scripted peer running for the next test.
        NETPEER_stop();
        REPLAY_destroy();
        REPLAY_setCaptureSource(nullptr);
        InstallTest::TearDown();
    }
    // 48 bytes: the values 1 to 44, so that a shifted or missing byte shows in a comparison, then
    // the tag word over the last four.
    static Bytes header()
    {
        Bytes h(48, 0);
        for (int i = 0; i < 44; i++)
            h[(size_t)i] = (uint8_t)(i + 1);
        REPLAY_wr32(h.data() + HILITE_TAG, (int32_t)HILITE_TITLETAG);
        return h;
    }
    // Builds the name separately from HILITE_makeFileName, which save() uses, so the two must
    // agree: slot 4 is hilite04.sav in the home folder.
    std::string path(int32_t slot)
    {
        char name[64];
        std::snprintf(name, sizeof name, "hilite%02d.sav", slot);
        return folder.file("home") + "/" + name;
    }
    // A file that can't be opened reads as empty, which is how a test sees that nothing was
    // written.
    Bytes read(int32_t slot)
    {
        std::ifstream in(path(slot), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void write(int32_t slot, const Bytes &b)
    {
        std::ofstream out(path(slot), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(b.data()), (std::streamsize)b.size());
    }
    int32_t save(int32_t slot)
    {
        char name[512];
        HILITE_makeFileName(name, slot);
        return HILITE_save(header().data(), name);
    }
    // Recomputes the CRC after a deliberate change to the body, so that a load gets past the CRC
    // and meets the checks on the content. The bytes must still hold a whole body, as the sum runs
    // over HILITE_bodySize() bytes.
    static void reseal(Bytes &b)
    {
        REPLAY_wr32(b.data() + HILITE_CRC, (int32_t)(CRC_calc16(b.data() + HILITE_BODY, HILITE_bodySize()) & 0xFFFF));
    }
};

TEST_F(Hilite, ASavedFileHoldsTheBlockAndTheSceneBehindItsCrc)
{
    EXPECT_EQ(-2, save(4)); // nothing recorded: nothing written
    EXPECT_TRUE(read(4).empty());
    for (int i = 0; i < 40; i++)
        REPLAY_record();
    ASSERT_EQ(1, save(4));
    Bytes file = read(4);
    // 48 bytes of header, 4 of CRC, 389153 of replay block and 8148 of scene make 397353.
    ASSERT_EQ(397353u, file.size());
    ASSERT_EQ(HILITE_fileSize(), (int32_t)file.size());
    EXPECT_EQ(0, std::memcmp(file.data(), header().data(), 48));
    // Words are stored low byte first, so the last byte of the header is the tag's high byte.
    EXPECT_EQ('Z', file[47]);
    EXPECT_EQ(CRC_calc16(file.data() + 52, 389153 + 8148) & 0xFFFF, (uint32_t)REPLAY_rd32(file.data() + 48));
    Bytes block(REPLAY_MATCHBYTES, 0);
    // No frame was recorded since the save, so the same 40 frames give the same block. The zero
    // fill matters, since the comparison also covers the bytes behind the last record.
    REPLAY_copyHighlight(40, block.data(), REPLAY_MATCHBYTES);
    EXPECT_EQ(0, std::memcmp(block.data(), file.data() + 52, block.size()));
    for (size_t i = 52 + REPLAY_MATCHBYTES + 8148; i < file.size(); i++)
        ASSERT_EQ(0, file[i]) << i;

    ASSERT_EQ(1, HILITE_load(4));
    auto *body = static_cast<const uint8_t *>(MATCH_getHighlightBuffer());
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(0, std::memcmp(body, file.data() + 52, (size_t)HILITE_bodySize()));
    ASSERT_EQ(40, REPLAY_start(const_cast<uint8_t *>(body), -1));
    REPLAY_rewind(38 << 16);
    // Ticks 1 to 40 sit at positions 0 to 39. Playback starts on the newest, 39, and 38 whole
    // frames back is position 1, tick 2.
    EXPECT_EQ(2, REPLAY_rd32(REPLAY_getCurrent() + REPLAY_TICK));
}

TEST_F(Hilite, ADamagedFileIsRefusedAndChangesNothing)
{
    for (int i = 0; i < 20; i++)
        REPLAY_record();
    ASSERT_EQ(1, save(1));
    const Bytes good = read(1);
    struct Case {
        const char *what;
        void (*damage)(Bytes &);
        int32_t result;
    };
    // A bad or absent tag gives -1, and damage found behind a good tag gives -2. The cases without
    // reseal() leave the stored CRC stale, while the last two renew it so that only the block's
    // own contents are wrong.
    const Case cases[] = {
        {"wrong tag", [](Bytes &b) { b[44] ^= 1; }, -1},
        {"changed body byte", [](Bytes &b) { b[52 + 3000] ^= 0x10; }, -2},
        {"changed scene byte", [](Bytes &b) { b[52 + REPLAY_MATCHBYTES + 17] ^= 1; }, -2},
        {"short file", [](Bytes &b) { b.resize(b.size() - 1); }, -2},
        {"empty file", [](Bytes &b) { b.clear(); }, -1},
        {"count past the index",
         [](Bytes &b) {
             REPLAY_wr32(b.data() + 52, 1690);
             reseal(b);
         },
         -2},
        {"record length past the area",
         [](Bytes &b) {
             // The high byte of the first record's length, which now claims at least 0x0700, or
             // 1792, bytes.
             b[52 + REPLAY_BLOCKHEAD] = 0x07;
             reseal(b);
         },
         -2},
    };
    for (const Case &c : cases) {
        Bytes bad = good;
        c.damage(bad);
        write(2, bad);
        EXPECT_EQ(c.result, HILITE_load(2)) << c.what;
        // Nothing has been loaded in this test, so the pointer is still the null from SetUp unless
        // a refused load set it.
        EXPECT_EQ(nullptr, MATCH_getHighlightBuffer()) << c.what;
    }
    EXPECT_EQ(-1, HILITE_load(9)); // no such file
}

TEST_F(Hilite, TheHostSendsTheFileAndTheOtherMachineChecksIt)
{
    for (int i = 0; i < 20; i++)
        REPLAY_record();
    ASSERT_EQ(1, save(3));
    const Bytes good = read(3);

    // A first argument of 1 makes this machine the host; 0 below makes it the receiver.
    NETPEER_start(1, 1);
    ASSERT_EQ(1, HILITE_load(3));
    // The size goes first as a 4-byte word, then the whole file with its header and CRC.
    ASSERT_EQ(2, NETPEER_sentCount());
    int32_t length = 0;
    const uint8_t *size = NETPEER_sent(0, &length);
    ASSERT_EQ(4, length);
    EXPECT_EQ((int32_t)good.size(), REPLAY_rd32(size));
    const uint8_t *sent = NETPEER_sent(1, &length);
    ASSERT_EQ((int32_t)good.size(), length);
    EXPECT_EQ(0, std::memcmp(sent, good.data(), good.size()));
    NETPEER_stop();
    // Drops the host's own load, or the first refused case below could not be told from an
    // accepted one.
    MATCH_setHighlightBuffer(nullptr);

    struct Case {
        const char *what;
        // The size announced to the receiver; 0 stands for the file's real length.
        int32_t size;
        void (*damage)(Bytes &);
        int32_t result;
    };
    const Case cases[] = {
        {"whole file", 0, [](Bytes &) {}, 1},
        {"wrong tag", 0, [](Bytes &b) { b[45] ^= 1; }, -1},
        {"changed body byte", 0, [](Bytes &b) { b[60] ^= 1; }, -2},
        {"hostile size", 0x7FFFFFF0, [](Bytes &) {}, -2},
        {"short size", 1000, [](Bytes &) {}, -2},
        {"negative size", -5, [](Bytes &) {}, -2},
    };
    for (const Case &c : cases) {
        NETPEER_start(0, 1);
        Bytes file = good;
        c.damage(file);
        uint8_t word[4];
        REPLAY_wr32(word, c.size ? c.size : (int32_t)file.size());
        NETPEER_queue(word, 4);
        // The whole file is queued even when the announced size is false, so a refusal comes from
        // the size and not from missing data.
        NETPEER_queue(file.data(), (int32_t)file.size());
        // No file was saved in slot 0, so a result of 1 can only come from the queued transfer.
        EXPECT_EQ(c.result, HILITE_load(0)) << c.what;
        EXPECT_EQ(c.result == 1, MATCH_getHighlightBuffer() != nullptr) << c.what;
        EXPECT_EQ(0, NETPEER_sentCount()) << c.what;
        MATCH_setHighlightBuffer(nullptr);
        NETPEER_stop();
    }
}

// Both machines run the load together: the barriers fall between the same
// transfers on both, whether the file goes across, the host has none, or
// the other machine refuses what it is sent, so neither waits for ever.
TEST_F(Hilite, BothMachinesPassTheirBarriersBetweenTheSameTransfers)
{
    for (int i = 0; i < 20; i++)
        REPLAY_record();
    ASSERT_EQ(1, save(3));
    // In the step strings S is a send, R a receive and B a barrier. Both sides must show two
    // barriers in every case: a receiver that refuses the size skips the second receive but still
    // passes the second barrier, as in RBB against SBSB.
    struct Case {
        const char *what;
        int32_t slot;
        int32_t forgedSize; // 0: the size the host sent
        int32_t hostResult, peerResult;
        const char *host, *peer;
    } cases[] = {
        {"the file goes across", 3, 0, 1, 1, "SBSB", "RBRB"},
        {"the host has no such file", 9, 0, -1, -2, "SBB", "RBB"},
        {"the other machine refuses the size", 3, 1000, 1, -2, "SBSB", "RBB"},
    };
    for (const Case &c : cases) {
        NETPEER_start(1, 1);
        EXPECT_EQ(c.hostResult, HILITE_load(c.slot)) << c.what;
        EXPECT_STREQ(c.host, NETPEER_steps()) << c.what;
        // The two machines run one after the other here, so the host's messages are copied before
        // its session stops and then queued for the receiver.
        std::vector<Bytes> sent;
        for (int32_t i = 0; i < NETPEER_sentCount(); i++) {
            int32_t length = 0;
            const uint8_t *bytes = NETPEER_sent(i, &length);
            sent.emplace_back(bytes, bytes + length);
        }
        // Only the size word is replaced; the file message behind it stays whole.
        if (c.forgedSize && !sent.empty())
            REPLAY_wr32(sent[0].data(), c.forgedSize);
        MATCH_setHighlightBuffer(nullptr);
        NETPEER_stop();
        NETPEER_start(0, 1);
        for (const Bytes &b : sent)
            NETPEER_queue(b.data(), (int32_t)b.size());
        EXPECT_EQ(c.peerResult, HILITE_load(0)) << c.what;
        EXPECT_STREQ(c.peer, NETPEER_steps()) << c.what;
        MATCH_setHighlightBuffer(nullptr);
        NETPEER_stop();
    }
}

} // namespace
