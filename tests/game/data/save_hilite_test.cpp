// The highlight slot list: the rows read from the slots' files on the host,
// the host's list taken whole by the other machine of a network game, and
// the rows kept in step with the saves.
#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"

#include "engine/mem/byteorder.h"
#include "tests/support/netpeer.h"
#include "game/fe/res/feres.h"
#include "game/present/hilite.h"
#include "tests/game/data/save_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Each test starts with the user path set and an existing home folder, so slot files can be
// written before the list is built from them.
class SaveHilite : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        FERES_setPath(FERES_USERPATH, "user\\");
        std::filesystem::create_directories(folder.file("home"));
    }

    void TearDown() override
    {
        // The list is released here, so a test may end with it still built and a network session
        // still open.
        SAVE_freeReplayList();
        NETPEER_stop();
        FERES_shutdown();
        SaveTest::TearDown();
    }

    // Fills all 48 bytes first and then lays the tag over them, so the tag survives any fill. A
    // different fill for each slot lets a comparison tell the rows apart.
    static Bytes header(uint32_t tag, uint8_t fill)
    {
        Bytes h(48, fill);
        MEM_putle(h.data() + HILITE_TAG, tag, 4);
        return h;
    }

    void writeSlot(int32_t slot, const Bytes &bytes)
    {
        char name[32];
        // Two digits with a leading zero: slot 4 is home/hilite04.sav.
        std::snprintf(name, sizeof name, "home/hilite%02d.sav", (int)slot);
        folder.write(name, bytes);
    }

    // Each slot's answer and header, as the screens fetch them.
    std::vector<Bytes> rows()
    {
        std::vector<Bytes> all;
        for (int32_t slot = 0; slot < SAVE_HILITE_SLOTS; slot++) {
            Bytes h(48, 0xEE);
            int32_t result = SAVE_getReplayEntry(slot, h.data());
            // The answer's low byte goes behind the header as a 49th byte, so comparing two row
            // lists compares the answers as well. SAVE_MISSING, -7, becomes 0xF9.
            h.push_back((uint8_t)result);
            all.push_back(h);
        }
        return all;
    }
};

TEST_F(SaveHilite, NoFilesGiveThirtyEmptyRows)
{
    SAVE_buildReplayList();
    uint8_t h[48];
    for (int32_t slot = 0; slot < SAVE_HILITE_SLOTS; slot++)
        EXPECT_EQ(SAVE_getReplayEntry(slot, h), SAVE_MISSING) << slot;
    // Slots run from 0 to 29; the nearest index on either side answers like an empty row.
    EXPECT_EQ(SAVE_getReplayEntry(30, h), SAVE_MISSING);
    EXPECT_EQ(SAVE_getReplayEntry(-1, h), SAVE_MISSING);
}

TEST_F(SaveHilite, OnlyAWholeHeaderWithTheTagMakesARowFull)
{
    struct Case {
        int32_t slot;
        Bytes file;
        int32_t result;
    };
    const Bytes whole = header(HILITE_TITLETAG, 1);
    Bytes longer = header(HILITE_TITLETAG, 3);
    longer.resize(4000, 9);
    // Slot 1 has another tag, slot 2 has 40 of the 48 header bytes and slot 3 has none. Slot 29,
    // the last, holds 4000 bytes, of which the row takes the first 48.
    const Case cases[] = {
        {0, header(HILITE_TITLETAG, 1), 1},
        {1, header(0x5A414E55, 1), SAVE_MISSING},
        {2, Bytes(whole.begin(), whole.begin() + 40), SAVE_MISSING},
        {3, Bytes{}, SAVE_MISSING},
        {29, longer, 1},
    };
    for (const Case &c : cases)
        writeSlot(c.slot, c.file);
    SAVE_buildReplayList();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        uint8_t h[48] = {};
        EXPECT_EQ(SAVE_getReplayEntry(c.slot, h), c.result);
        if (c.result == 1) {
            EXPECT_EQ(Bytes(h, h + 48), Bytes(c.file.begin(), c.file.begin() + 48));
        }
    }
}

