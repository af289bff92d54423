// The audio layer started for real on the memory device over an install
// folder of the test's own: archives and banks written with the data
// builder's writers, and the library's tick turned by hand.
#pragma once

#include "game/audio/audio.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndvoice.h"
#include "game/match/settings.h"
#include "platform/audio/memory/sndmem.h"
#include "tests/game/app/install_fixture.h"
#include "tests/game/audio/snd/sndbankfixture.h"
#include "tools/zantdata/big_writer.h"

#include <gtest/gtest.h>

#include <fstream>

using Bytes = std::vector<uint8_t>;

// A bank whose samples at the given indices are short tones, the rest absent.
inline Bytes tonebank(std::initializer_list<int> present, int count)
{
    std::vector<std::vector<BankLayer>> samples((size_t)count);
    for (int n : present)
        samples[(size_t)n] = {pcmlayer({sine(330, 22050, 6000, 64)})};
    return bankof(samples);
}

inline Bytes archive(const std::vector<BigMember> &members)
{
    Bytes out;
    std::string error;
    EXPECT_TRUE(BIGW_write(2, members, &out, &error)) << error;
    return out;
}

class AudioLayerTest : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        installed();
        std::filesystem::create_directories(install_ + "/data/audio/sndmisc");
        SNDDEV_use(&SNDDEV_memory);
        SNDDEV_memreset();
        SND_forgetoptions();
        AUD_defaults();
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        AUD_setheapsize(AUD_HEAPBYTES);
    }
    void TearDown() override
    {
        AUD_stopsystem();
        SND_forgetoptions();
        SNDDEV_memreset();
        SNDDEV_use(nullptr);
        InstallTest::TearDown();
    }
    void put(const std::string &name, const Bytes &bytes) { folder.write("install/" + name, bytes); }
    void tick(int32_t n = 1)
    {
        SND_lock();
        for (int32_t i = 0; i < n; i++)
            SND_tick();
        SND_unlock();
    }
    struct Sound {
        int32_t bank, sample, volume, pan;
    };
    std::vector<Sound> playing()
    {
        std::vector<Sound> out;
        SoundLibrary *lib = SND_library();
        for (int32_t i = 0; i < lib->voicetotal; i++) {
            const SoundVoice &v = lib->voices[i];
            if (v.state == SND_VOICE_PLAYING && v.handle != -1 && (v.handle & 255) == i)
                out.push_back({v.bank, v.sample, v.volume >> 16, v.pan});
        }
        return out;
    }
};
