// The stream request manager over real files in a temporary folder, the
// file system's device thread and the sound library on the memory device:
// kinds, priorities, capacity, expiry, cancelling and flushing, and the exit
// order with a stream playing and a region read in flight.
#include "game/audio/srm.h"

#include "engine/file/asyncfile.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndstreams.h"
#include "platform/audio/memory/sndmem.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/audio/snd/sndstrfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>

namespace {

// Lists where each descriptor of this process points, for the failure message of the exit order
// test. Another thread may close a descriptor between the listing and the reading of its link; the
// error_code form then gives an empty path instead of throwing.
std::string openfiles()
{
    std::string out;
    for (const auto &e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        out += std::filesystem::read_symlink(e.path(), ec).string() + " ";
    }
    return out;
}

// The count includes the descriptor the directory iterator itself holds while it reads. The
// baseline and the later counts both carry it, so comparing them still works.
int32_t openfds()
{
    int32_t n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator("/proc/self/fd"))
        n++;
    return n;
}

// Each test starts with the file thread, the sound library on the memory device and the manager
// running, in that order. The sound library works in the fixture's own 16-byte aligned block,
// which has to live until SND_shutdown.
class SrmTest : public FileSysTest {
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        ASYNCFILE_init(8, 0);
        TIMER_reset();
        SNDDEV_use(&SNDDEV_memory);
        SNDDEV_memreset();
        SND_forgetoptions();
        SoundOptions options;
        ASSERT_GE(SND_getoptions(&options), 0);
        SND_setoptions(&options);
        ASSERT_EQ(SND_init(block, sizeof block), 0);
        // Both baselines are taken before SRM_init, so whatever the manager opens or takes shows
        // as a difference later. The exit order test compares them after SND_shutdown, so they
        // also rely on the running sound library holding no descriptor and no heap block.
        fds = openfds();
        freebytes = MEM_totalfree();
        ASSERT_EQ(SRM_init(), 1);
    }
    void TearDown() override
    {
        // The exit order test arrives here with the manager and the sound library already shut
        // down, so both calls have to accept being repeated.
        SRM_shutdown();
        SND_shutdown();
        SND_forgetoptions();
        SNDDEV_memreset();
        SNDDEV_use(nullptr);
        ASYNCFILE_shutdown();
        FileSysTest::TearDown();
    }

    // A file of n bytes of a pattern.
    std::string bytesfile(const char *name, size_t n)
    {
        // The contents come from pattern(n) alone, so a test can build the expected bytes again
        // without reading the file.
        return folder.write(name, pattern(n));
    }

    // A mono 16-bit ".str" of frames frames.
    std::string strfile(const char *name, size_t frames)
    {
        std::vector<int16_t> x(frames);
        // The sine stays within 4000 either way, well inside 16 bits, so the cast cannot overflow.
        for (size_t i = 0; i < frames; i++)
            x[i] = (int16_t)(4000.0 * std::sin(0.1 * (double)i));
        return folder.write(name, pcmfile(22050, x, 2205));
    }

    // The capacity is how many packets of the stream may run at once: at 2 a third one waits, at 1
    // the second does. The result is null when no stream is free, which the pool test checks.
    SrmStream *stream(int32_t capacity = 2)
    {
        SoundPlayParams p;
        SND_defaultparams(&p);
        return SRM_openstream(&p, capacity, 65536, 0);
    }

    // Frames of 10 ms: the manager, the sound poll and one mixer turn each.
    void frames(int32_t n)
    {
        // The memory device moves only by the 220 frames given in each turn, so playback goes
        // faster than real time. The sleep is for the file thread, which needs real time to finish
        // its reads.
        for (int32_t i = 0; i < n; i++) {
            SRM_update();
            SND_poll();
            SNDDEV_advance(220);
            SND_mixerstep();
            THREAD_sleep(1);
        }
    }

    // Updates until the packet leaves state, at most a few seconds.
    void until(SrmPacket *p, int32_t state)
    {
        // A time-out is not reported here: the loop ends after 3000 turns and the caller's next
        // check finds the state unchanged. A packet already past the state returns at once, so
        // calls for WAITING and then RUNNING can follow each other without a gap.
        for (int32_t i = 0; i < 3000 && SRM_requeststate(p) == state; i++)
            frames(1);
    }

    alignas(16) uint8_t block[204800];
    int32_t fds = 0;
    int32_t freebytes = 0;
};

