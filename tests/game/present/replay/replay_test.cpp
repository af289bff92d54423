// The replay buffer over synthetic frames: the delta codec's bytes, what a
// capture writes into the ring, the wrap, playback steps forward and back
// with their fractions and cuts, the camera target and highlight blocks.
#include "game/present/replay.h"
#include "game/present/replay/replayint.h"

#include "engine/mem/heap.h"
#include "game/match/event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

using Snap = std::vector<uint8_t>;

// The frames the source hands out: frame f moves every actor and the ball
// by amounts of f, so records carry all three codes; `still` repeats the
// last frame.
struct Source {
    int32_t frame = 0;
    int32_t tick = 100;
    bool still = false;
    bool owned = true;
    int32_t jump = 1;
    std::map<int32_t, Snap> captured; // by tick
};
Source g_src;

void fill(uint8_t *s)
{
    if (!g_src.still)
        g_src.frame += g_src.jump;
    int32_t f = g_src.frame;
    for (int32_t a = 0; a < REPLAY_ACTORS; a++) {
        uint8_t *at = s + REPLAY_PLACES + 16 * a;
        REPLAY_wr32(at, (a * 1000 + f * 37) << 12);
        REPLAY_wr32(at + 4, 0);
        REPLAY_wr32(at + 8, (a * 500 - f * (a % 5)) << 14);
        REPLAY_wr32(at + 12, (a * 13 + f) & 1023);
        for (int32_t k = 0; k < 7; k++)
            REPLAY_wr32(s + 28 * a + 4 * k, (int32_t)((uint32_t)(f * (k + 1) * 977) ^ (uint32_t)a));
    }
    REPLAY_wr32(s + REPLAY_BALL, f << 16);
    REPLAY_wr32(s + REPLAY_BALL + 4, (f % 7) << 16);
    REPLAY_wr32(s + REPLAY_BALL + 8, (f * 3 - 600) << 16);
    REPLAY_wr32(s + REPLAY_COUNT0, 11);
    REPLAY_wr16(s + REPLAY_COUNT1, 11);
    if (g_src.owned)
        REPLAY_wr16(s + REPLAY_OWNER, 0x40 | 0x200 | 3);
    REPLAY_wr32(s + REPLAY_TICK, g_src.tick++);
}

void keep(void *extra)
{
    // The snapshot is whole once the extra area is filled: keep a copy.
    uint8_t *s = static_cast<uint8_t *>(extra) - REPLAY_EXTRA;
    int32_t tick = REPLAY_rd32(s + REPLAY_TICK);
    g_src.captured[tick < 0 ? -tick : tick] = Snap(s, s + REPLAY_SNAPSHOT);
}

std::vector<uint32_t> g_events;
void tap(uint32_t id, const void *)
{
    if (id == 113 || id == 114 || id == 128)
        g_events.push_back(id);
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        ASSERT_GT(MEM_init(8 << 20), 0);
        EVENT_reset();
        EVENT_setTap(tap);
        g_events.clear();
        g_src = Source{};
        REPLAY_setCaptureSource(fill);
        REPLAY_create(REPLAY_MATCHBYTES);
        REPLAY_setExtraCallback(keep);
    }
    void TearDown() override
    {
        REPLAY_destroy();
        REPLAY_setCaptureSource(nullptr);
        EVENT_setTap(nullptr);
    }
    static void record(int32_t n)
    {
        for (int32_t i = 0; i < n; i++)
            REPLAY_record();
    }
    static int32_t tickOf(const uint8_t *s)
    {
        int32_t t = REPLAY_rd32(s + REPLAY_TICK);
        return t < 0 ? -t : t;
    }
    // The shown frame equals the capture of its tick, bit for bit.
    static void expectCaptured(const uint8_t *s)
    {
        auto it = g_src.captured.find(tickOf(s));
        ASSERT_NE(it, g_src.captured.end());
        Snap want = it->second;
        // The capture kept its cut sign; the shown frame carries it too.
        EXPECT_EQ(0, std::memcmp(want.data(), s, REPLAY_SNAPSHOT)) << "tick " << tickOf(s);
    }
};

