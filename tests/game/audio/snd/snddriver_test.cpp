/*
 * Runs the output side of the sound library on the memory device and compares what the device
 * recorded with exact frame and byte counts. Switches that describe the card are set before
 * start(), which probes the device and opens the output; turn() then lets the device play some
 * frames and runs one mixer step. Results come back through buffer() and through globals that the
 * tick hook and voice slot functions write to, so a test resets those globals before it relies on
 * them. The later tests work on the hardware voice, sample buffer, key and capture services.
 */
#include "game/audio/snd/snddriver.h"

#include "game/audio/snd/sndunit.h"
#include "tests/game/audio/snd/sndfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using OutputDriver = SoundLibraryTest;

// Index 0 is the primary buffer, so after a plain start the mixed output is at index 1. The struct
// starts zeroed, so a field the device leaves alone reads as 0.
SndMemBufferInfo buffer(int32_t index)
{
    SndMemBufferInfo info = {};
    SNDDEV_meminfo(index, &info);
    return info;
}

// The frames each library tick was given, in order, as its hook sees them.
std::vector<int32_t> g_consumed;
// Called from within the mixer step, so one turn() may append no entry or several, depending on
// how many ticks the fill covers.
void recordconsumed()
{
    g_consumed.push_back(SND_driver()->consumed);
}

// A hundredth of a second at 22050 Hz is 220.5 frames, but ticks get multiples of 16: 13 x 16 =
// 208 or 14 x 16 = 224. The remainder carries over, so 100 ticks reach 22048, the largest multiple
// of 16 within 22050.
TEST_F(OutputDriver, RingLeadAndTickSharesAt22050)
{
    ASSERT_EQ(start(), 0);
    const SndDriver *d = SND_driver();
    EXPECT_EQ(d->ringframes, 8816);
    EXPECT_EQ(d->lead, 432);
    EXPECT_EQ(d->maxlead, 7040);
    EXPECT_EQ(buffer(1).kind, SNDDEV_INTERLEAVED);
    // A frame is two 16-bit samples, 4 bytes, so the ring takes 35264 bytes.
    EXPECT_EQ(buffer(1).format.bytes, 8816 * 4);
    g_consumed.clear();
    SND_addtickhook(recordconsumed);
    while (g_consumed.size() < 101)
        turn(160);
    // The step from entry 0 to entry 1 is left out; the later steps must each be one of the two
    // sizes.
    for (size_t t = 1; t + 1 < 101; t++) {
        int32_t share = g_consumed[t + 1] - g_consumed[t];
        EXPECT_TRUE(share == 208 || share == 224) << "tick " << t << ": " << share;
    }
    EXPECT_EQ(g_consumed[100], 22048) << "100 ticks";
}

TEST_F(OutputDriver, HundredTicksConsumeTheSameFramesWhateverTheFillCadence)
{
    // The totals are one second rounded down to a multiple of 16: 11025 becomes 689 x 16 = 11024,
    // while 48000 is already 3000 x 16.
    struct Case {
        uint16_t rate;
        int32_t frames;
    } cases[] = {{11025, 11024}, {22050, 22048}, {48000, 48000}};
    for (const Case &c : cases) {
        // 16 frames need many fills for one tick, while 2000 frames span several ticks in one
        // fill. The vector can therefore grow past 101 entries, which is why entry 100 is read and
        // not the last one.
        for (int32_t cadence : {16, 100, 441, 2000}) {
            SND_forgetoptions();
            ASSERT_EQ(start([&](SoundOptions &o) { o.rate = c.rate; }), 0);
            g_consumed.clear();
            SND_addtickhook(recordconsumed);
            while (g_consumed.size() < 101)
                turn(cadence);
            EXPECT_EQ(g_consumed[100], c.frames) << c.rate << " Hz, " << cadence << " frames a fill";
            SND_shutdown();
        }
    }
}

TEST_F(OutputDriver, AStalledWriteCursorIsRestoredThenPlayed)
{
    ASSERT_EQ(start(), 0);
    turn(160);
    // Frozen only after a normal turn, so the output is already running when the cursor stops
    // moving.
    SNDDEV_memswitches()->freezewrite = 1;
    for (int i = 0; i < 101; i++)
        turn(160);
    EXPECT_EQ(buffer(1).playing, 1) << "101 fills without movement are borne";
    // This is the 102nd fill without movement. Restoring and playing take separate fills, so the
    // buffer is silent for one turn in between.
    turn(160);
    EXPECT_EQ(buffer(1).playing, 0) << "then the buffer is restored";
    SNDDEV_memswitches()->freezewrite = 0;
    turn(160);
    EXPECT_EQ(buffer(1).playing, 1) << "and played on the next fill";
}

