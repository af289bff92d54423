// Stream slots through the whole library on the memory device: files in
// memory queued back to back, format changes, refused chunks and headers,
// the status words, the start delay and the display lock.
#include "game/audio/snd/sndstreams.h"

#include "game/audio/snd/sndheader.h"
#include "game/audio/snd/sndlib.h"
#include "tests/game/audio/snd/sndbankfixture.h"
#include "tests/game/audio/snd/sndstrfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A tone with a step at its start, so the first frame played is plain.
std::vector<int16_t> tone(size_t frames, double hz, int32_t rate = 22050)
{
    // The samples swing between -7000 and 9000 around an offset of 1000, so frame 0 is 1000 and
    // not silence.
    std::vector<int16_t> x(frames);
    for (size_t i = 0; i < frames; i++)
        x[i] = (int16_t)std::lround(1000.0 + 8000.0 * std::sin(6.283185307179586 * hz * (double)i / rate));
    return x;
}

// Stands for the display lock: the test sets it and lockedquery reports it to the library.
int g_locked = 0;
int lockedquery()
{
    return g_locked;
}

// Fixture for slots opened with their own memory. It owns every buffer and file handed to the
// library through open() and queue(), so tests can pass temporaries.
class StreamTest : public SoundPlayTest {
protected:
    // Slots a test left open are closed while buffers_ and files_ still exist, and before the base
    // class takes the library down.
    void TearDown() override
    {
        for (int32_t i = 0; i < SND_STREAMSLOTS; i++)
            if (SND_streamslot(i))
                SND_streamclose(i);
        SoundPlayTest::TearDown();
    }

    // The library afresh on an empty device.
    int32_t restart()
    {
        // Options are forgotten as well as the library shut down, so a case in a loop does not
        // inherit settings or output from the one before it.
        SND_shutdown();
        SND_forgetoptions();
        SNDDEV_memreset();
        return start();
    }

    // A slot with its own buffer (the engine stream's ring big enough for
    // every file here at once).
    int32_t open(int32_t capacity = 4, int32_t buffers = 8, int32_t ring = 262144)
    {
        // The size asked for covers the records and the engine stream's overhead, and ring is
        // added on top for file data. Room for fewer bytes than the queued files would make the
        // result depend on when the ring drains.
        SoundPlayParams p;
        SND_defaultparams(&p);
        int32_t size = SND_streambuffersize(capacity, buffers, 1) + ring;
        buffers_.push_back(std::make_unique<uint8_t[]>((size_t)size));
        return SND_streamopen(&p, capacity, buffers, buffers_.back().get(), size);
    }

    // The file is moved into files_ because the library gets only a pointer to its bytes. The
    // result is the request id that status() takes.
    uint32_t queue(int32_t slot, Bytes file, int32_t delay = 0)
    {
        files_.push_back(std::make_unique<Bytes>(std::move(file)));
        return (uint32_t)SND_streamqueuemem(slot, delay, files_.back()->data(), 0);
    }

    // Polls and mixes in steps of 10 ms until frames have played.
    void pump(int32_t frames)
    {
        // Whole steps are mixed, so the count is rounded up: at a rate of 22050 a step is 220
        // frames and pump(441) mixes three of them, 660 frames. Tests therefore check states well
        // away from a boundary.
        int32_t step = SND_options()->rate / 100;
        for (int32_t done = 0; done < frames; done += step) {
            SND_poll();
            turn(step);
        }
    }

    std::vector<uint32_t> status(uint32_t id)
    {
        // The words start at 99, so one the call fails to write shows up in the comparison. Their
        // order is state, milliseconds played, milliseconds left, milliseconds buffered.
        std::vector<uint32_t> w(4, 99);
        EXPECT_EQ(SND_streamstatus(id, w.data()), 0);
        return w;
    }

    std::vector<std::unique_ptr<uint8_t[]>> buffers_;
    std::vector<std::unique_ptr<Bytes>> files_;
};

