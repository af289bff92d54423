/*
 * Checks the crowd player, which keeps layered crowd sounds playing and sets their volumes from an
 * intensity, a swell raised by events, and a master volume. Each test builds a crowd file in
 * memory, opens it on a bank of eight short tones and starts it. The fixture then turns the
 * library's clock by hand and reads the voices directly, so volumes can be compared exactly tick
 * by tick. The player has to be opened before it is started and started before it takes events or
 * pauses; the error codes for other orders are tested too.
 */
#include "game/audio/snd/sndcrowd.h"

#include "tests/game/audio/snd/sndbankfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low n bytes of v, lowest first; the caller keeps at + n within the image.
void put(Bytes &b, size_t at, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

// One event's row in the file. A oneshot of -1 means no sample, and risestep is in 16.16 fixed
// point: 10 * 65536 raises the swell by 10 a tick.
struct CrowdEventRow {
    int32_t event;
    int8_t oneshot;
    int16_t rise, peak;
    int32_t risestep, falltime;
};

// A "CRDl" image by hand: layers 0..layers-1 on samples 0.., their volume
// curve from the function, bend 64, the curves after the head.
Bytes crowdfile(int weight, int layers, const std::function<int(int)> &volume,
                std::vector<CrowdEventRow> events = {}, int startevent = 0)
{
    // The head is followed by two curves, the volume first and then the bend, each with one byte
    // for every level.
    Bytes b(CRD_HEADBYTES + 2 * CRD_CURVEBYTES, 0);
    std::memcpy(b.data(), "CRDl", 4);
    b[4] = 2;
    b[6] = (uint8_t)startevent;
    b[7] = (uint8_t)weight;
    put(b, 12, 100, 4); // fall
    put(b, 24, 100, 4); // rise
    // An unused layer holds -1, stored as 255.
    for (int i = 0; i < 8; i++)
        b[32 + (size_t)i] = (uint8_t)(i < layers ? i : -1);
    for (const CrowdEventRow &e : events) {
        // Rows of 16 bytes from offset 40, so event 3 lies at 88 and sixteen rows end at 296,
        // where the curve offsets begin. The first byte marks the event as present; a row left at
        // zero is refused by CRD_event.
        size_t at = 40 + 16 * (size_t)e.event;
        b[at] = 1;
        b[at + 1] = (uint8_t)e.oneshot;
        put(b, at + 2, (uint16_t)e.rise, 2);
        put(b, at + 4, (uint16_t)e.peak, 2);
        put(b, at + 8, (uint32_t)e.risestep, 4);
        put(b, at + 12, (uint32_t)e.falltime, 4);
    }
    // Each offset counts from its own field, not from the start of the file: layer 1's volume
    // field at 300 holds 360 - 300 = 60. All eight layers share the same two curves.
    for (int i = 0; i < 8; i++) {
        put(b, 296 + 4 * (size_t)i, (uint32_t)(CRD_HEADBYTES - (296 + 4 * i)), 4);
        put(b, 328 + 4 * (size_t)i, (uint32_t)(CRD_HEADBYTES + CRD_CURVEBYTES - (328 + 4 * i)), 4);
    }
    for (int l = 0; l < CRD_CURVEBYTES; l++) {
        b[CRD_HEADBYTES + (size_t)l] = (uint8_t)volume(l);
        b[CRD_HEADBYTES + CRD_CURVEBYTES + (size_t)l] = 64;
    }
    return b;
}

class CrowdPlayerTest : public SoundPlayTest {
protected:
    void SetUp() override
    {
        SoundPlayTest::SetUp();
        // 32 voices leave room for the layers and for one-shots beside them.
        ASSERT_EQ(start([](SoundOptions &o) { o.voices = 32; }), 0);
        std::vector<std::vector<BankLayer>> samples(8, {pcmlayer({sine(220, 22050, 8000, 64)})});
        bank = registerbank(bankof(samples));
    }
    void TearDown() override
    {
        // Closed while the library is still up. Where a test has not left the player open, the
        // call only returns a state error, which is ignored here.
        CRD_close();
        SoundPlayTest::TearDown();
    }
    // Calls the library's tick directly under its lock, so the crowd moves by exactly n steps
    // without the output device being turned.
    void tick(int32_t n = 1)
    {
        SND_lock();
        for (int32_t i = 0; i < n; i++)
            SND_tick();
        SND_unlock();
    }
    // The image moves into the fixture so that its bytes stay in place while the player has them
    // open.
    int32_t open(Bytes image)
    {
        file = std::move(image);
        return CRD_open(bank, file.data(), (int32_t)file.size());
    }
    // The volume of the playing sound of the sample, -1 when none plays.
    int32_t volumeof(int32_t sample)
    {
        SoundLibrary *lib = SND_library();
        for (int32_t i = 0; i < lib->voicetotal; i++) {
            const SoundVoice &v = lib->voices[i];
            // Only the voice whose index is in its handle's low byte is taken, so a sound made of
            // several voices is found once. The volume is 16.16 fixed point; the shift leaves the
            // whole part.
            if (v.state == SND_VOICE_PLAYING && v.handle != -1 && (v.handle & 255) == i && v.sample == sample)
                return v.volume >> 16;
        }
        return -1;
    }
    int32_t count(int32_t sample)
    {
        int32_t n = 0;
        SoundLibrary *lib = SND_library();
        for (int32_t i = 0; i < lib->voicetotal; i++) {
            const SoundVoice &v = lib->voices[i];
            n += v.state == SND_VOICE_PLAYING && v.handle != -1 && (v.handle & 255) == i && v.sample == sample;
        }
        return n;
    }
    int32_t bank = -1;
    Bytes file;
};

// Maps the levels 0 to 511 onto the volumes 0 to 127.
int quarter(int level) { return level / 4; }

TEST_F(CrowdPlayerTest, OpenRefusesBadFilesBeforeAnythingChanges)
{
    Bytes good = crowdfile(100, 2, quarter);
    Bytes magic = good;
    magic[3] = 'L';
    Bytes version = good;
    version[4] = 3;
    Bytes outside = good;
    // The last layer's bend field, at 356, now points 511 bytes before the end of the file, where
    // a curve needs 512.
    put(outside, 328 + 28, (uint32_t)(good.size() - (328 + 28) - 511), 4); // one byte short
    Bytes huge = good;
    // Added to the field's place in 32 bits this would wrap to 296 - 16 = 280, which lies inside
    // the file, so the check must not be fooled by the sum.
    put(huge, 296, 0xFFFFFFF0u, 4);
    struct { const char *name; Bytes image; int32_t code; } cases[] = {
        {"short", Bytes(good.begin(), good.begin() + 359), CRD_ERR_FORMAT},
        {"head only", Bytes(good.begin(), good.begin() + 360), CRD_ERR_FORMAT},
        {"magic", magic, CRD_ERR_FORMAT},
        {"version 3", version, CRD_ERR_VERSION},
        {"curve leaves the file", outside, CRD_ERR_FORMAT},
        {"offset wraps", huge, CRD_ERR_FORMAT},
    };
    for (auto &c : cases) {
        EXPECT_EQ(open(c.image), c.code) << c.name;
        EXPECT_EQ(CRD_state(), CRD_CLOSED) << c.name;
    }
    EXPECT_EQ(open(good), 0);
    // Opened through CRD_open itself, because open() would replace the image that the player
    // already has open.
    Bytes second = good;
    EXPECT_EQ(CRD_open(bank, second.data(), (int32_t)second.size()), CRD_ERR_STATE);
}

TEST_F(CrowdPlayerTest, CallsOutOfStateOrRange)
{
    EXPECT_EQ(CRD_start(100), CRD_ERR_STATE) << "closed";
    EXPECT_EQ(CRD_stop(), CRD_ERR_STATE);
    EXPECT_EQ(CRD_close(), CRD_ERR_STATE);
    ASSERT_EQ(open(crowdfile(100, 1, quarter, {{3, -1, 10, 100, 65536, 65536}})), 0);
    EXPECT_EQ(CRD_event(3), CRD_ERR_STATE) << "opened, not playing";
    EXPECT_EQ(CRD_pause(1), CRD_ERR_STATE);
    EXPECT_EQ(CRD_resume(1), CRD_ERR_STATE);
    EXPECT_EQ(CRD_stop(), CRD_ERR_STATE);
    ASSERT_EQ(CRD_start(100), 0);
    EXPECT_EQ(CRD_resume(1), CRD_ERR_STATE) << "playing";
    // The calls run in the order written, while the table is being filled. Event 16 is past the
    // sixteen rows; event 2 is within them but not present in this file, and gives the same error.
    struct { int32_t code; int32_t want; } cases[] = {
        {CRD_setintensity(512), CRD_ERR_RANGE}, {CRD_setintensity(-1), CRD_ERR_RANGE}, {CRD_setintensity(511), 0},
        {CRD_setvolume(128), CRD_ERR_RANGE},    {CRD_event(16), CRD_ERR_RANGE},        {CRD_event(2), CRD_ERR_RANGE},
        {CRD_event(3), 0},
    };
    for (size_t k = 0; k < std::size(cases); k++)
        EXPECT_EQ(cases[k].code, cases[k].want) << k;
}

// With all the weight on the intensity the level is the intensity, which
// moves 4 a tick: 0 to 511 in 128 ticks, each layer following its curve.
TEST_F(CrowdPlayerTest, IntensityMovesFourATickAndLayersFollowTheirCurves)
{
    ASSERT_EQ(open(crowdfile(100, 2, quarter)), 0);
    ASSERT_EQ(CRD_start(127), 0);
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(count(1), 1);
    EXPECT_EQ(volumeof(0), 0) << "layers start silent";
    CRD_setintensity(511);
    int32_t done = 0;
    // The ticks are running totals, so each round turns only the difference. At 64 the level is
    // 256, the curve gives 64 and the volume is 64 * 127 / 128 = 63; at 128 the level would be 512
    // and is held at 511.
    for (int32_t at : {1, 64, 127, 128, 140}) {
        tick(at - done);
        done = at;
        int32_t level = std::min(4 * at, 511);
        EXPECT_EQ(volumeof(0), quarter(level) * 127 / 128) << at;
        EXPECT_EQ(volumeof(1), quarter(level) * 127 / 128) << at;
    }
    CRD_setintensity(0);
    tick(64);
    EXPECT_EQ(volumeof(0), quarter(511 - 256) * 127 / 128) << "and back down 4 a tick";
}

// With weight 0 only the swell counts. Start event 2 raises it by 10 a tick to 400 in 40 ticks,
// where the curve gives 100 and the volume is 99.
TEST_F(CrowdPlayerTest, WeightZeroFollowsTheSwellAndEventsRaiseIt)
{
    ASSERT_EQ(open(crowdfile(0, 1, quarter, {{2, 5, 400, 400, 10 * 65536, 65536}, {4, 5, 50, 100, 65536, 65536}}, 2)),
              0);
    ASSERT_EQ(CRD_start(128 - 1), 0);
    EXPECT_EQ(count(5), 1) << "the start event's one-shot";
    CRD_setintensity(511);
    tick(40);
    EXPECT_EQ(volumeof(0), quarter(400) * 127 / 128) << "the swell reached the event's peak, the intensity counts not";
    // Below the swell, an event's peak changes nothing but its one-shot plays.
    EXPECT_EQ(CRD_event(4), 0);
    // The start event's one-shot still plays, so the second makes two.
    EXPECT_EQ(count(5), 2);
    tick(1);
    EXPECT_LT(volumeof(0), quarter(400) * 127 / 128) << "falling back to rest, not rising to 100";
}

// The flat curve leaves the fades as the only thing that changes the volume: 127 * 100 / 128 = 99
// at full level.
TEST_F(CrowdPlayerTest, PauseDuringAFadeInKeepsItsTarget)
{
    ASSERT_EQ(open(crowdfile(100, 1, [](int) { return 127; })), 0);
    ASSERT_EQ(CRD_start(100), 0);
    tick(1);
    EXPECT_EQ(volumeof(0), 127 * 100 / 128);
    ASSERT_EQ(CRD_pause(10), 0);
    EXPECT_EQ(CRD_state(), CRD_FADINGOUT);
    tick(5);
    ASSERT_EQ(CRD_resume(20), 0);
    tick(3);
    // The fade-in is 3 of its 20 ticks along, well below its target. If the pause took that
    // passing level as the one to return to, the last resume would end too quiet.
    ASSERT_EQ(CRD_pause(10), 0) << "paused again in the middle of the fade-in";
    tick(12);
    EXPECT_EQ(CRD_state(), CRD_SILENT);
    EXPECT_EQ(count(0), 0) << "the fade-out stopped the layers";
    ASSERT_EQ(CRD_resume(10), 0);
    EXPECT_EQ(count(0), 1) << "started again";
    tick(11);
    EXPECT_EQ(volumeof(0), 127 * 100 / 128) << "back at the fade-in's target";
    EXPECT_EQ(CRD_stop(), 0);
    EXPECT_EQ(count(0), 0);
    EXPECT_EQ(CRD_state(), CRD_OPENED);
}

TEST_F(CrowdPlayerTest, SetVolumeWhileSilentOnlyStoresIt)
{
    ASSERT_EQ(open(crowdfile(100, 1, [](int) { return 127; })), 0);
    ASSERT_EQ(CRD_start(100), 0);
    // A fade of one tick, so two ticks are enough to reach silence, where the layers are stopped
    // and there is no volume to set.
    CRD_pause(1);
    tick(2);
    ASSERT_EQ(CRD_state(), CRD_SILENT);
    EXPECT_EQ(CRD_setvolume(64), 0);
    CRD_resume(4);
    tick(5);
    EXPECT_EQ(volumeof(0), 127 * 64 / 128);
}

// A plain test without the fixture, so the library is not started. The file is a good one, which
// leaves the missing library as the reason for the refusal.
TEST(CrowdPlayerOff, OpenNeedsTheLibrary)
{
    Bytes good = crowdfile(100, 1, quarter);
    EXPECT_EQ(CRD_open(0, good.data(), (int32_t)good.size()), CRD_ERR_NOTINIT);
}

} // namespace
