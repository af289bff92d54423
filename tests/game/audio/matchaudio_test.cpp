// A match's sound from start to stop: the hook routines filled from the sets
// that loaded, the duck ramp on the timer clock, the pause menu's pause and
// resume, practice, and the whole release at the stop.
#include "game/audio/audlayer.h"
#include "game/audio/chant.h"
#include "game/audio/maud.h"
#include "game/audio/maudhooks.h"
#include "game/audio/music.h"
#include "game/audio/musicstate.h"
#include "game/match/settings.h"
#include "tests/game/audio/matchaudio_fixture.h"

#include <cstring>

namespace {

constexpr int32_t PRACTICEMODE = 4;
const Bytes CHANT = {0, 0xC0, 0, 200, 0x90, 60, 100, 0, 0x80, 60, 0, 0, 0xFF, 0x2F};

class LifecycleTest : public MatchAudioTest {
protected:
    // The base set-up comes first because it makes the music folder. The list is a count followed
    // by 8-byte names padded with zeros, and each track lasts one second, 22050 frames at 22050
    // Hz.
    void SetUp() override
    {
        MatchAudioTest::SetUp();
        Bytes list(2 + 8 * 3, 0);
        list[0] = 3;
        for (int i = 0; i < 3; i++) {
            std::string name = "track" + std::to_string(i);
            std::memcpy(list.data() + 2 + 8 * i, name.data(), name.size());
            put("data/audio/music/" + name + ".str", toneregion(22050));
        }
        put("data/audio/music/music.inf", list);
        settings = *SETTINGS_get();
    }
    void TearDown() override
    {
        // The settings go back last, after the base has stopped the match. A test may have changed
        // the game mode, and a match start writes the commentary language.
        MatchAudioTest::TearDown();
        *SETTINGS_get() = settings;
    }
    SettingsRecord settings;
    // The sequence goes into the resident archive, the table into the temporary one and the bank
    // data into a file of its own, so removing the sndmisc folder takes away the whole set.
    void chantdata()
    {
        Bytes inf = {0, 0x20, 0, 0, 1, 0, 0, 0x40};
        put("data/audio/sndmisc/audres.big", archive({{"chant.eam", CHANT}}));
        put("data/audio/sndmisc/audtmp.big", archive({{"chant.inf", inf}}));
        put("data/audio/sndmisc/chant.cat", Bytes(CHANT_BANKBYTES, 0));
    }
    void speechdata()
    {
        // One phrase of a tenth of a second, without team or player names, is enough for the set
        // to load. Its language stays at the default of 3, which the start test looks for in the
        // settings.
        SpeechSet s;
        s.phrases[1380] = {{2205}, 0};
        s.build();
        putspeech(s);
    }
    int32_t pending() { return SRM_pending(MUSIC_stream()->stream); }
};

TEST_F(LifecycleTest, TheStartHandsOverTheRoutinesOfTheSetsThatLoaded)
{
    struct Case {
        bool chants, speech;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chants * 2 + c.speech);
        // Both folders are emptied in each round, or files from an earlier case would load again.
        // The system itself is started once for all four.
        std::filesystem::remove_all(install_ + "/data/audio/sndmisc");
        std::filesystem::remove_all(install_ + "/data/audio/spc");
        std::filesystem::create_directories(install_ + "/data/audio/sndmisc");
        std::filesystem::create_directories(install_ + "/data/audio/spc");
        if (c.chants)
            chantdata();
        if (c.speech)
            speechdata();
        // The speech is loaded before the match starts, since the start hands over its routine
        // only when the set is open.
        SPEECH_load();
        AUD_matchstart();
        const MatchAudioHooks *h = MAUD_hooks();
        EXPECT_EQ(h->startChant != nullptr, c.chants);
        EXPECT_EQ(h->fadeChants != nullptr, c.chants);
        EXPECT_EQ(h->speechDuck != nullptr, c.speech);
        EXPECT_EQ(h->playEffect, nullptr) << "no effect banks in these archives";
        EXPECT_EQ(h->crowdEvent, nullptr);
        // The second case follows one with speech, so its 0 also shows that the earlier language
        // does not linger.
        EXPECT_EQ(SETTINGS_getCommentaryLanguage(SETTINGS_get()), c.speech ? 3 : 0);
        EXPECT_EQ(MAUD_matchAudioLoaded(), 1);
        EXPECT_EQ(AUD_findresource(1, "chant.inf"), nullptr) << "the temporary archive is gone";

        AUD_matchstop();
        EXPECT_EQ(CHANT_isloaded(), 0);
        EXPECT_EQ(SPEECH_isopen(), 0);
        EXPECT_EQ(MAUD_matchAudioLoaded(), 0);
        EXPECT_EQ(MAUD_hooks()->startChant, nullptr);
        EXPECT_EQ(MAUD_hooks()->speechDuck, nullptr);
        EXPECT_EQ(AUD_findresource(0, "chant.eam"), nullptr);
    }
}

