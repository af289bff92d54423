/*
 * Checks the sound devices behind the SndDevice table: how one is chosen, then the memory, null
 * and WAV devices in turn. The memory and WAV devices report a manual clock, so frames pass when a
 * test advances them and cursors and byte counts come out as exact numbers. The null device
 * instead follows a clock function that its test replaces. The chosen device, the memory switches,
 * the clock and the WAV path are state of the whole program, so each is set before the open that
 * depends on it.
 */
#include "platform/audio/snddev.h"

#include "platform/audio/memory/sndmem.h"
#include "platform/audio/null/sndnull.h"
#include "platform/audio/wav/sndwav.h"
#include "tests/support/env_value.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(SoundDeviceChoice, ZantAudioNamesTheDevice)
{
    // A choice made by the program outranks ZANT_AUDIO, so it has to be empty before the variable
    // can decide anything.
    SNDDEV_use(nullptr);
    struct Case {
        const char *value;
        const char *device;
    } cases[] = {{nullptr, "sdl"}, {"", "sdl"}, {"sdl", "sdl"}, {"null", "null"}, {"wav:/tmp/x.wav", "wav"},
                 {"wav:", "unknown"}, {"alsa", "unknown"}};
    for (const Case &c : cases) {
        EnvValue env("ZANT_AUDIO", c.value);
        // The device is asked for again in each case, so the variable must be read at every call
        // and not remembered from the first. A bare "wav:" names no file and counts as unknown.
        EXPECT_STREQ(SNDDEV_get()->name, c.device) << (c.value ? c.value : "(unset)");
    }
    EnvValue env("ZANT_AUDIO", "alsa");
    testing::internal::CaptureStderr();
    SndDevCaps caps;
    // An unknown name still yields a device that can be called; the failure comes at its open,
    // with a message that quotes the value.
    EXPECT_EQ(SNDDEV_get()->open(&caps), SNDDEV_ERR_NODRIVER);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no sound device \"alsa\""), std::string::npos);
    SNDDEV_use(&SNDDEV_memory);
    EXPECT_STREQ(SNDDEV_get()->name, "memory") << "a program's choice comes before the environment";
    SNDDEV_use(nullptr);
}

class MemoryDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        SNDDEV_use(&SNDDEV_memory);
        // The reset comes before the open because switches such as openfail take effect there, and
        // one left set would fail the fixture itself.
        SNDDEV_memreset();
        ASSERT_EQ(dev.open(&caps), 0);
    }
    void TearDown() override
    {
        dev.close();
        SNDDEV_memreset();
        SNDDEV_use(nullptr);
    }
    // The last format field is the size in bytes: frames times channels times 2 for 16-bit
    // samples, so 100 stereo frames make 400. The primary buffer is made with 0 frames and so a
    // size of 0.
    SndDevBuffer *make(int32_t kind, int32_t rate, int32_t channels, int32_t frames)
    {
        SndDevFormat format = {rate, channels, 16, frames * channels * 2};
        return dev.createbuffer(kind, &format);
    }
    const SndDevice &dev = SNDDEV_memory;
    SndDevCaps caps = {};
};

TEST_F(MemoryDevice, LockRefusesRangesOutsideTheBufferAndASecondLock)
{
    SndDevBuffer *buffer = make(SNDDEV_INTERLEAVED, 22050, 2, 100); // 400 bytes
    ASSERT_NE(buffer, nullptr);
    struct Case {
        // An offset must lie below the size and a length between 1 and the size, but their sum may
        // pass the end: 396 + 8 is accepted on 400 bytes, while 0 + 401 is not.
        int32_t offset, bytes, expected;
    } cases[] = {{0, 400, 0}, {-4, 16, -1}, {400, 4, -1}, {0, 0, -1}, {0, 401, -1}, {396, 8, 0}};
    for (const Case &c : cases) {
        SndDevLock locked;
        EXPECT_EQ(dev.lock(buffer, c.offset, c.bytes, &locked), c.expected) << c.offset << " " << c.bytes;
        if (c.expected == 0) {
            // A buffer holds one lock at a time, so an accepted lock must be released or the next
            // case would fail for the wrong reason.
            EXPECT_EQ(dev.unlock(buffer, &locked), 0);
        }
    }
    SndDevLock locked, other;
    ASSERT_EQ(dev.lock(buffer, 396, 8, &locked), 0);
    EXPECT_EQ(locked.bytes1, 4) << "a range past the end wraps";
    EXPECT_EQ(locked.bytes2, 4);
    EXPECT_EQ(dev.lock(buffer, 0, 4, &other), -1);
    // Unlock compares what it is given with the lock it handed out. The refused call leaves the
    // lock held, which is why the right one still succeeds after it.
    SndDevLock wrong = locked;
    wrong.part1 = nullptr;
    EXPECT_EQ(dev.unlock(buffer, &wrong), -1);
    EXPECT_EQ(dev.unlock(buffer, &locked), 0);
    EXPECT_EQ(dev.unlock(buffer, &locked), -1) << "nothing is locked any more";
}