// Snapshots are kept and saved in highlight files, so a word's bytes are the
// file's order, low byte first, on any host, at any alignment.
TEST(ReplayCodec, WordsAreWrittenLowByteFirstAtAnyAlignment)
{
    const int32_t words[] = {0, 1, -1, 0x01020304, INT32_MIN, INT32_MAX, 0x80, -0x8000, REPLAY_AWAY};
    for (int32_t v : words) {
        for (int32_t offset = 0; offset < 4; offset++) {
            uint8_t bytes[8];
            std::memset(bytes, 0xAA, sizeof bytes);
            REPLAY_wr32(bytes + offset, v);
            uint32_t u = (uint32_t)v;
            for (int32_t k = 0; k < 4; k++)
                EXPECT_EQ(bytes[offset + k], (uint8_t)(u >> (8 * k))) << v << " at " << offset << " byte " << k;
            EXPECT_EQ(offset > 0 ? bytes[offset - 1] : 0xAA, 0xAA) << "nothing written before the word";
            EXPECT_EQ(bytes[offset + 4], 0xAA) << "nothing written after the word";
            EXPECT_EQ(REPLAY_rd32(bytes + offset), v);
        }
    }
}

TEST(ReplayCodec, RecordsCarryTheirCodesAndLength)
{
    const struct {
        int32_t delta;   // added to the word
        int32_t length;  // record bytes
        int32_t code;    // the word's code
    } cases[] = {{0, 226, 0}, {1, 227, 1}, {127, 227, 1}, {-128, 227, 1}, {128, 228, 2},
                 {-129, 228, 2}, {0x7FFF, 228, 2}, {-0x8000, 228, 2}};
    // The first and last word, and words at either end of a group of eight.
    const int32_t words[] = {0, 5, 7, 8, 895};
    for (int32_t w : words) {
        for (const auto &c : cases) {
            Snap a(REPLAY_SNAPSHOT, 0), b(REPLAY_SNAPSHOT, 0), out(REPLAY_RECORDMAX);
            REPLAY_wr16(a.data() + 2 * w, 0x1234);
            REPLAY_wr16(b.data() + 2 * w, (uint32_t)(0x1234 + c.delta));
            // The last four bytes are outside the record.
            b[1795] = 0x55;
            int32_t length = REPLAY_encode(a.data(), b.data(), out.data());
            EXPECT_EQ(c.length, length) << c.delta << " at word " << w;
            EXPECT_EQ(0, out[0]);
            EXPECT_EQ(c.length, out[1]);
            EXPECT_EQ(c.code, out[2 + w / 4] >> (6 - 2 * (w % 4)) & 3) << c.delta << " at word " << w;
            EXPECT_EQ(length, REPLAY_recordLength(out.data(), length));
            Snap fwd = a;
            REPLAY_applyForward(out.data(), fwd.data());
            EXPECT_EQ(0, std::memcmp(fwd.data(), b.data(), 1792));
            Snap back = b;
            REPLAY_applyBackward(out.data(), back.data());
            EXPECT_EQ(0, std::memcmp(back.data(), a.data(), 1792));
        }
    }
}

// Every word of a group changed, by differences of all three widths in turn:
// the deltas follow in word order.
TEST(ReplayCodec, AGroupOfChangedWordsKeepsItsOrder)
{
    Snap a(REPLAY_SNAPSHOT, 0), b(REPLAY_SNAPSHOT, 0), out(REPLAY_RECORDMAX);
    const int32_t deltas[8] = {5, -300, 0, 127, -128, 0x4000, 0, -1};
    for (int32_t k = 0; k < 8; k++)
        REPLAY_wr16(b.data() + 2 * (16 + k), (uint32_t)deltas[k]);
    int32_t length = REPLAY_encode(a.data(), b.data(), out.data());
    ASSERT_EQ(226 + 1 + 2 + 1 + 1 + 2 + 1, length);
    EXPECT_EQ(0x61, out[2 + 4]); // words 16-19: codes 1 2 0 1
    EXPECT_EQ(0x61, out[2 + 5]); // words 20-23: codes 1 2 0 1
    const uint8_t expected[] = {5, 0xFE, 0xD4, 127, 0x80, 0x40, 0x00, 0xFF};
    EXPECT_EQ(0, std::memcmp(out.data() + 226, expected, sizeof expected));
}