TEST_F(OutputDriver, ALostBufferIsRestoredThenPlayed)
{
    ASSERT_EQ(start(), 0);
    turn(160);
    // Recovery takes two turns: the first clears the lost state but leaves the buffer stopped, the
    // second plays it. The third turn shows that writing has resumed, with 160 x 4 = 640 more
    // bytes kept.
    SNDDEV_memmarklost();
    turn(160);
    EXPECT_EQ(buffer(1).lost, 0);
    EXPECT_EQ(buffer(1).playing, 0);
    turn(160);
    EXPECT_EQ(buffer(1).playing, 1);
    int64_t kept = buffer(1).keptbytes;
    turn(160);
    EXPECT_EQ(buffer(1).keptbytes, kept + 160 * 4) << "the output goes on";
}

TEST_F(OutputDriver, AnUnderrunRaisesTheLeadByTheShortfall)
{
    // The new lead is the old one plus the shortfall: 432 + 96 = 528 and 432 + 112 = 544. For 7000
    // the sum would be 7432, so the lead stops at maxlead, 7040.
    struct Case {
        int32_t shortfall, lead;
    } cases[] = {{96, 528}, {112, 544}, {7000, 7040}};
    for (const Case &c : cases) {
        SND_forgetoptions();
        ASSERT_EQ(start(), 0);
        SND_mixerstep(); // fills the first lead from the start of the ring
        ASSERT_EQ(SND_driver()->lead, 432);
        // The device moves past all that was mixed but the first 20 ms.
        turn(c.shortfall);
        EXPECT_EQ(SND_driver()->lead, c.lead) << c.shortfall;
        SND_shutdown();
    }
}

TEST_F(OutputDriver, AFailedLockKeepsTheTicksInStep)
{
    // Both runs do the same 50 turns and differ only in the lock that fails. EXPECT is used
    // throughout because gtest's ASSERT macros need a function returning void.
    auto run = [&](int32_t faillock) {
        SND_forgetoptions();
        // The reset also clears the switches, so faillock has to be set after it and before
        // start().
        SNDDEV_memreset();
        SNDDEV_memswitches()->faillock = faillock;
        EXPECT_EQ(start(), 0);
        for (int i = 0; i < 50; i++)
            turn(300);
        // Shows that the 20th lock was really reached; otherwise the failing run would compare
        // equal without having failed anything.
        EXPECT_GT(SNDDEV_memlocks(), 20);
        std::pair<int32_t, int64_t> result = {SND_driver()->consumed, buffer(1).keptbytes};
        SND_shutdown();
        return result;
    };
    std::pair<int32_t, int64_t> clean = run(0);
    std::pair<int32_t, int64_t> failed = run(20); // a fill's lock, after the start's own
    EXPECT_EQ(failed.first, clean.first);
    EXPECT_EQ(failed.second, clean.second);
    EXPECT_GT(clean.first, 0);
}

// A full circle is 65536 units. Angle 0 points along the third axis, and 16384, a quarter turn,
// gives sine 1 and cosine 0, so it points along the first. The second axis stays 0.
double direction(uint16_t angle, int axis)
{
    double a = angle * 2.0 * M_PI / 65536.0;
    return axis == 0 ? std::sin(a) : axis == 1 ? 0.0 : std::cos(a);
}

TEST_F(OutputDriver, SpeakerBuffersSitAtTheirSpeakerAngles)
{
    SNDDEV_memswitches()->hw3dbuffers = 8;
    SNDDEV_memswitches()->propertyset = 1;
    ASSERT_EQ(start([](SoundOptions &o) {
                  o.speakerbuffers = 1;
                  o.channels = 4;
                  o.hwvoices = 2;
                  o.kindcount = 2;
                  o.kinds[1] = 0x91;
              }),
              0);
    // Read again after the start, so the angles compared are those the library holds. Row 3 of the
    // table goes with 4 channels.
    SoundOptions o;
    SND_getoptions(&o);
    // Primary, the reverb probe buffer, then the four speakers.
    ASSERT_EQ(SNDDEV_memcount(), 6);
    for (int32_t i = 0; i < 4; i++) {
        SndMemBufferInfo info = buffer(2 + i);
        EXPECT_EQ(info.kind, SNDDEV_MONO3D);
        EXPECT_EQ(info.format.channels, 1);
        for (int axis = 0; axis < 3; axis++)
            EXPECT_NEAR(info.position[axis], direction(o.speakerangles[3][i], axis), 0.01) << i << " " << axis;
    }
    EXPECT_EQ(SNDDEV_memproperty(SNDDEV_PROP_BUFFER, 1, nullptr), 4) << "no speaker feeds the reverb";
    turn(160);
    // Each speaker has a mono buffer, so a frame takes 2 bytes here instead of the 4 of an
    // interleaved pair.
    for (int32_t i = 0; i < 4; i++)
        EXPECT_EQ(buffer(2 + i).keptbytes, 160 * 2);
}

