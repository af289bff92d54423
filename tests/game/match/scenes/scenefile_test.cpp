/*
 * Builds scene blobs, scene lists and a whole archive in memory with the scene writer and checks
 * how the game reads them back. Bytes from blobOf go either to SCENE_checkBlob, which examines
 * them without filing them, or to CUTSCENE_register, which files them under a scene id and variant
 * for SCENE_slotBlob to find. SCENE_runPreamble then works on a blob from either path. The
 * registry is shared state that points into the caller's bytes, so a blob must stay in place while
 * it is registered.
 */
#include "game/match/scenes/scenefile.h"

#include "engine/file/big.h"
#include "tools/zantdata/scene_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A writer failure is reported but does not stop the test: a fatal assertion can't be used in a
// function that returns a value, so the caller may go on with incomplete bytes.
Bytes blobOf(const SceneBlobSource &s)
{
    Bytes out;
    std::string error;
    EXPECT_TRUE(SCENEW_blob(s, &out, &error)) << error;
    return out;
}

// A blob of the given script with one empty camera stream.
Bytes scriptBlob(const SceneScript &script)
{
    SceneBlobSource s;
    s.keyFrames = 4;
    s.script = script.bytes();
    s.streams = {{}};
    return blobOf(s);
}

// Overwrites two bytes in place, low byte first, so 11 becomes 0B 00. The length stays the same,
// and at + 1 must lie inside b because nothing here checks it.
void put16(Bytes &b, size_t at, uint32_t v)
{
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

// The registry is cleared on both sides of a test because it outlives the test's bytes. entry
// keeps one member's place at a time, so offset_ and size_ must be used before the next lookup.
class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override { SCENE_clearRegistry(); }
    void TearDown() override { SCENE_clearRegistry(); }
    // The authored archive into archive_ and its scene list into records_.
    void readAuthored()
    {
        std::string error;
        // A failed assertion here leaves only this helper, with count_ still 0; the callers' own
        // assertions on the records then stop the test.
        ASSERT_TRUE(SCENEW_archive(&archive_, &error)) << error;
        ASSERT_TRUE(entry("sctable.sti"));
        count_ = SCENE_readTable(archive_.data() + offset_, size_, records_, 16);
    }
    // Finds the archive's member: its place in offset_ and size_.
    bool entry(const char *name)
    {
        return BIG_findentry(archive_.data(), archive_.size(), archive_.size(), name, 0, &offset_, &size_) != 0;
    }
    Bytes archive_;
    uint32_t offset_ = 0, size_ = 0;
    SceneTableRecord records_[16];
    int32_t count_ = 0;
};

TEST_F(SceneFiles, TheAuthoredArchiveServesTheFirstKickOff)
{
    readAuthored();
    ASSERT_EQ(count_, 8);
    SceneTableRecord *records = records_;
    EXPECT_STREQ(records[0].name, "walkout.scn");
    // After the record come scene id, variant and situation, and the refusals below change one of
    // them at a time. 0x01 lacks a single bit of the served 0x81, which is enough to refuse it.
    for (uint32_t situation : {0x81u, 0x42u, 0x110u})
        EXPECT_EQ(SCENE_serves(&records[0], 0, 0, situation), 1) << situation;
    EXPECT_EQ(SCENE_serves(&records[0], 0, 1, 0x81), 0);
    EXPECT_EQ(SCENE_serves(&records[0], 1, 0, 0x81), 0);
    EXPECT_EQ(SCENE_serves(&records[0], 0, 0, 0x01), 0);
    ASSERT_TRUE(entry("walkout.scn"));
    // With -1 the blob is filed under the scene id in its own header, here 0; an explicit id such
    // as 3 takes its place.
    ASSERT_EQ(CUTSCENE_register(-1, archive_.data() + offset_, size_), SCENE_REGISTERED);
    ASSERT_EQ(SCENE_slotCount(0, 0), 1);
    const SceneBlob *blob = SCENE_slotBlob(0, 0, 0);
    EXPECT_EQ(blob->keyFrames, 30);
    EXPECT_EQ(blob->animRecords, 2);
    // The jingle its preparation asks for is one the music build renders.
    EXPECT_EQ(std::string((const char *)blob->data + 32, 8).c_str(), std::string(SCENEW_JINGLES[0]));
    // The preamble: stream 0 in every stadium but 99, captains marked, speed
    // scale on, the end.
    uint8_t marks[SCENE_MARKS];
    // Filled with 1 to show that marking adds bit 0x10 and keeps the rest: actors 0 and 11 go from
    // 0x01 to 0x11, while actor 1 stays at 1.
    std::memset(marks, 1, sizeof marks);
    ScenePreamble p;
    SCENE_runPreamble(blob, 3, marks, &p);
    EXPECT_EQ(p.streamCount, 1);
    EXPECT_EQ(p.streams[0], 0);
    EXPECT_EQ(marks[0], 0x11);
    EXPECT_EQ(marks[11], 0x11);
    EXPECT_EQ(marks[1], 1);
    EXPECT_EQ(p.speedScale, 1);
    EXPECT_EQ(p.ending, 1);
    // Excluded in stadium 99, the one stream stays the choice.
    SCENE_runPreamble(blob, 99, marks, &p);
    EXPECT_EQ(p.streamCount, 1);
    EXPECT_EQ(p.streams[0], 0);
}