// The record by its definition, a word at a time.
int32_t encodeByWord(const uint8_t *older, const uint8_t *newer, uint8_t *out)
{
    int32_t at = 226;
    for (int32_t w = 0; w < 896; w++) {
        int32_t diff = (int16_t)(uint16_t)(REPLAY_rd16(newer + 2 * w) - REPLAY_rd16(older + 2 * w));
        int32_t code = diff == 0 ? 0 : diff >= -128 && diff <= 127 ? 1 : 2;
        if (w % 4 == 0)
            out[2 + w / 4] = 0;
        out[2 + w / 4] |= (uint8_t)(code << (6 - 2 * (w % 4)));
        if (code == 2)
            out[at++] = (uint8_t)(diff >> 8);
        if (code != 0)
            out[at++] = (uint8_t)diff;
    }
    out[0] = (uint8_t)(at >> 8);
    out[1] = (uint8_t)at;
    return at;
}

// Frames whose words change by differences of every width, in runs, alone
// and in every mixture within a group, from none changed to all: each
// encoder the processor can run writes the record of the definition, and
// nothing of the output past the record.
TEST(ReplayCodec, EveryEncoderWritesTheRecordOfTheDefinition)
{
    using Encoder = int32_t (*)(const uint8_t *, const uint8_t *, uint8_t *);
    std::vector<std::pair<const char *, Encoder>> encoders = {{"encode", REPLAY_encode},
                                                              {"sse2", REPLAY_encodeSse2}};
    if (REPLAY_canShuffle())
        encoders.push_back({"ssse3", REPLAY_encodeSsse3});
    if (REPLAY_canShuffleWide())
        encoders.push_back({"avx2", REPLAY_encodeAvx2});
    const int32_t edges[] = {0, 1, -1, 127, -128, 128, -129, 255, 256, 0x7FFF, -0x8000, 0x7F00, -0x7F01};
    constexpr int32_t kEdges = sizeof edges / sizeof edges[0];
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    auto check = [&](const Snap &a, const Snap &b, const char *what, int32_t trial) {
        Snap want(REPLAY_RECORDMAX, 0);
        int32_t length = encodeByWord(a.data(), b.data(), want.data());
        for (const auto &[name, encode] : encoders) {
            Snap out(REPLAY_RECORDMAX + 16, 0xAA);
            ASSERT_EQ(length, encode(a.data(), b.data(), out.data())) << name << ' ' << what << ' ' << trial;
            ASSERT_EQ(0, std::memcmp(out.data(), want.data(), (size_t)length)) << name << ' ' << what << ' ' << trial;
            for (size_t k = (size_t)length; k < out.size(); k++)
                ASSERT_EQ(0xAA, out[k]) << name << " wrote past the record, " << what << ' ' << trial;
        }
    };
    // Every 16-bit difference in each place of a group.
    for (int32_t v = 0; v < 0x10000; v += 7) {
        Snap a(REPLAY_SNAPSHOT, 0), b(REPLAY_SNAPSHOT, 0);
        for (int32_t w = 0; w < 896; w++) {
            REPLAY_wr16(a.data() + 2 * w, (uint32_t)(w * 40503));
            REPLAY_wr16(b.data() + 2 * w, (uint32_t)(w * 40503 + (w % 9 == 8 ? 0 : v + (w % 9) * 8191)));
        }
        check(a, b, "difference", v);
        if (HasFatalFailure())
            return;
    }
    // Random mixtures, from frames that barely change to frames that all do.
    for (int32_t trial = 0; trial < 3000; trial++) {
        Snap a(REPLAY_SNAPSHOT), b(REPLAY_SNAPSHOT);
        uint32_t still = trial % 11; // of 10 words, how many keep their value
        for (int32_t w = 0; w < 896; w++) {
            uint32_t old = next() & 0xFFFF;
            int32_t diff = next() % 10 < still ? 0 : edges[next() % kEdges] + (int32_t)(next() % 3) - 1;
            REPLAY_wr16(a.data() + 2 * w, old);
            REPLAY_wr16(b.data() + 2 * w, old + (uint32_t)diff);
        }
        for (int32_t k = 1792; k < REPLAY_SNAPSHOT; k++)
            a[(size_t)k] = (uint8_t)next(), b[(size_t)k] = (uint8_t)next();
        check(a, b, "mixture", trial);
        if (HasFatalFailure())
            return;
    }
    // The shortest and the longest record.
    Snap a(REPLAY_SNAPSHOT, 0x11), b(REPLAY_SNAPSHOT, 0x11);
    check(a, b, "unchanged", 0);
    for (int32_t w = 0; w < 896; w++)
        REPLAY_wr16(b.data() + 2 * w, 0x1111 + 0x4000);
    check(a, b, "all wide", 0);
}