TEST_F(StreamTest, BufferSizeCountsRecordsRingAndStream)
{
    ASSERT_EQ(start(), 0);
    int32_t plain = SND_streambuffersize(4, 8);
    EXPECT_GT(plain, 0);
    // One more buffer must cost at least one ring entry, and one more request at least one request
    // record. The third argument adds the engine stream's overhead, sized for 6 requests when the
    // slot has 4, plus 16 bytes.
    EXPECT_GE(SND_streambuffersize(4, 9) - plain, (int32_t)sizeof(SndRingEntry));
    EXPECT_GE(SND_streambuffersize(5, 8) - plain, (int32_t)sizeof(SndStreamRequest));
    EXPECT_EQ(SND_streambuffersize(4, 8, 1) - plain, 16 + STREAM_overhead(6, 1, 1));
    // A buffer one byte short of the records is refused, exactly enough is not.
    SoundPlayParams p;
    SND_defaultparams(&p);
    std::vector<uint8_t> buffer((size_t)SND_streambuffersize(4, 8, 1) + STREAM_MINRING + 16);
    // Rounds the address up to a multiple of 16. That skips at most 15 bytes, which the 16 spare
    // bytes in the vector cover.
    auto *aligned = reinterpret_cast<uint8_t *>(((uintptr_t)buffer.data() + 15) & ~(uintptr_t)15);
    EXPECT_EQ(SND_streamopen(&p, 4, 8, aligned, plain - 1), SND_ERR_BADHANDLE);
    int32_t slot = SND_streamopen(&p, 4, 8, aligned, (int32_t)(buffer.data() + buffer.size() - aligned));
    EXPECT_GE(slot, 0);
    SND_streamclose(slot);
}

TEST_F(StreamTest, SixteenSlotsAndTheLastCloseRemovesThePollHook)
{
    ASSERT_EQ(start(), 0);
    std::vector<int32_t> slots;
    for (int32_t i = 0; i < SND_STREAMSLOTS; i++) {
        // The smallest ring is enough here, as no data is queued. Slot numbers are handed out from
        // 0 upwards, which the next line relies on.
        slots.push_back(open(2, 4, STREAM_MINRING));
        ASSERT_EQ(slots.back(), i);
    }
    EXPECT_EQ(open(2, 4, STREAM_MINRING), SND_ERR_NOROOM);
    // Counts how often the slots' poll stands in the library's hook list, so a double hook shows
    // as 2 and not just as present.
    auto hooked = [] {
        const SndHookList &list = SND_library()->pollhooks;
        int32_t n = 0;
        for (int32_t i = 0; i < list.count; i++)
            n += list.hook[i] == SND_streampoll;
        return n;
    };
    EXPECT_EQ(hooked(), 1) << "the slots' poll is hooked once";
    for (int32_t s : slots) {
        // Checked before each close, so the hook is seen to stay while even one slot is left.
        EXPECT_EQ(hooked(), 1);
        EXPECT_EQ(SND_streamclose(s), 0);
    }
    EXPECT_EQ(hooked(), 0) << "no hook left after the last close";
    EXPECT_EQ(SND_library()->streamshutdown, nullptr);
    EXPECT_EQ(SND_streamclose(0), SND_ERR_BADHANDLE);
}

