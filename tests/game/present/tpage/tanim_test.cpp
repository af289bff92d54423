// Texture animation: blocks read into their native form (and damaged ones
// refused), tracks stepped forward, backward and back and forth, the active
// list's limits, and targets rebound on instances in view only.
#include "game/present/tpage/tanim.h"

#include "engine/mem/heap.h"
#include "game/present/r3d/r3dcore.h"
#include "game/present/tpage/tpage.h"
#include "tests/game/present/r3d/r3dframe.h"
#include "tests/support/heap_zero.h"
#include "tests/support/printcapture.h"
#include "tools/zantdata/txb_writer.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Animation text is built into block bytes, relocated into native tables, and stepped by updates
// whose effect is read from the tracks and targets. This page must be loaded before a block is
// relocated, because key names are turned into slot numbers then: k0 to k3 become 0 to 3, side by
// side at offsets 0, 16, 32 and 48. Track positions count in 256ths of a key, so a position
// shifted right by 8 is the key it stands on. A second fixture adds render instances to follow a
// changed target into the bound textures.
const char *const SLOTS = "TPAGE\n{\nNAME=eyes\nWIDTH=64\nHEIGHT=16\nTYPE=RGB_565\n"
                          "TSLOT\n{\nNAME=k0\nWIDTH=16\nHEIGHT=16\nUOFFSET=0\n}\n"
                          "TSLOT\n{\nNAME=k1\nWIDTH=16\nHEIGHT=16\nUOFFSET=16\n}\n"
                          "TSLOT\n{\nNAME=k2\nWIDTH=16\nHEIGHT=16\nUOFFSET=32\n}\n"
                          "TSLOT\n{\nNAME=k3\nWIDTH=16\nHEIGHT=16\nUOFFSET=48\n}\n}\n}\n";

// Uses EXPECT because ASSERT can't be used in a function that returns a value; a failed build is
// reported and hands back whatever bytes there are.
std::vector<uint8_t> block(const std::string &text)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(TXBW_build(text, &bytes, &error)) << error;
    return bytes;
}

// Puts the given options on the track line and four keys at times 0 to 3 after it. The text ends
// in a newline, so a test can append further keys.
std::string fourkeys(const std::string &track)
{
    return "animation a\ntrack eyes " + track + "\nkey k0 0\nkey k1 1\nkey k2 2\nkey k3 3\n";
}

// Reads a little-endian word. Each byte is widened before its shift, so a high byte of 0x80 or
// more doesn't overflow a signed int. The caller keeps at + 3 inside the bytes.
uint32_t word(const std::vector<uint8_t> &b, uint32_t at)
{
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// The inverse of word: 0x20000000 is stored as 00 00 00 20.
void putword(std::vector<uint8_t> *b, uint32_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        (*b)[at + i] = (uint8_t)(value >> (8 * i));
}

// Loads the slot page before any test relocates a block, and frees the blocks before the pages and
// the heap go. Printed lines are captured so that tests can check what a refusal reports.
class Tanim : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        ASSERT_EQ(TPAGE_init(1, 4), 1);
        ASSERT_EQ(TPAGE_load(SLOTS, (uint32_t)std::strlen(SLOTS), 0), 1);
        startprintcapture(PRINT_3D);
    }
    void TearDown() override
    {
        for (TanimBlock *b : blocks_)
            TANIM_free(b);
        TPAGE_shutdown();
        PRINT_shutdown();
        HeapZeroTest::TearDown();
    }
    // Keeps each block for TearDown, so tests don't free them. A refusal gives null and isn't
    // kept.
    TanimBlock *relocate(const std::vector<uint8_t> &bytes)
    {
        TanimBlock *b = TANIM_relocate(bytes.data(), (uint32_t)bytes.size());
        if (b)
            blocks_.push_back(b);
        return b;
    }
    std::vector<TanimBlock *> blocks_;
};

