// Speech through the audio layer: the three queueing modes, phrases without
// variants, the all-or-nothing team phrase, the duck on the timer clock, the
// pause menu's hold, the match's name nodes, the elapsed time, and resource
// sets that must leave speech closed or without names.
#include "game/audio/speech.h"

#include "engine/mem/byteorder.h"
#include "game/audio/audlayer.h"
#include "game/data/db/msetup.h"
#include "tests/game/audio/matchaudio_fixture.h"

namespace {

constexpr int PLAIN = 10, SHORT = 11, TEAMS = 20, SILENT = 12, LONG = 1380;
constexpr uint32_t HOME = 7, AWAY = 9;

// Each list holds one length for each recorded variant, so PLAIN has two and SILENT, left out, has
// none. The teams have three recordings each and the players 1000 to 1043 two, which sets the
// variants a name can be asked for.
SpeechSet standard()
{
    SpeechSet s;
    s.phrases[PLAIN] = {{11025, 11025}, 0};
    s.phrases[SHORT] = {{4410}, 0};
    s.phrases[TEAMS] = {{4410}, 5};
    s.phrases[LONG] = {{22050}, 0};
    s.teams[HOME] = {2205, 2205, 2205};
    s.teams[AWAY] = {2205, 2205, 2205};
    for (uint32_t p = 0; p < 44; p++)
        s.players[1000 + p] = {2205, 2205};
    return s;
}

// The match setup is given pointers to team and players, which is why the records are members and
// last as long as the test. Tests that play player names call squad() before open(), as loading
// builds the name nodes from the squads.
class SpeechTest : public MatchAudioTest {
protected:
    void SetUp() override
    {
        MatchAudioTest::SetUp();
        start();
        for (int t = 0; t < 2; t++) {
            team[t] = {};
            team[t].id = (uint16_t)(t ? AWAY : HOME);
            MSETUP_getSide(t)->teamRecord = &team[t];
        }
    }
    // The match's 44 players, with the given ids by slot (0: empty slot).
    void squad(const std::vector<uint32_t> &ids)
    {
        // Slots 0 to 21 belong to side 0 and 22 to 43 to side 1, so slot 30 is place 8 of side 1.
        for (size_t i = 0; i < 44; i++) {
            players[i] = {};
            players[i].id = (uint16_t)(i < ids.size() ? ids[i] : 0);
            MSETUP_getSide((int)i / 22)->squadPlayers[i % 22] = i < ids.size() && ids[i] ? &players[i] : nullptr;
        }
    }
    // The set is taken by value because build() changes it in place; its files have to be handed
    // over before SPEECH_load reads them.
    void open(SpeechSet s = standard(), bool teams = true, bool players = true)
    {
        s.build();
        putspeech(s, teams, players);
        SPEECH_load();
    }
    int32_t slot() { return SPEECH_state()->stream->slot; }
    KvdbTeamRecord team[2];
    KvdbPlayerRecord players[44];
};

TEST_F(SpeechTest, ModesRefuseQueueOrCut)
{
    // While PLAIN plays, mode 0 refuses, mode 1 queues behind it, and mode 2 replaces it, so one
    // is busy again. Mode 3 is refused like 0.
    struct Case {
        uint8_t mode;
        bool accepted;
        int32_t busy;
    } cases[] = {{0, false, 1}, {1, true, 2}, {2, true, 1}, {3, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE((int)c.mode);
        open();
        ASSERT_EQ(SPEECH_isopen(), 1);
        ASSERT_TRUE(SPEECH_play(PLAIN, 0, 0));
        // Waits until the first phrase is well under way; otherwise the modes would meet a stream
        // that has not begun.
        until([] { return SPEECH_elapsed() > 100; });
        ASSERT_EQ(SPEECH_active(), 1);
        EXPECT_EQ(SPEECH_play(SHORT, 0, c.mode), c.accepted);
        EXPECT_EQ(SPEECH_busy(), c.busy);
        if (c.mode == 2) {
            // The cut phrase gives way: the new one plays from its start.
            frames(20);
            EXPECT_LT(SPEECH_elapsed(), 250);
        }
        SPEECH_free();
    }
}

TEST_F(SpeechTest, PhrasesWithoutSuchVariantsAreRefused)
{
    open();
    EXPECT_EQ(SPEECH_phraseVariants(PLAIN), 2);
    EXPECT_EQ(SPEECH_phraseVariants(SILENT), 0);
    EXPECT_EQ(SPEECH_phraseVariants(1472), 0);
    EXPECT_FALSE(SPEECH_play(SILENT, 0, 1));
    EXPECT_FALSE(SPEECH_play(PLAIN, 2, 1)) << "a variant past the phrase's own";
    EXPECT_EQ(SPEECH_busy(), 0);
    EXPECT_TRUE(SPEECH_play(PLAIN, 1, 1));
}

TEST_F(SpeechTest, TheTeamPhraseIsAllOrNothing)
{
    // A length of 0 stands for a missing recording. One gap on either side is enough to refuse the
    // phrase, and then nothing stays queued; an accepted one counts as three busy entries.
    struct Case {
        std::vector<int32_t> home, away;
        bool accepted;
    } cases[] = {
        {{2205, 2205, 2205}, {2205, 2205, 2205}, true},
        {{2205, 2205, 2205}, {2205, 0, 2205}, false},
        {{0, 2205, 2205}, {2205, 2205, 2205}, false},
    };
    for (const Case &c : cases) {
        SpeechSet s = standard();
        s.teams[HOME] = c.home;
        s.teams[AWAY] = c.away;
        open(s);
        EXPECT_EQ(SPEECH_play(TEAMS, 0, 1), c.accepted);
        EXPECT_EQ(SPEECH_busy(), c.accepted ? 3 : 0);
        SPEECH_free();
    }
}

TEST_F(SpeechTest, ThePhraseDucksTheMatchOnTheTimerClock)
{
    open();
    AUD_resetduck();
    SPEECH_setduck(90, 40, 20, 150);
    EXPECT_EQ(SPEECH_state()->speechVolume, 127) << "1.2 times the category's 127, capped";
    AUD_setoption(AUD_OPT_SPEECH, 50);
    // Half of 127 is 63, and 20 percent more adds 12, which gives 75.
    EXPECT_EQ(SPEECH_state()->speechVolume, 63 + 63 * 20 / 100);
    AudioDuck *d = AUD_duck();
    // 40 off the full level of 100 leaves 60. The ramp starts at SPEECH_setduck, before a phrase
    // plays.
    EXPECT_EQ(d->duckTarget, 60);
    // 1.5 s at 100 ticks a second; the whole level is taken by an arithmetic
    // shift, so a falling ramp shows its target a few ticks early.
    EXPECT_NEAR(until([d] { return !d->rampActive; }), 150, 3);
    EXPECT_EQ(d->duckLevel, 60);

    ASSERT_TRUE(SPEECH_play(SHORT, 0, 0));
    frames(1);
    EXPECT_EQ(streamvolume(slot()), SPEECH_state()->speechVolume);
    until([] { return SPEECH_busy() == 0; });
    frames(1);
    ASSERT_EQ(d->duckTarget, 100) << "released when speech ends";
    // The frame run just before has already moved the ramp by one tick, hence the + 1.
    EXPECT_NEAR(until([d] { return !d->rampActive; }) + 1, 250, 1);
    EXPECT_EQ(d->duckLevel, 100);
}

TEST_F(SpeechTest, WithCommentaryVolumeZeroPhrasesPlaySilentlyAndNothingDucks)
{
    AUD_setoption(AUD_OPT_SPEECH, 0);
    open();
    AUD_resetduck();
    SPEECH_setduck(90, 40, 20, 150);
    ASSERT_TRUE(SPEECH_play(SHORT, 0, 0));
    // The lowest level over the 120 frames is kept, so a short dip would be noticed too.
    int32_t lowest = 100;
    for (int i = 0; i < 120; i++) {
        frames(1);
        lowest = std::min(lowest, AUD_duck()->duckLevel);
    }
    EXPECT_EQ(lowest, 100);
    EXPECT_EQ(streamvolume(slot()), 0);
}

TEST_F(SpeechTest, ThePauseHoldsAPhraseInProgressAndStopsASilentStream)
{
    open();
    // A phrase playing with one behind it: the first may finish, the next
    // one is not started.
    ASSERT_TRUE(SPEECH_play(SHORT, 0, 0));
    ASSERT_TRUE(SPEECH_play(PLAIN, 0, 1));
    until([] { return SPEECH_active() > 0 && SPEECH_elapsed() > 20; });
    AUD_pause();
    EXPECT_EQ(SPEECH_state()->holdState, 1);
    EXPECT_EQ(SPEECH_busy(), 2);
    // The first phrase plays out during the pause. The count drops below 2 when the stream moves
    // on to PLAIN, and the hold then stops it within two frames.
    until([] { return SPEECH_busy() < 2; }, 400);
    frames(2);
    EXPECT_EQ(SPEECH_busy(), 0) << "the held stream stops when it moves on";
    EXPECT_EQ(SPEECH_state()->holdState, 0);
    AUD_resume();
    EXPECT_EQ(SPEECH_state()->playState, 1);

    // Silent: speech stops and the resume re-arms it.
    AUD_pause();
    // Nothing is in progress, so there is nothing to hold and playState goes to 0 at once.
    EXPECT_EQ(SPEECH_state()->holdState, 0);
    EXPECT_EQ(SPEECH_state()->playState, 0);
    AUD_resume();
    EXPECT_EQ(SPEECH_state()->playState, 1);
    EXPECT_TRUE(SPEECH_play(SHORT, 0, 0));
}

TEST_F(SpeechTest, NameNodesStaySortedAcrossTheWholeMatch)
{
    // Ids out of order, two players without recordings and one empty slot.
    std::vector<uint32_t> ids;
    // 17 and 44 have no common factor, so each id from 1000 to 1043 comes up once, in the order
    // 1000, 1017, 1034, 1007 and so on. Three are then replaced, which leaves 41 names.
    for (uint32_t i = 0; i < 44; i++)
        ids.push_back(1000 + (i * 17) % 44);
    ids[5] = 5000;
    ids[30] = 5001;
    ids[40] = 0;
    squad(ids);
    open();
    const SpeechState *s = SPEECH_state();
    ASSERT_EQ(s->named, 41);
    for (int32_t i = 1; i < s->named; i++)
        EXPECT_LE(s->nodes[s->order[i - 1]].key, s->nodes[s->order[i]].key);
    for (uint32_t id : ids) {
        bool known = id >= 1000 && id < 1044;
        EXPECT_EQ(SPEECH_playSample((int32_t)id, 1), known) << id;
        SPEECH_stop();
    }
    EXPECT_FALSE(SPEECH_playSample(ids[0], 2));
    EXPECT_FALSE(SPEECH_playSample(-1, 0));
}

TEST_F(SpeechTest, ElapsedCountsUpFromThePhrasesStart)
{
    open();
    EXPECT_EQ(SPEECH_elapsed(), 0);
    ASSERT_TRUE(SPEECH_play(LONG, 0, 0));
    until([] { return SPEECH_elapsed() > 0; });
    int32_t early = SPEECH_elapsed();
    frames(30);
    int32_t later = SPEECH_elapsed();
    EXPECT_GT(later, early + 200) << "elapsed, not the time remaining";
    EXPECT_LT(later, 800);
}

TEST_F(SpeechTest, ResourcesThatDoNotFitLeaveSpeechClosed)
{
    // Wraps a change to the index bytes as a change to the whole set, so one table can hold both
    // sorts.
    auto withidx = [](const std::function<void(Bytes &)> &change) {
        return [change](SpeechSet &s) { change(s.index); };
    };
    // The first sample numbers take 2 bytes a phrase from byte 8, so the one for SHORT lies at 8 +
    // 2 * 11 = 30, where 4000 is written.
    struct Case {
        const char *what;
        std::function<void(SpeechSet &)> change;
    } cases[] = {
        {"a truncated index", withidx([](Bytes &b) { b.pop_back(); })},
        {"another magic", withidx([](Bytes &b) { b[0] = 'X'; })},
        {"another version", withidx([](Bytes &b) { b[4] = 2; })},
        {"a first sample past the table",
         withidx([](Bytes &b) { MEM_putle(b.data() + 8 + 2 * SHORT, 4000, 2); })},
        {"a sample past the phrase file",
         [](SpeechSet &s) { s.phrasefile.resize(32); }},
        {"no index", [](SpeechSet &s) { s.index.clear(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SpeechSet s = standard();
        s.build();
        // Applied after build(), which makes the files, and before they are handed over.
        c.change(s);
        putspeech(s);
        SPEECH_load();
        EXPECT_EQ(SPEECH_isopen(), 0);
        EXPECT_FALSE(SPEECH_play(SHORT, 0, 0));
        EXPECT_EQ(SPEECH_busy(), 0);
        EXPECT_EQ(SPEECH_language(), 0);
        SPEECH_free();
    }
    // An unspoiled set opens after the failures, so a refused load leaves nothing behind that
    // blocks a later one.
    SpeechSet s = standard();
    s.build();
    putspeech(s);
    SPEECH_load();
    EXPECT_EQ(SPEECH_isopen(), 1);
    EXPECT_EQ(SPEECH_language(), 3);
}

TEST_F(SpeechTest, NameTablesThatDoNotFitAreIgnored)
{
    squad({1000, 1001});
    // Speech itself opens in each case, and a bad table costs only its own names: the last two
    // fields say whether the team phrase and a player's name still play.
    struct Case {
        const char *what;
        bool teams;
        std::function<void(SpeechSet &)> change;
        bool teamphrase, playername;
    } cases[] = {
        {"both fit", true, [](SpeechSet &) {}, true, true},
        {"team count past the entry", true, [](SpeechSet &s) { MEM_putle(s.teamsoff.data(), 0x40000000, 4); },
         false, true},
        {"two values a team", true,
         [](SpeechSet &s) { s.teamsoff = SpeechSet::offsets({{HOME, {0, 0}}, {AWAY, {0, 0}}}, &s.teamfile); },
         false, true},
        {"one value a player", true, [](SpeechSet &s) { MEM_putle(s.playersoff.data() + 4, 1, 4); }, true, false},
        {"values past the entry", true, [](SpeechSet &s) { s.playersoff.resize(s.playersoff.size() - 1); }, true,
         false},
        {"counts whose room overflows", true,
         [](SpeechSet &s) {
             // The count and the values per entry are 32-bit words at bytes 0 and 4. Their product
             // in 32 bits is 0x80000000, and times 4 that becomes 0, so a size check done in 32
             // bits would let these counts pass.
             MEM_putle(s.playersoff.data(), 0x80000000u, 4);
             MEM_putle(s.playersoff.data() + 4, 0xFFFFFFFFu, 4);
         },
         true, false},
        {"no team table", false, [](SpeechSet &) {}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SpeechSet s = standard();
        s.build();
        c.change(s);
        putspeech(s, c.teams);
        SPEECH_load();
        ASSERT_EQ(SPEECH_isopen(), 1);
        EXPECT_EQ(SPEECH_play(TEAMS, 0, 0), c.teamphrase);
        SPEECH_stop();
        EXPECT_EQ(SPEECH_playSample(1001, 0), c.playername);
        SPEECH_free();
    }
}

} // namespace
