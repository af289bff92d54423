/*
 * Plays a known pattern through the SDL sound device and compares what comes out, then checks the
 * error for a driver SDL does not know. Environment variables pick the driver, so they are set
 * before the open and no sound card is needed. SDL takes the data in its own time, so the test
 * polls the play cursor instead of advancing a clock.
 */
#include "platform/audio/snddev.h"

#include "tests/support/env_value.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int32_t FRAMES = 2048;

// Frame i of the pattern: left i + 1, right -(i + 1); never silence.
void writepattern(const SndDevice &dev, SndDevBuffer *ring)
{
    SndDevLock locked;
    ASSERT_EQ(dev.lock(ring, 0, FRAMES * 4, &locked), 0);
    int16_t *out = static_cast<int16_t *>(locked.part1);
    for (int32_t i = 0; i < FRAMES; i++) {
        out[i * 2] = (int16_t)(i + 1);
        out[i * 2 + 1] = (int16_t)-(i + 1);
    }
    ASSERT_EQ(dev.unlock(ring, &locked), 0);
}

// SDL's "disk" driver writes what the callback hands it to a file, so the
// ring's bytes can be followed from lock to output.
TEST(SdlDevice, APatternWrittenThroughLockComesOutInOrder)
{
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    EnvValue driver("SDL_AUDIODRIVER", "disk");
    EnvValue file("SDL_DISKAUDIOFILE", folder.file("disk.raw").c_str());
    EnvValue delay("SDL_DISKAUDIODELAY", "1");
    const SndDevice &dev = SNDDEV_sdl;
    SndDevCaps caps;
    ASSERT_EQ(dev.open(&caps), 0);
    EXPECT_EQ(caps.manualclock, 0);
    SndDevFormat format = {22050, 2, 16, FRAMES * 4};
    SndDevBuffer *ring = dev.createbuffer(SNDDEV_INTERLEAVED, &format);
    ASSERT_NE(ring, nullptr);
    writepattern(dev, ring);
    ASSERT_EQ(dev.play(ring, 1), 0);
    EXPECT_EQ(dev.status(ring) & SNDDEV_PLAYING, SNDDEV_PLAYING);
    // Once round the ring and half again.
    int32_t play = 0, write = 0, last = 0, played = 0;
    // The limit counts bytes: 6 per frame is one and a half rings at 4 bytes a frame. Adding the
    // ring size before the modulo keeps a wrapped step positive; the sum holds as long as the
    // cursor moves less than one ring between two polls.
    for (int tries = 0; tries < 2000 && played < FRAMES * 6; tries++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        dev.position(ring, &play, &write);
        played += (play - last + FRAMES * 4) % (FRAMES * 4);
        last = play;
    }
    EXPECT_EQ((write - play + FRAMES * 4) % (FRAMES * 4), 256 * 4) << "the write cursor leads by one callback";
    dev.close();

    std::vector<uint8_t> bytes = folder.read("disk.raw");
    const int16_t *s = reinterpret_cast<const int16_t *>(bytes.data());
    size_t frames = bytes.size() / 4, at = 0;
    while (at < frames && s[at * 2] == 0)
        at++; // silence before play
    // At least 256 frames beyond a full ring must be there, or the comparison would not cross the
    // wrap, where frame 2048 has to be 1 again.
    ASSERT_LT(at + FRAMES + 256, frames) << "the pattern came out, wrapping";
    for (size_t i = 0; at + i < frames; i++) {
        int16_t expected = (int16_t)(i % FRAMES + 1);
        ASSERT_EQ(s[(at + i) * 2], expected) << i;
        ASSERT_EQ(s[(at + i) * 2 + 1], -expected) << i;
    }
}

TEST(SdlDevice, NoAudioDriverIsNoDriver)
{
    EnvValue driver("SDL_AUDIODRIVER", "nosuchdriver");
    SndDevCaps caps;
    EXPECT_EQ(SNDDEV_sdl.open(&caps), SNDDEV_ERR_NODRIVER);
}

} // namespace
