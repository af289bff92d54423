// The sound folder the data builder writes, loaded by the audio layer: every
// archive, entry and bank present and read without error, every sample a
// crowd, rain or event record names present, every effect id playable.
#include "game/audio/crowd.h"
#include "game/audio/sfx.h"
#include "game/audio/snd/sndcrowd.h"
#include "game/audio/snd/sndseq.h"
#include "tests/game/audio/audlayer_fixture.h"
#include "tools/zantdata/audio/audio_data.h"
#include "tools/zantdata/audio/chant_data.h"

#include <fstream>
#include <iterator>

namespace {

class AudioData : public AudioLayerTest {
protected:
    void SetUp() override
    {
        AudioLayerTest::SetUp();
        std::string error;
        ASSERT_TRUE(AUDW_writeinstall(install_, &error)) << error;
        SETTINGS_setMatchWeather(SETTINGS_get(), 1);
        AUD_startsystem();
        ASSERT_EQ(AUD_isstarted(), 1);
        for (int n = 0; n < AUD_OPTIONCOUNT; n++)
            AUD_setoption(n, 100);
    }
    int32_t plays(int32_t bank, int32_t sample)
    {
        SoundPlayParams p;
        SND_defaultparams(&p);
        int32_t h = SND_playsample(bank, sample, &p);
        SND_stopall();
        return h;
    }
};

TEST_F(AudioData, EveryFileEntryAndSampleIsThere)
{
    ASSERT_EQ(AUD_loadfesfx(), 1);
    for (int n = 0; n < 10; n++)
        EXPECT_EQ(AUD_playfesfx(n), 1) << n;
    EXPECT_FALSE(playing().empty());
    SND_stopall();
    AUD_freefesfx();

    ASSERT_EQ(AUD_loadarchives(), 1);
    for (const char *name : {"crowd.crd", "rain.crd"})
        EXPECT_NE(AUD_findresource(0, name), nullptr) << name;
    for (const char *name : {"crowd.bnk", "rain.bnk", "cmidi.bnk", "crowd.inf", "crowd.cat", "besfx.bnk"})
        EXPECT_NE(AUD_findresource(1, name), nullptr) << name;
    SFX_loadmatch();
    CROWD_load();
    ASSERT_EQ(SFX_isloaded(), 1);
    ASSERT_TRUE(CROWD_isloaded());
    for (int slot = 0; slot < 3; slot++)
        EXPECT_GE(SFX_bank(slot), 0) << slot;
    for (int id = 0; id <= 54; id++)
        EXPECT_GE(plays(SFX_bank(0), id), 0) << "effect id " << id;
    for (int n = 0; n < 33; n++)
        EXPECT_GE(plays(SFX_bank(1), n), 0) << "distant sample " << n;
    for (int n = 80; n < 90; n++)
        EXPECT_GE(plays(SFX_bank(2), n), 0) << "menu effect " << n;

    // The crowd layer starts all eight of its layers; rain its eight.
    CROWD_startlayer(100);
    EXPECT_EQ(CRD_state(), CRD_PLAYING);
    EXPECT_GE(playing().size(), 8u);
    CROWD_react(100);
    for (int i = 0; i < 8; i++)
        EXPECT_GE(CROWD_rainvoice(i), 0) << "rain layer " << i;
    // Every kind has a sequence that starts, and its notes find their
    // instruments.
    for (int kind = 0; kind < 16; kind++) {
        CROWD_event((uint16_t)kind, 100);
        EXPECT_EQ(CROWD_activeevents(), 1) << "kind " << kind;
        size_t before = playing().size();
        tick(3);
        EXPECT_GT(playing().size(), before) << "kind " << kind << " plays a note";
        CROWD_free();
        CROWD_load();
        CROWD_startlayer(100);
        CROWD_react(100);
    }
    AUD_freetemparchive();
    CROWD_free();
    SFX_freematch();
    AUD_freeresarchive();
}

// Every chant's region is a bank whole within the buffer the layer reads it
// into, and the shared sequence sounds its voices, claps and drum on it.
TEST_F(AudioData, EveryChantIsABankTheChantSequencePlays)
{
    ASSERT_EQ(AUD_loadarchives(), 1);
    int32_t eamsize = 0, infsize = 0;
    const void *eam = AUD_findresource(0, "chant.eam", &eamsize);
    const auto *inf = static_cast<const uint8_t *>(AUD_findresource(1, "chant.inf", &infsize));
    ASSERT_NE(eam, nullptr);
    ASSERT_NE(inf, nullptr);
    int32_t chants = inf[4] | inf[5] << 8, generic = 0;
    ASSERT_EQ(infsize, 6 + 2 * chants);
    std::ifstream in(install_ + "/data/audio/sndmisc/chant.cat", std::ios::binary);
    Bytes cat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(cat.size(), (size_t)chants * CHANTW_STRIDE) << "the last region reads whole";
    for (int32_t c = 0; c < chants; c++) {
        SCOPED_TRACE(c);
        generic += (inf[6 + 2 * c + 1] & 0x40) ? 1 : 0;
        int32_t bank = -1;
        ASSERT_GE(SND_bankregister(&bank, cat.data() + (size_t)c * CHANTW_STRIDE, (int32_t)CHANTW_STRIDE), 0);
        for (int32_t sample = 0; sample < 3; sample++)
            EXPECT_GE(plays(bank, sample), 0) << sample;
        SoundPlayParams p;
        SND_defaultparams(&p);
        int32_t seq = SND_seqstart(&p, eam, eamsize, bank, -1);
        ASSERT_GE(seq, 0);
        tick(3);
        EXPECT_GE(playing().size(), 3u) << "a chord of voices and the drum";
        SND_seqstop(seq);
        SND_bankunload(bank);
    }
    EXPECT_GE(generic, 8);
    AUD_freetemparchive();
    AUD_freeresarchive();
}

} // namespace