TEST_F(MemoryDevice, KeepsWhatThePlayCursorPassesInOrder)
{
    // Made first, the primary is buffer 0 to SNDDEV_meminfo and the ring is buffer 1.
    SndDevBuffer *primary = make(SNDDEV_PRIMARY, 22050, 2, 0);
    ASSERT_NE(primary, nullptr);
    SndDevBuffer *ring = make(SNDDEV_INTERLEAVED, 22050, 1, 8);
    SndDevLock locked;
    ASSERT_EQ(dev.lock(ring, 0, 16, &locked), 0);
    for (int16_t i = 0; i < 8; i++)
        std::memcpy(static_cast<uint8_t *>(locked.part1) + i * 2, &i, 2);
    dev.unlock(ring, &locked);
    // These 5 frames pass before play and must leave no trace: 5 + 6 frames of 2 bytes give the 22
    // kept bytes, not 32.
    SNDDEV_advance(5);
    ASSERT_EQ(dev.play(ring, 1), 0);
    SNDDEV_advance(5);
    SNDDEV_advance(6);
    SndMemBufferInfo info;
    ASSERT_EQ(SNDDEV_meminfo(1, &info), 1);
    ASSERT_EQ(info.keptbytes, 22) << "a buffer moves only while it plays";
    const int16_t *kept = reinterpret_cast<const int16_t *>(info.kept);
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(kept[i], i % 8);
    int32_t play, write;
    dev.position(ring, &play, &write);
    // 11 frames round a ring of 8 leave the cursor at frame 3, which is byte 6.
    EXPECT_EQ(play, 6);
    // The gap is counted in frames: 3 frames are 6 bytes, so the write cursor stands at 6 + 6 =
    // 12.
    SNDDEV_memswitches()->writegap = 3;
    dev.position(ring, &play, &write);
    EXPECT_EQ(write, 12);
    SNDDEV_memswitches()->freezewrite = 1;
    SNDDEV_advance(2);
    dev.position(ring, &play, &write);
    // 13 frames in all, 13 % 8 = 5, so byte 10. Unfrozen, the write cursor would have gone on to
    // 16 and wrapped to 0.
    EXPECT_EQ(play, 10);
    EXPECT_EQ(write, 12) << "a frozen write cursor stays where it was read last";
}

TEST_F(MemoryDevice, StaticBufferStopsAtItsEndAndMovesAtItsOwnRate)
{
    SNDDEV_memswitches()->hw3dbuffers = 2;
    make(SNDDEV_PRIMARY, 22050, 2, 0);
    SndDevBuffer *sample = make(SNDDEV_STATIC, 11025, 1, 100);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(dev.play(sample, 0), 0);
    SNDDEV_advance(101); // 50.5 frames at half the rate
    SndMemBufferInfo info;
    SNDDEV_meminfo(1, &info);
    // 50 whole frames of 2 bytes; the odd half frame is not kept yet.
    EXPECT_EQ(info.keptbytes, 100);
    EXPECT_EQ(dev.status(sample), SNDDEV_PLAYING);
    SNDDEV_advance(1);
    SNDDEV_meminfo(1, &info);
    EXPECT_EQ(info.keptbytes, 102) << "the half frame left over is carried";
    // 200 ticks are worth 100 frames, but 49 are left after the first 51, so the total stops at
    // the buffer's 200 bytes.
    SNDDEV_advance(200);
    EXPECT_EQ(dev.status(sample), 0) << "played without looping, it stops at its end";
    SNDDEV_meminfo(1, &info);
    EXPECT_EQ(info.keptbytes, 200);
}

