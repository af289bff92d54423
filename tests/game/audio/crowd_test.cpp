// The crowd of a match through the audio layer: event sequences picked from
// "crowd.inf" and "crowd.cat", their fades, refusals of bad tables, the rain.
#include "game/audio/crowd.h"

#include "engine/mem/byteorder.h"
#include "game/audio/sfx.h"
#include "game/audio/snd/sndcrowd.h"
#include "game/audio/snd/sndseq.h"
#include "tests/game/audio/audlayer_fixture.h"

#include <cstring>
#include <functional>

namespace {

// A "crowd.inf" of the kinds' sequence counts, offsets as given (or each
// sequence's own when none are given).
Bytes crowdinf(const std::vector<uint16_t> &first, const std::vector<uint32_t> &offsets)
{
    // The list holds one entry more than there are kinds: kind i owns the sequences from first[i]
    // up to, but not including, first[i + 1]. So {0, 2, 2, 3, 4} describes four kinds, and kind 1,
    // running from 2 to 2, is empty.
    uint16_t k = (uint16_t)(first.size() - 1);
    // The count takes two bytes and the next four stay zero; the firsts start at byte 6 and the
    // offsets follow them. With four kinds the five firsts end at 6 + 2 * 5 = 16, which is the 8 +
    // 2 * k used for the offsets below.
    Bytes b(8 + 2 * (size_t)k + 4 * offsets.size(), 0);
    MEM_putle(b.data(), k, 2);
    for (size_t i = 0; i < first.size(); i++)
        MEM_putle(b.data() + 6 + 2 * i, first[i], 2);
    for (size_t n = 0; n < offsets.size(); n++)
        MEM_putle(b.data() + 8 + 2 * k + 4 * n, offsets[n], 4);
    return b;
}

// One held note on program 0, released after 200 steps.
const Bytes CHEER = {0, 0xC0, 0, 200, 0x90, 60, 100, 0, 0x80, 60, 0, 0, 0xFF, 0x2F};

// A rain or crowd-layer file: layer i on sample i, volume curve level / 4.
Bytes layerfile(int layers)
{
    // The head is followed by two curves which all eight layers share: first the rising volume
    // curve, then one that stays at 64.
    Bytes b(CRD_HEADBYTES + 2 * CRD_CURVEBYTES, 0);
    std::memcpy(b.data(), "CRDl", 4);
    b[4] = 2;
    b[7] = 100;
    for (int i = 0; i < 8; i++) {
        // Slots from layers upwards store -1, byte 0xFF, and so have no sample.
        b[32 + (size_t)i] = (uint8_t)(i < layers ? i : -1);
        // Each offset counts from its own place in the file, so the layers store different numbers
        // for the same curve: layer 0 subtracts 296, layer 1 subtracts 300.
        MEM_putle(b.data() + 296 + 4 * i, (uint32_t)(CRD_HEADBYTES - (296 + 4 * i)), 4);
        MEM_putle(b.data() + 328 + 4 * i, (uint32_t)(CRD_HEADBYTES + CRD_CURVEBYTES - (328 + 4 * i)), 4);
    }
    for (int l = 0; l < CRD_CURVEBYTES; l++) {
        b[CRD_HEADBYTES + (size_t)l] = (uint8_t)(l / 4);
        b[CRD_HEADBYTES + CRD_CURVEBYTES + (size_t)l] = 64;
    }
    return b;
}

// Writes the archives a match loads, brings the layer up on them and releases the crowd again, so
// that a test needs only writedata, then startmatch, before its own calls.
class CrowdTest : public AudioLayerTest {
protected:
    // Four kinds: 0 with two sequences, 1 with none, 2 with one, 3 with one.
    void writedata(Bytes inf = {}, Bytes cat = {}, Bytes crowdcrd = layerfile(2), Bytes raincrd = layerfile(3))
    {
        // Empty arguments stand for the good tables, so a test cannot ask for an empty file this
        // way. The default catalogue is four copies of the 14-byte cheer, which is why the default
        // offsets are 0, 14, 28 and 42.
        if (cat.empty())
            for (int n = 0; n < 4; n++)
                cat.insert(cat.end(), CHEER.begin(), CHEER.end());
        if (inf.empty())
            inf = crowdinf({0, 2, 2, 3, 4}, {0, 14, 28, 42});
        put("data/audio/sndmisc/audres.big", archive({{"crowd.crd", crowdcrd}, {"rain.crd", raincrd}}));
        put("data/audio/sndmisc/audtmp.big",
            archive({{"crowd.bnk", tonebank({0, 1}, 2)},
                     {"rain.bnk", tonebank({0, 1, 2}, 3)},
                     {"cmidi.bnk", tonebank({0}, 1)},
                     {"crowd.inf", inf},
                     {"crowd.cat", cat},
                     {"besfx.bnk", tonebank({85}, 90)}}));
    }
    // The assertions here leave only this helper when they fail; the calling test goes on.
    void startmatch(int weather = 0)
    {
        // The weather is set before CROWD_load because the rain tests expect the loaded match to
        // follow it.
        SETTINGS_setMatchWeather(SETTINGS_get(), weather);
        AUD_startsystem();
        ASSERT_EQ(AUD_isstarted(), 1);
        for (int n = 0; n < AUD_OPTIONCOUNT; n++)
            AUD_setoption(n, 100);
        AUD_resetduck();
        ASSERT_EQ(AUD_loadarchives(), 1);
        // The banks and event tables lie in the temporary archive, so the crowd has to load
        // between AUD_loadarchives and AUD_freetemparchive.
        CROWD_load();
        AUD_freetemparchive();
    }
    void TearDown() override
    {
        // The crowd goes before the archive that holds its layer files. Tests that free both
        // themselves pass through here a second time.
        CROWD_free();
        AUD_freeresarchive();
        AudioLayerTest::TearDown();
    }
    int32_t cmidiplaying()
    {
        int32_t n = 0;
        for (const Sound &s : playing())
            n += s.sample == 0;
        return n;
    }
};

TEST_F(CrowdTest, AnEventStartsSilentAndReachesItsVolumeIn16Ticks)
{
    writedata();
    startmatch();
    ASSERT_TRUE(CROWD_isloaded());
    AUD_setoption(AUD_OPT_CROWDEVENTS, 80);
    CROWD_event(2, 50);
    ASSERT_EQ(CROWD_activeevents(), 1);
    tick(1);
    // One tick into the fade the volume may be at most 50 / 8 + 1 = 7; an even rise over 16 ticks
    // would be near 3. The crowd layer is not started, so its sample 0 cannot be taken for the
    // cheer.
    std::vector<Sound> now = playing();
    int32_t target = AUD_scalevolume(3, 50);
    ASSERT_EQ(target, 50);
    bool found = false;
    for (const Sound &s : now)
        if (s.sample == 0 && s.volume <= target / 8 + 1)
            found = true;
    EXPECT_TRUE(found) << "the cheer starts near 0";

    // Together with the first tick this makes 16, and the volume must then equal the target
    // exactly.
    tick(15);
    bool reached = false;
    for (const Sound &s : playing())
        reached |= s.sample == 0 && s.volume == target;
    EXPECT_TRUE(reached) << "at AUD_scalevolume(3, level) after 16 ticks";
}

TEST_F(CrowdTest, KindsWithoutSequencesAndFullRecords)
{
    writedata();
    startmatch();
    // Kind 1 is inside the table but owns no sequence, while kind 9 lies past its four kinds.
    // Neither may keep a record, or repeated calls would use up the pool.
    CROWD_event(1, 100);
    EXPECT_EQ(CROWD_activeevents(), 0) << "a kind without sequences returns its record";
    CROWD_event(9, 100);
    EXPECT_EQ(CROWD_activeevents(), 0) << "a kind past the table";
    // No tick runs between these calls, so no sequence can end and give its record back while the
    // pool fills.
    for (int k = 0; k < 16; k++)
        CROWD_event(0, 100);
    EXPECT_EQ(CROWD_activeevents(), CROWD_RECORDS) << "the 16th is dropped";
    // The ticks carry the cheers past their end, and CROWD_update runs before the count is read.
    // The event after it shows that a returned record can be used again.
    tick(250);
    CROWD_update();
    EXPECT_EQ(CROWD_activeevents(), 0) << "ended sequences return their records";
    CROWD_event(3, 100);
    EXPECT_EQ(CROWD_activeevents(), 1);
}

TEST_F(CrowdTest, OptionThreeAtZeroStartsNothing)
{
    writedata();
    startmatch();
    // The layer starts while the option is still at 100, so the zero below is in force only for
    // the event.
    CROWD_startlayer(100);
    AUD_setoption(AUD_OPT_CROWDEVENTS, 0);
    CROWD_event(0, 100);
    EXPECT_EQ(CROWD_activeevents(), 0);
}

// Each table that would let a start read outside its files leaves the
// events off for the match; the crowd layer still loads.
TEST_F(CrowdTest, BadEventTablesAreRefused)
{
    // The catalogue is 56 bytes long, so an offset of 56 is the first one outside it.
    const uint32_t cat = 4 * 14;
    // Each table breaks one rule. The first claims four kinds in 8 bytes although their firsts
    // alone end at byte 16; the second steps back from 2 to 1; the third ends at sequence 5 with
    // only four offsets.
    struct { const char *name; Bytes inf; } cases[] = {
        {"short of its first table", Bytes{4, 0, 0, 0, 0, 0, 0, 0}},
        {"firsts decrease", crowdinf({0, 2, 1, 3, 4}, {0, 14, 28, 42})},
        {"firsts pass the offsets", crowdinf({0, 2, 2, 3, 5}, {0, 14, 28, 42})},
        {"offset outside the catalogue", crowdinf({0, 2, 2, 3, 4}, {0, 14, 28, cat})},
        {"too short for its header", Bytes{1, 0, 0}},
    };
    for (auto &c : cases) {
        // The check is called directly and then through a full load, so both its answer and its
        // effect on CROWD_event are tested. The crowd and its archive are freed at the end of each
        // round for the next one to load its own table.
        EXPECT_EQ(CROWD_checkevents(c.inf.data(), (int32_t)c.inf.size(), (int32_t)cat), 0) << c.name;
        writedata(c.inf);
        startmatch();
        EXPECT_TRUE(CROWD_isloaded()) << c.name << ": the layer loads";
        CROWD_event(0, 100);
        EXPECT_EQ(CROWD_activeevents(), 0) << c.name;
        CROWD_free();
        AUD_freeresarchive();
    }
    // The intact table passes with the same catalogue size, so the refusals above come from the
    // altered fields.
    Bytes good = crowdinf({0, 2, 2, 3, 4}, {0, 14, 28, 42});
    EXPECT_EQ(CROWD_checkevents(good.data(), (int32_t)good.size(), (int32_t)cat), 1);
}

TEST_F(CrowdTest, LayerFollowsTheIntensityAndPausesWithTheGame)
{
    writedata();
    startmatch();
    CROWD_startlayer(100);
    CROWD_setlayerintensity(50);
    tick(64);
    // Stays at -1 when no layer sound is found, which then fails the comparison.
    int32_t layer0 = -1;
    for (const Sound &s : playing())
        if (s.bank != 0xFF && s.sample == 0 && s.volume > 0)
            layer0 = s.volume;
    // Intensity 50 is half of the curve's 511, rounded down to 255. The curve holds 255 / 4 = 63
    // there, and that is scaled by the volume over 128.
    EXPECT_EQ(layer0, (255 / 4) * AUD_scalevolume(3, 100) / 128) << "intensity 255, curve level / 4";
    // An event is under way when the pause comes, so pause and resume are tried with both the
    // layer and a sequence active.
    CROWD_event(0, 100);
    CROWD_pause();
    tick(11);
    EXPECT_EQ(CRD_state(), CRD_SILENT);
    CROWD_resume();
    tick(2);
    EXPECT_EQ(CRD_state(), CRD_PLAYING);
}

TEST_F(CrowdTest, RainFadesToItsCurveTimesTheLevel)
{
    writedata();
    startmatch(1);
    CROWD_setvolume(100, 1);
    CROWD_react(50);
    // The rain file names samples for layers 0 to 2 only, so voice 3 must stay negative.
    for (int i = 0; i < 3; i++)
        EXPECT_GE(CROWD_rainvoice(i), 0) << i;
    EXPECT_LT(CROWD_rainvoice(3), 0);
    tick(101);
    // The top curve entry is 511 / 4 = 127, so the expected volume is 127 times the scaled level,
    // over 100.
    int32_t want = (511 / 4) * AUD_scalevolume(4, 50) / 100;
    int32_t rain = 0;
    for (const Sound &s : playing())
        if (s.sample == 2)
            rain = std::max(rain, s.volume);
    EXPECT_EQ(rain, want);
    CROWD_pause();
    for (int i = 0; i < 3; i++)
        EXPECT_LT(CROWD_rainvoice(i), 0) << "faded out and forgotten";
    CROWD_resume();
    // No new CROWD_react is made, so the level must have survived the pause.
    EXPECT_GE(CROWD_rainvoice(0), 0) << "back at the stored level";
}

// A crowd or rain file whose curves leave it is not played at all.
TEST_F(CrowdTest, LayerFilesWithCurvesOutsideAreRefused)
{
    Bytes outside = layerfile(3);
    // Moves the start of layer 7's volume curve to 511 bytes before the end of the file. Layer 7
    // has no sample in layerfile(3), yet the file must still be refused.
    MEM_putle(outside.data() + 296 + 4 * 7, (uint32_t)(outside.size() - (296 + 4 * 7) - 511), 4);
    // The second offset table ends at 328 + 4 * 8 = 360, so 359 bytes cut off the last byte of its
    // last entry.
    Bytes shorter(outside.begin(), outside.begin() + 359);
    for (const Bytes &bad : {outside, shorter}) {
        writedata({}, {}, bad, bad);
        startmatch(1);
        CROWD_startlayer(100);
        EXPECT_EQ(CRD_state(), CRD_CLOSED) << bad.size();
        CROWD_react(100);
        for (int i = 0; i < 8; i++)
            EXPECT_LT(CROWD_rainvoice(i), 0) << bad.size();
        // The event tables and their bank are the good defaults, so refusing both layer files must
        // not switch the events off.
        CROWD_event(0, 100);
        EXPECT_EQ(CROWD_activeevents(), 1) << "the events still play";
        CROWD_free();
        AUD_freeresarchive();
    }
}

TEST_F(CrowdTest, ClearWeatherOnlyStoresTheRainLevel)
{
    writedata();
    startmatch(0);
    // The rain file is a good one with three layers, so the missing voices can only come from the
    // weather.
    CROWD_react(80);
    CROWD_setvolume(100, 10);
    for (int i = 0; i < 8; i++)
        EXPECT_LT(CROWD_rainvoice(i), 0);
}

class EffectsTest : public AudioLayerTest {};

TEST_F(EffectsTest, FrontEndClicksHoldTenTicksPerEffect)
{
    put("data/audio/sndmisc/fesfx.bnk", tonebank({80, 81, 82}, 83));
    AUD_startsystem();
    ASSERT_EQ(AUD_isstarted(), 1);
    AUD_setoption(AUD_OPT_FRONTEND, 50);
    ASSERT_EQ(AUD_loadfesfx(), 1);
    // No tick runs between the three calls, so the second falls within the hold of the first.
    // Effect n plays sample 80 + n, hence 81 and 82.
    AUD_playfesfx(1);
    AUD_playfesfx(1);
    AUD_playfesfx(2);
    std::vector<Sound> now = playing();
    ASSERT_EQ(now.size(), 2u) << "the repeat within the hold plays once, another effect plays";
    EXPECT_EQ(now[0].sample, 81);
    EXPECT_EQ(now[1].sample, 82);
    EXPECT_EQ(now[0].volume, AUD_getvolume(0));
    EXPECT_EQ(AUD_freefesfx(), 1);
}

TEST_F(EffectsTest, MatchEffectsByKind)
{
    put("data/audio/sndmisc/audsfx00.big",
        archive({{"sfx.bnk", tonebank({34, 35}, 55)}, {"distant.bnk", tonebank({0, 32}, 33)}}));
    put("data/audio/sndmisc/audres.big", archive({{"crowd.crd", layerfile(1)}}));
    put("data/audio/sndmisc/audtmp.big", archive({{"besfx.bnk", tonebank({85}, 90)}}));
    AUD_startsystem();
    for (int n = 0; n < AUD_OPTIONCOUNT; n++)
        AUD_setoption(n, 100);
    ASSERT_EQ(AUD_loadarchives(), 1);
    // The besfx bank is in the temporary archive, so the effects load before that is freed.
    SFX_loadmatch();
    AUD_freetemparchive();
    ASSERT_EQ(SFX_isloaded(), 1);
    // Kind 0 plays from the sfx bank and kind 1 from the distant one. Kind 3 has no bank and must
    // make no sound, even with a sample number that kind 0 does hold.
    struct { int kind, sample, pan, percent; int32_t sounds, wantpan; } cases[] = {
        {0, 34, -100, 100, 1, 0}, {1, 32, 0, 100, 1, 63}, {0, 35, 100, 50, 1, 127}, {3, 34, 0, 100, 0, 0},
    };
    for (auto c : cases) {
        // Silences the previous case, so that the count and now[0] belong to this one.
        SND_stopall();
        SFX_playex(c.kind, c.sample, c.pan, c.percent);
        std::vector<Sound> now = playing();
        ASSERT_EQ((int32_t)now.size(), c.sounds) << c.kind;
        if (c.sounds) {
            EXPECT_EQ(now[0].sample, c.sample);
            EXPECT_EQ(now[0].bank, SFX_bank(c.kind));
            EXPECT_EQ(now[0].volume, AUD_scalevolume(1, c.percent));
        }
    }
    SND_stopall();
    AUD_setoption(AUD_OPT_FRONTEND, 60);
    // Effect 5 is sample 80 + 5 = 85 in the bank of kind 2. The repeat is held back, and the
    // volume follows the front-end option, not the effects option.
    AUD_playeffect(5, 100);
    AUD_playeffect(5, 100);
    std::vector<Sound> now = playing();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].sample, 85);
    EXPECT_EQ(now[0].bank, SFX_bank(2));
    EXPECT_EQ(now[0].volume, AUD_getvolume(0));
    SND_stopall();
    AUD_setoption(AUD_OPT_EFFECTS, 0);
    SFX_play(34, 100);
    EXPECT_TRUE(playing().empty()) << "the effects option at 0";
    SFX_freematch();
    AUD_freeresarchive();
}

} // namespace

