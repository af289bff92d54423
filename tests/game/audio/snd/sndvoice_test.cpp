/*
 * Drives voice allocation, fades, envelopes, pan, volume and layers tick by tick, and compares
 * voice fields and recorded handler calls with worked values. A handle carries the voice index in
 * its low 8 bits and a generation above them, so it goes stale once its sound has stopped. Tests
 * act through handles, then read the voice itself by index, which still works after the handle has
 * died. Direct calls into the library's inner steps, such as the tick, run between SND_lock and
 * SND_unlock.
 */
#include "game/audio/snd/sndvoice.h"

#include "engine/mem/byteorder.h"
#include "tests/game/audio/snd/sndfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Voices : public SoundLibraryTest {
protected:
    void SetUp() override
    {
        SoundLibraryTest::SetUp();
        ASSERT_EQ(start(), 0);
    }
    void tick(int32_t n = 1)
    {
        SND_lock();
        for (int32_t i = 0; i < n; i++)
            SND_tick();
        SND_unlock();
    }
    SoundVoice *voiceof(int32_t handle) { return SND_voice(handle & 255); }
    // Calls of one slot, in order.
    std::vector<HandlerCall> callsof(int32_t slot)
    {
        std::vector<HandlerCall> out;
        for (const HandlerCall &c : handlercalls())
            if (c.slot == slot)
                out.push_back(c);
        return out;
    }
    // Matches the voice index only, so a stop recorded for an earlier sound on the same voice
    // counts too; clear the calls first where a voice is reused.
    bool stopped(int32_t handle)
    {
        for (const HandlerCall &c : handlercalls())
            if (c.slot == SND_SLOT_STOP && c.voice == (handle & 255))
                return true;
        return false;
    }
    // Two segments of {ticks, level} after a start level of 0.
    void envelope(int32_t handle, const std::vector<int32_t> &table, int8_t release = -1)
    {
        // Segments are stored little-endian, as a bank holds them.
        static std::vector<uint8_t> kept;
        // The voice keeps a pointer into this buffer, so it is static; the next call overwrites
        // it, and one voice at a time can use such an envelope.
        kept.assign(table.size() * 4, 0);
        for (size_t i = 0; i < table.size(); i++)
            MEM_putle(&kept[i * 4], (uint32_t)table[i], 4);
        SND_lock();
        SoundVoice *v = voiceof(handle);
        v->envtable = kept.data();
        v->envsegments = (uint8_t)(table.size() / 2);
        v->releasesegment = release;
        v->envlevel = 0;
        SND_entersegment(v, 0);
        SND_unlock();
    }
};

TEST_F(Voices, AStartPushesEveryControlInOrderThenTheSend)
{
    int32_t h = play();
    ASSERT_GE(h, 0);
    std::vector<int32_t> slots;
    for (const HandlerCall &c : handlercalls())
        slots.push_back(c.slot);
    EXPECT_EQ(slots, (std::vector<int32_t>{SND_SLOT_PITCH, SND_SLOT_VOLUME, SND_SLOT_POSITION, SND_SLOT_LOWPASS,
                                           SND_SLOT_HIGHPASS, SND_SLOT_STRETCH, SND_SLOT_SEND}))
        << "software voices have no latency slot";
    EXPECT_EQ(handlercalls()[0].a, 4096) << "the voice's own final pitch";
}

TEST_F(Voices, UnstealableVoicesRefuseANewSoundAndNothingStops)
{
    // The 24 voices are filled at priorities 101 to 103. A request at 200 is higher than each of
    // them and still gets no room, so a higher priority alone does not win a voice.
    std::vector<int32_t> handles;
    for (int i = 0; i < 24; i++)
        handles.push_back(play(101 + i % 3));
    handlercalls().clear();
    EXPECT_EQ(play(200), SND_ERR_NOROOM);
    EXPECT_TRUE(callsof(SND_SLOT_STOP).empty());
    for (int32_t h : handles)
        EXPECT_GE(SND_voiceindex(h), 0);
}