TEST_F(MemoryDevice, SwitchesFailOpenBuffersLocksAndHardware)
{
    // SetUp has already opened the device, and the switches below are tested by opening it anew.
    dev.close();
    SNDDEV_memswitches()->openfail = -18;
    EXPECT_EQ(dev.open(&caps), -18);
    SNDDEV_memreset();
    // These count calls, so one creation and one lock fail and the next of each works again.
    SNDDEV_memswitches()->failbuffer = 2;
    SNDDEV_memswitches()->faillock = 1;
    ASSERT_EQ(dev.open(&caps), 0);
    EXPECT_EQ(caps.manualclock, 1);
    EXPECT_EQ(caps.hw3dbuffers, 0);
    EXPECT_NE(make(SNDDEV_INTERLEAVED, 22050, 2, 16), nullptr);
    EXPECT_EQ(make(SNDDEV_INTERLEAVED, 22050, 2, 16), nullptr) << "the second creation fails";
    SndDevBuffer *ring = make(SNDDEV_INTERLEAVED, 22050, 2, 16);
    SndDevLock locked;
    EXPECT_EQ(dev.lock(ring, 0, 4, &locked), -1) << "the first lock fails";
    EXPECT_EQ(dev.lock(ring, 0, 4, &locked), 0);
    dev.unlock(ring, &locked);
    EXPECT_EQ(make(SNDDEV_MONO3D, 22050, 1, 16), nullptr) << "no 3D hardware reported";
    SNDDEV_memmarklost();
    EXPECT_EQ(dev.status(ring), SNDDEV_LOST);
    EXPECT_EQ(dev.play(ring, 1), -1) << "a lost buffer does not play";
    // Restoring clears the lost state; without it play would go on failing.
    dev.restore(ring);
    EXPECT_EQ(dev.play(ring, 1), 0);
}

TEST_F(MemoryDevice, ThreeDBuffersUpToTheReportedCountWithTheirPropertySet)
{
    dev.close();
    SNDDEV_memswitches()->hw3dbuffers = 2;
    SNDDEV_memswitches()->propertyset = 1;
    ASSERT_EQ(dev.open(&caps), 0);
    EXPECT_EQ(caps.hw3dbuffers, 2);
    SndDevBuffer *a = make(SNDDEV_MONO3D, 22050, 1, 16);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(make(SNDDEV_MONO3D, 22050, 1, 16), nullptr);
    // Both of the two reported hardware buffers are in use, so a third is refused.
    EXPECT_EQ(make(SNDDEV_MONO3D, 22050, 1, 16), nullptr);
    uint32_t support = 0;
    EXPECT_EQ(dev.propertyquery(a, SNDDEV_PROP_LISTENER, 0, &support), 0);
    EXPECT_EQ(support, SNDDEV_SUPPORT_GET | SNDDEV_SUPPORT_SET);
    float mix = 0.25f;
    EXPECT_EQ(dev.propertyset(a, SNDDEV_PROP_BUFFER, 1, &mix, 4), 0);
    uint32_t value = 0;
    // The device hands the property back as a raw 32-bit word, so the float is rebuilt by copying
    // its bytes, not by converting the number.
    EXPECT_EQ(SNDDEV_memproperty(SNDDEV_PROP_BUFFER, 1, &value), 1);
    float back;
    std::memcpy(&back, &value, 4);
    EXPECT_EQ(back, 0.25f);
    EXPECT_EQ(dev.set3dposition(a, 1.0f, 0.0f, 0.5f), 0);
    SndMemBufferInfo info;
    // No primary was made in this test, so the first 3D buffer is number 0.
    SNDDEV_meminfo(0, &info);
    EXPECT_EQ(info.position[2], 0.5f);
}

TEST_F(MemoryDevice, CaptureRecordsFramesAsTheClockTurns)
{
    // 64 bytes of 16-bit mono make a loop of 32 frames.
    SndDevFormat format = {8000, 1, 16, 64};
    ASSERT_EQ(dev.captureopen(&format), 0);
    EXPECT_EQ(dev.captureopen(&format), -1);
    SNDDEV_advance(40);
    int32_t at = 0;
    ASSERT_EQ(dev.captureposition(&at), 0);
    EXPECT_EQ(at, 16) << "40 frames into a 32-frame loop";
    int16_t frames[32];
    // Reading from the cursor starts at the oldest frame and wraps. After 40 frames the loop holds
    // numbers 8 to 39: places 8 to 31 come first, then places 0 to 7 with 32 to 39, so both
    // branches below equal i + 8.
    ASSERT_EQ(dev.captureread(at, frames, 64), 0);
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(frames[i], i < 24 ? i + 8 : i - 24 + 32) << i;
}

// --- clocked devices ---

int64_t g_now = 0;
// Time in nanoseconds, standing still until a test changes g_now.
int64_t fakeclock()
{
    return g_now;
}

