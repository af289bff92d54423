/*
 * Runs the sound library on the null device with its own mixer thread while the main thread
 * allocates, steers and stops voices. The fixture hands the library a memory block and a changed
 * option set. Ticks are counted through a hook that the library calls from its side, so the
 * counter is atomic. Progress is judged by that counter and by the driver's fill count, both read
 * before the shutdown.
 */
#include "game/audio/snd/snd.h"

#include "game/audio/snd/snddriver.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndvoice.h"
#include "platform/audio/null/sndnull.h"
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

std::atomic<int32_t> g_ticks{0};
void counttick()
{
    g_ticks.fetch_add(1);
}

// The library on the null device, filled by its own thread while the main
// thread starts, steers and stops sounds.
class MixerThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        SNDDEV_use(&SNDDEV_null);
        SND_forgetoptions();
        SND_usesoftwareset(nullptr);
        SoundOptions o;
        ASSERT_EQ(SND_getoptions(&o), 0);
        o.mixsleep = 5;
        SND_setoptions(&o);
        ASSERT_EQ(SND_init(block, sizeof block), 0);
    }
    // The library is shut down before the device is taken away and before block, which it was
    // given as memory, goes with the fixture.
    void TearDown() override
    {
        SND_shutdown();
        SND_forgetoptions();
        SNDDEV_use(nullptr);
    }
    int32_t play()
    {
        SND_lock();
        int32_t first, end, handle = -1;
        SND_voicerange(SND_KIND_SOFTWARE, &first, &end);
        int32_t head = SND_allocvoices(1 + (g_ticks.load() & 1), 50, &handle, first, end);
        if (head >= 0) {
            SoundVoice *v = SND_voice(head);
            // Levels are 16.16 fixed point: the single segment falls one level a tick for 30
            // ticks, from 127 to 97, and then the voice ends by itself.
            v->volume = v->envlevel = 127 << 16;
            v->envticks = 30;
            v->envstep = -(1 << 16);
            v->envsegments = 1;
            v->gain = 127;
            SndVoiceStart s = {};
            s.kind = 0x24;
            s.channels = 1 + (g_ticks.load() & 1);
            SND_startvoice(head, &s);
        }
        SND_unlock();
        return handle;
    }
    alignas(16) uint8_t block[204800];
};

TEST_F(MixerThread, FillsAndTicksWhileTheMainThreadSteersVoices)
{
    g_ticks.store(0);
    ASSERT_EQ(SND_addtickhook(counttick), 0);
    int64_t until = CLOCK_counter() + 300'000'000;
    std::vector<int32_t> handles;
    while (CLOCK_counter() < until) {
        int32_t h = play();
        if (h >= 0)
            handles.push_back(h);
        // Voices that have ended stay in the list, so stale handles are steered too.
        for (int32_t k : handles) {
            SND_voicepan(k, (int32_t)(k & 127));
            SND_voicefade(k, 20, 0);
        }
        if (handles.size() > 16) {
            SND_voicestop(handles.front());
            handles.erase(handles.begin());
        }
    }
    EXPECT_GT(g_ticks.load(), 10) << "the thread moved the library on in output time";
    EXPECT_GT(SND_driver()->fills, 10u);
    EXPECT_GE(SND_shutdown(), 0);
    EXPECT_EQ(SND_isinit(), 0);
}

} // namespace