// Every card the referee shows finds its scene in every kind of match: the
// card scenes' records, one a scene and variant, each naming a blob that
// registers in that slot.
TEST_F(SceneFiles, TheAuthoredArchiveHasACardSceneForEveryCardVariant)
{
    readAuthored();
    const SceneTableRecord *records = records_;
    int32_t count = count_;
    struct Case {
        uint32_t sceneId;
        int32_t variant;
    } cases[] = {{10, 0}, {11, 0}, {11, 1}, {11, 2}, {12, 0}, {12, 1}, {12, 2}};
    for (const Case &c : cases) {
        for (uint32_t situation : {0x81u, 0x42u, 0x104u, 0x108u, 0x110u}) {
            // Counts the matches instead of stopping at the first, so two records claiming one
            // scene fail just as none does. The assertion on serving also keeps -1 from being used
            // as an index.
            int32_t serving = 0, at = -1;
            for (int32_t i = 0; i < count; i++)
                if (SCENE_serves(&records[i], c.sceneId, c.variant, situation)) {
                    serving++;
                    at = i;
                }
            ASSERT_EQ(serving, 1) << c.sceneId << " " << c.variant << " " << situation;
            ASSERT_TRUE(entry(records[at].name)) << records[at].name;
            // The next situation fills the same slot again; without clearing, its count would grow
            // past 1.
            SCENE_clearRegistry();
            ASSERT_EQ(CUTSCENE_register(-1, archive_.data() + offset_, size_), SCENE_REGISTERED) << records[at].name;
            EXPECT_EQ(SCENE_slotCount(c.sceneId, c.variant), 1) << records[at].name;
        }
    }
    // No variant the match never asks for: scene 10 has only variant 0.
    for (int32_t i = 0; i < count; i++)
        EXPECT_EQ(SCENE_serves(&records[i], 10, 1, 0x81), 0) << records[i].name;
}

TEST_F(SceneFiles, PreambleStreamRules)
{
    SceneBlobSource s;
    s.streams = {{}, {}, {}};
    // Stream 0 only in stadiums 4 and 7, stream 2 excluded, a mark past the
    // 32 actors, then the end and a speed-scale command that is not run.
    s.preambleCount = 5;
    // Five commands: {1, 0, 2, 4, 7} allows stream 0 in two stadiums, 4 and 7; {1, 2, -2} allows
    // stream 2 in none; {2, 2, 40, 3} marks two actors, 40 and 3; {4} is the end; {3, 1} is the
    // speed scale. Stream 1 is not named, so it stays allowed everywhere.
    s.preamble = {1, 0, 2, 4, 7, 1, 2, (uint8_t)-2, 2, 2, 40, 3, 4, 3, 1};
    Bytes b = blobOf(s);
    SceneBlob blob;
    ASSERT_EQ(SCENE_checkBlob(b.data(), b.size(), &blob), 0);
    struct Case {
        int32_t stadium;
        std::vector<uint16_t> streams;
    } cases[] = {{4, {0, 1}}, {7, {0, 1}}, {5, {1}}};
    for (const Case &c : cases) {
        uint8_t marks[SCENE_MARKS] = {};
        ScenePreamble p;
        SCENE_runPreamble(&blob, c.stadium, marks, &p);
        ASSERT_EQ(p.streamCount, (int32_t)c.streams.size()) << c.stadium;
        for (size_t i = 0; i < c.streams.size(); i++)
            EXPECT_EQ(p.streams[i], c.streams[i]);
        // 3 follows 40 in the list, so this mark also proves that an actor out of range is passed
        // over without ending the list.
        EXPECT_EQ(marks[3], 0x10);
        EXPECT_EQ(p.ending, 1);
        EXPECT_EQ(p.speedScale, -1);
    }
    // Nothing allowed: stream 1 of several, stream 0 of one, none of none.
    struct Fallback {
        size_t streams;
        int32_t count, first;
    } fallbacks[] = {{3, 1, 1}, {1, 1, 0}, {0, 0, -1}};
    // The same three commands shut out streams 0 to 2 whatever the blob holds. With one stream or
    // none they name streams that do not exist, and the check still passes.
    for (const Fallback &f : fallbacks) {
        SceneBlobSource n;
        n.streams.resize(f.streams);
        n.preambleCount = 3;
        n.preamble = {1, 0, (uint8_t)-2, 1, 1, (uint8_t)-2, 1, 2, (uint8_t)-2};
        Bytes nb = blobOf(n);
        ASSERT_EQ(SCENE_checkBlob(nb.data(), nb.size(), &blob), 0);
        uint8_t marks[SCENE_MARKS] = {};
        ScenePreamble p;
        SCENE_runPreamble(&blob, 0, marks, &p);
        EXPECT_EQ(p.streamCount, f.count) << f.streams;
        if (f.count) {
            EXPECT_EQ(p.streams[0], f.first);
        }
    }
}