namespace {

// The machine class sets the library's options at start-up. The processor's
// clock is measured once a run, so each case starts in a fresh process.
class MachineOptions : public AudioLayerTest {};

TEST_F(MachineOptions, SlowMachinesMixLessAndLower)
{
    // This style runs the test binary anew for each exit test, which gives every case its own
    // clock measurement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct { const char *mhz; int rate, mixsleep, quality; } cases[] = {
        {"100", 11025, 100, 0}, {"120", 16000, 100, 0}, {"150", 22050, 10, 0}, {"250", 22050, 10, 100}, {"450", 22050, 10, 100},
    };
    for (auto c : cases) {
        // The child's checks reach the parent only as its exit code, so a mismatch prints the
        // values to stderr first. The empty pattern accepts whatever was printed.
        EXPECT_EXIT(
            {
                setenv("ZANT_CPU_MHZ", c.mhz, 1);
                AUD_startsystem();
                const SoundOptions *o = SND_options();
                bool ok = AUD_isstarted() && o->rate == c.rate && o->mixsleep == c.mixsleep && o->quality == c.quality;
                if (!ok)
                    std::fprintf(stderr, "rate %d mixsleep %d quality %d\n", o->rate, o->mixsleep, o->quality);
                std::exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.mhz << " MHz";
    }
}

} // namespace

namespace {

class LoadBank : public AudioLayerTest {};

// A file larger than the caller's buffer is refused and the buffer keeps
// what it held.
TEST_F(LoadBank, TakesOnlyWhatTheBufferHolds)
{
    Bytes file(500);
    for (size_t i = 0; i < file.size(); i++)
        file[i] = (uint8_t)(i * 7 + 1);
    put("data/audio/cue.bnk", file);
    struct { int32_t capacity; int result; } cases[] = {{444, 0}, {499, 0}, {500, 1}, {600, 1}};
    for (auto c : cases) {
        // The buffer is really 600 bytes whatever capacity is claimed, so a write past the claim
        // shows up in the comparison instead of damaging other memory. 499 and 500 are the two
        // sides of the limit.
        Bytes buffer(600, 0xAB);
        EXPECT_EQ(AUD_loadbank("cue.bnk", buffer.data(), c.capacity), c.result) << c.capacity;
        if (c.result)
            EXPECT_TRUE(std::equal(file.begin(), file.end(), buffer.begin())) << c.capacity;
        else
            EXPECT_EQ(buffer, Bytes(600, 0xAB)) << c.capacity;
    }
    Bytes buffer(600, 0xAB);
    EXPECT_EQ(AUD_loadbank("missing.bnk", buffer.data(), 600), 0);
    EXPECT_EQ(buffer, Bytes(600, 0xAB));
}

} // namespace
