// The music playlist and the jingles through the audio layer: the three
// orders pass after pass, the ten-track limit, the front end's play while
// music plays or fades, lists that do not fit, and jingles asked for by
// name on the event bus.
#include "game/audio/music.h"

#include "engine/mem/byteorder.h"
#include "game/audio/musicstate.h"
#include "game/match/event.h"
#include "tests/game/audio/matchaudio_fixture.h"

#include <cstring>

namespace {

// Builds a list image: a 16-bit little-endian count, then eight bytes a name, zero-padded and
// without a terminator when a name fills all eight. A count given by the caller goes into the
// header as it is, so that it can disagree with the names that follow; -1 takes their real number.
Bytes namelist(const std::vector<std::string> &names, int32_t count = -1)
{
    Bytes b(2 + 8 * names.size(), 0);
    MEM_putle(b.data(), (uint32_t)(count < 0 ? (int32_t)names.size() : count), 2);
    for (size_t i = 0; i < names.size(); i++)
        std::memcpy(b.data() + 2 + 8 * i, names[i].data(), std::min<size_t>(8, names[i].size()));
    return b;
}

std::vector<std::string> tracks(int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; i++)
        out.push_back("track" + std::to_string(i));
    return out;
}

class MusicTest : public MatchAudioTest {
protected:
    // The jingles and the event bus go first, while the base fixture is still up; a jingle list or
    // listener left behind would reach into the next test.
    void TearDown() override
    {
        MUSIC_freeoops();
        EVENT_reset();
        MatchAudioTest::TearDown();
    }
    // The playlist of the named tracks; those with seconds get a file.
    void playlist(const std::vector<std::string> &names, double seconds = 0, int32_t count = -1)
    {
        // The files have to be in place before start(). Without seconds only the list is written,
        // which is enough for tests that look at the order and the queue but play nothing.
        put("data/audio/music/music.inf", namelist(names, count));
        if (seconds > 0)
            for (const std::string &n : names)
                put("data/audio/music/" + n + ".str", toneregion((size_t)(seconds * 22050)));
        start();
    }
    // MUSIC_order fills the buffer and returns how many entries it used, so only that part is
    // copied out.
    std::vector<uint16_t> order()
    {
        uint16_t o[MUSIC_MAXTRACKS];
        int32_t n = MUSIC_order(o);
        return std::vector<uint16_t>(o, o + n);
    }
    // The orders of the next passes as the per-frame step queues them.
    std::vector<std::vector<uint16_t>> passes(int32_t n)
    {
        std::vector<std::vector<uint16_t>> out;
        // The cap of 2000 steps ends the loop when the music stops queueing; the result is then
        // shorter than n.
        for (int32_t i = 0; i < 2000 && (int32_t)out.size() < n; i++) {
            TIMER_simulatetick();
            SRM_update();
            SND_poll();
            SNDDEV_advance(220);
            SND_mixerstep();
            // Read before MUSIC_update, because that call refills an empty stream: a stream that
            // was dry here means the order read afterwards belongs to a new pass.
            bool dry = SRM_pending(MUSIC_stream()->stream) == 0;
            MUSIC_update();
            if (dry)
                out.push_back(order());
            THREAD_sleep(1);
        }
        return out;
    }
};

// Mode 0 shuffles. With two tracks the rule leaves no choice: a pass of 0, 1 ends in 1, so the
// next must begin with 0 and is 0, 1 again. Three and four tracks leave room for chance, hence the
// 25 passes.
TEST_F(MusicTest, AShuffledPassNeverBeginsWithTheTrackThatEndedTheLast)
{
    for (int t : {2, 3, 4}) {
        SCOPED_TRACE(t);
        playlist(tracks(t), 0.05);
        MUSIC_playlist(100, 0);
        std::vector<uint16_t> last = order();
        for (const std::vector<uint16_t> &o : passes(25)) {
            ASSERT_EQ(o.size(), (size_t)t);
            EXPECT_NE(o[0], last.back());
            last = o;
        }
        // The next round writes another list and calls start() again, so this round's system has
        // to be down by then.
        AUD_stopsystem();
    }
}

