// The audio layer started on the memory device with the stream request
// manager and the file threads running, for the sets that stream: frames of
// one timer tick each (the manager, the layer's step, the sound poll and one
// mixer turn), and the speech resources written with the data builder's
// writers.
#pragma once

#include "engine/file/asyncfile.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "game/data/db/msetup.h"
#include "game/audio/snd/sndstreams.h"
#include "game/audio/speech.h"
#include "game/audio/speechstate.h"
#include "game/audio/srm.h"
#include "tests/game/audio/audlayer_fixture.h"
#include "tests/game/audio/snd/sndstrfixture.h"
#include "tools/zantdata/audio/speech_archive.h"

#include <cmath>
#include <map>

// A mono 16-bit region of a tone lasting frames frames.
inline Bytes toneregion(size_t frames, double hz = 440)
{
    std::vector<int16_t> x(frames);
    for (size_t i = 0; i < frames; i++)
        x[i] = (int16_t)(6000.0 * std::sin(2 * M_PI * hz * (double)i / 22050));
    return pcmfile(22050, x, 2205);
}

// A speech resource set: phrases by id (frames of each variant, kind), team
// names by team id and player names by player id, as sample files and the
// archive's three entries.
struct SpeechSet {
    uint16_t language = 3;
    std::map<int, std::pair<std::vector<size_t>, uint8_t>> phrases;
    std::map<uint32_t, std::vector<int32_t>> teams;   // three name regions' frames, 0 none
    std::map<uint32_t, std::vector<int32_t>> players; // two
    Bytes index, teamsoff, playersoff;
    Bytes phrasefile, teamfile, playerfile;

    void build()
    {
        SpeechPhraseSet set;
        set.language = language;
        for (auto &[id, p] : phrases) {
            set.kinds[(size_t)id] = p.second;
            for (size_t frames : p.first)
                set.variants[(size_t)id].push_back(SPCA_append(&phrasefile, toneregion(frames)));
        }
        std::string error;
        EXPECT_TRUE(SPCA_index(set, &index, &error)) << error;
        teamsoff = offsets(teams, &teamfile);
        playersoff = offsets(players, &playerfile);
    }
    static Bytes offsets(const std::map<uint32_t, std::vector<int32_t>> &names, Bytes *file)
    {
        std::vector<uint32_t> keys;
        std::vector<std::vector<int32_t>> values;
        for (auto &[key, frames] : names) {
            keys.push_back(key);
            values.emplace_back();
            for (int32_t f : frames)
                values.back().push_back(f ? (int32_t)SPCA_append(file, toneregion((size_t)f, 660)) : -1);
        }
        return SPCA_offsets(keys, values);
    }
};

class MatchAudioTest : public AudioLayerTest {
protected:
    void SetUp() override
    {
        AudioLayerTest::SetUp();
        std::filesystem::create_directories(install_ + "/data/audio/spc");
        std::filesystem::create_directories(install_ + "/data/audio/music");
        ASYNCFILE_init(8, 0);
        TIMER_reset();
        ASSERT_EQ(SRM_init(), 1);
    }
    void TearDown() override
    {
        AUD_matchstop();
        SPEECH_free();
        AUD_stopsystem();
        SRM_shutdown();
        ASYNCFILE_shutdown();
        MSETUP_clearSides();
        AudioLayerTest::TearDown();
    }
    void start()
    {
        AUD_startsystem();
        ASSERT_EQ(AUD_isstarted(), 1);
        for (int n = 0; n < AUD_OPTIONCOUNT; n++)
            AUD_setoption(n, 100);
    }
    void putspeech(const SpeechSet &s, bool withteams = true, bool withplayers = true)
    {
        std::vector<BigMember> members = {{"phrase.idx", s.index}};
        if (withteams)
            members.push_back({"teams.off", s.teamsoff});
        if (withplayers)
            members.push_back({"players.off", s.playersoff});
        put("data/audio/spc/audspc.big", archive(members));
        put("data/audio/spc/phrases.spc", s.phrasefile);
        put("data/audio/spc/teams.spc", s.teamfile);
        put("data/audio/spc/players.spc", s.playerfile);
    }
    // Frames of one timer tick.
    void frames(int32_t n)
    {
        for (int32_t i = 0; i < n; i++) {
            TIMER_simulatetick();
            SRM_update();
            AUD_update();
            SND_poll();
            SNDDEV_advance(220);
            SND_mixerstep();
            THREAD_sleep(1);
        }
    }
    // Frames until the condition holds, at most limit; the frames it took.
    template <typename F>
    int32_t until(F done, int32_t limit = 2000)
    {
        int32_t n = 0;
        while (!done() && n < limit) {
            frames(1);
            n++;
        }
        return n;
    }
    static int32_t streamvolume(int32_t slot)
    {
        SndStreamSlot *s = SND_streamslot(slot);
        return s ? s->volume : -1;
    }
    static int32_t streamfadetarget(int32_t slot)
    {
        SndStreamSlot *s = SND_streamslot(slot);
        return s ? s->fadetarget : -1;
    }
};