TEST_F(Voices, TheFreeVoiceFreedLongestAgoIsTakenFirst)
{
    std::vector<int32_t> handles;
    for (int i = 0; i < 24; i++)
        handles.push_back(play(120));
    SND_voicestop(handles[3]);
    SND_voicestop(handles[7]);
    // No tick passes between the two stops, so the stamps are set by hand to make the order plain:
    // 300 is earlier than 500, and voice 7 goes before voice 3.
    SND_voice(3)->stamp = 500;
    SND_voice(7)->stamp = 300;
    EXPECT_EQ(play(120) & 255, 7);
    EXPECT_EQ(play(120) & 255, 3);
}

TEST_F(Voices, StealingTakesTheLowestPriorityThenTheOldest)
{
    std::vector<int32_t> handles;
    for (int i = 0; i < 24; i++) {
        handles.push_back(play(i == 5 ? 10 : i == 9 || i == 12 ? 30 : 50));
        tick(); // later sounds carry later stamps
    }
    // The new sounds come in at 100, 200 and 255, so each step takes an original voice: 5 at
    // priority 10, then 9 before 12, both at 30, by age. The originals left are at 50, where voice
    // 0 is the oldest.
    struct Step {
        int32_t priority;
        int32_t stolen;
    } steps[] = {{100, 5}, {200, 9}, {255, 12}};
    for (const Step &s : steps) {
        handlercalls().clear();
        int32_t h = play(s.priority);
        EXPECT_EQ(h & 255, s.stolen) << "a sound of priority " << s.priority;
        EXPECT_TRUE(stopped(handles[(size_t)s.stolen])) << "the stolen sound was stopped first";
        EXPECT_EQ(SND_voicevolume(handles[(size_t)s.stolen], 10), SND_ERR_BADHANDLE)
            << "the old handle no longer names it";
    }
    handlercalls().clear();
    EXPECT_EQ(play(60) & 255, 0) << "among equal priorities the earliest started";
}

TEST_F(Voices, AMultiChannelSoundTakesAGroupWhoseHeadSpeaksForIt)
{
    int32_t h = play(50, 3);
    ASSERT_GE(h, 0);
    const SoundVoice *head = voiceof(h);
    for (int32_t c = 1; c < 3; c++) {
        const SoundVoice *member = SND_voice(head->channelvoice[c]);
        EXPECT_EQ(member->handle, -1);
        EXPECT_EQ(member->owner, h & 255);
        EXPECT_EQ(member->state, SND_VOICE_PLAYING);
    }
    // Stopping the head's handle frees the whole group. channelvoice is read from the head after
    // that, so freeing a voice has to leave it in place.
    EXPECT_EQ(SND_voicestop(h), h & 255);
    for (int32_t c = 0; c < 3; c++)
        EXPECT_EQ(SND_voice(head->channelvoice[c])->state, SND_VOICE_FREE);
    EXPECT_EQ(SND_voicestop(h), SND_ERR_BADHANDLE);
}

// Above the 8 index bits 23 bits are left before the sign bit, so 2^23 generations fit and the
// next must return to 0. The range 0 to 1 holds voice 0 alone, so each pass reuses it, and a
// handle below the one before means a wrap.
TEST_F(Voices, GenerationsWrapToZeroAndNeverMakeANegativeHandle)
{
    SND_lock();
    bool wrapped = false;
    int32_t previous = -1;
    // 2^23 allocations take the generation through every multiple of 256.
    for (int32_t i = 0; i < (1 << 23) + 4; i++) {
        int32_t handle;
        int32_t index = SND_allocvoices(1, 50, &handle, 0, 1);
        ASSERT_GE(index, 0);
        ASSERT_GE(handle, 0) << i;
        wrapped |= handle < previous;
        previous = handle;
        SND_freevoice(index);
    }
    SND_unlock();
    EXPECT_TRUE(wrapped);
}