TEST(NullDevice, CursorsFollowTheClockAtTheRate)
{
    SNDDEV_setclock(fakeclock);
    const SndDevice &dev = SNDDEV_null;
    SndDevCaps caps;
    ASSERT_EQ(dev.open(&caps), 0);
    EXPECT_EQ(caps.manualclock, 0);
    // One second of stereo sound, so the cursor wraps once a second.
    SndDevFormat format = {22050, 2, 16, 22050 * 4};
    SndDevBuffer *ring = dev.createbuffer(SNDDEV_INTERLEAVED, &format);
    SndDevFormat mono = {22050, 1, 16, 64};
    EXPECT_EQ(dev.createbuffer(SNDDEV_MONO3D, &mono), nullptr);
    // Starting at 5 seconds shows that the cursor counts from play and not from the clock's zero.
    g_now = 5'000'000'000;
    dev.play(ring, 1);
    struct Step {
        int64_t ms;
        // Frames are ms * 22050 / 1000 rounded down: 10 ms is 220.5 and gives 220. At 1500 ms,
        // 33075 less one ring of 22050 gives 11025.
        int32_t frames;
    } steps[] = {{0, 0}, {10, 220}, {100, 2205}, {999, 22027}, {1500, 11025}};
    for (const Step &s : steps) {
        g_now = 5'000'000'000 + s.ms * 1'000'000;
        int32_t play = -1, write = -1;
        dev.position(ring, &play, &write);
        EXPECT_EQ(play, s.frames * 4) << s.ms << " ms";
        EXPECT_EQ(write, play);
    }
    dev.close();
    SNDDEV_setclock(nullptr);
}

// WAV numbers are little-endian; putting them together byte by byte gives the same result on any
// host.
uint32_t le32(const std::vector<uint8_t> &b, size_t at)
{
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

uint16_t le16(const std::vector<uint8_t> &b, size_t at)
{
    return (uint16_t)(b[at] | b[at + 1] << 8);
}

// Each test records into its own temporary folder. openring must be given the file name first,
// since the path has to be set before the device opens.
class WavDevice : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.ok()); }
    // A 11025 Hz mono ring of 1000 frames whose frame i holds i + 1.
    SndDevBuffer *openring(const std::string &name)
    {
        SNDDEV_setwav(folder.file(name).c_str(), 1);
        SndDevCaps caps;
        EXPECT_EQ(dev.open(&caps), 0);
        EXPECT_EQ(caps.manualclock, 1);
        SndDevFormat primary = {11025, 2, 16, 0};
        dev.createbuffer(SNDDEV_PRIMARY, &primary);
        SndDevFormat format = {11025, 1, 16, 2000};
        SndDevBuffer *ring = dev.createbuffer(SNDDEV_INTERLEAVED, &format);
        SndDevLock locked;
        dev.lock(ring, 0, 2000, &locked);
        for (int16_t i = 0; i < 1000; i++) {
            // Counting from 1 keeps 0 out of the ring, so silence in the file cannot pass for a
            // played frame.
            int16_t v = (int16_t)(i + 1);
            std::memcpy(static_cast<uint8_t *>(locked.part1) + i * 2, &v, 2);
        }
        dev.unlock(ring, &locked);
        dev.play(ring, 1);
        return ring;
    }
    const SndDevice &dev = SNDDEV_wav;
    TempFolder folder;
};

TEST_F(WavDevice, HeaderAndDataOfWhatWasPlayed)
{
    openring("out.wav");
    // Two and a half times round the 1000-frame ring: 2500 frames, 5000 bytes.
    dev.advance(2500);
    // Less than a second has played, so it is the close that brings the sizes in the header up to
    // date.
    dev.close();
    std::vector<uint8_t> b = folder.read("out.wav");
    ASSERT_EQ(b.size(), 44u + 5000u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    EXPECT_EQ(le32(b, 4), 36u + 5000u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1) << "PCM";
    // The primary asked for two channels, yet the file takes the ring's single one.
    EXPECT_EQ(le16(b, 22), 1) << "channels";
    EXPECT_EQ(le32(b, 24), 11025u);
    EXPECT_EQ(le32(b, 28), 22050u);
    EXPECT_EQ(le16(b, 32), 2);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 5000u);
    for (int i = 0; i < 2500; i++)
        ASSERT_EQ((int16_t)le16(b, 44 + (size_t)i * 2), i % 1000 + 1) << i;
}

TEST_F(WavDevice, SizesAreRewrittenEverySecondOfSound)
{
    openring("live.wav");
    // One frame short of a second at 11025 Hz. The single frame after it completes 11025 frames,
    // or 22050 bytes, while the file is still open.
    dev.advance(11024);
    std::vector<uint8_t> before = folder.read("live.wav");
    dev.advance(1);
    std::vector<uint8_t> after = folder.read("live.wav");
    ASSERT_GE(before.size(), 44u);
    EXPECT_EQ(le32(before, 40), 0u) << "less than a second: the sizes wait";
    EXPECT_EQ(le32(after, 40), 22050u);
    EXPECT_EQ(le32(after, 4), 36u + 22050u);
    dev.close();
}

TEST_F(WavDevice, AnUnwritablePathFailsTheOpen)
{
    // The device does not make missing folders, so the open itself reports the failure and no
    // later call has to.
    SNDDEV_setwav(folder.file("no/such/folder/out.wav").c_str(), 1);
    SndDevCaps caps;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dev.open(&caps), SNDDEV_ERR_FAILED);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
}

} // namespace