TEST_F(Tanim, ABlockIsReadIntoItsNativeFormAndItsBytesStay)
{
    // k9 is in no loaded page, so the fifth key shows how an unknown name is stored.
    std::vector<uint8_t> bytes = block(fourkeys("start=3 repeats=2 speed=128 bounce") + "key k9 4\n");
    std::vector<uint8_t> copy = bytes;
    TanimBlock *b = relocate(bytes);
    ASSERT_NE(b, nullptr);
    // Relocation must build its own tables and leave the input bytes as they were.
    EXPECT_EQ(bytes, copy);
    ASSERT_EQ(b->targets.size(), 1u);
    EXPECT_STREQ(b->targets[0].name, "eyes");
    ASSERT_EQ(b->keys.size(), 5u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(b->keys[i].slot, i) << "key names became slot numbers";
        EXPECT_EQ(b->keys[i].value, (float)i);
    }
    EXPECT_EQ(b->keys[4].slot, -1) << "a name no page holds";
    ASSERT_EQ(b->tracks.size(), 1u);
    EXPECT_EQ(b->tracks[0].keyCount, 5);
    EXPECT_EQ(b->tracks[0].startTime, 3);
    EXPECT_EQ(b->tracks[0].flags, TANIM_BOUNCE);
    TanimAnimation *a = TANIM_find(b, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->trackCount, 1);
    // Names are matched by case.
    EXPECT_EQ(TANIM_find(b, "A"), nullptr);
    // With no animation there is nothing left to play, so the update reports that it is done.
    EXPECT_EQ(TANIM_update(nullptr, 5), 1);
}

TEST_F(Tanim, DamagedBlocksAreRefused)
{
    const std::vector<uint8_t> good = block(fourkeys("speed=128"));
    // The header words at 16, 24, 32 and 40 hold the tables' offsets, used below to aim at single
    // records.
    const uint32_t targets = word(good, 16), keys = word(good, 24), tracks = word(good, 32),
                   animations = word(good, 40);
    // Some values test the arithmetic as well as the bounds. Keys take 8 bytes, so 0x20000000 of
    // them come to exactly 2^32, which wraps to 0 in 32 bits; a track offset of 0xFFFFFFF0 wraps
    // once a size is added. keys + 4 * 8 points just past the fourth and last key.
    struct Case {
        const char *what;
        uint32_t at, value; // a word changed, or the size cut to value when at is 0
    } cases[] = {
        {"shorter than its header", 0, 40},
        {"cut inside its name table", 0, (uint32_t)good.size() - 1},
        {"a target table past the end", 12, 1000},
        {"a key table past the end", 20, 0x20000000},
        {"a track table past the end", 32, 0xFFFFFFF0},
        {"an animation table past the end", 36, 2},
        {"a name table past the end", 48, 0xFFFFFFFF},
        {"a key naming past the name table", keys, 4},
        {"a track's target off a record", tracks, targets + 2},
        {"a track's keys off the key table", tracks + 4, keys + 4 * 8},
        {"a track of no keys", tracks + 8, 0},
        {"an animation's tracks past the table", animations + 16, 2},
        {"an animation's tracks off a record", animations + 20, tracks + 1},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        // A track's key count is the low half of its word, so that case keeps the upper 16 bits
        // and changes the count alone. An offset of 0 stands for a cut, so the block's first word
        // can't be a case here.
        if (c.at)
            putword(&bad, c.at, c.at == tracks + 8 ? (word(bad, c.at) & 0xFFFF0000u) | c.value : c.value);
        else
            bad.resize(c.value);
        // Cleared for each case, so that the line looked for comes from this refusal and not an
        // earlier one.
        capturedprints().clear();
        EXPECT_EQ(relocate(bad), nullptr) << c.what;
        EXPECT_TRUE(printedline("TANIM_relocate")) << c.what;
    }
    EXPECT_EQ(TANIM_relocate(nullptr, 100), nullptr);
    // The unchanged block is still accepted, which ties the refusals to the single change in each
    // case.
    ASSERT_NE(relocate(good), nullptr);
}