TEST_F(StreamTest, TwoFilesOfOneFormatPlayBackToBackSampleExact)
{
    ASSERT_EQ(start(), 0);
    int32_t slot = open();
    ASSERT_GE(slot, 0);
    std::vector<int16_t> a = tone(22050, 440.0), b = tone(22050, 660.0);
    uint32_t first = queue(slot, pcmfile(22050, a, 2205));
    uint32_t second = queue(slot, pcmfile(22050, b, 2205));
    // No poll has run since the files were queued, so the state is still 0.
    EXPECT_EQ(status(second)[0], 0u) << "nothing of the second given to the voice yet";
    // Half way through the first file the second already stands behind it in the voice: state 1,
    // while the first is at 2. This early hand-over is what makes a join without a gap possible.
    pump(22050 / 2);
    EXPECT_EQ(status(first)[0], 2u);
    EXPECT_EQ(status(second)[0], 1u);
    pump(22050 * 2);
    EXPECT_EQ(status(first)[0], 3u);
    std::vector<int16_t> both = a;
    both.insert(both.end(), b.begin(), b.end());
    // The lag is found inside the first file, but the comparison runs to frame 41895, past the
    // join at 22050. A frame lost or added there would shift all of the second file against the
    // reference and push worst far over 1.5.
    Fit f = fit(played()[0], both, 44100 - 2205);
    EXPECT_GT(f.gain, 0.3);
    EXPECT_LE(f.worst, 1.5) << "the second file follows the first without a gap";
    uint32_t info[3];
    EXPECT_EQ(SND_streaminfo(slot, info), 0);
    EXPECT_LE(info[0], 1u);
}

TEST_F(StreamTest, AFasterFileBehindWaitsInStateTwoThenRestartsTheVoice)
{
    ASSERT_EQ(start(), 0);
    int32_t slot = open();
    ASSERT_GE(slot, 0);
    queue(slot, pcmfile(22050, tone(4410, 440.0), 2205));
    uint32_t second = queue(slot, pcmfile(44100, tone(8820, 440.0, 44100), 2205));
    // The first file has 4410 frames and is still playing, but the slot has already read the
    // second header. Since the rates differ, it keeps the new format pending and lets the voice
    // run dry.
    pump(441);
    SndStreamSlot *s = SND_streamslot(slot);
    // Remembered now, because the slot's voice is replaced once the new format starts.
    int32_t voice = s->voice;
    EXPECT_EQ(s->state, SND_STREAM_DRAINING);
    EXPECT_EQ(s->pendingformat.word.rate, 44100);
    pump(4410 + 2205);
    EXPECT_EQ(s->state, SND_STREAM_PLAYING);
    EXPECT_EQ(s->currentformat.word.rate, 44100);
    EXPECT_NE(s->voice, voice) << "a new voice plays the new format";
    EXPECT_EQ(status(second)[0], 2u);
    pump(8820);
    EXPECT_EQ(status(second)[0], 3u);
}