TEST(ReplayCodec, ADamagedRecordHasNoLength)
{
    Snap a(REPLAY_SNAPSHOT, 0), b(REPLAY_SNAPSHOT, 0), out(REPLAY_RECORDMAX);
    b[0] = 9;
    b[100] = 0x80;
    int32_t length = REPLAY_encode(a.data(), b.data(), out.data());
    ASSERT_EQ(229, length);
    EXPECT_EQ(0, REPLAY_recordLength(out.data(), length - 1)); // cut short
    Snap bad = out;
    bad[1] = 230; // length disagrees with the codes
    EXPECT_EQ(0, REPLAY_recordLength(bad.data(), 300));
    bad = out;
    bad[2 + 100] = 0xC0; // code 3
    EXPECT_EQ(0, REPLAY_recordLength(bad.data(), 300));
    bad = out;
    bad[0] = 0x10; // beyond the largest record
    EXPECT_EQ(0, REPLAY_recordLength(bad.data(), 0x2000));
}

TEST_F(Replay, CapturesFillTheRing)
{
    const ReplayState &r = *REPLAY_state();
    REPLAY_record();
    EXPECT_EQ(1, REPLAY_getFrameCount());
    EXPECT_EQ(r.ringStart, r.write); // the first capture writes no record
    g_src.still = true;
    REPLAY_record();
    EXPECT_EQ(2, REPLAY_getFrameCount());
    // Only the tick word moved: one code-1 word.
    EXPECT_EQ(REPLAY_RECORDMIN + 1, r.write - r.ringStart);
    // Paused captures overwrite the previous slot and add nothing.
    const uint8_t *newest = REPLAY_getNewest();
    Snap before(newest, newest + REPLAY_SNAPSHOT);
    REPLAY_pauseRecording(1);
    record(3);
    EXPECT_EQ(2, REPLAY_getFrameCount());
    EXPECT_EQ(0, std::memcmp(before.data(), REPLAY_getNewest(), REPLAY_SNAPSHOT));
    EXPECT_NE(REPLAY_getCurrent(), REPLAY_getNewest());
    EXPECT_EQ(104, tickOf(REPLAY_getCurrent()));
    // The first frame after resuming is a cut.
    REPLAY_pauseRecording(0);
    REPLAY_record();
    EXPECT_EQ(3, REPLAY_getFrameCount());
    EXPECT_EQ(-105, REPLAY_rd32(REPLAY_getNewest() + REPLAY_TICK));
    REPLAY_record();
    EXPECT_EQ(106, REPLAY_rd32(REPLAY_getNewest() + REPLAY_TICK));
}

TEST_F(Replay, TheWrapShiftsTheMarksAndRestartsTheClock)
{
    const ReplayState &r = *REPLAY_state();
    g_src.jump = 4000; // every word moves: records near their largest
    int32_t captures = 0, records = 0;
    while (r.write > r.ringStart || captures < 2) {
        records = REPLAY_getFrameCount(); // the records once this capture adds one
        REPLAY_record();
        captures++;
        if (captures == 50) {
            REPLAY_setMark(0, 40);
            REPLAY_setMark(2, -5);
        }
        ASSERT_LT(captures, 10000);
    }
    EXPECT_EQ(0u, REPLAY_getFrameClock());
    EXPECT_EQ(40 - records, REPLAY_getMark(0));
    EXPECT_EQ(-records, REPLAY_getMark(2)); // not below -records
    record(3);
    EXPECT_EQ(3u, REPLAY_getFrameClock());
    EXPECT_EQ(2, REPLAY_getMark(1)); // the possession mark of the last capture
}

TEST_F(Replay, EveryFrameRebuiltAfterManyWrapsIsItsCapture)
{
    g_src.jump = 3000;
    record(2500);
    int32_t n = REPLAY_getFrameCount() - 1;
    ASSERT_GT(n, 100);
    ASSERT_LT(n, 2500);
    ASSERT_EQ(n + 1, REPLAY_start(nullptr, 7));
    int32_t newestTick = tickOf(REPLAY_getCurrent());
    EXPECT_EQ(100 + 2499, newestTick);
    for (int32_t p = n; p > 1; p--) {
        REPLAY_rewind(0x10000);
        ASSERT_EQ(p - 1, REPLAY_getPosition());
        EXPECT_EQ(newestTick - (n - REPLAY_getPosition()), tickOf(REPLAY_getCurrent()));
        expectCaptured(REPLAY_getCurrent());
    }
    while (REPLAY_advance(0x30000) == 0)
        expectCaptured(REPLAY_getCurrent());
    expectCaptured(REPLAY_getCurrent());
    EXPECT_EQ(newestTick, tickOf(REPLAY_getCurrent()));
}