// The host sends its whole list; the other machine shows exactly that list,
// whatever files it has itself.
TEST_F(SaveHilite, TheClientsListIsTheHostsByteForByte)
{
    writeSlot(4, header(HILITE_TITLETAG, 4));
    writeSlot(11, header(HILITE_TITLETAG, 11));
    // One process plays both machines in turn: the host here, then the client after this session
    // has been stopped.
    NETPEER_start(1, 1);
    SAVE_buildReplayList();
    std::vector<Bytes> host = rows();
    // The rows have been fetched by now, so a count of 1 also shows that fetching them sends
    // nothing.
    ASSERT_EQ(NETPEER_sentCount(), 1);
    int32_t length = 0;
    const uint8_t *sent = NETPEER_sent(0, &length);
    ASSERT_EQ(length, SAVE_HILITE_LIST);
    // Copied out, as the message is needed again after the host's session has ended.
    Bytes list(sent, sent + length);
    SAVE_freeReplayList();
    NETPEER_stop();

    // Read from these files, slot 4 would be empty and slot 7 full; the host's list has slots 4
    // and 11 full.
    writeSlot(4, header(0, 0));
    writeSlot(7, header(HILITE_TITLETAG, 7)); // the client's own files do not count
    NETPEER_start(0, 1);
    NETPEER_queue(list.data(), (int32_t)list.size());
    SAVE_buildReplayList();
    EXPECT_EQ(rows(), host);
    EXPECT_EQ(NETPEER_take(nullptr, 0), 0) << "the whole list was taken";
}

TEST_F(SaveHilite, AClientRefusesAListOfAnotherSize)
{
    NETPEER_start(0, 1);
    // One byte less than a whole list is enough for the client to keep nothing of it.
    Bytes shortList(SAVE_HILITE_LIST - 1, 0);
    NETPEER_queue(shortList.data(), (int32_t)shortList.size());
    SAVE_buildReplayList();
    uint8_t h[48];
    for (int32_t slot = 0; slot < SAVE_HILITE_SLOTS; slot++)
        EXPECT_EQ(SAVE_getReplayEntry(slot, h), SAVE_MISSING);
}

TEST_F(SaveHilite, ASaveKeepsTheRowInStepByItsOutcome)
{
    SAVE_buildReplayList();
    Bytes named = header(0, 0);
    for (int i = 0; i < 32; i++)
        named[(size_t)i] = (uint8_t)('a' + i % 26);
    struct Case {
        int32_t outcome; // what the host answers
        bool full;
    };
    // The two refusals come first, while row 6 is still empty, so a full row can come only from
    // the answer 1.
    const Case cases[] = {{-1, false}, {-2, false}, {1, true}};
    NETPEER_start(0, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outcome);
        uint8_t word[4];
        // The host's answer travels as a 4-byte little-endian word; -1 is sent as four 0xFF bytes.
        MEM_putle(word, (uint32_t)c.outcome, 4);
        NETPEER_queue(word, 4);
        Bytes h = named;
        EXPECT_EQ(SAVE_saveHighlight(6, h.data()), c.outcome);
        uint8_t out[48];
        EXPECT_EQ(SAVE_getReplayEntry(6, out) == 1, c.full);
        if (c.full) {
            EXPECT_EQ(Bytes(out, out + 32), Bytes(named.begin(), named.begin() + 32)) << "the caller's name stays";
        }
    }
}

TEST_F(SaveHilite, AHostWithoutAReplayWritesNothing)
{
    SAVE_buildReplayList();
    Bytes h = header(0, 0);
    // There is no session and no replay here, so the answer is -2 although slot and header are
    // usable. The tag was 0 before the call, so the one found afterwards was put there by it.
    EXPECT_EQ(SAVE_saveHighlight(2, h.data()), -2);
    EXPECT_EQ(MEM_getle(h.data() + HILITE_TAG, 4), HILITE_TITLETAG) << "the host still stamps the header";
    uint8_t out[48];
    EXPECT_EQ(SAVE_getReplayEntry(2, out), SAVE_MISSING);
    EXPECT_TRUE(folder.read("home/hilite02.sav").empty());
}

TEST_F(SaveHilite, NothingWhileTheSaveSystemIsNotReady)
{
    SAVE_shutdown();
    uint8_t h[48] = {};
    EXPECT_EQ(SAVE_getReplayEntry(0, h), SAVE_NOTHING);
    EXPECT_EQ(SAVE_saveHighlight(0, h), SAVE_NOTHING);
    // Brings the save system back up before the teardown runs.
    SAVE_initFrontEnd();
}

} // namespace