// Each bad file is refused piece by piece and the good file queued behind it
// still plays whole.
TEST_F(StreamTest, BadChunksAndHeadersAreRefusedAndTheNextRequestPlays)
{
    std::vector<int16_t> good = tone(4410, 550.0);
    std::vector<int16_t> some = tone(100, 300.0);
    Bytes planarhead = strheader({tagvalue(0x84, 22050, 2), tagvalue(0x82, 1, 1), tagvalue(0x85, 100, 4),
                                  tagvalue(0x80, 1, 1), tagvalue(0xA0, 0, 1)});
    Bytes planarbad = planarhead;
    {
        // The body is the frame count 100, one 32-bit word of 4 and 200 bytes of samples, low byte
        // first: 208 bytes in all.
        Bytes body = cat({le32(100), le32(4)});
        for (int16_t v : some)
            body.insert(body.end(), {(uint8_t)v, (uint8_t)((uint16_t)v >> 8)});
        planarbad = cat({planarbad, strchunk("SCDl", body), strend()});
    }
    // Each file has one fault. The five-channel case claims 20 frames, which is exactly its 100
    // samples, so only the channel count can be refused; the last case has 2 bytes where the
    // 4-byte frame count belongs.
    struct Case {
        const char *name;
        Bytes file;
    } cases[] = {
        {"frames beyond the body", cat({pcmheader(22050, 1, 100), pcmdata(1000, some), strend()})},
        {"planar plane outside the chunk", planarbad},
        {"no channel", cat({pcmheader(22050, 0, 100), pcmdata(100, some), strend()})},
        {"five channels", cat({pcmheader(22050, 5, 100), pcmdata(20, some), strend()})},
        {"rate 0", cat({strheader({tagvalue(0x84, 0, 2), tagvalue(0x85, 100, 4)}), pcmdata(100, some), strend()})},
        {"a data chunk of no frames' room", cat({pcmheader(22050, 1, 100), strchunk("SCDl", {1, 0}), strend()})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(restart(), 0);
        int32_t slot = open();
        ASSERT_GE(slot, 0);
        uint32_t bad = queue(slot, c.file);
        uint32_t next = queue(slot, pcmfile(22050, good, 2205));
        pump(4410 + 4410);
        EXPECT_EQ(status(bad)[0], 3u);
        EXPECT_EQ(status(next)[0], 3u) << "the good request played out";
        // The match is sought only within the first 2000 frames of output, so the good file must
        // also start promptly after the refused one.
        Fit f = fit(played()[0], good, 4000);
        EXPECT_LE(f.worst, 1.5);
        EXPECT_GT(f.gain, 0.3);
        // Without this the case would also pass if the bad file had been skipped without being
        // counted.
        EXPECT_GE(SND_streamslot(slot)->refused, 1u);
        SND_streamclose(slot);
    }
}

TEST_F(StreamTest, AHeaderWithoutTotalLeavesWhenItsLastFramePlays)
{
    ASSERT_EQ(start(), 0);
    int32_t slot = open();
    std::vector<int16_t> x = tone(4410, 440.0);
    // A total of -1 makes pcmheader leave out tag 0x85, so the slot cannot tell from the header
    // how long the file is and has to learn it from the chunks.
    uint32_t first = queue(slot, pcmfile(22050, x, 2205, -1));
    uint32_t second = queue(slot, pcmfile(22050, tone(2205, 330.0), 2205));
    pump(2205);
    EXPECT_EQ(status(first)[0], 2u) << "half played: still the front request";
    // Together with the first pump this is 5512 frames: past the first file's 4410 and still
    // inside the second, which ends at 6615.
    pump(2205 + 1102);
    EXPECT_EQ(status(first)[0], 3u);
    EXPECT_EQ(status(second)[0], 2u);
    Fit f = fit(played()[0], x, 4410);
    EXPECT_LE(f.worst, 1.5);
}

TEST_F(StreamTest, StatusWordsOverTheStatesWithSixtyFourBitProducts)
{
    ASSERT_EQ(start(), 0);
    int32_t slot = open();
    // Three hours are 238,140,000 frames. Times 1000 for milliseconds that no longer fits 32 bits,
    // so a status computed in 32 bits would give a wrong remaining time.
    const int64_t threehours = 3LL * 3600 * 22050;
    Bytes file = cat({pcmheader(22050, 1, threehours), pcmdata(2205, tone(2205, 440.0)),
                      pcmdata(2205, tone(2205, 440.0))});
    uint32_t id = queue(slot, cat({file, strend()}));
    EXPECT_EQ(status(id), (std::vector<uint32_t>{0, 0, 0, 0})) << "no header read: no rate, times 0";
    // Ids of a slot go up by 256 with the slot number in the low byte, so this is the same slot
    // seven requests ahead. An id not in the queue reads as state 3, the same as one played out.
    EXPECT_EQ(status(id + 256 * 7), (std::vector<uint32_t>{3, 0, 0, 0})) << "unknown id";
    SND_poll();
    // One poll has read the header and both chunks but nothing is mixed: 0 ms played, 3 x 3600 x
    // 1000 ms left, and 4410 frames or 200 ms buffered.
    EXPECT_EQ(status(id), (std::vector<uint32_t>{2, 0, 10800000, 200}));
    pump(2205);
    std::vector<uint32_t> w = status(id);
    EXPECT_EQ(w[0], 2u);
    // About 100 ms have been mixed; the range leaves room for whole steps and for the device's
    // lead.
    EXPECT_GE(w[1], 90u);
    EXPECT_LE(w[1], 200u);
    EXPECT_NEAR(w[1] + w[2], 10800000u, 1) << "elapsed and remaining add to the three hours";
}

// The per-channel data blocks of a header are copied into the sound heap
// (the chunk goes back at once) and freed when the slot stops.
TEST_F(StreamTest, DataBlocksAreCopiedOutOfTheHeaderAndFreedAtTheStop)
{
    ASSERT_EQ(start(), 0);
    int32_t slot = open();
    Bytes table = {9, 8, 7, 6, 5};
    // The header carries three blocks but states two channels, so the third has no channel to
    // belong to.
    Bytes head = strheader({tagvalue(0x84, 22050, 2), tagvalue(0x82, 2, 1), tagvalue(0x85, 100, 4),
                            el(0x98, table), el(0x99, {1, 2}), el(0x9A, {3, 3, 3})});
    std::vector<int16_t> frames(200, 100);
    uint32_t id = queue(slot, cat({head, pcmdata(100, frames), strend()}));
    SND_poll();
    EXPECT_EQ(status(id)[0], 2u);
    SndStreamSlot *s = SND_streamslot(slot);
    // The pointers are taken before the stop, because afterwards the format no longer has to hold
    // them.
    void *first = s->currentformat.params.block[0], *second = s->currentformat.params.block[1];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Bytes(static_cast<uint8_t *>(first), static_cast<uint8_t *>(first) + 5), table);
    EXPECT_EQ(s->currentformat.params.block[2], nullptr) << "only the format's own channels keep theirs";
    EXPECT_EQ(SND_streamstop(slot), 0);
    // A second free must be refused, which shows that the stop gave the block back. The old
    // pointers are only passed on here, not read through.
    EXPECT_EQ(SND_free(first), SND_ERR_BADHANDLE) << "freed by the stop";
    EXPECT_EQ(SND_free(second), SND_ERR_BADHANDLE);
}