TEST_F(SrmTest, EachKindRunsToDone)
{
    std::string whole = bytesfile("whole.bin", 30000);
    std::vector<uint8_t> loaded(30000), region(100);
    SrmPacket *load = SRM_loadfile(whole.c_str(), loaded.data(), 1000, 5);
    SrmPacket *read = SRM_loadregion(whole.c_str(), 20000, region.data(), 100, 1000, 5);
    SrmStream *s = stream();
    ASSERT_NE(s, nullptr);
    std::string music = strfile("music.str", 4410);
    SrmPacket *play = SRM_queuefile(s, music.c_str(), 0, 5, 1000, 0);
    // Queueing starts nothing: a packet stays WAITING until an SRM_update picks it up.
    EXPECT_EQ(SRM_requeststate(load), SRM_WAITING);
    EXPECT_EQ(SRM_pending(s), 1);
    // Only the region read is waited for. File requests run one at a time and equal priorities go
    // in queued order, so the whole-file load queued before it has ended by then.
    until(read, SRM_WAITING);
    until(read, SRM_RUNNING);
    until(play, SRM_RUNNING);
    EXPECT_EQ(SRM_requeststate(load), SRM_DONE);
    EXPECT_EQ(SRM_requeststate(read), SRM_DONE);
    EXPECT_EQ(SRM_requeststate(play), SRM_DONE);
    std::vector<uint8_t> expect = pattern(30000);
    EXPECT_EQ(loaded, expect);
    // The 100 bytes have to match bytes 20000 to 20099 of the pattern, which shows that the offset
    // reached the read and the buffer was filled from its start.
    EXPECT_EQ(region, std::vector<uint8_t>(expect.begin() + 20000, expect.begin() + 20100));
    frames(1);
    EXPECT_EQ(SRM_pending(s), 0) << "a finished packet leaves its stream at the next update";
    // A missing file is not noticed when the request is made. A packet is handed out as usual and
    // ends as FAILED only once it has been run.
    SrmPacket *missing = SRM_loadfile(folder.file("none.bin").c_str(), loaded.data(), 1000, 5);
    until(missing, SRM_WAITING);
    until(missing, SRM_RUNNING);
    EXPECT_EQ(SRM_requeststate(missing), SRM_FAILED);
    SRM_closestream(s);
}

TEST_F(SrmTest, LowerPrioritiesFirstAndFileRequestsOneAtATime)
{
    std::string name = bytesfile("data.bin", 40000);
    std::vector<uint8_t> a(8000), b(8000), c(8000);
    SrmPacket *first1 = SRM_loadregion(name.c_str(), 0, a.data(), 8000, 1000, 1);
    SrmPacket *second1 = SRM_loadregion(name.c_str(), 8000, b.data(), 8000, 1000, 1);
    // This request is queued last but has the lower number, 0 against 1, so it has to start first.
    // The two at priority 1 then keep the order in which they were queued.
    SrmPacket *zero = SRM_loadregion(name.c_str(), 16000, c.data(), 8000, 1000, 0);
    std::vector<SrmPacket *> order;
    for (int32_t i = 0; i < 3000 && order.size() < 3; i++) {
        SRM_update();
        int32_t running = 0;
        for (SrmPacket *p : {first1, second1, zero}) {
            running += SRM_requeststate(p) == SRM_RUNNING;
            // A read may be seen running in several rounds, so a packet is listed only the first
            // time. The list is then the order of starting.
            if (SRM_requeststate(p) == SRM_RUNNING && std::find(order.begin(), order.end(), p) == order.end())
                order.push_back(p);
        }
        EXPECT_LE(running, 1) << "two reads at once";
        THREAD_sleep(1);
    }
    EXPECT_EQ(order, (std::vector<SrmPacket *>{zero, first1, second1}));
}