TEST_F(LifecycleTest, TheDuckRampLandsOnItsTargetOnTheTimerClock)
{
    struct Case {
        int32_t from, to, ticks, step; // step: timer ticks between frames
        // Going from 100 to 60 in 150 ticks loses about 0.267 a tick: 146 ticks leave 61.07, shown
        // as 61, and 147 leave 60.8, shown as 60, where the ramp stops. With a step of 200 the
        // first update already lies past the end, so 200 is the earliest possible count.
        int32_t reached;               // ticks until the ramp stops
    } cases[] = {
        // The whole level is the ramp value shifted down, so a falling ramp
        // shows its target up to a few ticks early and a rising one late.
        {100, 60, 150, 1, 147},
        {60, 100, 250, 1, 251},
        {100, 60, 150, 200, 200}, // a frame far past the end lands exactly
        {60, 100, 10, 30, 30},
        {100, 0, 1, 1, 1},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticks);
        AUD_resetduck();
        AudioDuck *d = AUD_duck();
        // The starting level is written directly and has to be in place before AUD_setduck begins
        // the ramp from it.
        d->duckLevel = c.from;
        AUD_setduck(c.to, c.ticks);
        int32_t t = 0, lowest = c.from, highest = c.from;
        // The limit of 1000 ticks ends the loop if a ramp never finishes.
        while (d->rampActive && t < 1000) {
            for (int32_t i = 0; i < c.step; i++)
                TIMER_simulatetick();
            t += c.step;
            AUD_update();
            // The extremes are kept to catch a level that overshoots its target and then comes
            // back, which the final value would hide.
            lowest = std::min(lowest, d->duckLevel);
            highest = std::max(highest, d->duckLevel);
        }
        EXPECT_EQ(t, c.reached);
        EXPECT_EQ(d->duckLevel, c.to);
        EXPECT_GE(lowest, std::min(c.from, c.to));
        EXPECT_LE(highest, std::max(c.from, c.to));
    }
}

TEST_F(LifecycleTest, PauseAndResumeActOnceEach)
{
    start();
    AUD_matchstart();
    AUD_pause();
    EXPECT_EQ(AUD_paused(), 1);
    EXPECT_EQ(MUSIC_state(), 1) << "the pause menu's music";
    // No frame runs between the two counts, so a difference could only come from the second pause
    // queueing more music.
    int32_t queued = pending();
    EXPECT_GT(queued, 0);
    AUD_pause();
    EXPECT_EQ(pending(), queued) << "a second pause changes nothing";
    AUD_resume();
    EXPECT_EQ(AUD_paused(), 0);
    EXPECT_EQ(MUSIC_state(), 2) << "the music fades out for play";
    AUD_resume();
    EXPECT_EQ(MUSIC_state(), 2);
}

TEST_F(LifecycleTest, PracticeHasNoChantsAndKeepsTheMusicUnderPlay)
{
    SETTINGS_setGameMode(SETTINGS_get(), PRACTICEMODE);
    ASSERT_EQ(SETTINGS_getMatchType(SETTINGS_get()), 1);
    // The chant files are present, so it is the practice mode that keeps them from loading.
    chantdata();
    start();
    AUD_matchstart();
    EXPECT_EQ(CHANT_isloaded(), 0);
    EXPECT_EQ(MAUD_hooks()->startChant, nullptr);
    AUD_pause();
    frames(20);
    AUD_resume();
    // An ordinary match goes to state 2 here. Practice stays in state 1 and only fades the music
    // towards 45 percent of its option.
    EXPECT_EQ(MUSIC_state(), 1);
    EXPECT_EQ(streamfadetarget(MUSIC_slot()), AUD_scalevolume(AUD_OPT_MUSIC, 45));
}

TEST_F(LifecycleTest, WithSoundOffOnlyThePauseFlagChanges)
{
    // The enable word must be cleared before AUD_startsystem, which reads it. The calls below then
    // run on a layer that never started and must still return.
    AUD_getdefaults()->enable[AUD_ENABLE_SYSTEM] = 0;
    AUD_startsystem();
    ASSERT_EQ(AUD_isstarted(), 0);
    AUD_matchstart();
    AUD_pause();
    EXPECT_EQ(AUD_paused(), 1);
    AUD_update();
    AUD_resume();
    EXPECT_EQ(AUD_paused(), 0);
    AUD_matchstop();
}

} // namespace