TEST_F(Tanim, ABackAndForthTrackTurnsAtTheEndAndStopsAtTheStart)
{
    TanimBlock *b = relocate(block(fourkeys("speed=128 repeats=2 bounce")));
    ASSERT_NE(b, nullptr);
    TanimAnimation *a = TANIM_find(b, "a");
    // A reference into the block, so it shows the position after each update.
    const TanimTrack &t = b->tracks[0];
    // Speed 128 is half a key per step. From 896 another step forward would reach 1024, the end of
    // four keys, so the track turns to 768 instead. It is back at 0 on step 13, and step 14
    // reports the end without moving. The way out and the way back use up the two repeats.
    const int32_t positions[] = {128, 256, 384, 512, 640, 768, 896, 768, 640, 512, 384, 256, 128, 0, 0};
    int32_t step = 0;
    for (int32_t expected : positions) {
        int32_t done = TANIM_update(a, 1);
        EXPECT_EQ(t.position, expected) << "step " << step;
        EXPECT_EQ(b->targets[0].slot, expected >> 8) << "step " << step;
        EXPECT_EQ(done, step == 14 ? 1 : 0) << "step " << step;
        step++;
    }
    EXPECT_EQ(t.repeatsLeft, 0);
    EXPECT_EQ(a->activeCount, 0);
}

TEST_F(Tanim, FastTracksStayOnTheirKeysBothWays)
{
    // At 1000 a step nearly crosses the whole track of 1024, so almost every update meets an end.
    // Sixty repeats are meant to outlast the fifty steps, and 1023 is the last position still on
    // the fourth key.
    for (const char *flags : {"bounce", "bounce backward", "", "backward"}) {
        TanimBlock *b = relocate(block(fourkeys(std::string("speed=1000 repeats=60 ") + flags)));
        ASSERT_NE(b, nullptr);
        TanimAnimation *a = TANIM_find(b, "a");
        for (int i = 0; i < 50; i++) {
            TANIM_update(a, 1);
            ASSERT_GE(b->tracks[0].position, 0) << flags << " step " << i;
            ASSERT_LE(b->tracks[0].position, 1023) << flags << " step " << i;
        }
        TANIM_update(a, 5000);
        EXPECT_GE(b->tracks[0].position, 0) << "a step past the track moves one key";
        EXPECT_LE(b->tracks[0].position, 1023);
    }
    TanimBlock *b = relocate(block(fourkeys("speed=-128 backward")));
    TanimAnimation *a = TANIM_find(b, "a");
    TANIM_update(a, 1);
    // A backward track starts on the last key, at 3 * 256 = 768, and its first step leads to 640.
    EXPECT_EQ(b->tracks[0].position, 768 - 128) << "backward from the last key whatever the speed's sign";
}

TEST_F(Tanim, SixteenTracksPlayAtOnceAndOneOfTheSameTargetTakesItsPlace)
{
    std::string text = "animation many\n";
    // Each track has a target of its own, so none replaces another and only the limit of 16 holds
    // back the last.
    for (int i = 0; i < 17; i++)
        text += "track t" + std::to_string(i) + " repeats=9\nkey k0 0\n";
    text += "animation swap\ntrack eyes start=0 repeats=9\nkey k0 0\ntrack eyes start=5 repeats=9\nkey k1 0\n";
    TanimBlock *b = relocate(block(text));
    ASSERT_NE(b, nullptr);
    TanimAnimation *many = TANIM_find(b, "many");
    EXPECT_EQ(TANIM_update(many, 1), 0);
    EXPECT_EQ(many->activeCount, 16);
    EXPECT_EQ(many->next, -1) << "the 17th was passed over";
    // The active list holds track numbers counted over the whole block, hence the offset by
    // firstTrack.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(many->active[i], many->firstTrack + i);

    TanimAnimation *swap = TANIM_find(b, "swap");
    // At time 1 only the track starting at 0 has begun. The next update brings the time to 5,
    // where the second starts on the same target and takes over its entry, so the count stays at
    // 1.
    TANIM_update(swap, 1);
    ASSERT_EQ(swap->activeCount, 1);
    EXPECT_EQ(swap->active[0], swap->firstTrack);
    TANIM_update(swap, 4);
    ASSERT_EQ(swap->activeCount, 1);
    EXPECT_EQ(swap->active[0], swap->firstTrack + 1);
    EXPECT_EQ(b->targets[b->tracks[swap->firstTrack].target].slot, 1);
}