TEST_F(MusicTest, ARandomStartPlaysToTheEndThenTheWholeListInOrder)
{
    playlist(tracks(5), 0.05);
    // The random start follows the timer: its ticks modulo the five tracks. Turning the clock
    // until the remainder is 3 fixes the start at track 3, and the first pass is then 3, 4.
    while (TIMER_ticks() % 5 != 3)
        TIMER_simulatetick();
    MUSIC_playlist(100, 1);
    EXPECT_EQ(order(), (std::vector<uint16_t>{3, 4}));
    std::vector<std::vector<uint16_t>> next = passes(2);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0], (std::vector<uint16_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(next[1], (std::vector<uint16_t>{0, 1, 2, 3, 4}));
}

TEST_F(MusicTest, OneTrackIsNeverReorderedAndTwelveAreCutToTen)
{
    playlist(tracks(1));
    // Mode 7 lies outside the three orders the other tests use; a single track gives the same pass
    // for it too.
    for (int mode : {0, 1, 2, 7}) {
        MUSIC_playlist(100, mode);
        EXPECT_EQ(order(), (std::vector<uint16_t>{0})) << mode;
    }
    AUD_stopsystem();
    playlist(tracks(12));
    MUSIC_playlist(100, 2);
    EXPECT_EQ(order(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(SRM_pending(MUSIC_stream()->stream), 10) << "a whole pass is on the stream";
}

// The number of pending requests shows whether a second MUSIC_play queued the list again: it must
// stay the same while music plays. During a fade the same call brings the state from 2 back to 1.
TEST_F(MusicTest, PlayLeavesPlayingMusicAloneAndRestartsAFadingOne)
{
    playlist(tracks(3), 2.0);
    MUSIC_play();
    frames(10);
    ASSERT_EQ(MUSIC_state(), 1);
    int32_t pending = SRM_pending(MUSIC_stream()->stream);
    MUSIC_play();
    EXPECT_EQ(SRM_pending(MUSIC_stream()->stream), pending);
    MUSIC_fadeout(1000);
    EXPECT_EQ(MUSIC_state(), 2);
    MUSIC_play();
    EXPECT_EQ(MUSIC_state(), 1);
    frames(2);
    EXPECT_GT(SRM_pending(MUSIC_stream()->stream), 0);
    MUSIC_fadeoutfast();
    // In frames of 10 ms: 25 for the 250 ms fade, 50 for the half second after it and one to
    // spare, 76 in all.
    EXPECT_LE(until([] { return MUSIC_state() == 0; }), 250 / 10 + 50 + 1);
}

TEST_F(MusicTest, ListsThatDoNotHoldTheirNamesAreRefused)
{
    // The result is the number of names to use: the count cut to the limit, or 0 when the bytes
    // cannot hold the count. Three names take 2 + 3 * 8 = 26 bytes, so a count of 4, which needs
    // 34, is refused rather than cut to 3. Bytes{1} is too short even for the count.
    struct Case {
        Bytes list;
        int32_t limit, used;
    } cases[] = {
        {namelist(tracks(3)), 10, 3},
        {namelist(tracks(12)), 10, 10},
        {namelist(tracks(3), 4), 10, 0},
        {namelist({}), 10, 0},
        {Bytes{1}, 10, 0},
        {namelist(tracks(12)), 0xFFFF, 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MUSIC_checklist(c.list.data(), (int32_t)c.list.size(), c.limit), c.used);
    playlist(tracks(3), 0, 4);
    MUSIC_play();
    EXPECT_EQ(MUSIC_state(), 0) << "a list short of its names plays nothing";
}

class JingleTest : public MusicTest {
protected:
    // The jingle list and its streams are written before playlist(), which starts the system, and
    // MUSIC_loadoops comes after that. CROWDSNG fills its eight bytes, so its entry has no
    // terminator.
    void SetUp() override
    {
        MusicTest::SetUp();
        put("data/audio/music/oop.inf", namelist({"kickoff", "CROWDSNG", "final"}));
        for (const char *n : {"kickoff", "CROWDSNG", "final"})
            put(std::string("data/audio/music/") + n + ".str", toneregion(22050));
        playlist(tracks(2), 1.0);
        MUSIC_loadoops();
        MUSIC_setvolume(90);
    }
    // Copies at most eight characters into a zeroed payload, so a shorter name arrives padded with
    // zeros as in the list.
    void ask(const char *name, uint32_t id = 146)
    {
        char payload[EVENT_PAYLOAD_MAX] = {};
        std::strncpy(payload, name, 8);
        EVENT_raise(id, payload);
    }
};

TEST_F(JingleTest, AJingleIsFoundByItsEightCharactersInAnyCase)
{
    struct Case {
        const char *name;
        bool found;
    } cases[] = {{"CROWDSNG", true}, {"crowdsng", true}, {"CrowdSnG", true}, {"crowdsn", false},
                 {"KICKOFF", true}, {"kickof", false}, {"", false}, {"nothere", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ask(c.name);
        EXPECT_EQ(MUSIC_jinglestate(), c.found ? 1 : 0);
        EXPECT_EQ(SRM_pending(MUSIC_stream()->stream), c.found ? 1 : 0);
        // A jingle still playing would refuse the next request and leave its own on the stream, so
        // each case starts from a stopped one.
        MUSIC_stopoops();
    }
}

TEST_F(JingleTest, AJingleTakesTheMusicOverAndIsNotInterrupted)
{
    MUSIC_play();
    ASSERT_EQ(MUSIC_state(), 1);
    ask("final");
    EXPECT_EQ(MUSIC_state(), 0) << "the playlist ends";
    EXPECT_EQ(SRM_pending(MUSIC_stream()->stream), 1);
    ask("kickoff");
    EXPECT_EQ(SRM_pending(MUSIC_stream()->stream), 1) << "refused while one plays";
    // These two ids carry a jingle's name as well and are turned down in the same way while one
    // plays.
    for (uint32_t id : {42u, 126u})
        ask("kickoff", id);
    EXPECT_EQ(SRM_pending(MUSIC_stream()->stream), 1);
    EVENT_raise(45, nullptr);
    EXPECT_EQ(MUSIC_jinglestate(), 2);
    // The fade is counted in MUSIC_oopsupdate, so the condition has to call it each frame before
    // it looks at the state.
    int32_t n = until([] {
        MUSIC_oopsupdate();
        return MUSIC_jinglestate() == 0;
    });
    EXPECT_NEAR(n, 150 + 50, 2) << "a 1.5 s fade and half a second";
    EXPECT_EQ(SRM_pending(MUSIC_stream()->stream), 0);
}

TEST_F(JingleTest, WithTheJinglesOptionAtZeroNothingPlays)
{
    AUD_setoption(AUD_OPT_JINGLES, 0);
    ask("final");
    EXPECT_EQ(MUSIC_jinglestate(), 0);
    EXPECT_EQ(SRM_pending(MUSIC_stream()->stream), 0);
}

// The jingle's 22050 samples last one second, about 100 frames; the bounds are wide because only
// its ending by itself matters. The playlist does not start again on its own afterwards.
TEST_F(JingleTest, APlayingJingleEndsByItselfAndLeavesTheStreamStopped)
{
    ask("final");
    int32_t n = until([] {
        MUSIC_oopsupdate();
        return MUSIC_jinglestate() == 0;
    });
    EXPECT_GT(n, 80);
    EXPECT_LT(n, 400);
    EXPECT_EQ(MUSIC_state(), 0);
}

} // namespace