TEST_F(SceneFiles, DamagedBlobsAreRefused)
{
    Bytes good = blobOf(SCENEW_walkout());
    // The untouched blob has to pass first, so that a refusal below can only come from the edit.
    ASSERT_EQ(SCENE_checkBlob(good.data(), good.size(), nullptr), 0);
    struct Edit {
        const char *what;
        size_t at;
        uint32_t value;
        int32_t code;
    } edits[] = {
        {"version 130", 12, 130, SCENE_EVERSION},
        {"script past the entry", 28, 0xFFFF, SCENE_EDAMAGED},
        {"animation records past the entry", 24, 0xFFFF, SCENE_EDAMAGED},
        {"too many streams", 26, 0xFFFF, SCENE_EDAMAGED},
        {"track count past the entry", 16, 0xFFFF, SCENE_EDAMAGED},
        {"variant past the slots", 2, 11, SCENE_EDAMAGED},
        {"scene id past the slots", 0, 20, SCENE_EDAMAGED},
    };
    for (const Edit &e : edits) {
        Bytes bad = good;
        // The version is patched as a single byte; put16 would overwrite byte 13 as well.
        if (e.at == 12)
            bad[12] = (uint8_t)e.value;
        else
            put16(bad, e.at, e.value);
        EXPECT_EQ(CUTSCENE_register(-1, bad.data(), bad.size()), e.code) << e.what;
    }
    // Next come wrong lengths and arguments: a short piece, a blob without its last byte, a null
    // pointer with its own code, and id 20, refused as an argument just as it is in the header.
    EXPECT_EQ(CUTSCENE_register(-1, good.data(), 63), SCENE_EDAMAGED);
    EXPECT_EQ(CUTSCENE_register(-1, good.data(), good.size() - 1), SCENE_EDAMAGED);
    EXPECT_EQ(CUTSCENE_register(-1, nullptr, 0), SCENE_ENULL);
    EXPECT_EQ(CUTSCENE_register(20, good.data(), good.size()), SCENE_EDAMAGED);

    // Scripts whose commands leave their script.
    SceneScript cut, many, block, words;
    // cut ends inside the arguments of command 300. many puts 256 commands under one key frame,
    // though 202 itself takes no argument.
    cut.key(0);
    cut.op(300);
    cut.i16(0);
    many.key(0);
    for (int i = 0; i < 256; i++)
        many.op(202);
    // Command 206 has six aligned words, the fifth giving how many more follow. That count comes
    // from the data, so it must be held against the script's end.
    block.key(0);
    block.op(206);
    block.align4();
    for (int i = 0; i < 6; i++)
        block.u32(i == 4 ? 100 : 0); // 100 words follow, none are there
    // Command 116 takes five aligned words, as the accepted script in the next test shows; here it
    // has one.
    words.key(0);
    words.actor(116, 0, 0);
    words.align4();
    words.u32(0);
    for (const SceneScript *s : {&cut, &many, &block}) {
        Bytes b = scriptBlob(*s);
        EXPECT_EQ(SCENE_checkBlob(b.data(), b.size(), nullptr), SCENE_EDAMAGED);
    }
    Bytes w = scriptBlob(words);
    EXPECT_EQ(SCENE_checkBlob(w.data(), w.size(), nullptr), SCENE_EDAMAGED);

    // A camera stream command past its sub-block.
    SceneScript stream(2);
    // Command 400 takes four 16-bit arguments, a time and a point, and only one is written. This
    // blob's script is empty, so the refusal comes from the stream.
    stream.key(0);
    stream.op(400);
    stream.u16(10);
    SceneBlobSource cutStream;
    cutStream.streams = {stream.bytes()};
    Bytes c = blobOf(cutStream);
    EXPECT_EQ(SCENE_checkBlob(c.data(), c.size(), nullptr), SCENE_EDAMAGED);
}

