// The animated flag in sequence-file mode: the folder its file is read
// from, the sprite slot it plays through, holding a frame, and files that
// must open nothing.
#include "game/fe/kinds/animflag.h"

#include "engine/shape/shapetype.h"
#include "game/fe/draw/fesprite.h"
#include "tests/game/fe/kinds/kinds_fixture.h"
#include "tools/zantdata/fsh_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t KIND_FLAG = 7;

// Builds a sequence file in memory with names fr00, fr01 and so on; a single digit keeps them at
// four characters, so ask for ten frames at most. The colours are nearly the same, as the tests
// read frame numbers and not pixels.
std::vector<uint8_t> sequence(int frames)
{
    std::vector<FshShape> shapes;
    for (int i = 0; i < frames; i++) {
        FshShape s;
        s.name = "fr0" + std::to_string(i);
        s.type = SHAPE_TYPE_565;
        s.width = s.height = 2;
        s.pixels = FSHW_pixels(s.type, 2, 2, std::vector<uint32_t>(4, 0xFF000000u + (uint32_t)i));
        shapes.push_back(s);
    }
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(FSHW_write("SHPI", "G264", shapes, &file, &error)) << error;
    return file;
}

class AnimFlag : public kindtest::Page {
protected:
    FrontEndObject *flag(const std::string &name)
    {
        // u8, text and u32 take offsets within the whole object, while the raw bytes begin at
        // offset 184. That is why the two put16 calls subtract 184 and the others do not.
        kindtest::Fields f(560);
        f.u8(184, 2); // sequence-file mode
        f.text(185, name.c_str());
        lbi::put16(f.bytes, 520 - 184, 0); // frames 0..3, two ticks each, looping
        lbi::put16(f.bytes, 522 - 184, 3);
        f.u32(528, 2);
        f.u32(532, 1);
        open({kindObject(KIND_FLAG, "FLAG", f, 10, 10, 40, 30)});
        return find("FLAG");
    }
};

TEST_F(AnimFlag, SequenceFilesComeFromTheFlagsOrTheAnimsFolder)
{
    struct Case {
        // The whole name decides, and its case counts: a name that merely starts with "flag" goes
        // to anims, and so does FLAGITAL.SSH in capitals.
        const char *name, *folder;
    } cases[] = {{"flagital.ssh", "flags"}, {"flagwcup.ssh", "flags"}, {"flagmls.ssh", "flags"},
                 {"spinball.ssh", "anims"}, {"flagxxxx.ssh", "anims"}, {"FLAGITAL.SSH", "anims"}};
    for (const Case &c : cases)
        EXPECT_STREQ(WIDGET_flagFolder(c.name), c.folder) << c.name;
    fetest::files()["flags/flagital.ssh"] = sequence(4);
    EXPECT_GE(WIDGET_flagSlot(flag("flagital.ssh")), 0);
    fetest::files()["anims/spinball.ssh"] = sequence(4);
    EXPECT_GE(WIDGET_flagSlot(flag("spinball.ssh")), 0);
    // The file does exist under flags, so a lookup that tried both folders would wrongly open it.
    fetest::files()["flags/other.ssh"] = sequence(4);
    EXPECT_EQ(WIDGET_flagSlot(flag("other.ssh")), -1) << "looked for in anims only";
}

TEST_F(AnimFlag, AHeldFrameStaysUntilReleased)
{
    fetest::files()["flags/flagital.ssh"] = sequence(4);
    FrontEndObject *f = flag("flagital.ssh");
    ASSERT_GE(WIDGET_flagSlot(f), 0);
    // Holding with a frame number also jumps to that frame; the ten ticks after it must not move
    // it.
    FEOBJ_send(f, FLAG_HOLD, 0, 3);
    for (int i = 0; i < 10; i++)
        FEOBJ_send(f, OMSG_TICK, 0, 3);
    EXPECT_EQ(WIDGET_flagFrame(f), 3);
    FEOBJ_send(f, FLAG_HOLD, 0, -1);
    EXPECT_EQ(WIDGET_flagFrame(f), 3) << "a negative frame only holds";
    // Releasing does not change the frame by itself: the next tick moves on from the held frame 3,
    // the last, to 0.
    FEOBJ_send(f, FLAG_RELEASE, 0, 0);
    FEOBJ_send(f, OMSG_TICK, 0, 3);
    EXPECT_EQ(WIDGET_flagFrame(f), 0) << "past the last frame the loop starts again";
}