// The third speaker's buffer fails after two were made. A count of 2 at the end, the primary and
// one stereo buffer, shows that the two speaker buffers were released before the fallback.
TEST_F(OutputDriver, SpeakerBuffersFallBackToTwoInterleavedChannels)
{
    SNDDEV_memswitches()->hw3dbuffers = 8;
    ASSERT_EQ(start([](SoundOptions &o) {
                  o.speakerbuffers = 1;
                  o.channels = 4;
                  // After the primary buffer, the third speaker's.
                  SNDDEV_memswitches()->failbuffer = SNDDEV_memcreated() + 4;
              }),
              0);
    SoundOptions o;
    SND_getoptions(&o);
    EXPECT_EQ(o.speakerbuffers, 0);
    EXPECT_EQ(o.channels, 2);
    EXPECT_EQ(o.maxchannels, 2);
    ASSERT_EQ(SNDDEV_memcount(), 2);
    EXPECT_EQ(buffer(1).kind, SNDDEV_INTERLEAVED);
    EXPECT_EQ(buffer(1).format.channels, 2);
    // The 9s are markers: the third must survive, because with two channels only two gains may be
    // written.
    uint8_t gains[4] = {9, 9, 9, 9};
    SND_pangains(16384, gains);
    EXPECT_EQ(gains[2], 9) << "two speakers' gains";
    turn(160);
    turn(160);
    EXPECT_EQ(buffer(1).keptbytes, 320 * 4);
}

TEST_F(OutputDriver, LatencyIsTheMixedLeadAheadOfThePlayCursor)
{
    ASSERT_EQ(start(), 0);
    for (int i = 0; i < 10; i++)
        turn(160); // the lead has settled
    int32_t lead = SND_driver()->lead;
    EXPECT_EQ(lead, 752) << "20 ms and a fill";
    // The division truncates: 752 x 1000 / 22050 gives 34 ms.
    EXPECT_EQ(SND_outputlatency(), lead * 1000 / 22050);
}

// --- hardware voices' services ---

int g_polls = 0;
// Reports the end on its very first call, so the turn in which the voice stops is the turn of the
// first poll.
int32_t endedafterpoll(void *, int32_t, int32_t)
{
    return ++g_polls >= 1;
}

// Claims a voice from the hardware range without starting it, so a test can install its own slot
// functions. Each slot gets the voice's handler state as its argument. The lock covers the whole
// setup, and a negative index means that no voice was free.
int32_t hardwarevoice(int32_t kind)
{
    SND_lock();
    int32_t first, end, handle;
    SND_voicerange(SND_KIND_HARDWARE, &first, &end);
    int32_t index = SND_allocvoices(1, 50, &handle, first, end);
    if (index >= 0) {
        VoiceMixState *mix = SND_mixstate(index);
        mix->kind = kind;
        mix->channels = 1;
        for (int32_t s = 0; s < SND_SLOTS; s++)
            mix->slotstate[s] = mix->handlerstate;
    }
    SND_unlock();
    return index;
}

TEST_F(OutputDriver, StaticHardwareVoicesArePolledForTheirEndEveryFourthFill)
{
    SNDDEV_memswitches()->hw3dbuffers = 4;
    ASSERT_EQ(start([](SoundOptions &o) {
                  o.hwvoices = 2;
                  o.kindcount = 2;
                  o.kinds[1] = 0x91;
              }),
              0);
    int32_t v = hardwarevoice(0x91);
    ASSERT_GE(v, 24);
    SND_mixstate(v)->slot[SND_SLOT_ENDPOLL] = endedafterpoll;
    g_polls = 0;
    for (int i = 0; i < 3; i++)
        turn(160);
    EXPECT_EQ(g_polls, 0);
    EXPECT_EQ(SND_voice(v)->state, SND_VOICE_PLAYING);
    turn(160);
    EXPECT_EQ(g_polls, 1);
    EXPECT_EQ(SND_voice(v)->state, SND_VOICE_FREE) << "an ended buffer stops its voice";
}