TEST_F(StreamTest, VolumeAndFadeReachTheVoiceAndStay)
{
    ASSERT_EQ(start(), 0);
    int32_t slot = open();
    queue(slot, pcmfile(22050, tone(22050, 440.0), 2205));
    pump(2205);
    EXPECT_EQ(SND_streamsetvolume(slot, 0), 0);
    pump(4410); // what the device had been given before plays out
    // Loudness is measured only from here on, so the louder samples already played do not count.
    size_t mark = played()[0].size();
    pump(1102);
    Samples quiet = played()[0];
    int32_t loudest = 0;
    for (size_t i = mark; i < quiet.size(); i++)
        loudest = std::max(loudest, std::abs((int32_t)quiet[i]));
    EXPECT_EQ(loudest, 0) << "volume 0 silences the stream";
    EXPECT_EQ(SND_streamfade(slot, 200, 127), 0);
    pump(4410);
    Samples back = played()[0];
    loudest = 0;
    // Only the last 1102 samples are looked at, when the fade has had time to rise. The pumps add
    // up to 12127 of the 22050 frames, so the stream has not simply ended.
    for (size_t i = back.size() - 1102; i < back.size(); i++)
        loudest = std::max(loudest, std::abs((int32_t)back[i]));
    EXPECT_GT(loudest, 2000) << "faded back up";
    EXPECT_EQ(SND_streamsetvolume(17, 0), SND_ERR_BADHANDLE);
}