// Rebinding needs a model with a texture name and the render core.
class TanimApply : public R3dFrame {
protected:
    void SetUp() override
    {
        R3dFrame::SetUp();
        // The heap is set up afresh after the base fixture, and the pages are loaded into it;
        // TearDown shuts it down last.
        MEM_resetheaps();
        MEM_defaultflags = 0;
        ASSERT_GT(MEM_init(8 << 20), 0);
        ASSERT_EQ(TPAGE_init(1, 4), 1);
        ASSERT_EQ(TPAGE_load(SLOTS, (uint32_t)std::strlen(SLOTS), 0), 1);
    }
    void TearDown() override
    {
        TANIM_free(block_);
        TPAGE_shutdown();
        R3dFrame::TearDown();
        MEM_shutdown();
    }
    TanimBlock *block_ = nullptr;
};

TEST_F(TanimApply, TargetsAreReboundOnInstancesInViewOnly)
{
    scene();
    ModelFile *file = open(squareFile());
    RenderInstance *shown = place(file, 0, 0, 10);
    RenderInstance *hidden = place(file, 0, 0, 10);
    // The target is the model's texture name, skin, while the key names the page slot whose
    // texture is to replace it.
    std::vector<uint8_t> bytes = block("animation a\ntrack skin repeats=3\nkey k2 0\n");
    block_ = TANIM_relocate(bytes.data(), (uint32_t)bytes.size());
    ASSERT_NE(block_, nullptr);
    TANIM_update(TANIM_find(block_, "a"), 1);
    // The update marks the target as changed, and only then does applying it have anything to
    // bind.
    ASSERT_EQ(block_->targets[0].slotChanged, 1);
    shown->visibility = 1;
    hidden->visibility = 0;
    intptr_t page = TPAGE_getSlot(2)->page->texture;
    // 99 is a marker on both instances, so a handle that differs afterwards was bound by the call
    // under test.
    shown->bindings[0]->handles[0] = hidden->bindings[0]->handles[0] = 99;
    RenderInstance *both[] = {shown, hidden};
    TANIM_applyMany(both, 2, block_);
    EXPECT_EQ(shown->bindings[0]->handles[0], page);
    EXPECT_EQ(hidden->bindings[0]->handles[0], 99) << "bound only in view";
    // The mark is cleared once the whole list has been handled; clearing it after the first
    // instance would leave later ones with the old texture.
    EXPECT_EQ(block_->targets[0].slotChanged, 0);
    EXPECT_EQ(R3D_option(R3D_OPTION_VISIBLEBIND), 0u) << "the option is on only while binding";
    // The hidden instance is still out of view, so this bind would miss it if the option had
    // stayed on.
    TPAGE_bindToInstance(hidden, "skin", 2);
    EXPECT_EQ(hidden->bindings[0]->handles[0], page) << "a plain bind reaches every instance";
    shown->bindings[0]->handles[0] = 99;
    // The mark is already clear, so even an instance in view keeps its 99.
    TANIM_apply(shown, block_);
    EXPECT_EQ(shown->bindings[0]->handles[0], 99) << "nothing changed since";
}

} // namespace