TEST_F(Voices, FadesReachTheirTargetAndAFadeBelowZeroStops)
{
    int32_t h = play();
    // From 127 to -1 is 128 levels in 50 ticks, 2.56 a tick. After 49 ticks about 1.6 is left, and
    // the 50th goes below zero, which stops the voice.
    SND_voicefade(h, 50, -1);
    tick(49);
    EXPECT_FALSE(stopped(h));
    tick(1);
    EXPECT_TRUE(stopped(h)) << "after about 50 ticks";

    int32_t k = play();
    SND_voicefade(k, 0, 127);
    EXPECT_EQ(voiceof(k)->fadestep, 0) << "a fade to the current volume is done at once";
    // 100 levels in 4 ticks is 25 a tick, so 3 ticks leave 52. The 5th tick lies past the end and
    // shows that the fade has stopped at 27.
    SND_voicefade(k, 4, 27);
    tick(3);
    EXPECT_EQ(voiceof(k)->volume, (127 << 16) - 3 * (100 << 16) / 4);
    tick(2);
    EXPECT_EQ(voiceof(k)->volume, 27 << 16);
    EXPECT_EQ(voiceof(k)->fadestep, 0);
    EXPECT_EQ(voiceof(k)->mixvolume, 27);
}

TEST_F(Voices, EnvelopesStepThroughSegmentsHoldAndRelease)
{
    int32_t h = play();
    envelope(h, {2, 100, 2, 50, 1, 0});
    tick(4);
    EXPECT_EQ(voiceof(h)->envlevel, 50 << 16);
    EXPECT_FALSE(stopped(h));
    tick(1);
    EXPECT_TRUE(stopped(h)) << "the third segment's ticks ran out";

    int32_t k = play();
    // The first segment reaches 100 after one tick, then the hold ignores its own level of 40. The
    // release jumps to segment 2 with 10 ticks; after 9 of them 1 is left, where a restart would
    // show 10 again.
    envelope(k, {1, 100, -1, 40, 10, 0}, 2);
    tick(500);
    EXPECT_EQ(voiceof(k)->envticks, SND_HOLD);
    EXPECT_EQ(voiceof(k)->envlevel, 100 << 16) << "a negative segment holds without a step";
    SND_voicerelease(k);
    EXPECT_EQ(voiceof(k)->envsegment, 2);
    tick(9);
    EXPECT_FALSE(stopped(k));
    SND_voicerelease(k);
    EXPECT_EQ(voiceof(k)->envticks, 1) << "a second release changes nothing";
    tick(1);
    EXPECT_TRUE(stopped(k));
}

TEST_F(Voices, AZeroTickSegmentTakesOneTick)
{
    int32_t h = play();
    envelope(h, {0, 120, -1, 0});
    EXPECT_EQ(voiceof(h)->envticks, 1);
    tick(1);
    EXPECT_EQ(voiceof(h)->envlevel, 120 << 16);
    // The hold is already set after that one tick, so a segment is entered in the same tick that
    // ends the one before.
    EXPECT_EQ(voiceof(h)->envticks, SND_HOLD);
}

TEST_F(Voices, SegmentLevelsOutsideTheirRangeAreHeldToIt)
{
    int32_t h = play();
    // 0x7FFFFFFF no longer fits 32 bits once shifted into 16.16, so the level must be limited
    // before the shift; -5 is limited to 0.
    envelope(h, {8, 0x7FFFFFFF, 8, -5, -1, 0});
    tick(8);
    EXPECT_EQ(voiceof(h)->envlevel, 127 << 16) << "a word past 127 reaches 127, not an overflow";
    tick(8);
    EXPECT_EQ(voiceof(h)->envlevel, 0);
}

TEST_F(Voices, AReleaseWithoutAReleaseSegmentStopsAtOnce)
{
    int32_t h = play();
    // A lone hold segment has no end of its own, so the stop can come from the release only.
    envelope(h, {-1, 127}, -1);
    SND_voicerelease(h);
    EXPECT_TRUE(stopped(h));
    int32_t k = play();
    envelope(k, {-1, 127}, 5);
    SND_voicerelease(k);
    EXPECT_TRUE(stopped(k)) << "a release segment past the table ends the envelope";
}