TEST_F(SceneFiles, AlignedCommandsAndUnknownOpcodesReadAsTheyPlay)
{
    SceneScript s;
    s.key(0);
    s.actor(115, 0, 1);
    // The padding depends on where the command falls, so the reader must align at the same places
    // as the writer or it takes padding for data.
    s.align4();
    s.u32(1);
    s.actor(116, 0, 2);
    s.align4();
    for (uint32_t v : {0x8000000u, 0u, 0u, 0u, 0u})
        s.u32(v);
    // The fifth word is 2, so 7 and 8 still belong to this command and 999 is the next opcode.
    s.op(206);
    s.align4();
    for (int i = 0; i < 6; i++)
        s.u32(i == 4 ? 2 : 0);
    s.u32(7);
    s.u32(8);
    s.op(999); // ends the entry: what follows is never read
    Bytes b = scriptBlob(s);
    EXPECT_EQ(SCENE_checkBlob(b.data(), b.size(), nullptr), 0);
}

TEST_F(SceneFiles, RegistrySlotsHoldEightyAndCloseTheirGaps)
{
    // Equal content at different addresses: blobs are told apart by address, so blobs[5] is
    // unknown once removed although its equals are still filed.
    std::vector<Bytes> blobs(SCENE_SLOTBLOBS + 1, blobOf(SCENEW_walkout()));
    for (int32_t i = 0; i < SCENE_SLOTBLOBS; i++)
        ASSERT_EQ(CUTSCENE_register(3, blobs[(size_t)i].data(), blobs[(size_t)i].size()), SCENE_REGISTERED);
    EXPECT_EQ(CUTSCENE_register(3, blobs.back().data(), blobs.back().size()), SCENE_EFULL);
    EXPECT_EQ(SCENE_slotCount(3, 0), SCENE_SLOTBLOBS);
    EXPECT_EQ(CUTSCENE_unregister(3, blobs[5].data()), 1);
    // Later blobs move down one place, so an index kept from before a removal then names another
    // blob.
    EXPECT_EQ(SCENE_slotBlob(3, 0, 5)->data, blobs[6].data());
    EXPECT_EQ(CUTSCENE_unregister(3, blobs[5].data()), -1);
    EXPECT_EQ(CUTSCENE_unregister(-1, blobs[6].data()), -1); // registered under id 3
    EXPECT_EQ(CUTSCENE_unregister(3, nullptr), SCENE_ENULL);
    EXPECT_EQ(SCENE_slotCount(3, 0), SCENE_SLOTBLOBS - 1);
}

TEST_F(SceneFiles, SceneListsAreCheckedAndCut)
{
    std::vector<SceneTableSource> rows(SCENE_MAXNAMES + 5, {0, 1, 1, 0x1FF, "x.scn"});
    Bytes table = SCENEW_table(rows);
    std::vector<SceneTableRecord> out(SCENE_MAXNAMES);
    // The five rows that do not fit are dropped, and the capacity is returned rather than an
    // error.
    EXPECT_EQ(SCENE_readTable(table.data(), table.size(), out.data(), SCENE_MAXNAMES), SCENE_MAXNAMES);
    // One missing byte is refused even though out has no room for the last rows: the size is
    // checked against the table's whole count.
    EXPECT_EQ(SCENE_readTable(table.data(), table.size() - 1, out.data(), SCENE_MAXNAMES), -1);
    Bytes negative = table;
    // Sets the sign bit of the little-endian count that opens the table. The three bytes tried
    // afterwards are too few to hold that count.
    negative[3] = 0x80;
    EXPECT_EQ(SCENE_readTable(negative.data(), negative.size(), out.data(), SCENE_MAXNAMES), -1);
    EXPECT_EQ(SCENE_readTable(table.data(), 3, out.data(), SCENE_MAXNAMES), -1);
}

} // namespace