TEST_F(StreamTest, TheRequestIdGeneratorWrapsToZero)
{
    ASSERT_EQ(start(), 0);
    // Takes slot 0, so that the slot under test is 1 and its number can be seen in the low byte of
    // the ids.
    open();
    int32_t slot = open();
    ASSERT_EQ(slot, 1);
    // The first id uses 0x7FFFFF00 plus slot 1. The next step of 0x100 gives 0x80000000, negative
    // as a signed number, so the generator restarts at 0 and the ids go on with 0x00000001 and
    // 0x00000101. Ids thus stay positive and cannot be taken for error codes.
    SND_streamslot(slot)->generator = 0x7FFFFF00u;
    Bytes f = pcmfile(22050, tone(100, 440.0), 100);
    EXPECT_EQ(queue(slot, f), 0x7FFFFF01u);
    EXPECT_EQ(queue(slot, f), 0x00000001u) << "the generator went negative and starts again";
    EXPECT_EQ(queue(slot, f), 0x00000101u);
}

TEST_F(StreamTest, TheStartDelayHoldsOrWaitsForData)
{
    struct Case {
        int32_t delay;
        size_t frames;
        bool plays;
    } cases[] = {
        {-1, 22050, false}, // held until the client lets it go
        {0, 22050, true},
        {500, 22050, true}, // a second of data is waiting
        {500, 2205, true},  // the whole file is in: nothing more will come
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delay);
        ASSERT_EQ(restart(), 0);
        int32_t slot = open();
        uint32_t id = queue(slot, pcmfile(22050, tone(c.frames, 440.0), 2205), c.delay);
        // 441 frames are about 20 ms, far less than the delay of 500. Those cases play all the
        // same, so the delay measures data waiting and not time passed.
        pump(441);
        EXPECT_EQ(status(id)[0], c.plays ? 2u : 0u);
        SND_streamclose(slot);
    }
}

TEST_F(StreamTest, ALockedDisplayStopsThePoll)
{
    ASSERT_EQ(start(), 0);
    int32_t slot = open();
    uint32_t id = queue(slot, pcmfile(22050, tone(2205, 440.0), 2205));
    // Set after start(), and the file is already queued: while the query answers 1 the polls leave
    // the request untouched at state 0, and it plays as soon as the query answers 0.
    SND_options()->lockquery = lockedquery;
    g_locked = 1;
    pump(441);
    EXPECT_EQ(status(id)[0], 0u);
    g_locked = 0;
    pump(441);
    EXPECT_EQ(status(id)[0], 2u);
    SND_options()->lockquery = nullptr;
}

TEST_F(StreamTest, ATapOfAnEngineStreamPlaysAndIsNeverDestroyed)
{
    ASSERT_EQ(start(), 0);
    std::vector<uint8_t> engine((size_t)(STREAM_overhead(4, 1, 1) + 65536));
    StreamHandle tap = STREAM_create(4, 1, 1, engine.data(), (int32_t)engine.size());
    ASSERT_NE(tap, nullptr);
    STREAM_setfilter(tap, 0, 0, 0, 1);
    SoundPlayParams p;
    SND_defaultparams(&p);
    std::vector<uint8_t> buffer((size_t)SND_streambuffersize(2, 8) + 16);
    // The size is computed without the third argument, since the slot uses the caller's engine
    // stream and needs no memory for one of its own.
    int32_t slot = SND_streamopentap(tap, &p, 2, 8, buffer.data(), (int32_t)buffer.size());
    ASSERT_GE(slot, 0);
    std::vector<int16_t> x = tone(4410, 440.0);
    Bytes file = pcmfile(22050, x, 2205);
    // The file goes straight to the engine stream, and the slot is then told of that request by
    // its id. The slot returns an id of its own, which is the one status() understands.
    uint32_t engineid = STREAM_queuemem(tap, file.data(), 0, 0x6C454353u);
    ASSERT_NE(engineid, 0u);
    uint32_t id = (uint32_t)SND_streamqueuerequest(slot, 0, engineid);
    pump(4410 + 2205);
    EXPECT_EQ(status(id)[0], 3u);
    EXPECT_LE(fit(played()[0], x, 4410).worst, 1.5);
    // The slot must be closed before the function returns, because its buffer and the engine's
    // memory are locals that are gone by the time TearDown runs.
    EXPECT_EQ(SND_streamclose(slot), 0);
    EXPECT_TRUE(STREAM_checkhandle(tap)) << "the tap's owner destroys it";
    STREAM_destroy(tap);
}