TEST_F(Voices, PanTurnsIntoAnAzimuth)
{
    int32_t h = play();
    // The numbers follow (pan - 64) * spread + basepan - 64, held to -64..63, times 256, as an
    // unsigned 16-bit turn. Pan 96 with spread 2 gives 64, held to 63, so 16128; pan 0 with base
    // 96 gives -32, so -8192, which is 57344.
    struct Case {
        int32_t pan, basepan, spread, azimuth;
    } cases[] = {{0, 64, 1, 49152}, {127, 64, 1, 16128}, {64, 64, 1, 0}, {96, 64, 2, 16128}, {0, 96, 1, 57344}};
    for (const Case &c : cases) {
        voiceof(h)->basepan = (uint8_t)c.basepan;
        voiceof(h)->panspread = (int8_t)c.spread;
        // No case uses 255, so the pan counts as changed each time and one position call is made.
        voiceof(h)->pan = 255;
        handlercalls().clear();
        SND_voicepan(h, c.pan);
        std::vector<HandlerCall> pos = callsof(SND_SLOT_POSITION);
        ASSERT_EQ(pos.size(), 1u);
        EXPECT_EQ(pos[0].a, c.azimuth) << c.pan << " " << c.basepan << " " << c.spread;
        EXPECT_EQ(pos[0].b, 0);
    }
    handlercalls().clear();
    SND_voicepan(h, 0);
    EXPECT_TRUE(callsof(SND_SLOT_POSITION).empty()) << "the same pan again pushes nothing";
    SND_voiceposition(h, 1000, -30000);
    EXPECT_EQ(callsof(SND_SLOT_POSITION).back().b, -16384);
}

TEST_F(Voices, ControlsPushOnlyWhatChanged)
{
    int32_t h = play();
    handlercalls().clear();
    SND_voicevolume(h, 127);
    EXPECT_TRUE(handlercalls().empty()) << "the volume it has";
    SND_voicevolume(h, 64);
    EXPECT_EQ(callsof(SND_SLOT_VOLUME).back().a, 64);
    SND_voicebend(h, 70);
    EXPECT_TRUE(callsof(SND_SLOT_PITCH).empty()) << "no bend range";
    voiceof(h)->bendrange = 200;
    SND_voicebend(h, 70);
    EXPECT_EQ(callsof(SND_SLOT_PITCH).back().a, 4128) << "6 steps of a 200-cent range: 18 cents up";
    SND_voicesend(h, 0, 90);
    EXPECT_EQ(voiceof(h)->playsend, 90);
    EXPECT_EQ(callsof(SND_SLOT_SEND).size(), 1u);
    // Adding 256 keeps the voice index but changes the generation.
    EXPECT_EQ(SND_voicevolume(h + 256, 1), SND_ERR_BADHANDLE);
    EXPECT_EQ(SND_voicevolume(-1, 1), SND_ERR_BADHANDLE);
}

TEST_F(Voices, MixVolumeStaysInsideTheCurve)
{
    // The curve falls, so its ends tell an index held to 0, which gives 127, from one held to 127,
    // which gives 0.
    static uint8_t curve[128];
    for (int i = 0; i < 128; i++)
        curve[i] = (uint8_t)(127 - i);
    static const int8_t modulation[2] = {-100, 127};
    int32_t h = play();
    SoundVoice *v = voiceof(h);
    v->volumecurve = curve;
    v->volmodtable = modulation;
    v->volmodlength = 2;
    // This is the last of 2 entries, so the tick wraps the index to 0 and takes the -100.
    v->volmodindex = 1;
    tick(); // index 0: a negative factor
    EXPECT_EQ(v->mixvolume, curve[0]);
    v->volmodtable = nullptr;
    v->envlevel = 200 << 16; // a bank's level above 127
    SND_lock();
    SND_calcvolume(h & 255);
    SND_unlock();
    EXPECT_EQ(v->mixvolume, curve[127]);
}