TEST_F(Replay, StepsByFractionsKeepThePartnerOneFrameAhead)
{
    record(41); // 40 records
    const struct {
        int32_t from;       // the position shown before the step
        int32_t fraction;   // and its fraction
        bool rewind;
        int32_t amount;
        int32_t position, newFraction, result;
    } cases[] = {
        {40, 0, true, 0x8000, 39, 0x8000, 0},
        {40, 0, true, 0x10000, 39, 0, 0},
        {40, 0, true, 0x28000, 37, 0x8000, 0},
        {19, 0x4000, true, 0x8000, 18, 0xC000, 0},
        {19, 0x4000, true, 0x4000, 19, 0, 0},
        {19, 0x4000, true, 0x28000, 16, 0xC000, 0},
        {2, 0, true, 0x28000, 1, 0, 1},
        {1, 0, true, 0x8000, 1, 0, 1},
        {19, 0x4000, false, 0x8000, 19, 0xC000, -1},
        {19, 0x4000, false, 0x10000, 20, 0x4000, 0},
        {19, 0x4000, false, 0x28000, 21, 0xC000, 0},
        {19, 0xC000, false, 0x8000, 20, 0x4000, 0},
        {38, 0, false, 0x28000, 40, 0, 1},
        {39, 0x8000, false, 0x8000, 40, 0, 1},
    };
    for (const auto &c : cases) {
        REPLAY_stop(-1);
        ASSERT_EQ(41, REPLAY_start(nullptr, -1));
        // Whole frames back, then one more less the fraction.
        int32_t back = (40 - c.from) << 16;
        if (c.fraction)
            back -= c.fraction;
        if (back)
            REPLAY_rewind(back);
        ASSERT_EQ(c.from, REPLAY_getPosition());
        ASSERT_EQ(c.fraction, REPLAY_getFraction());
        int32_t result = c.rewind ? REPLAY_rewind(c.amount) : REPLAY_advance(c.amount);
        EXPECT_EQ(c.position, REPLAY_getPosition()) << c.from << " " << c.amount << " " << c.rewind;
        EXPECT_EQ(c.newFraction, REPLAY_getFraction()) << c.from << " " << c.amount;
        EXPECT_EQ(c.result, result) << c.from << " " << c.amount;
        expectCaptured(REPLAY_getCurrent());
        if (REPLAY_getPosition() < 40) {
            EXPECT_EQ(tickOf(REPLAY_getCurrent()) + 1, tickOf(REPLAY_getPartner()));
            expectCaptured(REPLAY_getPartner());
        }
    }
}

TEST_F(Replay, EndsAndEmptyStartsStopAtOnce)
{
    EXPECT_EQ(0, REPLAY_start(nullptr, -1)); // nothing recorded
    EXPECT_TRUE(g_events.empty());
    REPLAY_record();
    ASSERT_EQ(1, REPLAY_start(nullptr, 3)); // one frame: position 0 = count 0
    EXPECT_EQ(1, REPLAY_advance(0x10000));
    EXPECT_EQ(1, REPLAY_rewind(0x10000));
    EXPECT_EQ(0, REPLAY_start(nullptr, 3)); // already playing
    EXPECT_EQ(0, REPLAY_stop(4));            // another owner
    EXPECT_EQ(1, REPLAY_isPlaying());
    EXPECT_EQ(1, REPLAY_stop(3));
    EXPECT_EQ((std::vector<uint32_t>{113, 114}), g_events);
    REPLAY_record(); // recording resumes after the playback
    EXPECT_EQ(2, REPLAY_getFrameCount());
}