TEST_F(SrmTest, AThirdFileWaitsForCapacityAndExpiresAtItsTick)
{
    SrmStream *s = stream(2);
    std::string music = strfile("music.str", 2205 * 3);
    SrmPacket *one = SRM_queuefile(s, music.c_str(), 0, 5, 10000, 0);
    SrmPacket *two = SRM_queuefile(s, music.c_str(), 0, 5, 10000, 0);
    SrmPacket *three = SRM_queuefile(s, music.c_str(), 0, 5, 10000, 0);
    // The 3 is this packet's life in ticks, against 10000 for the others. It waits after two
    // simulated ticks and expires at the third, without ever having been started.
    SrmPacket *late = SRM_queuefile(s, music.c_str(), 0, 5, 3, 0);
    SRM_update();
    EXPECT_EQ(SRM_requeststate(one), SRM_RUNNING);
    EXPECT_EQ(SRM_requeststate(two), SRM_RUNNING);
    EXPECT_EQ(SRM_requeststate(three), SRM_WAITING);
    EXPECT_EQ(SRM_pending(s), 4);
    // The device is not advanced between these updates, so the first two files cannot play out and
    // free a place. The late packet can therefore only wait or expire.
    TIMER_simulatetick();
    TIMER_simulatetick();
    SRM_update();
    EXPECT_EQ(SRM_requeststate(late), SRM_WAITING) << "one tick before its expiry";
    TIMER_simulatetick();
    SRM_update();
    EXPECT_EQ(SRM_requeststate(late), SRM_EXPIRED) << "at its tick";
    until(one, SRM_RUNNING);
    EXPECT_EQ(SRM_requeststate(one), SRM_DONE);
    frames(2); // the finished packet leaves, then the waiting one starts
    EXPECT_EQ(SRM_requeststate(three), SRM_RUNNING) << "started when the first played out";
    until(three, SRM_RUNNING);
    EXPECT_EQ(SRM_requeststate(three), SRM_DONE);
    SRM_closestream(s);
}