std::vector<int32_t> g_wanted, g_fed;
// Answers from a scripted list, one entry per call, and 0 once the list is empty.
int32_t wanted(void *, int32_t, int32_t)
{
    if (g_wanted.empty())
        return 0;
    int32_t n = g_wanted.front();
    g_wanted.erase(g_wanted.begin());
    return n;
}
// A count of 13 is the script's signal for a source at its end, answered with -1.
int32_t feed(MixUnit *, int32_t count, void *scratch, void *destination, int32_t)
{
    EXPECT_TRUE(scratch && destination);
    g_fed.push_back(count);
    return count == 13 ? -1 : count;
}

TEST_F(OutputDriver, StreamingHardwareVoicesAreFedAtMost256FramesAtATime)
{
    SNDDEV_memswitches()->hw3dbuffers = 4;
    ASSERT_EQ(start([](SoundOptions &o) {
                  o.hwvoices = 2;
                  o.kindcount = 2;
                  o.kinds[1] = 0x92;
              }),
              0);
    int32_t v = hardwarevoice(0x92);
    ASSERT_GE(v, 24);
    MixUnit unit = {nullptr, feed, 0, 0};
    SND_mixstate(v)->stream = &unit;
    SND_mixstate(v)->slot[SND_SLOT_WANTED] = wanted;
    // 600 and 344 are both cut to 256 and lead to another question; 88 fits, so the asking stops
    // and 500 is never fetched in this turn.
    g_wanted = {600, 344, 88, 500};
    g_fed.clear();
    turn(160);
    EXPECT_EQ(g_fed, (std::vector<int32_t>{256, 256, 88})) << "asked again while it wanted more than 256";
    g_wanted = {13};
    turn(160);
    EXPECT_EQ(SND_voice(v)->state, SND_VOICE_FREE) << "a source at its end stops the voice";
}

TEST_F(OutputDriver, SampleBuffersNeedASourceForTheirFormat)
{
    SNDDEV_memswitches()->hw3dbuffers = 4;
    ASSERT_EQ(start([](SoundOptions &o) {
                  o.hwvoices = 2;
                  o.kindcount = 2;
                  o.kinds[1] = 0x91;
              }),
              0);
    int16_t data[100] = {};
    int32_t buffers = SNDDEV_memcount();
    // Creation returns 0 on failure, and the device's buffer count must then be back where it was.
    EXPECT_EQ(SND_hwbuffercreate(data, 100, 0, 0, 22050, 64), 0) << "the LPC vocoder only streams";
    EXPECT_EQ(SNDDEV_memcount(), buffers) << "the buffer made for it is released";
    int32_t pcm = SND_hwbuffercreate(data, 100, 0, 0, 22050, 7);
    EXPECT_GT(pcm, 0) << "16-bit PCM decodes";
    EXPECT_EQ(SNDDEV_memcount(), buffers + 1);
    SND_hwbufferrelease(pcm);
    // 50 and 100 add up to 150, beyond the 100 frames of data.
    EXPECT_EQ(SND_hwbuffercreate(data, 100, 50, 100, 22050, 7), 0) << "a loop past the end";
    EXPECT_EQ(SND_keyregister(77, 3), 1);
    EXPECT_EQ(SND_keyregister(78, 4), 1);
    EXPECT_EQ(SND_keylookup(78), 4);
    // Removing the first key must leave the second one findable; a key that is not registered
    // looks up as 0.
    SND_keyunregister(77);
    EXPECT_EQ(SND_keylookup(77), 0);
    EXPECT_EQ(SND_keylookup(78), 4);
}

TEST_F(OutputDriver, CaptureReadsWholeChunksInOrder)
{
    ASSERT_EQ(start(), 0);
    // The refused 12-bit open must not leave capture in use, since the 16-bit open that follows
    // has to succeed.
    EXPECT_EQ(SND_captureopen(100, 12, 8000), SND_ERR_FAILED);
    ASSERT_EQ(SND_captureopen(100, 16, 8000), 0);
    EXPECT_EQ(SND_captureopen(100, 16, 8000), SND_ERR_INUSE);
    int16_t chunk[100];
    EXPECT_EQ(SND_captureread(chunk), SND_ERR_FAILED) << "nothing captured yet";
    // 250 samples make two whole chunks and 50 left over. The device records a rising count, so
    // chunk c starts at c x 100 and a skipped or repeated sample would show.
    SNDDEV_advance(250);
    for (int32_t c = 0; c < 2; c++) {
        ASSERT_EQ(SND_captureread(chunk), 0);
        for (int32_t i = 0; i < 100; i++)
            ASSERT_EQ(chunk[i], c * 100 + i);
    }
    EXPECT_EQ(SND_captureread(chunk), SND_ERR_FAILED) << "half a chunk waits";
    SND_captureclose();
    EXPECT_EQ(SNDDEV_memcaptureopen(), 0);
}

} // namespace