TEST_F(Voices, StoppingALayeredSoundHoldsItsHeadUntilTheLastLayerEnds)
{
    SND_lock();
    uint8_t id = SND_newlayerid();
    SND_unlock();
    int32_t head = play(50, 1, id, 1);
    int32_t second = play(50, 1, id);
    int32_t third = play(50, 1, id);
    SND_voicevolume(head, 30);
    for (int32_t h : {head, second, third})
        EXPECT_EQ(voiceof(h)->volume, 30 << 16) << "a control acts on every layer";
    EXPECT_EQ(SND_voicestop(head), head & 255);
    for (int32_t h : {head, second, third})
        EXPECT_EQ(voiceof(h)->state, SND_VOICE_FREE);

    int32_t h2 = play(50, 1, id, 1);
    int32_t s2 = play(50, 1, id);
    SND_lock();
    SND_freevoice(h2 & 255); // the head's own source ended first
    SND_unlock();
    EXPECT_EQ(voiceof(h2)->state, SND_VOICE_HELD) << "kept for its handle";
    EXPECT_EQ(SND_voicevolume(h2, 5), 0);
    EXPECT_EQ(voiceof(s2)->volume, 5 << 16) << "the handle still reaches the playing layer";
    SND_lock();
    SND_freevoice(s2 & 255);
    SND_unlock();
    EXPECT_EQ(voiceof(h2)->state, SND_VOICE_FREE) << "the last layer frees the held head";
    EXPECT_EQ(voiceof(s2)->state, SND_VOICE_FREE);
}

TEST_F(Voices, ALayerGroupWithoutItsHeadFreesEachEndingVoice)
{
    SND_lock();
    uint8_t id = SND_newlayerid();
    SND_unlock();
    // No sound here is started as the head, so nothing has to be kept for a handle and the first
    // voice to end goes free at once.
    int32_t a = play(50, 1, id);
    int32_t b = play(50, 1, id);
    SND_lock();
    SND_freevoice(a & 255);
    SND_unlock();
    EXPECT_EQ(voiceof(a)->state, SND_VOICE_FREE);
    EXPECT_EQ(voiceof(b)->state, SND_VOICE_PLAYING);
    SND_lock();
    uint8_t next = SND_newlayerid();
    SND_unlock();
    EXPECT_NE(next, id) << "an id in use is not handed out";
    EXPECT_NE(next, 0);
}

TEST_F(Voices, StopAllStopsEverySound)
{
    // The two-channel sound takes a second voice that no handle names, so the last loop looks at
    // the voices themselves.
    std::vector<int32_t> handles = {play(), play(50, 2), play()};
    EXPECT_EQ(SND_stopall(), 0);
    for (int32_t h : handles)
        EXPECT_EQ(SND_voiceindex(h), SND_ERR_BADHANDLE);
    for (int32_t i = 0; i < 24; i++)
        EXPECT_EQ(SND_voice(i)->state, SND_VOICE_FREE);
}

TEST_F(Voices, HardwareKindsFailTheirStartUntilTheDeviceCanMakeThem)
{
    SND_lock();
    // Each step clears the cause of the refusal before it, which shows the order of the checks:
    // channel count, then key, then sample buffer.
    SndVoiceStart s = {};
    s.kind = 0x91;
    s.channels = 2;
    EXPECT_EQ(SND_startvoice(0, &s), SND_ERR_MULTICHANNEL);
    s.channels = 1;
    EXPECT_EQ(SND_startvoice(0, &s), SND_ERR_UNSUPPORTED) << "no sample key";
    s.hwkey = 5;
    EXPECT_EQ(SND_startvoice(0, &s), SND_ERR_NOROOM) << "a key without a sample buffer";
    s.kind = 0x92;
    EXPECT_EQ(SND_startvoice(0, &s), SND_ERR_NOROOM);
    SND_unlock();
}

} // namespace