// Cancel and flush, per kind, waiting or running.
TEST_F(SrmTest, CancelAndFlushByKindAndState)
{
    std::string name = bytesfile("data.bin", 200000);
    std::string music = strfile("music.str", 22050);
    std::vector<uint8_t> buffer(200000);
    SrmStream *s = stream(1);
    // Each case makes its packet when the loop reaches it, not when the table is built, so no
    // case's packet takes up the stream's single place during another case.
    struct Case {
        const char *name;
        bool running;
        std::function<SrmPacket *()> make;
    } cases[] = {
        {"waiting stream", false, [&] { return SRM_queuefile(s, music.c_str(), 0, 5, 1000, 0); }},
        {"running stream", true, [&] { return SRM_queuefile(s, music.c_str(), 0, 5, 1000, 0); }},
        {"waiting load", false, [&] { return SRM_loadfile(name.c_str(), buffer.data(), 1000, 5); }},
        {"running load", true, [&] { return SRM_loadfile(name.c_str(), buffer.data(), 1000, 5); }},
        {"waiting region", false, [&] { return SRM_loadregion(name.c_str(), 0, buffer.data(), 200000, 1000, 5); }},
        {"running region", true, [&] { return SRM_loadregion(name.c_str(), 0, buffer.data(), 200000, 1000, 5); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SrmPacket *p = c.make();
        // One update is enough to start the packet. The running reads must still be in flight when
        // their state is checked just below, which a much smaller data.bin would make less
        // certain.
        if (c.running)
            SRM_update();
        EXPECT_EQ(SRM_requeststate(p), c.running ? SRM_RUNNING : SRM_WAITING);
        EXPECT_EQ(SRM_cancel(p), 1);
        EXPECT_EQ(SRM_requeststate(p), SRM_CANCELLED);
        EXPECT_EQ(SRM_cancel(p), 0) << "a finished packet";
        EXPECT_EQ(SRM_pending(s), 0);
        // Two turns let cancelled work wind down before the next case uses the same stream and
        // buffer.
        frames(2);
    }
    // A running stream request cancelled stops the stream; a flush leaves it playing.
    SrmPacket *playing = SRM_queuefile(s, music.c_str(), 0, 5, 1000, 0);
    // With a capacity of 1 this packet stays behind the first, so the flush meets one running and
    // one waiting packet.
    SrmPacket *behind = SRM_queuefile(s, music.c_str(), 0, 5, 1000, 0);
    // Twenty turns play 4400 of the 22050 frames, so the sound is far from its end when the flush
    // comes and cannot have stopped by itself.
    frames(20);
    ASSERT_EQ(SRM_requeststate(playing), SRM_RUNNING);
    uint32_t info[3];
    SND_streaminfo(s->slot, info);
    EXPECT_EQ(info[0], 1u);
    // The flush takes the sound library's slot number, not the SrmStream. It cancels the packets
    // but leaves the sound alone, unlike SRM_cancel on a running packet.
    SRM_flush(s->slot);
    EXPECT_EQ(SRM_requeststate(playing), SRM_CANCELLED);
    EXPECT_EQ(SRM_requeststate(behind), SRM_CANCELLED);
    EXPECT_EQ(SRM_pending(s), 0);
    SND_streaminfo(s->slot, info);
    EXPECT_EQ(info[0], 1u) << "the flushed stream plays on";
    SrmPacket *again = SRM_queuefile(s, music.c_str(), 0, 5, 1000, 1);
    frames(2);
    ASSERT_EQ(SRM_requeststate(again), SRM_RUNNING);
    SRM_cancel(again);
    SND_streaminfo(s->slot, info);
    EXPECT_EQ(info[0], 0u) << "cancelling a running stream request stops the stream";
    SRM_closestream(s);
}

TEST_F(SrmTest, AnEmptyPoolAndAFourthStreamGiveZero)
{
    std::vector<uint8_t> buffer(16);
    std::string name = bytesfile("data.bin", 16);
    std::vector<SrmPacket *> packets;
    // No update runs in this loop, so all 20 packets stay waiting and keep their places. The next
    // request then finds the pool empty.
    for (int32_t i = 0; i < 20; i++)
        packets.push_back(SRM_loadfile(name.c_str(), buffer.data(), 1000, 5));
    for (SrmPacket *p : packets)
        EXPECT_NE(p, nullptr);
    EXPECT_EQ(SRM_loadfile(name.c_str(), buffer.data(), 1000, 5), nullptr);
    SRM_cancelall();
    for (SrmPacket *p : packets)
        EXPECT_EQ(SRM_requeststate(p), SRM_CANCELLED);
    SrmStream *s[3] = {stream(), stream(), stream()};
    for (SrmStream *one : s)
        EXPECT_NE(one, nullptr);
    EXPECT_EQ(stream(), nullptr);
    SRM_closestream(s[1]);
    // The new handle replaces the closed one in the array, so the loop below closes three live
    // streams.
    EXPECT_NE(s[1] = stream(), nullptr) << "a closed stream is handed out again";
    for (SrmStream *one : s)
        SRM_closestream(one);
    EXPECT_EQ(SRM_init(), 0) << "already running";
}

// Both exit orders, with a stream playing and a region read in flight,
// leave no file open and no block taken.
TEST_F(SrmTest, EitherExitOrderLeavesNothingOpen)
{
    std::string name = bytesfile("data.bin", 400000);
    std::string music = strfile("music.str", 22050 * 4);
    std::vector<uint8_t> buffer(400000);
    for (bool soundfirst : {true, false}) {
        SCOPED_TRACE(soundfirst ? "sound first" : "manager first");
        // In the first round the manager is still running from SetUp and this call changes
        // nothing. In the second it starts the manager again after the first round's shutdown.
        SRM_init();
        if (!SND_isinit()) {
            ASSERT_EQ(SND_init(block, sizeof block), 0);
        }
        SrmStream *s = stream();
        ASSERT_NE(s, nullptr);
        SrmPacket *play = SRM_queuefile(s, music.c_str(), 0, 5, 1000, 0);
        frames(10);
        ASSERT_EQ(SRM_requeststate(play), SRM_RUNNING);
        SrmPacket *read = SRM_loadregion(name.c_str(), 0, buffer.data(), 400000, 1000, 5);
        // A single update starts the 400000-byte read, and nothing waits for it, so the shutdown
        // below meets it in flight.
        SRM_update();
        EXPECT_EQ(SRM_requeststate(read), SRM_RUNNING);
        if (soundfirst) {
            SND_shutdown();
            SRM_shutdown();
        } else {
            SRM_shutdown();
            SND_shutdown();
        }
        SRM_closestream(s); // the client's own close, after either
        // The packets are read after the manager has gone, so their storage has to outlast it, and
        // the shutdown has to mark running packets as cancelled.
        EXPECT_EQ(SRM_requeststate(play), SRM_CANCELLED);
        EXPECT_EQ(SRM_requeststate(read), SRM_CANCELLED);
        // Restarting the file thread returns it to the state in which the baselines were taken,
        // with the same arguments as in SetUp.
        ASYNCFILE_shutdown();
        ASYNCFILE_init(8, 0);
        // A stream's file is closed by an operation its device thread runs
        // after the stream is destroyed: give it its moment.
        for (int32_t i = 0; i < 2000 && openfds() != fds; i++)
            THREAD_sleep(1);
        EXPECT_EQ(openfds(), fds) << openfiles();
        EXPECT_EQ(MEM_totalfree(), freebytes);
    }
}

} // namespace