// In-place deinterleave, per format.
TEST(StreamDeinterleave, MovesEachFormatIntoPlanes)
{
    // 16-bit stereo: L0 R0 L1 R1 L2 R2 -> L0 L1 L2 R0 R1 R2.
    Bytes pcm16 = {1, 0, 0xF, 0, 2, 0, 0xE, 0, 3, 0, 0xD, 0};
    // The result is the distance in bytes between the planes: 3 frames x 2 bytes = 6 here, and 4 x
    // 1 = 4 for the 8-bit case below.
    EXPECT_EQ(SND_deinterleave(pcm16.data(), 3, 2, 0), 6);
    EXPECT_EQ(pcm16, (Bytes{1, 0, 2, 0, 3, 0, 0xF, 0, 0xE, 0, 0xD, 0}));
    Bytes pcm8 = {1, 9, 2, 8, 3, 7, 4, 6};
    EXPECT_EQ(SND_deinterleave(pcm8.data(), 4, 2, 2), 4);
    EXPECT_EQ(pcm8, (Bytes{1, 2, 3, 4, 9, 8, 7, 6}));

    // ADPCM stereo, 56 frames: two heads, then 2 x 15 byte pairs.
    Bytes xa = {0xA0, 0xA1, 0xA2, 0xA3, 0xB0, 0xB1, 0xB2, 0xB3};
    // Every byte has its two nibbles adding to 15, so a nibble sent to the wrong channel gives a
    // wrong byte.
    for (int32_t k = 0; k < 60; k++)
        xa.push_back((uint8_t)((k % 16) << 4 | (15 - k % 16)));
    Bytes original = xa;
    // 56 frames are two blocks of 28. Each channel gets its 4-byte head and 2 x 15 bytes, so the
    // second plane starts at 34 and its blocks at 38.
    EXPECT_EQ(SND_deinterleave(xa.data(), 56, 2, 3), 34);
    EXPECT_EQ(Bytes(xa.begin(), xa.begin() + 4), Bytes(original.begin(), original.begin() + 4));
    EXPECT_EQ(Bytes(xa.begin() + 34, xa.begin() + 38), Bytes(original.begin() + 4, original.begin() + 8));
    for (int32_t k = 0; k < 30; k++) {
        // Each pair of bytes gives one byte to each channel. For k = 0 the pair is 0x0F, 0x1E: the
        // high nibbles make 0x01 for channel 0 and the low ones 0xFE for channel 1.
        uint8_t a = original[8 + 2 * k], b = original[9 + 2 * k];
        EXPECT_EQ(xa[4 + k], (uint8_t)((a & 0xF0) | b >> 4)) << "channel 0 from the high nibbles, byte " << k;
        EXPECT_EQ(xa[38 + k], (uint8_t)((a & 0x0F) << 4 | (b & 0x0F))) << "channel 1 from the low nibbles";
    }

    // ADPCM mono loses its second head: the blocks move down 4 bytes.
    Bytes mono = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int32_t k = 0; k < 15; k++)
        mono.push_back((uint8_t)(0x40 + k));
    Bytes monobefore = mono;
    // With one channel there is no second plane, so the distance is 0 even though the data has
    // moved.
    EXPECT_EQ(SND_deinterleave(mono.data(), 28, 1, 3), 0);
    EXPECT_EQ(Bytes(mono.begin(), mono.begin() + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Bytes(mono.begin() + 4, mono.begin() + 19), Bytes(monobefore.begin() + 8, monobefore.end()));

    // Three channels: nothing moves.
    Bytes three = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(SND_deinterleave(three.data(), 1, 3, 0), 0);
    EXPECT_EQ(three, (Bytes{1, 2, 3, 4, 5, 6}));
}

} // namespace