TEST_F(AnimFlag, TheAnimationLoopsOverItsFrames)
{
    fetest::files()["flags/flagital.ssh"] = sequence(4);
    FrontEndObject *f = flag("flagital.ssh");
    std::vector<int32_t> frames;
    for (int i = 0; i < 6; i++) {
        // The frame is read before the tick, so the list begins with 0. Each tick message carries
        // 3, more than the 2 a frame lasts, yet moves on by one frame only.
        frames.push_back(WIDGET_flagFrame(f));
        FEOBJ_send(f, OMSG_TICK, 0, 3);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 0, 1}));
}

TEST_F(AnimFlag, ARestartStopsOnTheFirstFrameAndPlaysOnFromIt)
{
    fetest::files()["flags/flagital.ssh"] = sequence(4);
    FrontEndObject *f = flag("flagital.ssh");
    // Five ticks go 1, 2, 3, 0, 1, so the stop comes in the middle of the loop and its return to
    // frame 0 can be seen.
    for (int i = 0; i < 5; i++)
        FEOBJ_send(f, OMSG_TICK, 0, 3);
    ASSERT_EQ(WIDGET_flagFrame(f), 1);
    FEOBJ_send(f, FLAG_STOP, 0, 0);
    std::vector<int32_t> frames;
    for (int i = 0; i < 3; i++) {
        FEOBJ_send(f, OMSG_TICK, 0, 3);
        // Here the frame is read after the tick, so the first value after the start is already 1.
        frames.push_back(WIDGET_flagFrame(f));
    }
    FEOBJ_send(f, FLAG_START, 0, 0);
    for (int i = 0; i < 3; i++) {
        FEOBJ_send(f, OMSG_TICK, 0, 3);
        frames.push_back(WIDGET_flagFrame(f));
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 0, 1, 2, 3}));
}

TEST_F(AnimFlag, AFileThatFailsItsCheckOrANameTooLongOpensNoSlot)
{
    std::vector<uint8_t> damaged = sequence(2);
    damaged[20] = 0xF0; // the first entry points far outside the file
    damaged[23] = 0x7F;
    fetest::files()["flags/flagital.ssh"] = damaged;
    EXPECT_EQ(WIDGET_flagSlot(flag("flagital.ssh")), -1);
    // "anims/" is 6 characters, so with 60 more and the terminator the path needs 67 bytes. The
    // file is present under that path, so only the length can make the open fail.
    std::string longName(60, 'a');
    fetest::files()["anims/" + longName] = sequence(2);
    EXPECT_EQ(WIDGET_flagSlot(flag(longName)), -1) << "the joined name does not fit its 64 bytes";
    fetest::files()["flags/flagital.ssh"] = sequence(2);
    // Slots are given out lowest first, so 0 shows that neither failed open kept one.
    EXPECT_EQ(WIDGET_flagSlot(flag("flagital.ssh")), 0) << "nothing was left holding a slot";
}

TEST_F(AnimFlag, LeavingTheScreenClosesTheSlot)
{
    fetest::files()["flags/flagital.ssh"] = sequence(2);
    EXPECT_EQ(WIDGET_flagSlot(flag("flagital.ssh")), 0);
    FE_gotoScreen("other", 0);
    FE_update();
    // Had the first flag's slot stayed open, this one would get slot 1.
    EXPECT_EQ(WIDGET_flagSlot(flag("flagital.ssh")), 0) << "the slot was free again";
}

} // namespace
