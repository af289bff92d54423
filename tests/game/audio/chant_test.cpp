// The crowd's chants through the audio layer: the shuffled cycle of generic
// chants, a start while busy, a fade-out while loading, the pause's hold,
// the duck, the chants option at 0, and tables and banks that do not fit.
#include "game/audio/chant.h"

#include "engine/mem/byteorder.h"
#include "game/audio/snd/sndseq.h"
#include "tests/game/audio/matchaudio_fixture.h"

#include <set>

namespace {

// Chants start 8192 bytes apart but CHANT_BANKBYTES are read for each, so one chant's read runs on
// over the chants that follow it.
constexpr uint32_t STRIDE = 8192;
// One held note on program 0, released after 200 steps.
const Bytes CHANT = {0, 0xC0, 0, 200, 0x90, 60, 100, 0, 0x80, 60, 0, 0, 0xFF, 0x2F};

// Builds the chant table: a 4-byte stride, a 2-byte count, then a 2-byte flag word for each chant,
// all little-endian. Four chants make 6 + 2 * 4 = 14 bytes.
Bytes chantinf(uint32_t stride, const std::vector<uint16_t> &flags)
{
    Bytes b(6 + 2 * flags.size());
    MEM_putle(b.data(), stride, 4);
    MEM_putle(b.data() + 4, (uint32_t)flags.size(), 2);
    for (size_t i = 0; i < flags.size(); i++)
        MEM_putle(b.data() + 6 + 2 * i, flags[i], 2);
    return b;
}

// Each chant a one-sample bank at its stride, padded so the last region
// reads whole.
Bytes catalogue(int chants, const Bytes &bank = tonebank({0}, 1))
{
    // The last chant needs a full buffer's length from its own start: four chants take 3 * 8192 +
    // 102400 = 126976 bytes.
    Bytes cat((size_t)(chants - 1) * STRIDE + CHANT_BANKBYTES, 0);
    for (int c = 0; c < chants; c++)
        std::copy(bank.begin(), bank.end(), cat.begin() + (long)c * STRIDE);
    return cat;
}

class ChantTest : public MatchAudioTest {
protected:
    void SetUp() override
    {
        MatchAudioTest::SetUp();
        start();
    }
    void TearDown() override
    {
        // Undoes load in reverse: the chants go before the archives that their table and sequence
        // came from.
        CHANT_free();
        AUD_freetemparchive();
        AUD_freeresarchive();
        MatchAudioTest::TearDown();
    }
    // Chants 0, 2 and 3 generic, 1 not.
    void load(Bytes inf = chantinf(STRIDE, {0x4000, 0, 0x4000, 0x4001}), Bytes cat = catalogue(4),
              bool eam = true)
    {
        std::vector<BigMember> res;
        if (eam)
            res.push_back({"chant.eam", CHANT});
        put("data/audio/sndmisc/audres.big", archive(res));
        put("data/audio/sndmisc/audtmp.big", archive({{"chant.inf", inf}}));
        put("data/audio/sndmisc/chant.cat", cat);
        ASSERT_EQ(AUD_loadarchives(), 1);
        CHANT_load();
    }
    // 1/6 s each of fade-in, hold and fade-out.
    void chant(uint16_t volume = 100) { CHANT_start(0, 10, 10, 10, volume); }
    // The tests meet three states: 0 is idle, 1 loading and 2 playing, when there is a sequence to
    // ask about.
    int32_t framesuntilstate(int32_t state) { return until([state] { return CHANT_state() == state; }); }
    // Ends a chant without waiting for its fades, and insists on state 0 because a start made
    // while busy would be dropped.
    void abandon()
    {
        CHANT_stop(0);
        frames(1);
        ASSERT_EQ(CHANT_state(), 0);
    }
};

TEST_F(ChantTest, GenericChantsComeInOneShuffledCycleAgainAndAgain)
{
    load();
    ASSERT_EQ(CHANT_isloaded(), 1);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 9; i++) {
        chant();
        drawn.push_back(CHANT_drawn());
        abandon();
    }
    // Three draws fill a set of three only if none repeats. Chant 1 lacks the 0x4000 flag and must
    // not turn up.
    EXPECT_EQ(std::set<int32_t>(drawn.begin(), drawn.begin() + 3), (std::set<int32_t>{0, 2, 3}));
    // Draw 3 must equal draw 0, draw 4 draw 1 and so on: the order is kept from one cycle to the
    // next, not shuffled again.
    for (size_t i = 3; i < drawn.size(); i++)
        EXPECT_EQ(drawn[i], drawn[i - 3]);
}

TEST_F(ChantTest, AStartWhileBusyIsDroppedAndItsChantSkipped)
{
    load();
    std::vector<int32_t> cycle;
    for (int i = 0; i < 3; i++) {
        chant();
        cycle.push_back(CHANT_drawn());
        abandon();
    }
    // Three draws have brought the cycle round, so this start takes cycle[0]. The start made while
    // it loads is dropped but still uses up cycle[1], which leaves cycle[2] for the next one
    // accepted.
    chant();
    ASSERT_EQ(CHANT_state(), 1);
    chant();
    EXPECT_EQ(CHANT_drawn(), cycle[1]);
    framesuntilstate(2);
    ASSERT_EQ(CHANT_state(), 2);
    EXPECT_GE(CHANT_sequence(), 0);
    framesuntilstate(0);
    chant();
    EXPECT_EQ(CHANT_drawn(), cycle[2]) << "the dropped start's chant is not played later";
}