TEST_F(Replay, CutsAreNotBlendedAndRaiseOneEventEach)
{
    record(10);
    REPLAY_pauseRecording(1);
    record(2);
    REPLAY_pauseRecording(0);
    record(10); // frame 10 of 0..19 is the cut
    ASSERT_EQ(20, REPLAY_start(nullptr, -1));
    g_events.clear();
    REPLAY_rewind(5 << 16); // 14
    EXPECT_TRUE(g_events.empty());
    REPLAY_rewind(0x4000);  // 13 + 0xC000: toward 14, no cut
    int32_t ball[3];
    REPLAY_getBallPosition(ball);
    int32_t a = REPLAY_rd32(REPLAY_getCurrent() + REPLAY_BALL), b = REPLAY_rd32(REPLAY_getPartner() + REPLAY_BALL);
    EXPECT_EQ(a + (int32_t)(((int64_t)(b - a) * 0xC000 + 0x8000) >> 16), ball[0]);
    REPLAY_rewind(4 << 16); // 9 + 0xC000, over the cut: passed once
    EXPECT_EQ((std::vector<uint32_t>{128}), g_events);
    REPLAY_rewind(0x8000); // 9 + 0x4000 toward the cut: not blended
    EXPECT_EQ((std::vector<uint32_t>{128}), g_events);
    ReplayScene scene{};
    REPLAY_readScene(&scene, 1, nullptr, nullptr, 0);
    EXPECT_EQ(REPLAY_rd32(REPLAY_getCurrent() + REPLAY_PLACES), scene.teamPositions[0][0][0]);
    EXPECT_EQ(REPLAY_rd32(REPLAY_getCurrent() + REPLAY_BALL), (REPLAY_getBallPosition(ball), ball[0]));
    REPLAY_advance(3 << 16); // over the cut again
    EXPECT_EQ((std::vector<uint32_t>{128, 128}), g_events);
}

TEST_F(Replay, TheSceneBlendsPlacesAndFacingsBetweenFrames)
{
    record(5);
    REPLAY_start(nullptr, -1);
    REPLAY_rewind(0x8000); // 3 + 0.5
    const uint8_t *a = REPLAY_getCurrent(), *b = REPLAY_getPartner();
    ReplayScene s{};
    REPLAY_readScene(&s, 1, nullptr, nullptr, 0);
    EXPECT_EQ(11, s.teamCounts[0]);
    for (int32_t actor : {0, 10, 11, 21}) {
        const uint8_t *pa = a + REPLAY_PLACES + 16 * actor, *pb = b + REPLAY_PLACES + 16 * actor;
        int32_t xa = REPLAY_rd32(pa), xb = REPLAY_rd32(pb);
        EXPECT_EQ(xa + (int32_t)(((int64_t)(xb - xa) * 0x8000 + 0x8000) >> 16), s.teamPositions[actor / 11][actor % 11][0]);
        int32_t fa = REPLAY_rd32(pa + 12), fb = REPLAY_rd32(pb + 12);
        EXPECT_EQ(fa + (int32_t)(((int64_t)(fb - fa) * 0x8000) >> 16), s.teamFacings[actor / 11][actor % 11]);
    }
    // Explicit frames blend even without a playback.
    REPLAY_stop(-1);
    ReplayScene t{};
    REPLAY_readScene(&t, 0, REPLAY_getNewest(), REPLAY_getNewest(), 0x4000);
    EXPECT_EQ(REPLAY_rd32(REPLAY_getNewest() + REPLAY_PLACES + 16 * 22), t.refereePosition[0]);
    EXPECT_EQ(0, t.assistantPositions[0][0]); // skipped
}

TEST_F(Replay, TheCameraTargetFollowsTheShownFrame)
{
    record(6);
    REPLAY_start(nullptr, -1);
    REPLAY_rewind(0x18000); // 4 + 0.5
    const struct {
        int32_t which, object;
        int32_t ballZ; // forced into the current frame before the call
    } cases[] = {{-2, -1, 0}, {22, 22, 0}, {5, 5, 0}, {30, 0, 0}, {-1, 11, 0}, {-1, 11, 5}, {-1, 0, -1}};
    for (const auto &c : cases) {
        uint8_t *cur = REPLAY_state()->current;
        REPLAY_wr32(cur + REPLAY_BALL + 8, c.ballZ << 16);
        const int32_t *t = REPLAY_targetObject(c.which);
        EXPECT_EQ(c.object, REPLAY_getTargetObject()) << c.which << " " << c.ballZ;
        int32_t off = c.object < 0 ? REPLAY_BALL : REPLAY_PLACES + 16 * c.object;
        int32_t xa = REPLAY_rd32(cur + off), xb = REPLAY_rd32(REPLAY_getPartner() + off);
        EXPECT_EQ(xa + (int32_t)(((int64_t)(xb - xa) * 0x8000 + 0x8000) >> 16), t[0]) << c.which;
    }
    // The pointer stays valid and follows a rewind.
    const int32_t *t = REPLAY_targetObject(5);
    REPLAY_rewind(0x8000); // exactly frame 4
    EXPECT_EQ(REPLAY_rd32(REPLAY_getCurrent() + REPLAY_PLACES + 16 * 5), t[0]);
    EXPECT_EQ(t, REPLAY_targetReferee());
}