TEST_F(ChantTest, AFadeOutWhileLoadingStartsSilentAndEndsAtOnce)
{
    load();
    chant();
    // No sequence exists yet, so the request has to be remembered until the load ends.
    CHANT_fadeout(60);
    framesuntilstate(2);
    int32_t loudest = 0;
    int32_t n = until([&loudest] {
        loudest = std::max(loudest, SND_seqgetvolume(CHANT_sequence()));
        return CHANT_state() == 0;
    });
    EXPECT_EQ(loudest, 0);
    // chant() asks for three stretches of 10. The upper bound of 35 is well under the 60 passed to
    // CHANT_fadeout, so that length must not be played out.
    EXPECT_GE(n, 20);
    EXPECT_LE(n, 35) << "10 ticks of fade-in and hold, then a fade-out of 10";
}

TEST_F(ChantTest, APauseWhileLoadingThrowsTheChantAwayAndTheNextPlays)
{
    load();
    chant();
    ASSERT_EQ(CHANT_state(), 1);
    AUD_pause();
    EXPECT_EQ(CHANT_state(), 1) << "the load goes on";
    bool played = false;
    // The flag latches, since a state 2 passed through on the way would be gone by the time the
    // state is 0 again.
    until([&played] {
        played = played || CHANT_state() == 2;
        return CHANT_state() == 0;
    });
    EXPECT_FALSE(played);
    AUD_resume();
    chant();
    EXPECT_LT(framesuntilstate(2), 2000);
    EXPECT_GE(CHANT_sequence(), 0);
}

TEST_F(ChantTest, TheDuckLowersAndReleasesAPlayingChant)
{
    load();
    // The 600 keeps the chant sounding through the checks, while each wait of 15 frames outlasts
    // the fade-in of 6 and the duck ramps of 10.
    CHANT_start(0, 6, 6, 600, 100);
    framesuntilstate(2);
    frames(15);
    int32_t full = SND_seqgetvolume(CHANT_sequence());
    ASSERT_EQ(full, AUD_scalevolume(AUD_OPT_CHANTS, 100));
    // Two calls are made for each change: one moves the shared duck, the other takes the chant
    // already playing along. One step of tolerance covers the rounding of 60 percent; the return
    // to full must be exact.
    AUD_setduck(60, 10);
    CHANT_duck(10);
    frames(15);
    EXPECT_NEAR(SND_seqgetvolume(CHANT_sequence()), full * 60 / 100, 1);
    AUD_setduck(100, 10);
    CHANT_unduck(10);
    frames(15);
    EXPECT_EQ(SND_seqgetvolume(CHANT_sequence()), full);
}

TEST_F(ChantTest, NothingStartsWithTheChantsOptionOrVolumeAtZero)
{
    load();
    AUD_setoption(AUD_OPT_CHANTS, 0);
    chant();
    EXPECT_EQ(CHANT_state(), 0);
    // Still -1, so a start refused for silence draws no chant, unlike one dropped while busy.
    EXPECT_EQ(CHANT_drawn(), -1);
    AUD_setoption(AUD_OPT_CHANTS, 100);
    chant(0);
    EXPECT_EQ(CHANT_drawn(), -1);
}

TEST_F(ChantTest, TablesThatDoNotFitLeaveTheMatchWithoutChants)
{
    // Three flag words need 6 + 2 * 3 = 12 bytes; with 11 the last word is half there.
    Bytes shortinf = chantinf(STRIDE, {0x4000, 0x4000, 0x4000});
    shortinf.pop_back();
    struct Case {
        const char *what;
        Bytes inf;
        bool eam;
    } cases[] = {
        {"flags past the entry", shortinf, true},
        {"a head cut short", Bytes{0, 0x20, 0, 0, 1}, true},
        {"no chant sequence", chantinf(STRIDE, {0x4000}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        load(c.inf, catalogue(4), c.eam);
        EXPECT_EQ(CHANT_isloaded(), 0);
        chant();
        EXPECT_EQ(CHANT_state(), 0);
        AUD_freetemparchive();
        AUD_freeresarchive();
    }
}

TEST_F(ChantTest, ABankReachingPastItsBufferPlaysNothingOutsideIt)
{
    // Sample 0's data lies beyond the 102400 bytes a chant's buffer holds.
    std::vector<std::vector<BankLayer>> samples(1);
    samples[0] = {pcmlayer({sine(330, 22050, 6000, 60000)})};
    Bytes bank = bankof(samples);
    // Holds the test's premise: a bank that fitted the buffer would prove nothing here.
    ASSERT_GT(bank.size(), (size_t)CHANT_BANKBYTES);
    Bytes cat((size_t)STRIDE * 3 + bank.size(), 0);
    for (int c = 0; c < 4; c++)
        std::copy(bank.begin(), bank.begin() + std::min<long>((long)bank.size(), (long)(cat.size() - c * STRIDE)),
                  cat.begin() + (long)c * STRIDE);
    // The table names one chant only, so the region at offset 0 is the one that plays.
    load(chantinf(STRIDE, {0x4000}), cat);
    chant();
    framesuntilstate(2);
    frames(5);
    EXPECT_TRUE(playing().empty());
    // A chant that sounds nothing must still run out and return to idle, or it would block every
    // later start.
    EXPECT_LT(framesuntilstate(0), 2000);
}

} // namespace