TEST_F(Replay, AHighlightBlockPlaysItsFramesAndBadBlocksAreRefused)
{
    record(30);
    Snap block(REPLAY_MATCHBYTES, 0);
    ASSERT_NE(nullptr, REPLAY_copyHighlight(10, block.data(), REPLAY_MATCHBYTES));
    EXPECT_EQ(9, REPLAY_rd32(block.data()));
    EXPECT_EQ(0, std::memcmp(block.data() + 4, REPLAY_getNewest(), REPLAY_SNAPSHOT));
    // A small maximum drops the oldest records.
    Snap small(REPLAY_BLOCKHEAD + 3 * 300);
    REPLAY_copyHighlight(10, small.data(), (int32_t)small.size());
    int32_t fits = REPLAY_rd32(small.data());
    EXPECT_GT(fits, 0);
    EXPECT_LT(fits, 9);

    ASSERT_EQ(10, REPLAY_start(block.data(), -1));
    REPLAY_rewind(8 << 16);
    EXPECT_EQ(1, REPLAY_getPosition());
    expectCaptured(REPLAY_getCurrent());
    EXPECT_EQ(100 + 21, tickOf(REPLAY_getCurrent()));
    REPLAY_stop(-1);

    const struct {
        const char *what;
        int32_t at, value; // a 32-bit word set (count) or a byte (length)
        bool word;
        int32_t bytes;
    } bad[] = {
        {"count past the index", 0, 1690, true, REPLAY_MATCHBYTES},
        {"negative count", 0, -1, true, REPLAY_MATCHBYTES},
        {"count past the records", 0, 2000, true, REPLAY_MATCHBYTES},
        {"record too short", REPLAY_BLOCKHEAD + 1, 0x10, false, REPLAY_MATCHBYTES},
        {"record past the block", 0, 9, true, REPLAY_BLOCKHEAD + 500},
    };
    for (const auto &c : bad) {
        Snap b = block;
        if (c.word)
            REPLAY_wr32(b.data() + c.at, c.value);
        else
            b[(size_t)c.at] = (uint8_t)c.value;
        EXPECT_EQ(0, REPLAY_start(b.data(), -1, c.bytes)) << c.what;
        EXPECT_EQ(0, REPLAY_isPlaying()) << c.what;
    }
    EXPECT_EQ((std::vector<uint32_t>{113, 114}), std::vector<uint32_t>(g_events.begin(), g_events.begin() + 2));
    // An empty block shows its snapshot only.
    Snap empty(REPLAY_BLOCKHEAD, 0);
    std::memcpy(empty.data() + 4, REPLAY_getNewest(), REPLAY_SNAPSHOT);
    ASSERT_EQ(1, REPLAY_start(empty.data(), -1, (int32_t)empty.size()));
    EXPECT_EQ(0, REPLAY_getPosition());
    EXPECT_EQ(1, REPLAY_rewind(0x10000));
}

TEST_F(Replay, ResetForgetsTheRingAndStopsAPlayback)
{
    record(12);
    REPLAY_setMark(3, 9);
    REPLAY_start(nullptr, -1);
    REPLAY_reset();
    EXPECT_EQ(0, REPLAY_isPlaying());
    EXPECT_EQ(0, REPLAY_getFrameCount());
    EXPECT_EQ(0, REPLAY_getMark(3));
    EXPECT_EQ(nullptr, REPLAY_copyHighlight(10, nullptr, 0));
    record(2);
    void *copy = REPLAY_copyHighlight(10, nullptr, 0);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, REPLAY_rd32(static_cast<uint8_t *>(copy)));
    MEM_free(copy);
}

} // namespace
